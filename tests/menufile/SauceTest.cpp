// The SAUCE record: every field of the record as written, the record split
// off again (with and without a comment block), the option texts through the
// glyph table, and the date from its three sources.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "menufile/Sauce.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/support/PngPixels.h"

namespace lf::test {
namespace {

using namespace std::string_literals;

// A small menu of three lines, as the writers end every line.
const std::string Menu = "\r\n  \xC9\xCD\xBB Files\r\n\x1B[0m\r\n";

std::uint32_t Number(std::string_view record, std::size_t offset, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i)
    value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(record[offset + i])) << (8 * i);
  return value;
}

std::string Padded(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }

// ---- the record, field by field -------------------------------------------------

struct RecordCase {
  const char* name;
  SauceFields fields;
  SauceFileType fileType;
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const RecordCase RecordCases[] = {
  // name              title                                   author                   group                  date          file type
  { "AllBlank",        { "",                                   "",                      "",                    "19941102" }, SauceFileType::Ascii },
  { "AsciiFile",       { "Main menu",                          "Sysop",                 "Lantern BBS",         "20261225" }, SauceFileType::Ascii },
  { "AnsiFile",        { "Main menu",                          "Sysop",                 "Lantern BBS",         "20261225" }, SauceFileType::Ansi  },
  { "FullFields",      { std::string(35, 'T'),                 std::string(20, 'A'),    std::string(20, 'G'),  "20000229" }, SauceFileType::Ansi  },
  { "CodePage437",     { "Caf\x82 \xCD\xCD",                   "J\x81rgen",             "\xB0\xB1\xB2",        "19700101" }, SauceFileType::Ascii },
};
// clang-format on

class SauceRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(SauceRecord, HoldsEveryFieldInItsPlace) {
  const RecordCase& c = GetParam();
  const std::string trailer = SauceTrailer(c.fields, Menu, c.fileType);
  ASSERT_EQ(trailer.size(), 1 + SauceRecordSize);
  EXPECT_EQ(trailer[0], '\x1A');
  const std::string_view record = std::string_view(trailer).substr(1);
  EXPECT_EQ(record.substr(0, 5), "SAUCE");
  EXPECT_EQ(record.substr(5, 2), "00");
  EXPECT_EQ(record.substr(7, 35), Padded(c.fields.title, 35));
  EXPECT_EQ(record.substr(42, 20), Padded(c.fields.author, 20));
  EXPECT_EQ(record.substr(62, 20), Padded(c.fields.group, 20));
  EXPECT_EQ(record.substr(82, 8), c.fields.date);
  EXPECT_EQ(Number(record, 90, 4), Menu.size());
  EXPECT_EQ(Number(record, 94, 1), 1u);
  EXPECT_EQ(Number(record, 95, 1), c.fileType == SauceFileType::Ansi ? 1u : 0u);
  EXPECT_EQ(Number(record, 96, 2), 80u);
  EXPECT_EQ(Number(record, 98, 2), 2u);  // the rows drawn: the last holds only an escape sequence
  EXPECT_EQ(Number(record, 100, 4), 0u);
  EXPECT_EQ(Number(record, 104, 1), 0u);
  EXPECT_EQ(Number(record, 105, 1), 0u);
  EXPECT_EQ(record.substr(106, 22), "IBM VGA"s + std::string(15, '\0'));
}

TEST_P(SauceRecord, SplitsOffAndBuildsAgainByteForByte) {
  const RecordCase& c = GetParam();
  const std::string file = Menu + SauceTrailer(c.fields, Menu, c.fileType);
  const SauceSplit split = SplitSauce(file);
  EXPECT_EQ(split.menu, Menu);
  ASSERT_TRUE(split.fields);
  EXPECT_EQ(*split.fields, c.fields);
  EXPECT_EQ(std::string(split.menu) + SauceTrailer(*split.fields, split.menu, c.fileType), file);
}

INSTANTIATE_TEST_SUITE_P(Cases, SauceRecord, ::testing::ValuesIn(RecordCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(SauceRecord, CountsTheLinesAndBytesOfItsOwnMenu) {
  const std::string menu = std::string(1000, 'x') + std::string(300, '\r') + "\r\n";
  const std::string record = SauceTrailer({}, menu, SauceFileType::Ascii).substr(1);
  EXPECT_EQ(Number(record, 90, 4), 1302u);
  EXPECT_EQ(Number(record, 98, 2), 13u);  // 1,000 columns wrap over 13 rows; a CR alone starts none
}

// TInfo2 is the number of rows the menu takes as drawn, which renderers size
// the picture by: the ansilove command's picture is 16 pixels a row.  Both
// files of every menu type, and the ways a row is reached or not: a line
// holding only escape sequences, blank lines above, a line wrapped past 80
// columns, a tab, the cursor moved along a row, the end of text.
struct DrawnRows {
  const char* name;
  std::string menu;
};

void PrintTo(const DrawnRows& c, std::ostream* out) { *out << c.name; }

std::vector<DrawnRows> DrawnRowsCases() {
  std::vector<DrawnRows> cases = {
      {"FrameAndAnEscapeLine", Menu},
      {"BlankLinesAbove", "\r\n\r\nx\r\n"},
      {"WrappedPast80Columns", std::string(161, 'x') + "\r\n"},
      {"EightyColumnsThenALineEnd", std::string(80, 'x') + "\r\ny"},
      {"TabAndLineFeeds", "a\n\tb\n\n"},
      {"CursorForwardAndBack", "\x1b[79Cx\x1b[5Dy\r\n\x1b[0m\x1b[255D\r\n"},
      {"EndOfText", "a\r\nb\x1a\r\nc\r\n"},
  };
  for (int type = 1; type <= 6; ++type) {
    const MenuLayout& layout = Layouts[static_cast<std::size_t>(type - 1)];
    cases.push_back({"", ExpectedAnsiFile(layout.ansi, EveryByte())});
    cases.push_back({"", ExpectedAsciiFile(layout.ascii, EveryByte())});
  }
  return cases;
}

class SauceRows : public ::testing::TestWithParam<DrawnRows> {};

TEST_P(SauceRows, AreTheRowsTheAnsiloveCommandDraws) {
  const std::string& menu = GetParam().menu;
  const Pixels picture = DecodePng(AnsiloveCommandPicture(menu));
  ASSERT_FALSE(picture.rgb.empty()) << "the ansilove command drew nothing";
  const std::string record = SauceTrailer({}, menu, SauceFileType::Ansi).substr(1);
  EXPECT_EQ(Number(record, 98, 2) * 16, static_cast<std::uint32_t>(picture.height));
}

INSTANTIATE_TEST_SUITE_P(Menus, SauceRows, ::testing::ValuesIn(DrawnRowsCases()),
                         [](const ::testing::TestParamInfo<DrawnRows>& c) {
                           if (*c.param.name != '\0') return std::string(c.param.name);
                           const std::size_t file = c.index - 7;  // after the seven small menus, two a type
                           return "Type" + std::to_string(file / 2 + 1) + (file % 2 == 0 ? "Ansi" : "Ascii");
                         });

// A type 1 ANSI menu ends in two lines of escape sequences: 14 line ends, 13
// rows drawn.
TEST(SauceRows, OfTheTypeOneAnsiMenu) {
  const std::string menu = ExpectedAnsiFile(Layouts[0].ansi, EveryByte());
  const std::string record = SauceTrailer({}, menu, SauceFileType::Ansi).substr(1);
  EXPECT_EQ(Number(record, 98, 2), 13u);
}

// ---- splitting what other tools wrote ---------------------------------------------

std::string WithComments(const std::string& menu, int lines) {
  std::string record = SauceTrailer({"T", "A", "G", "20261225"}, menu, SauceFileType::Ansi);
  record[1 + 104] = static_cast<char>(lines);
  std::string block = "COMNT";
  for (int i = 0; i < lines; ++i) block += std::string(64, static_cast<char>('a' + i));
  return menu + "\x1A" + block + record.substr(1);
}

TEST(SauceSplit, TakesACommentBlockOffWithTheRecord) {
  for (int lines : {1, 2, 5}) {
    const std::string file = WithComments(Menu, lines);
    const SauceSplit split = SplitSauce(file);
    EXPECT_EQ(split.menu, Menu) << lines << " comment lines";
    ASSERT_TRUE(split.fields);
    EXPECT_EQ(split.fields->title, "T");
  }
}

TEST(SauceSplit, TakesARecordWithoutItsSubByteOff) {
  const std::string file = Menu + SauceTrailer({}, Menu, SauceFileType::Ascii).substr(1);
  EXPECT_EQ(SplitSauce(file).menu, Menu);
}

TEST(SauceSplit, ReadsFieldsPaddedWithNulBytes) {
  std::string file = Menu + SauceTrailer({"Title", "", "", "20261225"}, Menu, SauceFileType::Ascii);
  std::fill(file.end() - 128 + 7 + 5, file.end() - 128 + 42, '\0');
  const SauceSplit split = SplitSauce(file);
  ASSERT_TRUE(split.fields);
  EXPECT_EQ(split.fields->title, "Title");
}

TEST(SauceSplit, LeavesAFileWithoutARecordWhole) {
  const std::string record = SauceTrailer({}, Menu, SauceFileType::Ascii).substr(1);
  std::string wrongId = Menu + "\x1A" + record;
  wrongId[wrongId.size() - 128 + 5] = '9';  // version 90
  for (const std::string& file : {Menu, std::string(127, 'x'), wrongId, Menu + "\x1A"}) {
    const SauceSplit split = SplitSauce(file);
    EXPECT_EQ(split.menu, file);
    EXPECT_FALSE(split.fields);
  }
}

// ---- the text options -----------------------------------------------------------

struct TextCase {
  const char* name;
  std::string utf8;
  std::size_t width;
  std::string bytes;  // expected, when usable
  bool cut;
  std::string refusal;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const TextCase TextCases[] = {
  // name                 utf8                     width  bytes                 cut    refusal
  { "Ascii",              "Main menu",             35,    "Main menu",          false, ""                                                           },
  { "Empty",              "",                      35,    "",                   false, ""                                                           },
  { "Accents",            "Café Jürgen",           35,    "Caf\x82 J\x81rgen",  false, ""                                                           },
  { "BoxAndShades",       "═░½",                   20,    "\xCD\xB0\xAB",       false, ""                                                           },
  { "ExactlyTheWidth",    std::string(20, 'x'),    20,    std::string(20, 'x'), false, ""                                                           },
  { "CutToTheWidth",      std::string(21, 'x'),    20,    std::string(20, 'x'), true,  ""                                                           },
  { "CutCountsBytes",     "ééééé",                 3,     "\x82\x82\x82",       true,  ""                                                           },
  { "ControlCharacter",   "Bell\a",                35,    "",                   false, "character 5, U+0007, is a control character"                },
  { "LineEnd",            "a\nb",                  35,    "",                   false, "character 2, U+000A, is a control character"                },
  { "Delete",             "\x7F",                  35,    "",                   false, "character 1, U+007F, is a control character"                },
  { "ControlAfterUtf8",   "é\t",                   35,    "",                   false, "character 2, U+0009, is a control character"                },
  { "GlyphOfAControl",    "Hi ☺",                  35,    "",                   false, "character 4 stands for the control byte 1 in code page 437" },
  { "NotInCodePage437",   "5 €",                   35,    "",                   false, "character 3, U+20AC, is not in code page 437"               },
  { "NotUtf8",            "Caf\x82",               35,    "",                   false, "the text is not UTF-8"                                      },
};
// clang-format on

class SauceTextOption : public ::testing::TestWithParam<TextCase> {};

TEST_P(SauceTextOption, IsReadThroughTheGlyphTable) {
  const TextCase& c = GetParam();
  const SauceText text = SauceTextField(c.utf8, c.width);
  EXPECT_EQ(text.refusal, c.refusal);
  if (c.refusal.empty()) {
    EXPECT_EQ(text.bytes, c.bytes);
    EXPECT_EQ(text.cut, c.cut);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SauceTextOption, ::testing::ValuesIn(TextCases),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- the date ---------------------------------------------------------------------

struct DateCase {
  const char* name;
  std::optional<std::string> option;
  const char* epoch;
  std::string date;     // expected, when usable
  std::string refusal;  // expected, else
};

void PrintTo(const DateCase& c, std::ostream* out) { *out << c.name; }

const LocalTime Today{2026, 7, 4, 23, 30, 0, 0};

// clang-format off
const DateCase DateCases[] = {
  // name                   --date                 SOURCE_DATE_EPOCH    date        refusal
  { "TodayLocal",           std::nullopt,          nullptr,             "20260704", ""                                                                   },
  { "EmptyEpochIsUnset",    std::nullopt,          "",                  "20260704", ""                                                                   },
  { "EpochZero",            std::nullopt,          "0",                 "19700101", ""                                                                   },
  { "EpochIsUtc",           std::nullopt,          "1798243199",        "20261225", ""                                                                   },
  { "EpochLeapDay",         std::nullopt,          "951825600",         "20000229", ""                                                                   },
  { "OptionBeatsEpoch",     "19941102",            "0",                 "19941102", ""                                                                   },
  { "OptionLeapDay",        "20240229",            nullptr,             "20240229", ""                                                                   },
  { "OptionLastDay",        "99991231",            nullptr,             "99991231", ""                                                                   },
  { "OptionWithDashes",     "2026-12-25",          nullptr,             "",         "--date '2026-12-25': not a date of the form CCYYMMDD"               },
  { "OptionTooShort",       "2026122",             nullptr,             "",         "--date '2026122': not a date of the form CCYYMMDD"                  },
  { "OptionMonth13",        "20261301",            nullptr,             "",         "--date '20261301': not a date of the form CCYYMMDD"                 },
  { "OptionMonth0",         "20260001",            nullptr,             "",         "--date '20260001': not a date of the form CCYYMMDD"                 },
  { "OptionDay0",           "20261200",            nullptr,             "",         "--date '20261200': not a date of the form CCYYMMDD"                 },
  { "OptionFebruary30",     "20260230",            nullptr,             "",         "--date '20260230': not a date of the form CCYYMMDD"                 },
  { "OptionNoLeapIn1900",   "19000229",            nullptr,             "",         "--date '19000229': not a date of the form CCYYMMDD"                 },
  { "OptionApril31",        "20260431",            nullptr,             "",         "--date '20260431': not a date of the form CCYYMMDD"                 },
  { "OptionEmpty",          "",                    nullptr,             "",         "--date '': not a date of the form CCYYMMDD"                         },
  { "EpochNotANumber",      std::nullopt,          "12x",               "",         "SOURCE_DATE_EPOCH '12x': not a whole number of seconds since 1970"  },
  { "EpochNegative",        std::nullopt,          "-1",                "",         "SOURCE_DATE_EPOCH '-1': not a whole number of seconds since 1970"   },
  { "EpochFraction",        std::nullopt,          "1.5",               "",         "SOURCE_DATE_EPOCH '1.5': not a whole number of seconds since 1970"  },
  { "EpochPastYear9999",    std::nullopt,          "253402300800",      "",         "SOURCE_DATE_EPOCH '253402300800': not a whole number of seconds since 1970" },
  { "EpochPastInt64",       std::nullopt,          "99999999999999999999", "",      "SOURCE_DATE_EPOCH '99999999999999999999': not a whole number of seconds since 1970" },
};
// clang-format on

class SauceDateSource : public ::testing::TestWithParam<DateCase> {};

TEST_P(SauceDateSource, GivesTheDateOrRefuses) {
  const DateCase& c = GetParam();
  std::string refusal = "left over";
  const std::string date = SauceDate({c.option, c.epoch, Today}, refusal);
  EXPECT_EQ(date, c.date);
  EXPECT_EQ(refusal, c.refusal);
}

INSTANTIATE_TEST_SUITE_P(Cases, SauceDateSource, ::testing::ValuesIn(DateCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(SauceDateSource, EpochAtTheLastSecondOfYear9999) {
  std::string refusal;
  EXPECT_EQ(SauceDate({std::nullopt, "253402300799", Today}, refusal), "99991231");
  EXPECT_EQ(refusal, "");
}

}  // namespace
}  // namespace lf::test
