// What the environment says of the terminal before the program touches it:
// the types that cannot show the program, the locale's character set and
// the family TERM names.  See TerminalEnvironment.h.
#include "platform/TerminalEnvironment.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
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

// The character set of the locale that governs characters, as the C library
// finds it from LC_ALL, LC_CTYPE and LANG (the first set and not empty): its
// codeset in lower case and without - and _, so that ISO-8859-1 and iso88591
// are one name.  A locale that is not installed is C, as the C library falls
// back to.  The locale is loaded for the question alone and freed at once:
// the program goes on in the locale it ran in (C: no library call changes
// its reading of a byte), and the locale's tables are unmapped again, where
// a locale once set stays mapped for good.
std::string AskedCharacterSet() {
  const locale_t asked = newlocale(LC_CTYPE_MASK, "", locale_t{});
  if (asked == locale_t{}) return "ansix3.41968";  // C's ASCII
  std::string text;
  for (const char* c = nl_langinfo_l(CODESET, asked); *c; ++c)
    if (*c != '-' && *c != '_') text.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
  freelocale(asked);
  return text;
}


// The variables the C library finds the locale by, and where it looks for it.
constexpr const char* LocaleVariables[] = {"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"};

// The character set, asked of the C library once for each setting of the
// variables it is found by: a run asks it for every line it tells the shell,
// and each asking loads and parses the locale's name twice.
std::string CharacterSet() {
  std::string setting;
  for (const char* name : LocaleVariables) {
    const char* value = std::getenv(name);
    setting += value != nullptr ? "=" + std::string(value) : "-";
    setting += '\0';
  }
  static std::mutex asking;
  static std::string askedFor, answer;
  static bool asked = false;
  const std::lock_guard lock(asking);
  if (!asked || setting != askedFor) {
    answer = AskedCharacterSet();
    askedFor = std::move(setting);
    asked = true;
  }
  return answer;
}

// The character sets, as the C library names a locale's codeset, built on
// ISO 2022's 8-bit layout: C1 controls in 0x80-0x9F.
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

bool LocaleIsUtf8() { return CharacterSet() == "utf8"; }

bool LocaleHasC1Controls() {
  const std::string codeset = CharacterSet();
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

// With LOCPATH set, newlocale(3) of glibc keeps the list of paths it made of
// it allocated (32 bytes an asking, and the program asks once a setting):
// the leak checker of a sanitized build is told it is the C library's, and
// keeps quiet about having been told, as the program's stderr is its own.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LF_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(LF_LEAK_CHECKED)
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
