// What the environment says about the terminal: the types that are refused
// before anything is sent, and typed names as a UTF-8 file system takes them.
#include "platform/TerminalEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "console/Utf8FileNames.h"

namespace lf {
namespace {

struct TermCase {
  const char* term;  // nullptr: TERM unset
  bool refused;
};

// clang-format off
const TermCase TermCases[] = {
  // TERM                refused
  { nullptr,             true  },
  { "",                  true  },
  { "dumb",              true  },
  { "unknown",           true  },
  { "emacs",             true  },
  { "lpr",               true  },
  { "tty33",             true  },
  { "xterm",             false },
  { "xterm-256color",    false },
  { "linux",             false },
  { "screen",            false },
  { "tmux-256color",     false },
  { "vt100",             false },
  { "ansi",              false },
  { "dumb-emacs-ansi",   false },
};
// clang-format on

TEST(TerminalRefusal, RefusesTheTypesThatCannotPlaceTheCursor) {
  for (const TermCase& c : TermCases) {
    const std::string refusal = TerminalRefusal(c.term);
    EXPECT_EQ(!refusal.empty(), c.refused) << (c.term ? c.term : "unset") << ": " << refusal;
    if (c.refused && c.term && *c.term) {
      EXPECT_NE(refusal.find(std::string("TERM=") + c.term), std::string::npos) << refusal;
    }
  }
  EXPECT_NE(TerminalRefusal(nullptr).find("TERM is not set"), std::string::npos);
}

// The three variables that name the locale of characters, set for one case
// and given back their values afterwards; the locales installed are the
// build tree's (LOCPATH), which the machine's own do not change.
class LocaleVariables : public ::testing::Test {
 protected:
  static constexpr const char* Names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::optional<std::string> saved[3];
  std::optional<std::string> savedLocPath;
  void SetUp() override {
    for (int i = 0; i < 3; ++i)
      if (const char* value = std::getenv(Names[i])) saved[i] = value;
    if (const char* value = std::getenv("LOCPATH")) savedLocPath = value;
    setenv("LOCPATH", LF_TEST_LOCALES, 1);
  }
  void TearDown() override {
    set({saved[0], saved[1], saved[2]});
    if (savedLocPath) setenv("LOCPATH", savedLocPath->c_str(), 1);
    else unsetenv("LOCPATH");
  }
  void set(const std::optional<std::string> (&values)[3]) {
    for (int i = 0; i < 3; ++i) {
      if (values[i]) setenv(Names[i], values[i]->c_str(), 1);
      else unsetenv(Names[i]);
    }
  }
};

struct LocaleCase {
  std::optional<std::string> lcAll, lcCtype, lang;
  bool utf8, c1Controls;
};

// clang-format off
const LocaleCase LocaleCases[] = {
  // LC_ALL                 LC_CTYPE               LANG                   utf8   C1
  { std::nullopt,           std::nullopt,          std::nullopt,          false, false },
  { std::nullopt,           std::nullopt,          "C",                   false, false },
  { std::nullopt,           std::nullopt,          "C.UTF-8",             true,  false },
  { std::nullopt,           std::nullopt,          "de_DE.ISO-8859-1",    false, true  },
  { std::nullopt,           std::nullopt,          "de_DE.iso885915@euro",false, true  },
  { std::nullopt,           std::nullopt,          "fr_FR.ISO8859-1",     false, true  },
  { std::nullopt,           std::nullopt,          "ja_JP.eucJP",         false, true  },
  { std::nullopt,           std::nullopt,          "th_TH.TIS-620",       false, true  },
  { std::nullopt,           std::nullopt,          "en_US.IBM437",        false, false },
  { std::nullopt,           std::nullopt,          "ru_RU.KOI8-R",        false, false },
  { std::nullopt,           std::nullopt,          "ru_RU.CP1251",        false, false },
  { std::nullopt,           std::nullopt,          "zh_TW.Big5",          false, false },
  { std::nullopt,           std::nullopt,          "de_DE",               false, false },
  { std::nullopt,           std::nullopt,          "iso8859",             false, false },
  // Not installed: the C library's C, whatever the name says.
  { std::nullopt,           std::nullopt,          "xx_YY.ISO-8859-1",    false, false },
  { std::nullopt,           std::nullopt,          "xx_YY.UTF-8",         false, false },
  { std::nullopt,           "xx_YY.UTF-8",         "de_DE.ISO-8859-1",    false, false },
  { std::nullopt,           "en_US.ISO-8859-1",    "C.UTF-8",             false, true  },
  { "C",                    "en_US.ISO-8859-1",    "C.UTF-8",             false, false },
  { "",                     "",                    "de_DE.ISO-8859-1",    false, true  },
};
// clang-format on

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty decides,
// as the C library finds that locale installed; only a codeset of the ISO
// 2022 8-bit layout has C1 controls in 0x80-0x9F.
TEST_F(LocaleVariables, NameTheCharacterSet) {
  for (const LocaleCase& c : LocaleCases) {
    set({c.lcAll, c.lcCtype, c.lang});
    const std::string what = c.lcAll.value_or("-") + " " + c.lcCtype.value_or("-") + " " + c.lang.value_or("-");
    EXPECT_EQ(LocaleIsUtf8(), c.utf8) << what;
    EXPECT_EQ(LocaleHasC1Controls(), c.c1Controls) << what;
  }
}

// The locale is loaded for the question and let go: its tables, a file of
// the build tree's locales, are not left mapped in the program.
TEST_F(LocaleVariables, AreAskedWithoutKeepingTheLocaleMapped) {
  set({std::nullopt, std::nullopt, "C"});
  ASSERT_FALSE(LocaleHasC1Controls());
  set({std::nullopt, "de_DE.ISO-8859-1", "C"});
  ASSERT_TRUE(LocaleHasC1Controls()) << "the build tree's de_DE.ISO-8859-1 was not found";
  std::ifstream maps("/proc/self/maps");
  if (!maps) GTEST_SKIP() << "no /proc/self/maps to look in";
  for (std::string line; std::getline(maps, line);)
    EXPECT_EQ(line.find(LF_TEST_LOCALES), std::string::npos) << line;
}

struct NameCase {
  const char* name;
  std::string typed;  // code page 437 bytes, as the keyboard gives them
  std::string path;   // as the file system gets it
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const NameCase NameCases[] = {
  // name                 typed                         path
  { "Ascii",              "MENU.ANS",                   "MENU.ANS" },
  { "Umlaut",             "MEN\x81.ANS",                "MEN\xC3\xBC.ANS" },
  { "DirectoryAndFile",   "\x8E" "RGER/\x82T\x82.ASC",  "\xC3\x84RGER/\xC3\xA9T\xC3\xA9.ASC" },
  { "BoxAndBlock",        "\xCD\xDB",                   "\xE2\x95\x90\xE2\x96\x88" },
  { "NoBreakSpace",       "A\xFF",                      "A\xC2\xA0" },
  { "ControlGlyphs",      "A\x01\n\x1B\x7F",              "A\xE2\x98\xBA\xE2\x97\x99\xE2\x86\x90\xE2\x8C\x82" },
  { "DirectoryOfGlyphs",  "D\x0FR/A\tB.ASC",               "D\xE2\x98\xBCR/A\xE2\x97\x8B" "B.ASC" },
  { "NulStays",           std::string("A\0B", 3),         std::string("A\0B", 3) },
  { "Empty",              "",                           "" },
};
// clang-format on

class Utf8Names : public ::testing::TestWithParam<NameCase> {};

TEST_P(Utf8Names, ControlAndHighBytesBecomeTheirGlyphsInUtf8) { EXPECT_EQ(Utf8FileName(GetParam().typed), GetParam().path); }

INSTANTIATE_TEST_SUITE_P(Names, Utf8Names, ::testing::ValuesIn(NameCases),
                         [](const ::testing::TestParamInfo<NameCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace lf
