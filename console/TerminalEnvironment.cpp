// The terminal's character set and family, from LC_ALL, LC_CTYPE, LANG and
// TERM; see TerminalEnvironment.h.
#include "console/TerminalEnvironment.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

namespace lf {

bool LocaleIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    std::string text;
    for (const char* c = value; *c; ++c)
      if (*c != '-' && *c != '_') text.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
    return text.find("utf8") != std::string::npos;
  }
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

}  // namespace lf
