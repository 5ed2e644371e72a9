// The program as a command-line tool, end to end: menus built with --labels
// from a labels file beside the same menus typed in the dialogue, the two
// encodings of a labels file, every bad input refused before anything is
// written, a failing write logged as the dialogue logs it, and --read giving
// back labels that build the same files again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "console/Cp437.h"
#include "tests/e2e/SessionTyping.h"
#include "tests/e2e/ToolRun.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"

namespace lf::test {
namespace {

using namespace std::string_literals;

// ---- labels and their texts ------------------------------------------------

// A code page 437 label in UTF-8, each byte as its glyph, a tab as itself and
// byte 0 as U+0000: the labels file of `labels`.
std::string Utf8Line(std::string_view label) {
  std::string text;
  for (char c : label) {
    const auto byte = static_cast<std::uint8_t>(c);
    text += byte == 0 ? "\0"s : byte == '\t' ? "\t"s : std::string(Cp437Glyph(byte));
  }
  return text;
}

std::string Utf8File(const std::vector<std::string>& labels) {
  std::string file;
  for (const std::string& label : labels) file += Utf8Line(label) + "\n";
  return file;
}

// The keys that make the label field give `label` back: the glyphs of its
// bytes, in double quotes when the item rule would otherwise drop leading
// blanks or stop at a comma.
std::string KeysFor(std::string_view label) {
  const bool quoted =
      label.find(',') != std::string_view::npos || (!label.empty() && (label[0] == ' ' || label[0] == '\t'));
  return quoted ? "\"" + Utf8Line(label) + "\"" : Utf8Line(label);
}

// Labels that can be typed: item-rule characters, blanks at either end,
// code page 437 letters, boxes and control glyphs, a cut one, an empty one.
// clang-format off
const std::string TypableLabels[] = {
  "Files",
  "  Leading blanks",
  "Comma, kept",
  "\x82t\x82 \xCD\xCD \x01\x03",              // été ══ ☺♥
  "A label much longer than twenty",
  "",
  "Trailing   ",
  "Say \"hi\"",
  "Tab\there",
  "\xC9\xCD\xBB \xB0\xB1\xB2 \x9B\x9C\xE1",  // ╔═╗ ░▒▓ ¢£ß
};
// clang-format on

std::vector<std::string> LabelsOfCount(int count) {
  std::vector<std::string> labels;
  for (int k = 0; k < count; ++k) labels.push_back(TypableLabels[k % std::size(TypableLabels)]);
  return labels;
}

LabelTable Table(const std::vector<std::string>& labels) {
  LabelTable table{};
  std::copy(labels.begin(), labels.end(), table.begin());
  return table;
}

void Put(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path << " cannot be written";
}

bool OneLine(const std::string& text) {
  return text.size() > 1 && text.back() == '\n' && std::count(text.begin(), text.end(), '\n') == 1;
}

bool Holds(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// The lines of a labels file as the format defines them: LF or CR LF ends a
// line, a last line without an end counts.
std::vector<std::string> SplitLines(std::string text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string line = text.substr(0, end);
    if (end != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    text.erase(0, end == std::string::npos ? text.size() : end + 1);
  }
  return lines;
}

// ---- the dialogue and --labels side by side ------------------------------------

class SideBySide : public ::testing::TestWithParam<Session> {
 protected:
  TempDir typed, scripted;
};

// For each menu type the labels typed in the dialogue and the same labels in a
// labels file give the same two files, byte for byte.
TEST_P(SideBySide, DialogueAndLabelsFileWriteTheSameFiles) {
  const Session& s = GetParam();
  const std::vector<std::string> labels = LabelsOfCount(s.count);

  PtyProgram program(pty::InDirectory(typed.path.string()));
  ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, s));
  for (int k = 1; k <= s.count; ++k) {
    const std::string prompt = "Please Enter Selection # " + std::to_string(k);
    ASSERT_TRUE(program.waitFor([&] { return program.rowText(PromptRow(k)) == prompt; })) << program.screenDump();
    program.send(KeysFor(labels[static_cast<std::size_t>(k - 1)]) + "\r");
  }
  ASSERT_NO_FATAL_FAILURE(TypeFileNames(program, "menu.asc", "menu.ans"));
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(0)) << program.screenDump();

  Put((scripted.path / "labels.txt").string(), Utf8File(labels));
  const ToolRun run = RunTool({"--labels", "labels.txt"}, scripted.path);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(NamesIn(scripted.path), (std::vector<std::string>{"MENU.ANS", "MENU.ASC", "labels.txt"}));

  for (const char* name : {"MENU.ASC", "MENU.ANS"})
    EXPECT_EQ(Difference(ReadFile(scripted.path / name), ReadFile(typed.path / name)), "") << name;
  // And both are the files of the format, for these labels.
  const MenuLayout& layout = Layouts[s.menuType - 1];
  EXPECT_EQ(Difference(ReadFile(scripted.path / "MENU.ASC"), ExpectedAsciiFile(layout.ascii, Table(labels))), "");
  EXPECT_EQ(Difference(ReadFile(scripted.path / "MENU.ANS"), ExpectedAnsiFile(layout.ansi, Table(labels))), "");
  // Line 5 holds the label that is cut.
  EXPECT_TRUE(Holds(run.err, "labels.txt:5: label cut")) << run.err;
}

// clang-format off
// A count of each type, at either end of its range.
const Session SideBySideSessions[] = {
  // type  keys   count
  {  1,    "8",   8  },
  {  2,    "12",  12 },
  {  3,    "16",  16 },
  {  4,    "17",  17 },
  {  5,    "26",  26 },
  {  6,    "30",  30 },
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Types, SideBySide, ::testing::ValuesIn(SideBySideSessions),
                         [](const auto& s) { return "Type" + std::to_string(s.param.menuType); });

// ---- what a labels file holds ------------------------------------------------

struct Encoding {
  const char* name;
  std::string line;     // the file's one line
  std::string label;    // the bytes label 1 gets; empty for a refusal
  std::string refusal;  // what the error line says, for a refusal
};

void PrintTo(const Encoding& e, std::ostream* out) { *out << e.name; }

// clang-format off
const Encoding Encodings[] = {
  // name                 the line in the file                          label 1's bytes              refusal
  { "Utf8BoxGlyphs",      "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x96\x91", "\xC9\xCD\xBB \xB0",  ""                   },
  { "Utf8Accents",        "\xC3\xA9t\xC3\xA9 \xC3\x87" "a \xC3\xB1",    "\x82t\x82 \x80" "a \xA4",   ""                   },
  { "Utf8SmileAndHeart",  "\xE2\x98\xBA \xE2\x99\xA5",                    "\x01 \x03",                 ""                   },
  { "Utf8Currency",       "\xC2\xA2\xC2\xA3\xC2\xA5 \xE2\x82\xA7",        "\x9B\x9C\x9D \x9E",         ""                   },
  { "Cp437BoxBytes",      "\xC9\xCD\xBB \xB0",                            "\xC9\xCD\xBB \xB0",         ""                   },
  { "Cp437Accents",       "\x82t\x82 \x80" "a",                           "\x82t\x82 \x80" "a",        ""                   },
  { "NoCp437Character",   "Price \xE2\x82\xAC 5",                         "",                          "labels.txt:1:7: "   },
  { "Emoji",              "ok \xF0\x9F\x98\x80",                          "",                          "labels.txt:1:4: "   },
};
// clang-format on

class LabelsFileEncoding : public ::testing::TestWithParam<Encoding> {
 protected:
  TempDir dir;
};

TEST_P(LabelsFileEncoding, GivesTheCodePage437BytesOrRefuses) {
  const Encoding& e = GetParam();
  Put((dir.path / "labels.txt").string(), e.line + "\n");
  const ToolRun run = RunTool({"--labels", "labels.txt"}, dir.path);
  if (!e.refusal.empty()) {
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(OneLine(run.err) && Holds(run.err, e.refusal) && Holds(run.err, "U+")) << run.err;
    EXPECT_EQ(NamesIn(dir.path), std::vector<std::string>{"labels.txt"});
    return;
  }
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  LabelTable labels{};
  labels[0] = e.label;
  EXPECT_EQ(Difference(ReadFile(dir.path / "MENU.ASC"), ExpectedAsciiFile(Layouts[0].ascii, labels)), "");
  EXPECT_EQ(Difference(ReadFile(dir.path / "MENU.ANS"), ExpectedAnsiFile(Layouts[0].ansi, labels)), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelsFileEncoding, ::testing::ValuesIn(Encodings),
                         [](const auto& e) { return std::string(e.param.name); });

// Standard input as the labels file, the names given, and the type chosen by
// the number of lines: 13 lines make type 3.
TEST(LabelsFileRun, ReadsStandardInputAndWritesUnderTheNamesGiven) {
  TempDir dir;
  fs::create_directory(dir.path / "menus");
  ToolOptions options;
  const std::vector<std::string> labels = LabelsOfCount(13);
  options.input = Utf8File(labels);
  const ToolRun run =
      RunTool({"--labels", "-", "--ascii", "menus/main.asc", "--ansi=menus/main.ans"}, dir.path, options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Holds(run.err, "standard input:5: label cut")) << run.err;
  EXPECT_EQ(NamesIn(dir.path / "menus"), (std::vector<std::string>{"MAIN.ANS", "MAIN.ASC"}));
  EXPECT_EQ(Difference(ReadFile(dir.path / "menus/MAIN.ASC"), ExpectedAsciiFile(Layouts[2].ascii, Table(labels))), "");
  EXPECT_EQ(Difference(ReadFile(dir.path / "menus/MAIN.ANS"), ExpectedAnsiFile(Layouts[2].ansi, Table(labels))), "");
}

// As cron starts it: no environment at all (no TERM, no locale), standard
// input empty.  A UTF-8 file is still read as UTF-8.
TEST(LabelsFileRun, WorksWithNoEnvironment) {
  TempDir dir;
  Put(dir.path / "l", "\xE2\x95\x90 Files\n");
  ToolOptions cron;
  cron.environment = {};
  const ToolRun run = RunTool({"--labels", "l"}, dir.path, cron);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  LabelTable labels{};
  labels[0] = "\xCD Files";
  EXPECT_EQ(Difference(ReadFile(dir.path / "MENU.ASC"), ExpectedAsciiFile(Layouts[0].ascii, labels)), "");
}

// Names reach the disk as typed names do: the file's own name in capitals, a
// directory part in capitals where such a directory exists, cut to 255.
TEST(LabelsFileRun, NamesReachTheDiskAsTypedNamesDo) {
  TempDir dir;
  fs::create_directory(dir.path / "UPPER");
  fs::create_directory(dir.path / "lower");
  Put(dir.path / "l", "Files\n");
  const std::string longName(300, 'n');
  ASSERT_EQ(RunTool({"--labels", "l", "--ascii", "upper/main.asc", "--ansi", "lower/main.ans"}, dir.path).status, 0);
  ASSERT_EQ(RunTool({"--labels", "l", "--ascii", longName, "--ansi", "Mixed.Ans"}, dir.path).status, 0);
  EXPECT_EQ(NamesIn(dir.path / "UPPER"), std::vector<std::string>{"MAIN.ASC"});
  EXPECT_EQ(NamesIn(dir.path / "lower"), std::vector<std::string>{"MAIN.ANS"});
  EXPECT_TRUE(fs::is_regular_file(dir.path / std::string(255, 'N')));
  EXPECT_TRUE(fs::is_regular_file(dir.path / "MIXED.ANS"));
}

// CR LF line ends, a last line without one, and the counts at the edges of
// the types: 8 lines are type 1, 9 are type 2, 30 are type 6.
TEST(LabelsFileRun, LineCountChoosesTheType) {
  struct Case {
    std::string file;
    int lines;
    int type;
  };
  const Case cases[] = {
      {"only\n", 1, 1},
      {"a\r\nb\r\nc", 3, 1},
      {std::string(8, '\n'), 8, 1},
      {std::string(9, '\n'), 9, 2},
      {"x\n" + std::string(15, '\n'), 16, 3},
      {std::string(29, '\n') + "last", 30, 6},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Put((dir.path / "l").string(), c.file);
    const ToolRun run = RunTool({"--labels", "l"}, dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> labels = SplitLines(c.file);
    EXPECT_EQ(static_cast<int>(labels.size()), c.lines);
    EXPECT_EQ(ReadFile(dir.path / "MENU.ASC").size(), Layouts[c.type - 1].asciiBytes) << c.lines << " lines";
    EXPECT_EQ(Difference(ReadFile(dir.path / "MENU.ASC"), ExpectedAsciiFile(Layouts[c.type - 1].ascii, Table(labels))),
              "");
  }
}

// ---- bad input -----------------------------------------------------------------

struct BadInput {
  const char* name;
  std::vector<std::string> arguments;
  const char* file;  // the labels file labels.txt, or nullptr for none
  std::string says;  // part of the error line
};

void PrintTo(const BadInput& b, std::ostream* out) { *out << b.name; }

const std::string ThirtyOneLines = std::string(31, '\n');

// clang-format off
const BadInput BadInputs[] = {
  // name                 arguments                                        labels.txt              the error line holds
  { "EmptyFile",          {"--labels", "labels.txt"},                      "",                     "labels.txt: no labels"          },
  { "ThirtyOneLines",     {"--labels", "labels.txt"},                      ThirtyOneLines.c_str(), "labels.txt: 31 lines"           },
  { "MissingFile",        {"--labels", "nothing.txt"},                     nullptr,                "cannot read nothing.txt"        },
  { "FileNeverEnds",      {"--labels", "/dev/zero"},                       nullptr,                "/dev/zero: more than 1 MiB"     },
  { "FileIsADirectory",   {"--labels", "."},                               nullptr,                "cannot read .: Is a directory"  },
  { "NoCp437Character",   {"--labels", "labels.txt"},                      "a\nb\xE2\x82\xAC\n",   "labels.txt:2:2: "               },
  { "UnknownOption",      {"--labels", "labels.txt", "--color"},           "a\n",                  "'--color'"                      },
  { "UnknownShortOption", {"-x", "--labels", "labels.txt"},                "a\n",                  "'-x'"                           },
  { "StrayArgument",      {"--labels", "labels.txt", "menu.asc"},          "a\n",                  "'menu.asc'"                     },
  { "LabelsWithoutFile",  {"--labels"},                                    nullptr,                "'--labels' needs an argument"   },
  { "NameWithoutLabels",  {"--ascii", "menu.asc"},                         nullptr,                "--ascii goes with --labels or --menu" },
  { "LabelsAndRead",      {"--labels", "labels.txt", "--read", "m"},       "a\n",                  "exclude each other"             },
  { "NameTooShort",       {"--labels", "labels.txt", "--ansi", "m"},       "a\n",                  "--ansi 'm'"                     },
  { "EmptyName",          {"--labels", "labels.txt", "--ascii", ""},       "a\n",                  "--ascii '': a file name has"    },
  { "ArgumentToHelp",     {"--help=all"},                                  nullptr,                "'--help' doesn't allow an argument" },
  // a name of an existing directory, under which no file can be written
  { "AsciiNameIsDev",     {"--labels", "labels.txt", "--ascii", "/dev"},   "a\n",                  "--ascii '/dev': a directory; name a file in it, such as /dev/menu.asc" },
  { "AnsiNameIsHere",     {"--labels", "labels.txt", "--ansi", "./"},      "a\n",                  "--ansi './': a directory; name a file in it, such as ./menu.ans" },
  { "PngNameIsTheParent", {"--labels", "labels.txt", "--png", ".."},       "a\n",                  "--png '..': a directory; name a file in it, such as ../menu.png" },
};
// clang-format on

class LabelsFileRefusal : public ::testing::TestWithParam<BadInput> {
 protected:
  TempDir dir;
};

// Bad input: exit status 2, one line on standard error saying what and where,
// nothing on standard output and no file created, not even an empty one.
TEST_P(LabelsFileRefusal, SaysWhatInOneLineAndWritesNothing) {
  const BadInput& b = GetParam();
  if (b.file != nullptr) Put((dir.path / "labels.txt").string(), b.file);
  const std::vector<std::string> before = NamesIn(dir.path);
  const ToolRun run = RunTool(b.arguments, dir.path);
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(OneLine(run.err)) << run.err;
  EXPECT_TRUE(Holds(run.err, "lanternforge: ") && Holds(run.err, b.says)) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(NamesIn(dir.path), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelsFileRefusal, ::testing::ValuesIn(BadInputs),
                         [](const auto& b) { return std::string(b.param.name); });

// ---- a write that fails ----------------------------------------------------------

// The ERROR.LOG entry of `code` at `address`, dated, as the error trap writes it.
void ExpectLogEntry(const std::string& log, int code, int address) {
  const std::regex entry("-> Lanternforge V\\.1\\.00\r\n-> Error: " + std::to_string(code) + "  at address: " +
                         std::to_string(address) + "  on \\d\\d-\\d\\d-\\d{4} at \\d\\d:\\d\\d:\\d\\d\r\n");
  EXPECT_TRUE(std::regex_match(log, entry)) << "ERROR.LOG: " << ::testing::PrintToString(log);
}

struct WriteFailure {
  const char* name;
  int count;                       // labels in the file; the type follows
  std::vector<std::string> names;  // --ascii and --ansi
  bool ansiDirectory;              // a directory ANSI stands in the way
  rlim_t fileSizeLimit;            // RLIM_INFINITY for none
  int code;
  int address;
  const char* verb;       // what could not be done to it
  std::string fileNamed;  // the file the error line names
  std::string reason;     // the system's reason it gives
  bool asciiComplete;     // the ASCII file was written before the failure
};

void PrintTo(const WriteFailure& w, std::ostream* out) { *out << w.name; }

// clang-format off
const WriteFailure WriteFailures[] = {
  // name                    count  --ascii, --ansi                  ANSI dir  file size      code  address  verb      file named         reason                        ASCII whole
  { "AsciiDirectoryMissing", 3,     {"nodir/menu.asc", "menu.ans"},  false,    RLIM_INFINITY, 76,   100,     "create", "nodir/MENU.ASC",  "No such file or directory",  false },
  { "AnsiDirectoryMissing",  20,    {"menu.asc", "nodir/menu.ans"},  false,    RLIM_INFINITY, 76,   400,     "create", "nodir/MENU.ANS",  "No such file or directory",  true  },
  { "AnsiIsADirectory",      27,    {"menu.asc", "ansi"},            true,     RLIM_INFINITY, 75,   600,     "create", "ANSI",            "Is a directory",             true  },
  { "FileSizeLimit",         5,     {"menu.asc", "menu.ans"},        false,    1000,          61,   100,     "write",  "MENU.ANS",        "only ",                      true  },
};
// clang-format on

class LabelsFileWriteFailure : public ::testing::TestWithParam<WriteFailure> {
 protected:
  TempDir dir;
};

// The error code and the ERROR.LOG entry of the dialogue (address 100 times
// the type), one line on standard error naming the file, the system's reason
// and the code, exit status 1, and no terminal touched: standard input and
// output are pipes.
TEST_P(LabelsFileWriteFailure, LogsAsTheDialogueAndSaysSoInOneLine) {
  const WriteFailure& w = GetParam();
  const std::vector<std::string> labels = LabelsOfCount(w.count);
  Put((dir.path / "labels.txt").string(), Utf8File(labels));
  if (w.ansiDirectory) fs::create_directory(dir.path / "ANSI");
  ToolOptions options;
  if (w.fileSizeLimit != RLIM_INFINITY) options.limits = {{RLIMIT_FSIZE, w.fileSizeLimit}};
  const ToolRun run =
      RunTool({"--labels", "labels.txt", "--ascii", w.names[0], "--ansi", w.names[1]}, dir.path, options);
  EXPECT_EQ(run.status, 1);
  const std::size_t start = run.err.rfind("lanternforge: cannot ");
  ASSERT_NE(start, std::string::npos) << run.err;
  const std::string errorLine = run.err.substr(start);
  EXPECT_TRUE(OneLine(errorLine)) << run.err;
  EXPECT_TRUE(Holds(errorLine, std::string("cannot ") + w.verb + " " + w.fileNamed + ": " + w.reason)) << errorLine;
  EXPECT_TRUE(Holds(errorLine, "(error code " + std::to_string(w.code) + " at address " + std::to_string(w.address) +
                                   "; see ERROR.LOG)"))
      << errorLine;
  ExpectLogEntry(ReadFile(dir.path / "ERROR.LOG"), w.code, w.address);
  if (w.asciiComplete) {
    EXPECT_EQ(Difference(ReadFile(dir.path / "MENU.ASC"),
                         ExpectedAsciiFile(Layouts[(w.address / 100) - 1].ascii, Table(labels))),
              "");
  }
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelsFileWriteFailure, ::testing::ValuesIn(WriteFailures),
                         [](const auto& w) { return std::string(w.param.name); });

// A log that cannot be written either: the error line says so.
TEST(LabelsFileRun, SaysWhenTheLogCannotBeWrittenEither) {
  TempDir dir;
  fs::create_directory(dir.path / "ERROR.LOG");
  Put((dir.path / "labels.txt").string(), "a\n");
  const ToolRun run = RunTool({"--labels", "labels.txt", "--ascii", "nodir/x.asc"}, dir.path);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(OneLine(run.err) && Holds(run.err, "error code 76") && Holds(run.err, "ERROR.LOG could not be written"))
      << run.err;
  EXPECT_TRUE(fs::is_empty(dir.path / "ERROR.LOG"));
}

// A failed write leaves the earlier menus byte for byte and no new file
// behind: --labels replaces menu files as the dialogue does.
TEST(LabelsFileRun, AFailedWriteKeepsTheEarlierMenus) {
  TempDir dir;
  Put((dir.path / "labels.txt").string(), "Files\nMessages\n");
  Put((dir.path / "MENU.ASC").string(), "an earlier plain menu\r\n");
  Put((dir.path / "MENU.ANS").string(), "an earlier ANSI menu\r\n");
  ToolOptions options;
  options.limits = {{RLIMIT_FSIZE, 1000}};  // the plain menu fits, the ANSI one does not
  const ToolRun run = RunTool({"--labels", "labels.txt"}, dir.path, options);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Holds(run.err, "cannot write MENU.ANS")) << run.err;
  EXPECT_EQ(ReadFile(dir.path / "MENU.ANS"), "an earlier ANSI menu\r\n");
  EXPECT_EQ(Difference(ReadFile(dir.path / "MENU.ASC"),
                       ExpectedAsciiFile(Layouts[0].ascii, Table({"Files", "Messages"}))),
            "");
  EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"ERROR.LOG", "MENU.ANS", "MENU.ASC", "labels.txt"}));
}

// In a terminal --labels leaves the terminal alone: no control sequence, the
// settings as they were, no error screen; only the error line of a failure.
TEST(LabelsFileRun, NeverTouchesTheTerminal) {
  for (const char* ascii : {"menu.asc", "nodir/menu.asc"}) {
    TempDir dir;
    Put((dir.path / "labels.txt").string(), "Files\nMessages\n");
    PtyOptions options = pty::InDirectory(dir.path.string());
    options.argv = {LF_BINARY, "--labels", "labels.txt", "--ascii", ascii};
    PtyProgram program(options);
    const bool fails = std::string_view(ascii) != "menu.asc";
    ASSERT_EQ(program.waitExit(), ExitStatus::exited(fails ? 1 : 0)) << program.screenDump();
    const std::string said = program.output();
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << "a control sequence reached the terminal";
    EXPECT_TRUE(pty::SameTermios(program.initialTermios(), program.currentTermios()));
    if (fails) {
      EXPECT_TRUE(said.rfind("lanternforge: cannot create nodir/MENU.ASC", 0) == 0) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    } else {
      EXPECT_EQ(said, "");
    }
  }
}

// ---- --read ----------------------------------------------------------------------

// Labels holding every byte 0-255 across their slots (slot k the 20 bytes
// from 20(k-1) + offset on), `count` of them.
std::vector<std::string> EveryByteLabels(int count, int offset) {
  std::vector<std::string> labels(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k)
    for (int i = 0; i < 20; ++i)
      labels[static_cast<std::size_t>(k)].push_back(static_cast<char>((offset + k * 20 + i) % 256));
  return labels;
}

class ReadBack : public ::testing::TestWithParam<MenuLayout> {
 protected:
  TempDir first, second;
};

// --read of either file of every type, then --labels of what it printed,
// writes both files again byte for byte, whatever bytes the labels held.
TEST_P(ReadBack, LabelsPrintedBuildBothFilesAgain) {
  const MenuLayout& layout = GetParam();
  const int count = static_cast<int>(std::count(layout.ascii.begin(), layout.ascii.end(), 'L')) * 2;
  Put((first.path / "labels.txt").string(), Utf8File(EveryByteLabels(count, 40 * layout.menuType)));
  ASSERT_EQ(RunTool({"--labels", "labels.txt"}, first.path).status, 0);

  const ToolRun ascii = RunTool({"--read", "MENU.ASC"}, first.path);
  const ToolRun ansi = RunTool({"--read", "MENU.ANS"}, first.path);
  ASSERT_EQ(ascii.status, 0) << ascii.err;
  ASSERT_EQ(ansi.status, 0) << ansi.err;
  EXPECT_EQ(ascii.out, ansi.out) << "the two files of one menu give different labels";
  EXPECT_EQ(std::count(ascii.out.begin(), ascii.out.end(), '\n'), count);

  Put((second.path / "back.txt").string(), ascii.out);
  const ToolRun rebuilt = RunTool({"--labels", "back.txt"}, second.path);
  ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
  for (const char* name : {"MENU.ASC", "MENU.ANS"})
    EXPECT_EQ(Difference(ReadFile(second.path / name), ReadFile(first.path / name)), "") << name;
}

INSTANTIATE_TEST_SUITE_P(Types, ReadBack, ::testing::ValuesIn(Layouts),
                         [](const auto& layout) { return "Type" + std::to_string(layout.param.menuType); });

// One a line in the order of the selections, trailing blanks dropped, up to
// the last label that is not blank but never below the type's smallest
// count; in UTF-8 under a UTF-8 locale, as code page 437 bytes otherwise.
TEST(ReadBackText, PrintsTheLabelsInTheLocalesEncoding) {
  TempDir dir;
  Put((dir.path / "labels.txt").string(), Utf8File({"  Files  ", "", "\x82t\x82 \xCD", "", "", ""}));
  ASSERT_EQ(RunTool({"--labels", "labels.txt"}, dir.path).status, 0);
  EXPECT_EQ(RunTool({"--read", "MENU.ASC"}, dir.path).out, "  Files\n\n\xC3\xA9t\xC3\xA9 \xE2\x95\x90\n");
  ToolOptions cLocale;
  cLocale.environment = {"LANG=C"};
  EXPECT_EQ(RunTool({"--read", "MENU.ANS"}, dir.path, cLocale).out, "  Files\n\n\x82t\x82 \xCD\n");

  Put((dir.path / "nine.txt").string(), "Only\n" + std::string(8, '\n'));
  ASSERT_EQ(RunTool({"--labels", "nine.txt", "--ascii", "nine.asc", "--ansi", "nine.ans"}, dir.path).status, 0);
  EXPECT_EQ(RunTool({"--read", "NINE.ASC"}, dir.path).out, "Only\n" + std::string(8, '\n'));
  ToolOptions fromInput;
  fromInput.input = ReadFile(dir.path / "NINE.ANS");
  EXPECT_EQ(RunTool({"--read", "-"}, dir.path, fromInput).out, "Only\n" + std::string(8, '\n'));
}

// Printed to a terminal, no label byte is one the terminal acts on.  The
// menu files blank the bytes callers' terminals act on, ESC and BEL among
// them, so a file whose label sets the window's title and clears the screen
// (ESC ] 0 ; ... BEL ESC [ 2 J) is no menu that Lanternforge wrote; but they
// keep the glyphs of SO and SI, which shift an xterm between character sets,
// of ENQ, which asks it for its answerback, and of 0x9B and 0x9D, which are CSI
// and OSC to a terminal of an ISO 8859 character set.  In UTF-8 every byte is
// its glyph already; without UTF-8 the bytes 0-31, 127 and 0x80-0x9F are ?,
// in the C and POSIX locales too, for a terminal may honour 8-bit controls
// whatever the locale names.  To a pipe every byte goes as it is.
struct TerminalReading {
  const char* lang;
  std::string received;  // by the terminal, whose line discipline makes each LF CR LF
  std::string piped;     // the text written to a pipe
};

const std::vector<std::string> ActingLabels = {"Files", "\x0e" "ABC\x0f\x05", "\x9d" "0;pwned\x9c\x9b" "2J"};

// clang-format off
const TerminalReading TerminalReadings[] = {
  { "LANG=C.UTF-8",
    "Files\r\n\xE2\x99\xAB" "ABC\xE2\x98\xBC\xE2\x99\xA3\r\n\xC2\xA5" "0;pwned\xC2\xA3\xC2\xA2" "2J\r\n",
    Utf8File(ActingLabels) },
  { "LANG=C",
    "Files\r\n?ABC??\r\n?0;pwned??2J\r\n",
    "Files\n\x0e" "ABC\x0f\x05\n\x9d" "0;pwned\x9c\x9b" "2J\n" },
  { "LC_ALL=POSIX",
    "Files\r\n?ABC??\r\n?0;pwned??2J\r\n",
    "Files\n\x0e" "ABC\x0f\x05\n\x9d" "0;pwned\x9c\x9b" "2J\n" },
  { "LANG=en_US.CP437",
    "Files\r\n?ABC??\r\n?0;pwned??2J\r\n",
    "Files\n\x0e" "ABC\x0f\x05\n\x9d" "0;pwned\x9c\x9b" "2J\n" },
  { "LANG=de_DE.ISO-8859-1",
    "Files\r\n?ABC??\r\n?0;pwned??2J\r\n",
    "Files\n\x0e" "ABC\x0f\x05\n\x9d" "0;pwned\x9c\x9b" "2J\n" },
};
// clang-format on

// `arguments` run in `dir` with standard output and input on a terminal.
PtyProgram OnATerminal(const TempDir& dir, const std::vector<std::string>& arguments, const char* lang) {
  PtyOptions options = pty::InDirectory(dir.path.string());
  options.argv = {LF_BINARY};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  options.environment = {"TERM=xterm-256color", lang};
  return PtyProgram(options);
}

TEST(ReadBackText, OnATerminalNoLabelByteActsOnIt) {
  TempDir dir;
  Put((dir.path / "labels.txt").string(), Utf8File(ActingLabels));
  ASSERT_EQ(RunTool({"--labels", "labels.txt"}, dir.path).status, 0);
  for (const TerminalReading& reading : TerminalReadings) {
    PtyProgram program = OnATerminal(dir, {"--read", "MENU.ASC"}, reading.lang);
    ASSERT_EQ(program.waitExit(), ExitStatus::exited(0)) << reading.lang;
    EXPECT_EQ(program.output(), reading.received) << reading.lang;
    ToolOptions piped;
    piped.environment = {reading.lang};
    EXPECT_EQ(RunTool({"--read", "MENU.ASC"}, dir.path, piped).out, reading.piped) << reading.lang;
  }

  // The title and the clearing put where a label stands: no menu.
  std::string menu = ReadFile(dir.path / "MENU.ASC");
  const std::size_t label = menu.find("\x9d" "0;pwned");
  ASSERT_NE(label, std::string::npos);
  menu.replace(label, 15, "\x1b]0;pwned\x07\x1b[2J");
  Put((dir.path / "TITLE.ASC").string(), menu);
  PtyProgram program = OnATerminal(dir, {"--read", "TITLE.ASC"}, "LANG=C");
  EXPECT_EQ(program.waitExit(), ExitStatus::exited(1));
  EXPECT_EQ(program.output(), "lanternforge: TITLE.ASC: not a menu file that Lanternforge wrote\r\n");
}

// A file that is not such a menu, or none at all: one line, exit status 1.
// Labels that cannot be written (a full device) fail with status 1 and the
// line --help gives for the same.
TEST(ReadBackText, FailsWhenTheLabelsCannotBeWritten) {
  TempDir dir;
  Put((dir.path / "labels.txt").string(), "Files\n");
  ASSERT_EQ(RunTool({"--labels", "labels.txt"}, dir.path).status, 0);
  ToolOptions options;
  options.standardOutput = "/dev/full";
  const ToolRun run = RunTool({"--read", "MENU.ASC"}, dir.path, options);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "lanternforge: cannot write to standard output: No space left on device\n");
}

TEST(ReadBackText, RefusesWhatIsNoMenuInOneLine) {
  TempDir dir;
  Put((dir.path / "labels.txt").string(), "Files\n");
  ASSERT_EQ(RunTool({"--labels", "labels.txt"}, dir.path).status, 0);
  std::string cut = ReadFile(dir.path / "MENU.ASC");
  cut.pop_back();
  Put((dir.path / "CUT.ASC").string(), cut);
  for (const char* file : {"labels.txt", "CUT.ASC", "missing.asc", ".", "/dev/zero"}) {
    const ToolRun run = RunTool({"--read", file}, dir.path);
    EXPECT_EQ(run.status, 1) << file;
    EXPECT_TRUE(OneLine(run.err) && Holds(run.err, file)) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace lf::test
