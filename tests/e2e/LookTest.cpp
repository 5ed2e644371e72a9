// The menu's look end to end, each a table: the options given to --labels,
// the files as a user gets them (the ASCII file against the box its look
// describes, the ANSI file drawn as a terminal draws it, cell by cell, its
// glyphs and colours by role), the plain menu, --read of each file and the
// round trip back through --labels; the refusals and the warnings; the keys
// typed with the labels in the dialogue.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/AnsiArt.h"
#include "menufile/MenuLook.h"
#include "tests/e2e/SessionTyping.h"
#include "tests/e2e/ToolRun.h"
#include "tests/menufile/ExpectedLook.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"

namespace lf::test {
namespace {

namespace fs = std::filesystem;

// Gives labels that all differ, so a label put in the wrong place shows up in a comparison. The
// first six come from the table and later ones are numbered: Areas(8) ends with "Area 7" and "Area
// 8".
std::vector<std::string> Areas(int count) {
  static const char* const names[] = {"Message Areas", "File Areas", "Bulletins", "Doors", "Chat with Sysop",
                                      "Who's Online"};
  std::vector<std::string> labels;
  for (int k = 1; k <= count; ++k) labels.push_back(k <= 6 ? names[k - 1] : "Area " + std::to_string(k));
  return labels;
}

void PutLabels(const fs::path& dir, const std::vector<std::string>& labels) {
  // Binary mode keeps each label's bytes and its single LF as given; the callers rely on the name
  // labels.txt in their arguments.
  std::ofstream out(dir / "labels.txt", std::ios::binary);
  for (const std::string& label : labels) out << label << "\n";
}

LabelTable TableOf(const std::vector<std::string>& labels) {
  // The braces leave the entries past the last label empty. std::copy checks no bounds, so the
  // caller must pass no more labels than the table holds.
  LabelTable table{};
  std::copy(labels.begin(), labels.end(), table.begin());
  return table;
}

int TypeOf(int count) {
  // Takes the first type with room for the count. This needs the rows in ascending order of
  // maxCount and a count no greater than the last row's, or the loop would run past the last type.
  int type = 1;
  while (count > MenuTypeRow(type).maxCount) ++type;
  return type;
}

// Turns the name in a table row into the index that MenuLook stores. Widths are compared as text,
// so "40" matches the shape whose width is 40.
std::size_t Row(std::string_view name, bool frame) {
  if (frame) {
    for (std::size_t r = 0; r < FrameStyleCount; ++r)
      if (FrameStyles[r].name == name) return r;
  } else {
    for (std::size_t r = 0; r < std::size(BoxShapes); ++r)
      if (std::to_string(BoxShapes[r].width) == name) return r;
  }
  // ADD_FAILURE may stand in a function that returns a value, where a fatal assertion would not
  // compile. The test is marked as failed, and row 0 lets the caller go on.
  ADD_FAILURE() << "no row " << name;
  return 0;
}

// CGA numbers: 0 black, 1 blue, 7 light grey, 9 bright blue, 11 bright cyan,
// 12 bright red, 14 yellow, 15 white.
constexpr RoleColours Classic{9, 7, 12, 1, 14};

// One run of --labels with what it should give. Only options and count go into the run; frame,
// width, colours, keys and heading are the expected result and are written out even where the
// options leave them to the defaults.
struct LookCase {
  const char* name;
  std::vector<std::string> options;
  int count;
  const char* frame;
  const char* width;
  // In the order frame, panel, label, key, heading, whatever order the options name the roles in.
  RoleColours colours;
  // Empty when the look has no keys; the plain menu then numbers the selections all the same.
  std::vector<std::string> keys;
  // The option passes UTF-8, so the two bytes C3 A9 in HeadingGlyphs are expected here as the one
  // byte 82.
  std::string heading;  // code page 437
};
// GoogleTest finds this by the argument's type and names the case in its messages instead of
// dumping the bytes of the struct.
void PrintTo(const LookCase& c, std::ostream* out) { *out << c.name; }

// The keys expected of "--keys auto": Numbers(3) is "1", "2", "3".
std::vector<std::string> Numbers(int count) {
  std::vector<std::string> keys;
  for (int k = 1; k <= count; ++k) keys.push_back(std::to_string(k));
  return keys;
}

// The counts reach the edges: 1 is the fewest, 16 the most that 40 columns take, 30 the most used
// here and the one with two-digit keys. In Custom the options name label first and frame last, yet
// the colours read {15, 1, 15, 14, 10}: white frame, blue panel, white label, yellow key, bright
// green heading.
const LookCase LookCases[] = {
    {"Defaults", {"--frame", "double", "--width", "80"}, 6, "double", "80", Classic, {}, ""},
    {"KeysAuto", {"--keys", "auto"}, 6, "double", "80", Classic, Numbers(6), ""},
    {"KeysAutoTwoDigits", {"--keys", "auto"}, 30, "double", "80", Classic, Numbers(30), ""},
    {"KeysList", {"--keys", "M,F,B"}, 3, "double", "80", Classic, {"M", "F", "B"}, ""},
    {"KeysOfThree", {"--keys", "MSG,f,!?~"}, 3, "double", "80", Classic, {"MSG", "f", "!?~"}, ""},
    {"HeadingOdd", {"--heading", "Main Menu"}, 4, "double", "80", Classic, {}, "Main Menu"},
    {"HeadingEven", {"--heading", "Files!"}, 4, "double", "80", Classic, {}, "Files!"},
    {"HeadingGlyphs", {"--heading", "Caf\xC3\xA9 \xC2\xBD \xE2\x96\x91"}, 4, "double", "80", Classic, {},
     "Caf\x82 \xAB \xB0"},
    {"HeadingLongest", {"--heading", std::string(60, 'H')}, 4, "double", "80", Classic, {}, std::string(60, 'H')},
    {"FrameSingle", {"--frame", "single"}, 9, "single", "80", Classic, {}, ""},
    {"FrameAscii", {"--frame", "ascii", "--heading", "Doors"}, 13, "ascii", "80", Classic, {}, "Doors"},
    {"FrameBlank", {"--frame", "blank", "--heading", "Doors", "--keys", "auto"}, 2, "blank", "80", Classic,
     Numbers(2), "Doors"},
    {"Readable", {"--colours", "readable", "--keys", "auto"}, 5, "double", "80", {15, 7, 0, 1, 14}, Numbers(5), ""},
    {"Night", {"--colours", "night", "--keys", "auto", "--heading", "Main"}, 5, "double", "80", {11, 1, 15, 14, 15},
     Numbers(5), "Main"},
    {"Custom", {"--colours", "label=white,panel=blue,key=yellow,heading=bright-green,frame=white", "--keys", "a,b",
      "--heading", "X"},
     2, "double", "80", {15, 1, 15, 14, 10}, {"a", "b"}, "X"},
    {"Width80Fewest", {"--width", "80", "--keys", "auto"}, 1, "double", "80", Classic, Numbers(1), ""},
    {"Width40Fewest", {"--width", "40", "--keys", "auto", "--heading", "Files"}, 1, "double", "40", Classic,
     Numbers(1), "Files"},
    {"Width40Most", {"--width", "40", "--frame", "single"}, 16, "single", "40", Classic, {}, ""},
    {"Width40Spaced", {"--width", "40", "--keys", "auto"}, 8, "double", "40", Classic, Numbers(8), ""},
    {"Width132Fewest", {"--width", "132", "--keys", "auto", "--heading", "Main Menu"}, 1, "double", "132", Classic,
     Numbers(1), "Main Menu"},
    {"Width132Most", {"--width", "132", "--keys", "auto", "--colours", "night"}, 30, "double", "132",
     {11, 1, 15, 14, 15}, Numbers(30), ""},
    {"Width132Type4", {"--width", "132", "--frame", "ascii"}, 19, "ascii", "132", Classic, {}, ""},
};

// Built from the expected columns and not from c.options, so a mistake in how the program reads
// its options cannot repeat itself in the expectation.
MenuLook ExpectedLookOf(const LookCase& c) {
  MenuLook look;
  look.frame = Row(c.frame, true);
  look.shape = Row(c.width, false);
  look.colours = c.colours;
  look.keys = c.keys;
  look.heading = c.heading;
  return look;
}

class Look : public ::testing::TestWithParam<LookCase> {
 protected:
  // GoogleTest makes a new fixture for each case, so no case finds the files of another.
  TempDir dir;
};

// Takes the first list by value, so the caller's own list stays as it was and can be used again.
std::vector<std::string> With(std::vector<std::string> words, const std::vector<std::string>& more) {
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

// One run writes the three files, and each is compared with a text or screen built from the
// expected look. Then both menu files are read back, and the labels read are built again with the
// same options, which must reproduce the first files.
TEST_P(Look, TheFilesShowTheLookTheReadGivesTheLabelsAndTheRoundTripTheFiles) {
  const LookCase& c = GetParam();
  const std::vector<std::string> labels = Areas(c.count);
  PutLabels(dir.path, labels);
  const std::vector<std::string> outputs{"--labels", "labels.txt", "--plain", "menu.txt"};
  const ToolRun run = RunTool(With(outputs, c.options), dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  // No row may cause a warning. HeadingLongest has exactly the 60 characters that are kept, and
  // the rows with --colours hold enough contrast.
  EXPECT_EQ(run.err, "");
  const MenuLook look = ExpectedLookOf(c);
  const int type = TypeOf(c.count);
  const std::string ascii = ReadFile(dir.path / "MENU.ASC"), ansi = ReadFile(dir.path / "MENU.ANS");
  EXPECT_EQ(Difference(ascii, ExpectedLookAscii(look, type, TableOf(labels), c.count)), "");
  // Every line within the width, every file within 25 lines.
  std::size_t longest = 0, lineEnds = 0;
  // Measures each line without its CR LF and counts the line ends. For "ab\r\ncdef\r\n" the ends
  // are found at 2 and 8, which gives a longest line of 4 and two line ends.
  for (std::size_t at = 0, end; (end = ascii.find("\r\n", at)) != std::string::npos; at = end + 2, ++lineEnds)
    longest = std::max(longest, end - at);
  EXPECT_LE(longest, static_cast<std::size_t>(ShapeOf(look).width));
  EXPECT_LE(lineEnds, 24u);
  // The cell-by-cell comparison is for looks no wider than ScreenColumns. The ANSI file of a wider
  // look is checked below, by reading it back and building it again.
  if (ShapeOf(look).width <= ScreenColumns) {
    EXPECT_EQ(AnsiDifference(DrawAnsiArt(ansi), look, type, TableOf(labels), c.count), "");
  }
  // The string_view makes this a comparison of characters; == on two const char pointers would
  // compare addresses. Menu types count from 1 and Layouts from 0, hence type - 1.
  if (std::string_view(c.name) == "Defaults") {  // the defaults given: the classic bytes
    EXPECT_EQ(Difference(ascii, ExpectedAsciiFile(Layouts[type - 1].ascii, TableOf(labels))), "");
    EXPECT_EQ(Difference(ansi, ExpectedAnsiFile(Layouts[type - 1].ansi, TableOf(labels))), "");
  }

  // The plain menu: the heading, then "K) Label" a selection, printable
  // ASCII and CR LF alone.
  std::string plain;
  if (!c.heading.empty()) {
    // The cast matters for glyphs: as a signed char the byte 82 hex would be the index -126
    // instead of 130. One byte may become several letters, so the entries are appended.
    for (const char byte : c.heading) plain += NearestAscii()[static_cast<unsigned char>(byte)];
    plain += "\r\n";
  }
  // Selections count from 1 and both vectors from 0. The labels from Areas are plain ASCII, so
  // they need no respelling here.
  for (int k = 1; k <= c.count; ++k)
    plain += (c.keys.empty() ? std::to_string(k) : c.keys[static_cast<std::size_t>(k - 1)]) + ") " +
             labels[static_cast<std::size_t>(k - 1)] + "\r\n";
  // The option said menu.txt, but the file is expected under the name in capitals.
  const std::string plainFile = ReadFile(dir.path / "MENU.TXT");
  EXPECT_EQ(Difference(plainFile, plain), "");
  // Checked apart from the comparison above, whose expected heading comes from the NearestAscii
  // table and would follow any unprintable entry in it.
  for (const char byte : plainFile) EXPECT_TRUE((byte >= ' ' && byte <= '~') || byte == '\r' || byte == '\n');

  // Each file read back gives the labels, and the labels built again with
  // the same options give both files byte for byte.
  for (const char* file : {"MENU.ASC", "MENU.ANS"}) {
    SCOPED_TRACE(file);
    // No look options are passed, so the labels must be found from the file alone, whatever its
    // frame, width and keys.
    const ToolRun read = RunTool({"--read", file}, dir.path);
    ASSERT_EQ(read.status, 0) << read.err;
    std::string expected;
    for (const std::string& label : labels) expected += label + "\n";
    EXPECT_EQ(read.out, expected);
    // A fresh directory, so that the files compared below can only come from the second run.
    TempDir again;
    // What --read prints, one label a line, already has the form of a labels file and is used
    // unchanged.
    PutFile(again.path / "labels.txt", read.out);
    ASSERT_EQ(RunTool(With({"--labels", "labels.txt"}, c.options), again.path).status, 0);
    EXPECT_EQ(Difference(ReadFile(again.path / "MENU.ASC"), ascii), "");
    EXPECT_EQ(Difference(ReadFile(again.path / "MENU.ANS"), ansi), "");
  }
}

// The case's name becomes part of the test's name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Options, Look, ::testing::ValuesIn(LookCases),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- refusals: one line naming what is wrong, status 2, nothing written --------

struct Refusal {
  const char* name;
  std::vector<std::string> options;
  // Part of what is refused in some rows: two keys are wrong only for a count other than 2, and 17
  // selections only at 40 columns.
  int count;
  std::string says;  // a part of the line
};
void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

// Each row has one thing wrong. The other faulty key lists have three entries for three
// selections, so that their number cannot be the reason; only KeysTooFew and KeysTooMany differ in
// it. KeysClash shows that keys are compared without regard to case, and 17 is one more than the
// 16 that Width40Most accepts.
const Refusal Refusals[] = {
    {"KeysClash", {"--keys", "m,F,M"}, 3, "keys 'm' and 'M' are the same key"},
    {"KeysTooFew", {"--keys", "a,b"}, 3, "--keys: 2 keys for 3 selections"},
    {"KeysTooMany", {"--keys", "a,b,c,d"}, 3, "--keys: 4 keys for 3 selections"},
    {"KeyTooLong", {"--keys", "a,bcde,c"}, 3, "a key has 1 to 3 characters"},
    {"KeyEmpty", {"--keys", "a,,c"}, 3, "a key has 1 to 3 characters"},
    {"KeyBracket", {"--keys", "a,[b,c"}, 3, "other than blank, comma, [ and ]"},
    {"KeyBlank", {"--keys", "a,b c,d"}, 3, "other than blank, comma, [ and ]"},
    {"KeyNotAscii", {"--keys", "a,\xC3\xA9,c"}, 3, "printable ASCII"},
    {"FrameUnknown", {"--frame", "heavy"}, 3, "the frames are double, single, ascii, blank"},
    {"WidthUnknown", {"--width", "100"}, 3, "the widths are 40, 80 and 132"},
    {"Width40TooMany", {"--width", "40"}, 17, "--width 40: 17 selections do not fit in 25 lines; at most 16 do"},
    {"PanelBright", {"--colours", "panel=yellow"}, 3, "a panel is one of the first eight colours"},
    {"ColourUnknown", {"--colours", "label=pink"}, 3, "'pink' is no colour"},
    {"RoleUnknown", {"--colours", "border=red"}, 3, "the roles are frame, panel, label, key and heading"},
    {"SchemeUnknown", {"--colours", "dark"}, 3, "the schemes are classic, readable, night"},
    {"HeadingControl", {"--heading", "a\tb"}, 3, "is a control character"},
};

class LookRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(LookRefusal, SaysWhatIsWrongInOneLineAndWritesNothing) {
  const Refusal& r = GetParam();
  TempDir dir;
  PutLabels(dir.path, Areas(r.count));
  const ToolRun run = RunTool(With({"--labels", "labels.txt"}, r.options), dir.path);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
  // Exactly one line end: a second message or a usage text after the first would fail here.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // Only the input may remain, so neither a menu file nor an ERROR.LOG may appear.
  EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"labels.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Options, LookRefusal, ::testing::ValuesIn(Refusals),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- warnings: on standard error, the files written ---------------------------

// The contrast of two colours of the VGA palette by WCAG 2's formula.
double VgaContrast(int a, int b) {
  // The bits of a colour number are 4 for red, 2 for green, 1 for blue and 8 for bright. Bright
  // lifts a channel that is off to 85 and one that is on from 170 to 255, so colour 9 is 85, 85,
  // 255.
  auto luminance = [](int colour) {
    auto channel = [&](bool on, bool isGreen) {
      int value = on ? (colour >= 8 ? 255 : 170) : (colour >= 8 ? 85 : 0);
      // Colour 6 would be a dark yellow with green at 170; the palette lowers its green to make it
      // brown.
      if (colour == 6 && isGreen) value = 85;  // brown
      const double c = value / 255.0;
      return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour & 4, false) + 0.7152 * channel(colour & 2, true) + 0.0722 * channel(colour & 1, false);
  };
  const double x = luminance(a), y = luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter, and the 0.05
  // keeps black from dividing by zero. Colour 9 has a luminance of about 0.156, so on black it
  // gives 0.206 / 0.05, the 4.13 in the Classic warning below.
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

struct Warning {
  const char* name;
  std::vector<std::string> options;
  int count;
  // The complete output, without the line ends; an empty list means that nothing may be said.
  std::vector<std::string> lines;  // what standard error says, in order
};
void PrintTo(const Warning& w, std::ostream* out) { *out << w.name; }

// Contrast is judged only when --colours is given: NoColoursNoWarning has the same classic colours
// and stays silent. Blue on black is about 1.6:1, but a blank frame draws no glyph to read, so
// that row expects no warning. CustomKey names no panel and is measured against the classic light
// grey.
const Warning Warnings[] = {
    {"Classic",
     {"--colours", "classic"},
     3,
     {"lanternforge: frame bright-blue on black: contrast 4.13:1, below 4.5:1",
      "lanternforge: label bright-red on panel light-grey: contrast 1.35:1, below 4.5:1"}},
    {"Readable", {"--colours", "readable"}, 3, {}},
    {"Night", {"--colours", "night"}, 3, {}},
    {"CustomKey",
     {"--colours", "label=black,key=white,frame=white"},
     3,
     {"lanternforge: key white on panel light-grey: contrast 2.32:1, below 4.5:1"}},
    {"BlankFrameDrawsNoGlyph", {"--colours", "frame=blue,label=black", "--frame", "blank"}, 3, {}},
    {"NoColoursNoWarning", {"--keys", "auto"}, 3, {}},
    {"HeadingCut", {"--heading", std::string(70, 'x')}, 3, {"lanternforge: --heading: cut to its first 60 characters"}},
    {"HeadingCutAt40",
     {"--width", "40", "--heading", std::string(40, 'x')},
     3,
     {"lanternforge: --heading: cut to its first 30 characters, which fit in the border at 40 columns"}},
};

class LookWarning : public ::testing::TestWithParam<Warning> {};

TEST_P(LookWarning, IsSaidOnStandardErrorAndTheFilesAreWritten) {
  const Warning& w = GetParam();
  TempDir dir;
  PutLabels(dir.path, Areas(w.count));
  const ToolRun run = RunTool(With({"--labels", "labels.txt"}, w.options), dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  std::string said;
  for (const std::string& line : w.lines) said += line + "\n";
  // The whole of standard error is compared, so an extra line or another order of the lines fails
  // as well.
  EXPECT_EQ(run.err, said);
  EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"MENU.ANS", "MENU.ASC", "labels.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Options, LookWarning, ::testing::ValuesIn(Warnings),
                         [](const auto& c) { return std::string(c.param.name); });

// Every named scheme other than classic holds each role drawn with glyphs at
// 4.5:1 or more on its background, by the palette's own figures; and the
// files say so by no warning (above).
TEST(LookSchemes, TheReadableSchemesAreReadable) {
  for (const ColourScheme& scheme : ColourSchemes) {
    // Classic is left out because its frame and label fall below 4.5:1, as the Classic row of the
    // warnings expects.
    if (scheme.name == "classic") continue;
    SCOPED_TRACE(std::string(scheme.name));
    const RoleColours& c = scheme.colours;
    // The panel is a background, which must be one of the first eight colours.
    EXPECT_LT(c[PanelRole], 8);
    // The frame and the heading stand on black, colour 0, while labels and keys stand on the
    // panel.
    EXPECT_GE(VgaContrast(c[FrameRole], 0), 4.5);
    EXPECT_GE(VgaContrast(c[HeadingRole], 0), 4.5);
    EXPECT_GE(VgaContrast(c[LabelRole], c[PanelRole]), 4.5);
    EXPECT_GE(VgaContrast(c[KeyRole], c[PanelRole]), 4.5);
    // Both may be readable on the panel and still look the same; a key must also stand out from
    // its label.
    EXPECT_NE(c[KeyRole], c[LabelRole]);
  }
}

// ---- the dialogue: the keys go with the labels typed ---------------------------

struct DialogueKeys {
  const char* name;
  std::vector<std::string> options;
  int menuType;  // its smallest count is typed
  // The keys expected in the menu, which may differ from those given. Empty means a menu without
  // keys and no plain file to compare.
  std::vector<std::string> keys;
  std::string warning;  // a part of what standard error says after the save, or ""
};
void PrintTo(const DialogueKeys& d, std::ostream* out) { *out << d.name; }

// In the dialogue, options that do not fit the number of labels typed give a warning and not a
// refusal. ListOfAnotherCount gives two keys for one selection and gets the number 1 in their
// place; TooManyForTheWidth asks for 40 columns with 17 selections and gets 80.
const DialogueKeys DialogueCases[] = {
    {"Auto", {"--keys", "auto", "--plain", "menu.txt"}, 2, Numbers(9), ""},
    {"List", {"--keys", "Q", "--heading", "Main", "--plain", "menu.txt"}, 1, {"Q"}, ""},
    {"ListOfAnotherCount", {"--keys", "a,b", "--plain", "menu.txt"}, 1, {"1"},
     "--keys: 2 keys for 1 selection; the selections' numbers stand in their place"},
    {"TooManyForTheWidth", {"--width", "40"}, 4, {},
     "--width 40: 17 selections do not fit in 25 lines; at most 16 do; the menu is 80 columns wide"},
};

class LookDialogue : public ::testing::TestWithParam<DialogueKeys> {};

TEST_P(LookDialogue, TheKeysStandBeforeTheLabelsTyped) {
  const DialogueKeys& d = GetParam();
  TempDir dir;
  pty::PtyOptions options = pty::InDirectory(dir.path.string());
  // The argument list includes the program's own name as its first word, so the options follow
  // LF_BINARY.
  options.argv = With({LF_BINARY}, d.options);
  pty::PtyProgram program(options);
  const Session& session = SessionOfType(d.menuType);
  // A fatal assertion inside TypeSession returns only from that function; the wrapper ends this
  // test too, instead of waiting for a program whose typing broke off.
  ASSERT_NO_FATAL_FAILURE(TypeSession(program, session, "menu.asc", "menu.ans"));
  // The files are read only after the program has ended, when they are complete.
  ASSERT_EQ(program.waitExit(), pty::ExitStatus::exited(0)) << program.screenDump();
  // Frame, shape and colours keep their defaults in each case, also where 40 columns were asked
  // for and could not be had.
  MenuLook look;
  look.keys = d.keys;
  // Picks out the List case, the only one with a heading: Auto fails the first test,
  // TooManyForTheWidth the second and ListOfAnotherCount the third. A new case with a heading has
  // to be covered here, and options needs at least two words.
  if (d.options[1] != "auto" && d.keys.size() == 1 && d.warning.empty()) look.heading = "Main";
  const LabelTable labels = TypedLabels(session.count);
  EXPECT_EQ(Difference(ReadFile(dir.path / "MENU.ASC"), ExpectedLookAscii(look, session.menuType, labels, session.count)), "");
  EXPECT_EQ(AnsiDifference(DrawAnsiArt(ReadFile(dir.path / "MENU.ANS")), look, session.menuType, labels, session.count), "");
  // The cases with keys are also those that ask for --plain; without it there is no MENU.TXT to
  // read.
  if (!d.keys.empty()) {
    std::string plain = look.heading.empty() ? "" : look.heading + "\r\n";
    for (int k = 1; k <= session.count; ++k)
      plain += d.keys[static_cast<std::size_t>(k - 1)] + ") " + TypedLabel(k) + "\r\n";
    EXPECT_EQ(Difference(ReadFile(dir.path / "MENU.TXT"), plain), "");
  }
  if (!d.warning.empty()) {
    EXPECT_NE(program.output().find(d.warning), std::string::npos) << program.screenDump();
  }
}

INSTANTIATE_TEST_SUITE_P(Options, LookDialogue, ::testing::ValuesIn(DialogueCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace lf::test

namespace lf::test {
namespace {

// The plain menu spells each glyph as the nearest ASCII letters or ?, and a
// byte a terminal acts on as a blank; a label of blanks is the key alone.
TEST(LookPlain, IsPrintableAsciiWhateverTheLabelsHold) {
  struct Case {
    const char* label;  // UTF-8, as the labels file holds it
    const char* line;
  };
  // The literal is split before the last "e" of Strasse because a hex escape takes in each hex
  // digit that follows. A glyph may become two letters, as in AEsir, and the label of blanks
  // leaves no blank after its bracket.
  const Case cases[] = {
      {"Caf\xC3\xA9 Stra\xC3\x9F" "e", "1) Cafe Strasse"},
      {"\xC3\x86sir \xC3\x91o\xC3\xB1o", "2) AEsir Nono"},
      {"\xE2\x95\x94\xE2\x95\x90 Box \xE2\x96\x91\xE2\x96\x88", "3) ?? Box ??"},
      {"\xE2\x98\xBA Smile \xC2\xBD \xCE\xB1", "4) ? Smile ? ?"},
      {"   ", "5)"},
      {"Tab\there", "6) Tab here"},
  };
  TempDir dir;
  std::vector<std::string> labels;
  std::string expected;
  // The numbers in the expected lines follow the order of the rows, as no --keys is given; a row
  // put in between means numbering the later ones again.
  for (const Case& c : cases) labels.push_back(c.label), expected += std::string(c.line) + "\r\n";
  PutLabels(dir.path, labels);
  const ToolRun run = RunTool({"--labels", "labels.txt", "--plain", "menu.txt"}, dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Difference(ReadFile(dir.path / "MENU.TXT"), expected), "");
}

// The defaults given write the classic files of every menu type, byte for
// byte.
TEST(LookDefaults, GivenTheyWriteTheClassicFilesOfEveryType) {
  for (const MenuLayout& layout : Layouts) {
    SCOPED_TRACE(layout.menuType);
    TempDir dir;
    // The largest count of the type fills every place in its layout, so no label position goes
    // unchecked.
    const int count = MenuTypeRow(layout.menuType).maxCount;
    PutLabels(dir.path, Areas(count));
    ASSERT_EQ(RunTool({"--labels", "labels.txt", "--frame", "double", "--width", "80"}, dir.path).status, 0);
    EXPECT_EQ(Difference(ReadFile(dir.path / "MENU.ASC"), ExpectedAsciiFile(layout.ascii, TableOf(Areas(count)))), "");
    EXPECT_EQ(Difference(ReadFile(dir.path / "MENU.ANS"), ExpectedAnsiFile(layout.ansi, TableOf(Areas(count)))), "");
  }
}

// The look options go with --read, which takes the look from the file
// whatever they say, and with nothing else.
TEST(LookOptions, GoWithReadAndNotWithShow) {
  TempDir dir;
  PutLabels(dir.path, Areas(3));
  // The file is made at 132 columns with keys, and the read below claims 40 columns and another
  // frame. The labels must still come back, without their keys.
  ASSERT_EQ(RunTool({"--labels", "labels.txt", "--width", "132", "--keys", "a,b,c"}, dir.path).status, 0);
  const ToolRun read = RunTool({"--read", "MENU.ANS", "--width", "40", "--frame", "ascii"}, dir.path);
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "Message Areas\nFile Areas\nBulletins\n");
  const ToolRun show = RunTool({"--show", "MENU.ANS", "--heading", "x"}, dir.path);
  // The same file with --show is refused because of the option alone, and the message lists what
  // --heading does go with.
  EXPECT_EQ(show.status, 2);
  EXPECT_EQ(show.err, "lanternforge: --heading goes with --labels, --read, --menu or the dialogue (try --help)\n");
}

}  // namespace
}  // namespace lf::test
