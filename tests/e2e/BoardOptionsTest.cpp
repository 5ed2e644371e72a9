// The options that fit a menu to the board it goes on, end to end: the SAUCE
// record of both files field by field and read back, the lower-case names,
// the warning for every code a board reads in a label, the bad input each
// option refuses, and the dialogue with --board mystic.  The files without
// the options are the program's own, which the golden tests pin; every
// option only adds to them.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/SessionTyping.h"
#include "tests/e2e/ToolRun.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"
#include "tests/support/PngPixels.h"

namespace lf::test {
namespace {

using namespace std::string_literals;
using Arguments = std::vector<std::string>;

bool Holds(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

std::size_t LineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// Three labels in UTF-8: a plain one, code page 437 glyphs, a control glyph.
const std::string Labels = "Files\n\xE2\x95\x90 Caf\xC3\xA9 \xE2\x95\x90\n\xE2\x99\xA5 Doors\n";

Arguments With(Arguments arguments, const Arguments& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The two files of `labels` written by --labels with `options` in a fresh
// directory, by their names on disk.
struct Written {
  ToolRun run;
  std::string ascii, ansi;
};

Written WriteMenu(const std::string& labels, const Arguments& options, const ToolOptions& tool = {},
                  const char* asciiName = "MENU.ASC", const char* ansiName = "MENU.ANS") {
  TempDir dir;
  PutFile(dir.path / "labels.txt", labels);
  Written written;
  written.run = RunTool(With({"--labels", "labels.txt"}, options), dir.path, tool);
  written.ascii = ReadFile(dir.path / asciiName);
  written.ansi = ReadFile(dir.path / ansiName);
  return written;
}

// ---- the record, field by field --------------------------------------------------------

std::uint32_t Number(std::string_view record, std::size_t offset, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i)
    value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(record[offset + i])) << (8 * i);
  return value;
}

std::string Field(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }

// The program runs 14 hours east of UTC, where the local date and the UTC
// date differ for 14 hours of each day, and SOURCE_DATE_EPOCH's last second
// of 25 December is already the 26th.
const std::string FarEast = "TZ=XYZ-14";

// The date at `when` 14 hours east of UTC.
std::string LocalDate(std::time_t when) {
  const std::time_t east = when + 14 * 3600;
  std::tm local{};
  gmtime_r(&east, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &local);
  return text;
}

struct SauceCase {
  const char* name;
  Arguments options;
  const char* epoch;   // SOURCE_DATE_EPOCH, or nullptr for none
  std::string title;   // the fields as the record holds them, code page 437
  std::string author;
  std::string group;
  std::string date;    // "" for today's local date
  std::string warning; // part of the one line on standard error, or ""
};

void PrintTo(const SauceCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const SauceCase SauceCases[] = {
  // name                 options                                                                       SOURCE_DATE_EPOCH  title                  author         group          date        warning
  { "SauceAlone",         {"--sauce"},                                                                  nullptr,           "",                    "",            "",            "",         ""              },
  { "TitleAlone",         {"--title", "Main menu"},                                                     nullptr,           "Main menu",           "",            "",            "",         ""              },
  { "AuthorAlone",        {"--author", "Sysop"},                                                        nullptr,           "",                    "Sysop",       "",            "",         ""              },
  { "GroupAlone",         {"--group=Lantern BBS"},                                                      nullptr,           "",                    "",            "Lantern BBS", "",         ""              },
  { "EveryField",         {"--title", "Main", "--author", "Sysop", "--group", "LBBS", "--date", "20261225"}, nullptr,      "Main",                "Sysop",       "LBBS",        "20261225", ""              },
  { "Utf8Fields",         {"--title", "Caf\xC3\xA9 \xE2\x95\x90\xE2\x95\x90", "--author", "J\xC3\xBCrgen"}, nullptr,       "Caf\x82 \xCD\xCD",    "J\x81rgen",   "",            "",         ""              },
  { "SourceDateEpoch",    {"--sauce"},                                                                  "1798243199",      "",                    "",            "",            "20261225", ""              },
  { "DateBeatsEpoch",     {"--date", "19941102"},                                                       "1798243199",      "",                    "",            "",            "19941102", ""              },
  { "TitleCut",           {"--title", std::string(40, 't')},                                            nullptr,           std::string(35, 't'),  "",            "",            "",         "--title"       },
  { "GroupCut",           {"--group", std::string(21, 'g')},                                            nullptr,           "",                    "",            std::string(20, 'g'), "",  "--group"       },
};
// clang-format on

class SauceRecordOfBothFiles : public ::testing::TestWithParam<SauceCase> {};

// The files are the files without the options, then byte 26 and the record;
// each field stands where it belongs.
TEST_P(SauceRecordOfBothFiles, FollowsTheMenuFieldByField) {
  const SauceCase& c = GetParam();
  ToolOptions tool;
  tool.environment.push_back(FarEast);
  if (c.epoch != nullptr) tool.environment.push_back("SOURCE_DATE_EPOCH="s + c.epoch);
  const Written plain = WriteMenu(Labels, {});
  const std::time_t before = std::time(nullptr);
  const Written signed_ = WriteMenu(Labels, c.options, tool);
  const std::time_t after = std::time(nullptr);
  ASSERT_EQ(signed_.run.status, 0) << signed_.run.err;
  if (c.warning.empty()) {
    EXPECT_EQ(signed_.run.err, "");
  } else {
    EXPECT_EQ(LineCount(signed_.run.err), 1u) << signed_.run.err;
    EXPECT_TRUE(Holds(signed_.run.err, "lanternforge: " + c.warning + ": cut to its first ")) << signed_.run.err;
  }

  for (const bool ansi : {false, true}) {
    SCOPED_TRACE(ansi ? "ANSI file" : "ASCII file");
    const std::string& menu = ansi ? plain.ansi : plain.ascii;
    const std::string& file = ansi ? signed_.ansi : signed_.ascii;
    ASSERT_EQ(file.size(), menu.size() + 1 + 128);
    EXPECT_EQ(Difference(file.substr(0, menu.size()), menu), "");
    EXPECT_EQ(file[menu.size()], '\x1A');
    const std::string record = file.substr(menu.size() + 1);
    EXPECT_EQ(record.substr(0, 7), "SAUCE00");
    EXPECT_EQ(record.substr(7, 35), Field(c.title, 35));
    EXPECT_EQ(record.substr(42, 20), Field(c.author, 20));
    EXPECT_EQ(record.substr(62, 20), Field(c.group, 20));
    if (c.date.empty()) {
      EXPECT_TRUE(record.substr(82, 8) == LocalDate(before) || record.substr(82, 8) == LocalDate(after))
          << record.substr(82, 8);
    } else {
      EXPECT_EQ(record.substr(82, 8), c.date);
    }
    EXPECT_EQ(Number(record, 90, 4), menu.size());
    EXPECT_EQ(Number(record, 94, 1), 1u);
    EXPECT_EQ(Number(record, 95, 1), ansi ? 1u : 0u);
    EXPECT_EQ(Number(record, 96, 2), 80u);
    // the rows the menu takes as drawn, as the ansilove command draws them, 16 pixels a row
    EXPECT_EQ(Number(record, 98, 2) * 16, static_cast<std::uint32_t>(DecodePng(AnsiloveCommandPicture(menu)).height));
    EXPECT_EQ(Number(record, 100, 4), 0u);
    EXPECT_EQ(record.substr(104, 2), "\0\0"s);
    EXPECT_EQ(record.substr(106, 22), "IBM VGA"s + std::string(15, '\0'));
  }
}

INSTANTIATE_TEST_SUITE_P(OptionSets, SauceRecordOfBothFiles, ::testing::ValuesIn(SauceCases),
                         [](const auto& c) { return std::string(c.param.name); });

// SOURCE_DATE_EPOCH alone asks for no record.
TEST(SauceRecord, IsWrittenOnlyWhenAnOptionAsksForIt) {
  ToolOptions tool;
  tool.environment.push_back("SOURCE_DATE_EPOCH=1798243199");
  const Written plain = WriteMenu(Labels, {});
  const Written epochOnly = WriteMenu(Labels, {}, tool);
  ASSERT_EQ(epochOnly.run.status, 0) << epochOnly.run.err;
  EXPECT_EQ(epochOnly.ascii, plain.ascii);
  EXPECT_EQ(epochOnly.ansi, plain.ansi);
  EXPECT_EQ(plain.ascii.find('\x1A'), std::string::npos);
}

// The options that ask for no record leave both files as they are without
// them: what an option implies is its own, not that of its neighbours.
struct NoRecordCase {
  const char* name;
  Arguments options;
  const char* asciiName;
  const char* ansiName;
};

// clang-format off
const NoRecordCase NoRecordCases[] = {
  // name          options                          ASCII name   ANSI name
  { "LowerCase",   {"--lowercase"},                 "menu.asc",  "menu.ans" },
  { "Board",       {"--board", "synchronet"},       "MENU.ASC",  "MENU.ANS" },
  { "LowerBoard",  {"--board", "wwiv"},             "menu.asc",  "menu.ans" },
  { "Utf8Copy",    {"--utf8", "menu.utf8"},         "MENU.ASC",  "MENU.ANS" },
  { "WebPage",     {"--html", "menu.html"},         "MENU.ASC",  "MENU.ANS" },
  { "AsciiName",   {"--ascii", "other.asc"},        "OTHER.ASC", "MENU.ANS" },
};
// clang-format on

TEST(SauceRecord, IsNotImpliedByTheOptionsThatAskForNone) {
  const Written plain = WriteMenu(Labels, {});
  for (const NoRecordCase& c : NoRecordCases) {
    const Written written = WriteMenu(Labels, c.options, {}, c.asciiName, c.ansiName);
    ASSERT_EQ(written.run.status, 0) << c.name << ": " << written.run.err;
    EXPECT_EQ(written.ascii, plain.ascii) << c.name;
    EXPECT_EQ(written.ansi, plain.ansi) << c.name;
    EXPECT_FALSE(Holds(written.ansi, "SAUCE00")) << c.name;
  }
}

// ---- read back ----------------------------------------------------------------------------

const Arguments Signed = {"--title", "Main menu", "--author", "Sysop", "--group", "Lantern", "--date", "20261225"};

// --read takes the labels out of a file with a record; --labels with them
// and the same options writes both files again byte for byte.
TEST(SauceReadBack, GivesTheLabelsThatBuildBothFilesAgain) {
  TempDir dir;
  PutFile(dir.path / "labels.txt", Labels);
  ASSERT_EQ(RunTool(With({"--labels", "labels.txt"}, Signed), dir.path).status, 0);
  for (const char* name : {"MENU.ASC", "MENU.ANS"}) {
    SCOPED_TRACE(name);
    const ToolRun read = RunTool({"--read", name}, dir.path);
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, Labels);
    const Written again = WriteMenu(read.out, Signed);
    ASSERT_EQ(again.run.status, 0) << again.run.err;
    EXPECT_EQ(Difference(again.ascii, ReadFile(dir.path / "MENU.ASC")), "");
    EXPECT_EQ(Difference(again.ansi, ReadFile(dir.path / "MENU.ANS")), "");
  }
}

// A record with a comment block before it, as editors write one, reads as
// the menu alone; so does a file whose record has no SUB before it.
TEST(SauceReadBack, ReadsAFileWithACommentBlock) {
  TempDir dir;
  PutFile(dir.path / "labels.txt", Labels);
  ASSERT_EQ(RunTool(With({"--labels", "labels.txt"}, Signed), dir.path).status, 0);
  const std::string file = ReadFile(dir.path / "MENU.ANS");
  const std::string menu = file.substr(0, file.size() - 129);
  std::string record = file.substr(file.size() - 128);
  record[104] = 2;  // two comment lines
  PutFile(dir.path / "commented.ans", menu + "\x1A" + "COMNT" + std::string(64, 'a') + std::string(64, 'b') + record);
  PutFile(dir.path / "nosub.ans", menu + file.substr(file.size() - 128));
  for (const char* name : {"commented.ans", "nosub.ans"}) {
    const ToolRun read = RunTool({"--read", name}, dir.path);
    ASSERT_EQ(read.status, 0) << name << ": " << read.err;
    EXPECT_EQ(read.out, Labels) << name;
  }
}

// ---- --lowercase -----------------------------------------------------------------------------

struct LowerCase {
  const char* name;
  Arguments options;
  std::vector<std::string> directories;  // made before the run
  std::string asciiPath, ansiPath;       // where the two files are afterwards
};

void PrintTo(const LowerCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const LowerCase LowerCases[] = {
  // name                  options                                                                        directories   ASCII file            ANSI file
  { "DefaultNames",        {"--lowercase"},                                                               {},           "menu.asc",           "menu.ans"           },
  { "NamesGiven",          {"--lowercase", "--ascii", "Main.ASC", "--ansi", "MAIN.Ans"},                  {},           "main.asc",           "main.ans"           },
  { "DirectoryAsTyped",    {"--lowercase", "--ascii", "Menus/Main.ASC", "--ansi", "Menus/GFILES/M.ANS"},  {"Menus", "Menus/GFILES"}, "Menus/main.asc", "Menus/GFILES/m.ans" },
  { "MysticImpliesIt",     {"--board", "mystic"},                                                         {},           "menu.asc",           "menu.ans"           },
  { "WwivImpliesIt",       {"--board=wwiv", "--ascii", "Welcome.MSG"},                                    {},           "welcome.msg",        "menu.ans"           },
  { "SynchronetDoesNot",   {"--board", "synchronet"},                                                     {},           "MENU.ASC",           "MENU.ANS"           },
  { "TheLastBoardDecides", {"--board", "mystic", "--board", "pcboard"},                                   {},           "MENU.ASC",           "MENU.ANS"           },
  { "WithoutTheOption",    {"--ascii", "Menus/Main.ASC", "--ansi", "menus/main.ans"},                     {"Menus", "MENUS"}, "MENUS/MAIN.ASC", "MENUS/MAIN.ANS"   },
  { "WithoutItTyped",      {"--ascii", "Menus/Main.ASC"},                                                 {"Menus"},    "Menus/MAIN.ASC",     "MENU.ANS"           },
};
// clang-format on

class LowerCaseNames : public ::testing::TestWithParam<LowerCase> {};

TEST_P(LowerCaseNames, ReachTheDiskWithTheFilesOwnNameInLowerCase) {
  const LowerCase& c = GetParam();
  TempDir dir;
  for (const std::string& directory : c.directories) fs::create_directory(dir.path / directory);
  PutFile(dir.path / "labels.txt", Labels);
  const ToolRun run = RunTool(With({"--labels", "labels.txt"}, c.options), dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  const Written plain = WriteMenu(Labels, {});
  EXPECT_EQ(ReadFile(dir.path / c.asciiPath), plain.ascii) << c.asciiPath;
  EXPECT_EQ(ReadFile(dir.path / c.ansiPath), plain.ansi) << c.ansiPath;
}

INSTANTIATE_TEST_SUITE_P(Cases, LowerCaseNames, ::testing::ValuesIn(LowerCases),
                         [](const auto& c) { return std::string(c.param.name); });

// The directory part stays as typed: where only MENUS exists, menus/ is no
// directory, and the save fails as for any directory that does not exist.
TEST(LowerCaseNames, LeaveTheDirectoryPartAsTyped) {
  TempDir dir;
  fs::create_directory(dir.path / "MENUS");
  PutFile(dir.path / "labels.txt", Labels);
  const ToolRun run = RunTool({"--labels", "labels.txt", "--lowercase", "--ascii", "menus/main.asc"}, dir.path);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Holds(run.err, "cannot create menus/main.asc: No such file or directory")) << run.err;
  EXPECT_TRUE(NamesIn(dir.path / "MENUS").empty());
}

// ---- one row per code a board reads -----------------------------------------------------------

struct CodeRow {
  const char* name;
  const char* board;
  std::string label;    // line 2 of the labels file, UTF-8
  std::string warning;  // the line on standard error, without "lanternforge: labels.txt:2: "
};

void PrintTo(const CodeRow& c, std::ostream* out) { *out << c.name; }

// clang-format off
const CodeRow CodeRows[] = {
  // name                  board         label (UTF-8)            what the line says
  { "SynchronetCtrlA",     "synchronet", "\xE2\x98\xBALLounge",   "Synchronet reads '\xE2\x98\xBAL' (byte 1 and L) and clears the caller's screen; the frame will be 2 columns short on the board" },
  { "SynchronetAtCode",    "synchronet", "Hi @ALIAS@",            "Synchronet reads '@ALIAS@' and puts what it names in its place; the frame will be 7 columns short on the board, less the width of that text" },
  { "MysticColour",        "mystic",     "|07Files",              "Mystic reads '|07' and sets the foreground colour; the frame will be 3 columns short on the board" },
  { "MysticLetters",       "mystic",     "|CLFiles",              "Mystic reads '|CL' and clears the caller's screen; the frame will be 3 columns short on the board" },
  { "RenegadeColour",      "renegade",   "|15Files",              "Renegade reads '|15' and sets the foreground colour; the frame will be 3 columns short on the board" },
  { "RenegadeMci",         "renegade",   "Hi %UN",                "Renegade reads '%UN' and puts what it names in its place; the frame will be 3 columns short on the board, less the width of that text" },
  { "WwivHeart",           "wwiv",       "\xE2\x99\xA5" "5Files", "WWIV reads '\xE2\x99\xA5" "5' (byte 3 and 5) and sets one of the caller's own colours; the frame will be 2 columns short on the board" },
  { "WwivCtrlP",           "wwiv",       "\xE2\x96\xBA" "aFiles", "WWIV reads '\xE2\x96\xBA" "a' (byte 16 and a) and sets one of the caller's own colours; the frame will be 2 columns short on the board" },
  { "WwivPipeColour",      "wwiv",       "|12Files",              "WWIV reads '|12' and sets the foreground colour; the frame will be 3 columns short on the board" },
  { "WwivPipeHash",        "wwiv",       "|#5Files",              "WWIV reads '|#5' and sets one of the caller's own colours; the frame will be 3 columns short on the board" },
  { "WwivPipeMacro",       "wwiv",       "Hi |@N",                "WWIV reads '|@N' and puts session information in its place; the frame will be 3 columns short on the board, less the width of that text" },
  { "WwivSun",             "wwiv",       "Hi \xE2\x98\xBC\xE2\x98\xBCN", "WWIV reads '\xE2\x98\xBC\xE2\x98\xBCN' (byte 15, byte 15 and N) and puts session information in its place; the frame will be 3 columns short on the board, less the width of that text" },
  { "PcboardColour",       "pcboard",    "@X0FFiles",             "PCBoard reads '@X0F' and sets the colours; the frame will be 4 columns short on the board" },
  { "PcboardMacro",        "pcboard",    "@CLS@Files",            "PCBoard reads '@CLS@' and clears the caller's screen; the frame will be 5 columns short on the board" },
  { "IcyboardColour",      "icyboard",   "@X0FFiles",             "Icy Board reads '@X0F' and sets the colours; the frame will be 4 columns short on the board" },
  { "WildcatColour",       "wildcat",    "@1F@Files",             "Wildcat! reads '@1F@' and sets the colours; the frame will be 4 columns short on the board" },
  { "WildcatMacro",        "wildcat",    "Hi @USER@",             "Wildcat! reads '@USER@' and puts what it names in its place; the frame will be 6 columns short on the board, less the width of that text" },
  { "EnigmaMci",           "enigma",     "Hi %UN",                "ENiGMA\xC2\xBD reads '%UN' and puts what it names, or a view, in its place; the frame will be 3 columns short on the board, less the width of that text" },
};
// clang-format on

class BoardCodeRow : public ::testing::TestWithParam<CodeRow> {};

// One line on standard error names the label, the code, the deed and the
// columns; the files are those written without --board, and the status 0.
TEST_P(BoardCodeRow, WarnsOnceAndWritesTheSameBytes) {
  const CodeRow& c = GetParam();
  const std::string labels = "Files\n" + c.label + "\n";
  const Written plain = WriteMenu(labels, {"--lowercase"}, {}, "menu.asc", "menu.ans");
  const Written boarded = WriteMenu(labels, {"--board", c.board, "--lowercase"}, {}, "menu.asc", "menu.ans");
  ASSERT_EQ(boarded.run.status, 0) << boarded.run.err;
  EXPECT_EQ(boarded.run.err, "lanternforge: labels.txt:2: " + c.warning + "\n");
  EXPECT_EQ(boarded.run.out, "");
  EXPECT_EQ(Difference(boarded.ascii, plain.ascii), "");
  EXPECT_EQ(Difference(boarded.ansi, plain.ansi), "");
}

INSTANTIATE_TEST_SUITE_P(Codes, BoardCodeRow, ::testing::ValuesIn(CodeRows),
                         [](const auto& c) { return std::string(c.param.name); });

// Labels that hold a | or an @ alone, or text around them, warn on no board.
TEST(BoardCodes, LeaveLabelsWithALoneLeadAlone) {
  const std::string labels = "|\n@\nFiles | Doors\nsysop@lantern\n100%\n@ home @\n";
  for (const char* board : {"synchronet", "mystic", "renegade", "wwiv", "pcboard", "wildcat", "enigma", "icyboard"}) {
    const Written written = WriteMenu(labels, {"--board", board, "--lowercase"}, {}, "menu.asc", "menu.ans");
    EXPECT_EQ(written.run.status, 0) << board;
    EXPECT_EQ(written.run.err, "") << board;
  }
}

// Every code of every label, in the order of the labels, each on its line.
TEST(BoardCodes, WarnOnceForEveryCode) {
  const Written written = WriteMenu("|07|15Files\nDoors\n|CL\n", {"--board", "mystic"}, {}, "menu.asc", "menu.ans");
  ASSERT_EQ(written.run.status, 0);
  EXPECT_EQ(LineCount(written.run.err), 3u) << written.run.err;
  const std::size_t first = written.run.err.find("labels.txt:1: Mystic reads '|07'");
  const std::size_t second = written.run.err.find("labels.txt:1: Mystic reads '|15'");
  const std::size_t third = written.run.err.find("labels.txt:3: Mystic reads '|CL'");
  EXPECT_TRUE(first < second && second < third && third != std::string::npos) << written.run.err;
}

// A board that prints a display file past its end of text shows the SAUCE
// record's line to its callers: the files are written all the same, and one
// line says so once, whichever options asked for the record; the last
// --board given decides, as it does for the names' case.
struct RecordShown {
  const char* name;
  Arguments options;
  bool warned;
};

void PrintTo(const RecordShown& c, std::ostream* out) { *out << c.name; }

const std::string RecordLine =
    "lanternforge: --board wwiv: WWIV prints the line that holds the SAUCE record below the menu (leave out --sauce "
    "and the options that imply it)\n";

// clang-format off
const RecordShown RecordsShown[] = {
  // name                     options                                                             warned
  { "WwivAndSauce",           {"--board", "wwiv", "--sauce"},                                     true  },
  { "SauceThenWwiv",          {"--sauce", "--board=wwiv"},                                        true  },
  { "EveryFieldAndWwiv",      {"--title", "T", "--author", "A", "--group", "G", "--date", "20261225",
                               "--sauce", "--board", "wwiv", "--board", "wwiv"},                  true  },
  { "WwivWithoutARecord",     {"--board", "wwiv", "--lowercase"},                                 false },
  { "MysticAndSauce",         {"--board", "mystic", "--sauce"},                                   false },
  { "WwivThenMystic",         {"--board", "wwiv", "--board", "mystic", "--title", "T"},           false },
};
// clang-format on

class RecordShownByTheBoard : public ::testing::TestWithParam<RecordShown> {};

TEST_P(RecordShownByTheBoard, IsWarnedOfOnce) {
  const RecordShown& c = GetParam();
  const Written written = WriteMenu("Files\n", c.options, {}, "menu.asc", "menu.ans");
  ASSERT_EQ(written.run.status, 0) << written.run.err;
  EXPECT_EQ(written.run.err, c.warned ? RecordLine : "");
  const bool record = c.name != std::string("WwivWithoutARecord");
  EXPECT_EQ(written.ansi.size() > 128 && written.ansi.compare(written.ansi.size() - 128, 7, "SAUCE00") == 0, record);
}

INSTANTIATE_TEST_SUITE_P(Options, RecordShownByTheBoard, ::testing::ValuesIn(RecordsShown),
                         [](const auto& c) { return std::string(c.param.name); });

// The dialogue says it once too, after the saved line.
TEST(RecordShownByTheBoard, TheDialogueWarnsOfItAfterTheSavedLine) {
  TempDir dir;
  PtyOptions options = pty::InDirectory(dir.path.string());
  options.argv = {LF_BINARY, "--board", "wwiv", "--sauce"};
  PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, SessionOfType(1)));
  program.send("Files\r");
  ASSERT_NO_FATAL_FAILURE(TypeFileNames(program, "main.asc", "main.ans"));
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(0)) << program.screenDump();
  const std::vector<std::string> lines = ShellLines(program);
  ASSERT_EQ(lines.size(), 2u) << program.screenDump();
  EXPECT_EQ(lines[0].rfind("Saved ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1] + "\n", RecordLine);
}

// The labels file's name in a code's warning shows its control bytes as ?,
// as every line that quotes a name does: an uploaded file named to set the
// title sets nothing.
TEST(BoardCodes, TheWarningShowsTheFilesNameWithoutItsControls) {
  TempDir dir;
  PutFile(dir.path / "\x1b]2;x\x07.txt", "|07Files\n");
  const ToolRun run = RunTool({"--labels", "\x1b]2;x\x07.txt", "--board", "mystic"}, dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.rfind("lanternforge: ?]2;x?.txt:1: Mystic reads '|07'", 0), 0u) << run.err;
  EXPECT_EQ(run.err.find_first_of("\x1b\x07"), std::string::npos) << run.err;
}

// ---- bad input ------------------------------------------------------------------------------------

struct BadOption {
  const char* name;
  Arguments arguments;
  const char* epoch;  // SOURCE_DATE_EPOCH, or nullptr
  std::string says;   // part of the one line
};

void PrintTo(const BadOption& b, std::ostream* out) { *out << b.name; }

// clang-format off
const BadOption BadOptions[] = {
  // name                  arguments                                                   SOURCE_DATE_EPOCH  the line holds
  { "TitleNotCp437",       {"--labels", "labels.txt", "--title", "5 \xE2\x82\xAC"},    nullptr,  "--title: character 3, U+20AC, is not in code page 437"               },
  { "AuthorControl",       {"--labels", "labels.txt", "--author", "a\tb"},             nullptr,  "--author: character 2, U+0009, is a control character"               },
  { "GroupControlGlyph",   {"--labels", "labels.txt", "--group", "\xE2\x98\xBA"},      nullptr,  "--group: character 1 stands for the control byte 1 in code page 437" },
  { "TitleNotUtf8",        {"--labels", "labels.txt", "--title", "Caf\x82"},           nullptr,  "--title: the text is not UTF-8"                                      },
  { "DateWithDashes",      {"--labels", "labels.txt", "--date", "2026-12-25"},         nullptr,  "--date '2026-12-25': not a date of the form CCYYMMDD"                },
  { "DateNoSuchDay",       {"--labels", "labels.txt", "--date", "20260230"},           nullptr,  "--date '20260230': not a date of the form CCYYMMDD"                  },
  { "EpochNotANumber",     {"--labels", "labels.txt", "--sauce"},                      "soon",   "SOURCE_DATE_EPOCH 'soon': not a whole number of seconds since 1970"  },
  { "UnknownBoard",        {"--labels", "labels.txt", "--board", "amiga"},             nullptr,  "--board 'amiga': the boards are synchronet, mystic, renegade, wwiv, pcboard, wildcat, enigma, icyboard" },
  { "BoardInCapitals",     {"--labels", "labels.txt", "--board", "Mystic"},            nullptr,  "--board 'Mystic': the boards are "                                   },
  { "TitleWithoutText",    {"--labels", "labels.txt", "--title"},                      nullptr,  "option '--title' needs an argument"                                  },
  { "SauceWithAnArgument", {"--labels", "labels.txt", "--sauce=yes"},                  nullptr,  "'--sauce'"                                                           },
  { "TitleWithRead",       {"--read", "MENU.ASC", "--title", "x"},                     nullptr,  "--title goes with --labels, --menu or the dialogue"                          },
  { "BoardWithHelp",       {"--help", "--board", "mystic"},                            nullptr,  "--board goes with --labels, --menu or the dialogue"                          },
  { "DialogueBadTitle",    {"--title", "\xE2\x82\xAC"},                                nullptr,  "--title: character 1, U+20AC, is not in code page 437"               },
  { "DialogueBadBoard",    {"--board", "bbs"},                                         nullptr,  "--board 'bbs'"                                                       },
};
// clang-format on

class BadBoardOption : public ::testing::TestWithParam<BadOption> {};

// One line naming what is wrong, status 2, nothing written: not even ERROR.LOG.
TEST_P(BadBoardOption, IsRefusedInOneLineAndNothingIsWritten) {
  const BadOption& b = GetParam();
  TempDir dir;
  PutFile(dir.path / "labels.txt", Labels);
  ToolOptions tool;
  if (b.epoch != nullptr) tool.environment.push_back("SOURCE_DATE_EPOCH="s + b.epoch);
  const ToolRun run = RunTool(b.arguments, dir.path, tool);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(LineCount(run.err), 1u) << run.err;
  EXPECT_TRUE(Holds(run.err, "lanternforge: ") && Holds(run.err, b.says)) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(NamesIn(dir.path), std::vector<std::string>{"labels.txt"});
}

INSTANTIATE_TEST_SUITE_P(Cases, BadBoardOption, ::testing::ValuesIn(BadOptions),
                         [](const auto& b) { return std::string(b.param.name); });

// ---- the dialogue -----------------------------------------------------------------------------------

// The dialogue with --board mystic and a record: the files under their
// lower-case names, the record behind each, and after the saved line one
// line for the label's code.
TEST(BoardDialogue, WarnsAfterTheSavedLineAndWritesLowerCaseNames) {
  TempDir dir;
  PtyOptions options = pty::InDirectory(dir.path.string());
  options.argv = {LF_BINARY, "--board", "mystic", "--title", "Main", "--date", "20261225"};
  PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, SessionOfType(1)));
  program.send("|07Files\r");
  ASSERT_NO_FATAL_FAILURE(TypeFileNames(program, "Main.ASC", "Main.ANS"));
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(0)) << program.screenDump();

  EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"main.ans", "main.asc"}));
  const std::vector<std::string> lines = ShellLines(program);
  ASSERT_EQ(lines.size(), 2u) << program.screenDump();
  EXPECT_EQ(lines[0].rfind("Saved ", 0), 0u) << lines[0];
  EXPECT_TRUE(Holds(lines[0], "main.asc")) << lines[0];
  EXPECT_EQ(lines[1],
            "lanternforge: label 1: Mystic reads '|07' and sets the foreground colour; the frame will be 3 columns "
            "short on the board");

  TempDir scripted;
  PutFile(scripted.path / "labels.txt", "|07Files\n");
  ASSERT_EQ(RunTool({"--labels", "labels.txt", "--title", "Main", "--date", "20261225", "--lowercase"}, scripted.path)
                .status,
            0);
  EXPECT_EQ(Difference(ReadFile(dir.path / "main.asc"), ReadFile(scripted.path / "menu.asc")), "");
  EXPECT_EQ(Difference(ReadFile(dir.path / "main.ans"), ReadFile(scripted.path / "menu.ans")), "");
  EXPECT_EQ(ReadFile(dir.path / "main.ans").substr(ReadFile(dir.path / "main.ans").size() - 128, 11), "SAUCE00Main");
}

}  // namespace
}  // namespace lf::test
