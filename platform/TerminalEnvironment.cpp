// What the environment says of the terminal before the program touches it:
// the types that cannot show the program, the locale's character set and
// the family TERM names.  See TerminalEnvironment.h.
#include "platform/TerminalEnvironment.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

namespace lf {

namespace {

// Terminal types without cursor addressing: their terminfo entries have no
// `cup`, and a program that draws a screen can only scribble on them.  Emacs
// sets dumb (or, in older versions, emacs) in its shell buffers; the generic
// names stand for a line whose terminal nobody knows.
// clang-format off
constexpr std::string_view CannotPlaceTheCursor[] = {
  "dumb",      "unknown",   "emacs",     "glasstty",  "lpr",       "printer",
  "tty33",     "tty35",     "tty37",     "tty43",     "network",   "dialup",
  "arpanet",   "ethernet",  "plugboard", "patch",     "switch",    "bussiplexer",
};
// clang-format on

// The value of the first of LC_ALL, LC_CTYPE and LANG that is set, in lower
// case and without - and _, so that ISO-8859-1 and iso88591 are one name.
std::string CharacterLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    std::string text;
    for (const char* c = value; *c; ++c)
      if (*c != '-' && *c != '_') text.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
    return text;
  }
  return "";
}

// The character sets, as a locale's codeset names them, built on ISO 2022's
// 8-bit layout: C1 controls in 0x80-0x9F.
constexpr std::string_view WithC1Controls[] = {"iso8859", "euc", "tis620"};

}  // namespace

// An unset or empty TERM is refused like dumb: nothing tells that the
// terminal understands a single control sequence.
std::string TerminalRefusal(const char* term) {
  if (term == nullptr || *term == '\0')
    return "TERM is not set, so nothing tells how to draw on this terminal (try TERM=xterm)";
  const std::string_view name(term);
  for (std::string_view type : CannotPlaceTheCursor)
    if (name == type) return "the terminal (TERM=" + std::string(name) + ") cannot place the cursor";
  return "";
}

bool LocaleIsUtf8() { return CharacterLocale().find("utf8") != std::string::npos; }

// The codeset is what stands between the dot and any @modifier
// (de_DE.ISO-8859-15@euro); a locale that names none is not trusted with it.
bool LocaleHasC1Controls() {
  const std::string locale = CharacterLocale();
  const std::size_t dot = locale.find('.');
  if (dot == std::string::npos) return false;
  const std::string codeset = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
  for (std::string_view charset : WithC1Controls)
    if (codeset.rfind(charset, 0) == 0) return true;
  return false;
}

bool TermIsLinuxConsole() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::string_view(term) == "linux";
}

bool TermErasesInColour() {
  static constexpr std::string_view Families[] = {"xterm", "linux", "rxvt", "vte", "gnome", "konsole",
                                                  "alacritty", "kitty", "foot", "putty", "wezterm", "ansi"};
  const char* term = std::getenv("TERM");
  if (term == nullptr) return false;
  const std::string_view name(term);
  for (std::string_view family : Families)
    if (name.substr(0, family.size()) == family) return true;
  return false;
}

bool TermTakesTrueColour() {
  const char* colourTerm = std::getenv("COLORTERM");
  if (colourTerm == nullptr) return false;
  const std::string_view name(colourTerm);
  return name == "truecolor" || name == "24bit";
}

}  // namespace lf
