// A menu built from a menu description (--menu FILE), end to end: each key
// that stands for an option gives the files that option gives --labels, the
// command line over the description, every kind of bad description refused
// in one line FILE:LINE:COLUMN with nothing written, the round trip
// description -> menu -> description (--read --menu-out), and the tree of
// files --into makes for each board, nothing outside its folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "menufile/BoardCodes.h"
#include "menufile/BoardDefinition.h"
#include "tests/e2e/SessionTyping.h"
#include "tests/e2e/ToolRun.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"

namespace lf::test {
namespace {

using namespace std::string_literals;
using Arguments = std::vector<std::string>;

bool Holds(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Every file under `top`, as its path from there, sorted.
std::vector<std::string> TreeOf(const fs::path& top) {
  std::vector<std::string> paths;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top))
    if (entry.is_regular_file()) paths.push_back(fs::relative(entry.path(), top).string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Three items; the labels hold code page 437 glyphs and a control glyph.
const std::string Items =
    "[[item]]\nkey = \"F\"\nlabel = \"Files\"\naction = \"files\"\n\n"
    "[[item]]\nkey = \"C\"\nlabel = \"\xE2\x95\x90 Caf\xC3\xA9 \xE2\x95\x90\"\n\n"
    "[[item]]\nkey = \"D\"\nlabel = \"\xE2\x99\xA5 Doors\"\ndata = \"a \\\"quoted\\\" \\\\ value\\non two lines\"\n";
// The same without a line end or a comma, which a PCBoard MNU field cannot hold.
const std::string PlainItems =
    "[[item]]\nkey = \"F\"\nlabel = \"Files\"\naction = \"files\"\n\n"
    "[[item]]\nkey = \"C\"\nlabel = \"\xE2\x95\x90 Caf\xC3\xA9 \xE2\x95\x90\"\n\n"
    "[[item]]\nkey = \"D\"\nlabel = \"\xE2\x99\xA5 Doors\"\ndata = \"door 1\"\n";
const std::string ItemLabels = "Files\n\xE2\x95\x90 Caf\xC3\xA9 \xE2\x95\x90\n\xE2\x99\xA5 Doors\n";

// The items' keys are the --keys list: where the program draws keys, --labels
// is given the same list.
Arguments ItemKeys(const std::string& list) {
  TempDir dir;
  const ToolRun help = RunTool({"--help"}, dir.path);
  return Holds(help.out, "--keys") ? Arguments{"--keys", list} : Arguments{};
}

// ---- the keys that stand for options ------------------------------------------------------------

struct SameAsLabels {
  const char* name;
  std::string top;          // the description's lines above its items
  Arguments menuOptions;    // the command line beside --menu main.toml
  Arguments labelsOptions;  // what --labels needs for the same files
  const char* ascii;        // the files' names on disk
  const char* ansi;
  const char* view = nullptr;  // a view named on both command lines, compared too
};

void PrintTo(const SameAsLabels& c, std::ostream* out) { *out << c.name; }

// clang-format off
const SameAsLabels SameCases[] = {
  // name              description's top                                          beside --menu                    --labels options                                                   ASCII        ANSI
  { "ItemsAlone",      "",                                                        {},                              {},                                                                "MAIN.ASC",  "MAIN.ANS"  },
  { "Name",            "name = \"entry\"\n",                                      {},                              {},                                                                "ENTRY.ASC", "ENTRY.ANS" },
  { "LowerCase",       "lowercase = true\n",                                      {},                              {"--lowercase"},                                                   "main.asc",  "main.ans"  },
  { "LowerCaseFalse",  "lowercase = false\n",                                     {},                              {},                                                                "MAIN.ASC",  "MAIN.ANS"  },
  { "BoardWwiv",       "board = \"wwiv\"\n",                                      {},                              {"--board", "wwiv"},                                               "main.asc",  "main.ans"  },
  { "SauceTexts",      "[sauce]\ntitle = \"Main\"\nauthor = \"Sysop\"\ngroup = \"Lantern\"\ndate = \"20261225\"\n",
                                                                                  {},                              {"--title", "Main", "--author", "Sysop", "--group", "Lantern", "--date", "20261225"},
                                                                                                                                                                                      "MAIN.ASC",  "MAIN.ANS"  },
  { "TomlDate",        "[sauce]\ndate = 2026-12-25\n",                           {},                              {"--sauce", "--date", "20261225"},                                 "MAIN.ASC",  "MAIN.ANS"  },
  { "EmptySauce",      "[sauce]\n",                                               {"--date", "20260101"},          {"--sauce", "--date", "20260101"},                                 "MAIN.ASC",  "MAIN.ANS"  },
  { "LineOverTitle",   "[sauce]\ntitle = \"Main\"\ndate = \"20261225\"\n",        {"--title", "Other"},            {"--title", "Other", "--date", "20261225"},                        "MAIN.ASC",  "MAIN.ANS"  },
  { "LineOverBoard",   "board = \"synchronet\"\n",                                {"--board", "mystic"},           {"--board", "mystic"},                                             "main.asc",  "main.ans"  },
  { "LookDefaults",    "frame = \"double\"\nwidth = 80\ncolours = \"classic\"\ncodes = false\n", {},                 {},                                                                "MAIN.ASC",  "MAIN.ANS"  },
  { "Utf8View",        "",                                                        {"--utf8", "main.utf8"},         {"--utf8", "main.utf8"},                                           "MAIN.ASC",  "MAIN.ANS",  "MAIN.UTF8" },
  { "HtmlView",        "[sauce]\ntitle = \"Main\"\ndate = \"20261225\"\n",        {"--html", "main.html"},         {"--html", "main.html", "--title", "Main", "--date", "20261225"},  "MAIN.ASC",  "MAIN.ANS",  "MAIN.HTML" },
  { "LineNamesFiles",  "name = \"entry\"\n",                                      {"--ansi", "colour.ans"},        {},                                                                "ENTRY.ASC", "COLOUR.ANS" },
};
// clang-format on

class DescriptionKeys : public ::testing::TestWithParam<SameAsLabels> {};

// The description's files are those --labels writes with the options its
// keys stand for, byte for byte.
TEST_P(DescriptionKeys, GiveTheFilesOfTheirOptions) {
  const SameAsLabels& c = GetParam();
  TempDir described, labelled;
  PutFile(described.path / "main.toml", c.top + "\n" + Items);
  Arguments menu{"--menu", "main.toml"};
  menu.insert(menu.end(), c.menuOptions.begin(), c.menuOptions.end());
  const ToolRun made = RunTool(menu, described.path);
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out, "");

  PutFile(labelled.path / "labels.txt", ItemLabels);
  Arguments labels{"--labels", "labels.txt", "--ascii", c.ascii, "--ansi", c.ansi};
  labels.insert(labels.end(), c.labelsOptions.begin(), c.labelsOptions.end());
  const Arguments keys = ItemKeys("F,C,D");
  labels.insert(labels.end(), keys.begin(), keys.end());
  const ToolRun expected = RunTool(labels, labelled.path);
  ASSERT_EQ(expected.status, 0) << expected.err;

  const std::string ascii = ReadFile(described.path / c.ascii);
  ASSERT_FALSE(ascii.empty()) << "no " << c.ascii << " among the files written";
  EXPECT_EQ(ascii, ReadFile(labelled.path / c.ascii));
  EXPECT_EQ(ReadFile(described.path / c.ansi), ReadFile(labelled.path / c.ansi));
  if (c.view != nullptr) {
    const std::string view = ReadFile(described.path / c.view);
    EXPECT_FALSE(view.empty()) << "no " << c.view;
    EXPECT_EQ(view, ReadFile(labelled.path / c.view));
  }
}

// A description on standard input names its files menu.
TEST(DescriptionInput, FromStandardInputNamesItsFilesMenu) {
  TempDir dir;
  ToolOptions tool;
  tool.input = Items;
  const ToolRun made = RunTool({"--menu", "-"}, dir.path, tool);
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"MENU.ANS", "MENU.ASC"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, DescriptionKeys, ::testing::ValuesIn(SameCases),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- bad descriptions ------------------------------------------------------------------------------

struct BadDescription {
  const char* name;
  std::string text;
  Arguments options;  // beside --menu menu.toml
  std::string line;   // the one line on standard error, after "lanternforge: "
};

void PrintTo(const BadDescription& b, std::ostream* out) { *out << b.name; }

std::string ManyItems(int count) {
  std::string text;
  // Keys of two digits each, so that no key begins another (k1 would begin k10).
  for (int k = 1; k <= count; ++k)
    text += "[[item]]\nkey = \"k" + std::string(k < 10 ? "0" : "") + std::to_string(k) + "\"\nlabel = \"L\"\n";
  return text;
}

const std::string OneItem = "[[item]]\nkey = \"a\"\nlabel = \"b\"\n";

// clang-format off
const BadDescription BadDescriptions[] = {
  // name                text                                                            options                    the line
  { "Syntax",            "name = \"main\n" + OneItem,                                    {},                        "menu.toml:1:13: " },
  { "UnknownKey",        "[[item]]\nkey = \"M\"\nlable = \"Messages\"\n",                {},                        "menu.toml:3:1: unknown key 'lable' in [[item]]" },
  { "UnknownTopKey",     "colour = \"red\"\n" + OneItem,                                 {},                        "menu.toml:1:1: unknown key 'colour'" },
  { "UnknownSauceKey",   "[sauce]\ntitel = \"x\"\n" + OneItem,                           {},                        "menu.toml:2:1: unknown key 'titel' in [sauce]" },
  { "NoKey",             "[[item]]\nlabel = \"Files\"\n",                                {},                        "menu.toml:1:1: item 1 has no key" },
  { "NoLabel",           OneItem + "[[item]]\nkey = \"F\"\n",                            {},                        "menu.toml:4:1: item 2 has no label" },
  { "WidthAString",      "width = \"80\"\n" + OneItem,                                   {},                        "menu.toml:1:9: width is a whole number, not a string" },
  { "DateATime",         "[sauce]\ndate = 12:30:00\n" + OneItem,                       {},                        "menu.toml:2:8: date is a date (CCYYMMDD or 2026-12-25), not a time" },
  { "TitleANumber",      "[sauce]\ntitle = 5\n" + OneItem,                               {},                        "menu.toml:2:9: title is a string, not a whole number" },
  { "LowerCaseAString",  "lowercase = \"yes\"\n" + OneItem,                              {},                        "menu.toml:1:13: lowercase is true or false, not a string" },
  { "ItemNotTables",     "item = 3\n",                                                   {},                        "menu.toml:1:8: item is an array of tables ([[item]]), not a whole number" },
  { "NoItems",           "name = \"main\"\n",                                            {},                        "menu.toml:1:1: no [[item]]: a menu has 1 to 30 items" },
  { "ThirtyOneItems",    ManyItems(31),                                                  {},                        "menu.toml:91:1: item 31: a menu has at most 30 items" },
  { "KeyClash",          OneItem + "[[item]]\nkey = \"A\"\nlabel = \"c\"\n",             {},                        "menu.toml:5:7: item 2's key 'A' is item 1's 'a' (keys differ ignoring case)" },
  { "KeyWithComma",      "[[item]]\nkey = \"a,b\"\nlabel = \"x\"\n",                     {},                        "menu.toml:2:7: item 1's key 'a,b': a key is printable ASCII other than a blank, a comma, [ and ]" },
  { "KeyTooLong",        "[[item]]\nkey = \"abcd\"\nlabel = \"x\"\n",                    {},                        "menu.toml:2:7: item 1's key 'abcd': a key has 1 to 3 characters" },
  { "LabelNotCp437",     "[[item]]\nkey = \"a\"\nlabel = \"5 \xE2\x82\xAC\"\n",         {},                        "menu.toml:3:9: item 1's label: the character U+20AC is not in code page 437" },
  { "LabelTwoLines",     "[[item]]\nkey = \"a\"\nlabel = \"one\\ntwo\"\n",               {},                        "menu.toml:3:9: item 1's label is one line: it holds a line end" },
  { "BoardRefused",      "board = \"amiga\"\n" + OneItem,                                {},                        "menu.toml:1:9: --board 'amiga': the boards are synchronet, mystic, renegade, wwiv, pcboard, wildcat, enigma, icyboard" },
  { "TitleRefused",      "[sauce]\ntitle = \"\xE2\x82\xAC\"\n" + OneItem,                {},                        "menu.toml:2:9: --title: character 1, U+20AC, is not in code page 437" },
  { "NameLeadsOut",      "name = \"../up\"\n" + OneItem,                                 {},                        "menu.toml:1:8: name '../up': a name without a folder, . or .., nor a control character" },
  { "NameAFolder",       "name = \"sub/main\"\n" + OneItem,                              {},                        "menu.toml:1:8: name 'sub/main': a name without a folder, . or .., nor a control character" },
  { "NameWithEscape",    "name = \"\\u001B]2;x\\u0007\"\n" + OneItem,                 {},                        "menu.toml:1:8: name '?]2;x?': a name without a folder, . or .., nor a control character" },
  { "KeyWithEscape",     "[[item]]\nkey = \"\\u001B[J\"\nlabel = \"x\"\n",           {},                        "menu.toml:2:7: item 1's key '?[J': a key is printable ASCII other than a blank, a comma, [ and ]" },
  { "QuotedKeyEscape",   "\"\\u001B[2J\" = 1\n" + OneItem,                             {},                        "menu.toml:1:1: unknown key '?[2J'" },
  { "IntoNoBoard",       OneItem,                                                        {"--into", "bbs"},         "--into needs a board: --board NAME or board = \"NAME\"" },
  { "IntoBinaryBoard",   "board = \"mystic\"\n" + OneItem,                               {"--into", "bbs"},         "--into: the places of Mystic's menu files are not known (Mystic and Renegade keep their menus in binary files)" },
  { "SetLeadsOut",       "board = \"wwiv\"\n" + OneItem,                                 {"--into", "bbs", "--set", ".."}, "--set '..': a name without a folder, . or .., nor a control character" },
  { "SetNoSets",         "board = \"synchronet\"\n" + OneItem,                           {"--into", "bbs", "--set", "x"},  "--set: Synchronet has no menu sets" },
  { "SetWithoutInto",    "board = \"wwiv\"\n" + OneItem,                               {"--set", "mine"},         "--set goes with --into" },
  { "WidthsWithoutInto", "board = \"wwiv\"\n" + OneItem,                               {"--widths", "80"},        "--widths goes with --into" },
  // The look's keys, refused at their values' places; the screen's keys are the items'.
  { "HeadingLineEnd",    "heading = \"a\\nb\"\n" + OneItem,                              {},                        "menu.toml:1:11: --heading 'a?b': character 2, U+000A, is a control character" },
  { "HeadingNotCp437",   "heading = \"\xE2\x82\xAC 5\"\n" + OneItem,                     {},                        "menu.toml:1:11: --heading '\xE2\x82\xAC 5': character 1, U+20AC, is not in code page 437" },
  { "FrameUnknown",      "frame = \"heavy\"\n" + OneItem,                                {},                        "menu.toml:1:9: --frame 'heavy': the frames are double, single, ascii" },
  { "ColoursBrightPanel", "colours = \"panel=white\"\n" + OneItem,                       {},                        "menu.toml:1:11: --colours 'panel=white': panel white: a panel is one of the first eight colours" },
  { "WidthUnknown",      "width = 100\n" + OneItem,                                      {},                        "menu.toml:1:9: --width '100': the widths are 40, 80 and 132" },
  { "KeysATable",        "keys = \"auto\"\n" + OneItem,                                  {},                        "menu.toml:1:8: keys is true or false, not a string" },
  { "TooManyAt40",       "width = 40\n" + ManyItems(17),                                  {},                        "--width 40: 17 selections do not fit in 25 lines; at most 16 do" },
  { "KeysBesideMenu",    OneItem,                                                        {"--keys", "auto"},        "--keys goes with --labels, --read or the dialogue" },
  // Synchronet's shell runs a key as soon as it is typed whole.
  { "SynchronetKeyBeginsAnother", "board = \"synchronet\"\n[[item]]\nkey = \"IE\"\nlabel = \"x\"\n[[item]]\nkey = \"i\"\nlabel = \"y\"\n", {},
                         "menu.toml:3:7: item 1's key 'IE' begins with item 2's 'i': Synchronet's shell runs 'i' at once, and 'IE' is never reached" },
  // PCBoard's MNU holds the display file before a comma.
  { "PcboardCommaName",  "name = \"a,b\"\nboard = \"pcboard\"\n" + OneItem,               {},                        "menu.toml:1:8: the display file 'A,B.ANS': PCBoard's MNU file cannot hold a comma in it" },
  { "PcboardCommaAnsi",  "board = \"pcboard\"\n" + OneItem,                              {"--ansi", "a,b.ans"},     "the display file 'A,B.ANS': PCBoard's MNU file cannot hold a comma in it" },
  // The definition names the 80-column menu; a width without a place is refused.
  { "WidthsWithout80",   "board = \"synchronet\"\n" + OneItem,                           {"--into", "bbs", "--widths", "132"}, "--into: Synchronet's definition shows the menu 80 columns wide: --widths 80,132 writes the 132-column one beside it" },
  { "WidthWithout80",    "board = \"wwiv\"\nwidth = 132\n" + OneItem,                     {"--into", "bbs"},         "--into: WWIV's definition shows the menu 80 columns wide: --widths 80,132 writes the 132-column one beside it" },
  { "WidthsNoPlace",     "board = \"wwiv\"\n" + OneItem,                                 {"--into", "bbs", "--widths", "80,40"}, "--widths: WWIV has no place for a menu 40 columns wide" },
  { "WidthsTooManyAt40", "board = \"synchronet\"\n" + ManyItems(17),                     {"--into", "bbs", "--widths", "80,40"}, "--widths 40: --width 40: 17 selections do not fit in 25 lines; at most 16 do" },
  { "DefinitionFolder",  "board = \"wwiv\"\n" + OneItem,                                 {"--into", "bbs", "--definition", "/etc/passwd"}, "--definition '/etc/passwd': a name without a folder, . or .., nor a control character" },
  // A name that is empty or a directory is refused before anything is written.
  { "DefinitionEmpty",   "board = \"wwiv\"\n" + OneItem,                                 {"--definition", ""},      "--definition '': the definition's name is needed" },
  { "DefinitionIsADirectory", "board = \"wwiv\"\n" + OneItem,                            {"--definition", ".."},    "--definition '..': a directory; name a file in it, such as ../menu.mnu.json" },
  { "PlainNameEmpty",    OneItem,                                                        {"--plain", ""},           "--plain '': a file name has at least 2 characters" },
  { "PngNameIsADirectory", OneItem,                                                      {"--png", ".."},           "--png '..': a directory; name a file in it, such as ../menu.png" },
};
// clang-format on

class BadDescriptions_ : public ::testing::TestWithParam<BadDescription> {};

// One line naming the place and what is wrong, status 2, nothing written.
TEST_P(BadDescriptions_, AreRefusedInOneLineAtTheirPlace) {
  const BadDescription& b = GetParam();
  TempDir dir;
  PutFile(dir.path / "menu.toml", b.text);
  Arguments arguments{"--menu", "menu.toml"};
  arguments.insert(arguments.end(), b.options.begin(), b.options.end());
  const ToolRun run = RunTool(arguments, dir.path);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(LineCount(run.err), 1u) << run.err;
  EXPECT_TRUE(run.err.rfind("lanternforge: " + b.line, 0) == 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(NamesIn(dir.path), std::vector<std::string>{"menu.toml"});
}

INSTANTIATE_TEST_SUITE_P(Cases, BadDescriptions_, ::testing::ValuesIn(BadDescriptions),
                         [](const auto& b) { return std::string(b.param.name); });

// The description's options go with --menu alone; --menu excludes the modes.
TEST(DescriptionOptions, GoWithMenuOnly) {
  TempDir dir;
  PutFile(dir.path / "labels.txt", "Files\n");
  for (const Arguments& arguments : {Arguments{"--labels", "labels.txt", "--into", "bbs"},
                                     Arguments{"--labels", "labels.txt", "--widths", "80"},
                                     Arguments{"--read", "MAIN.ANS", "--definition", "x.js"},
                                     Arguments{"--menu", "a.toml", "--menu-out", "b.toml"},
                                     Arguments{"--menu", "a.toml", "--labels", "labels.txt"},
                                     Arguments{"--menu", "a.toml", "--widths", "80,81"}}) {
    const ToolRun run = RunTool(arguments, dir.path);
    EXPECT_EQ(run.status, 2) << arguments[2];
    EXPECT_EQ(LineCount(run.err), 1u) << run.err;
    EXPECT_EQ(NamesIn(dir.path), std::vector<std::string>{"labels.txt"});
  }
}

// --read --menu-out with a name that is empty or a directory: one line,
// status 2, neither the labels printed nor a description written.
TEST(DescriptionOptions, MenuOutNeedsAFileName) {
  TempDir dir;
  PutFile(dir.path / "labels.txt", "Files\n");
  ASSERT_EQ(RunTool({"--labels", "labels.txt"}, dir.path).status, 0);
  fs::create_directory(dir.path / "out.toml");
  const struct {
    const char* name;
    const char* line;
  } cases[] = {
      {"", "lanternforge: --menu-out '': a file name has at least 2 characters"},
      {"out.toml", "lanternforge: --menu-out 'out.toml': a directory; name a file in it, such as out.toml/menu.toml"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool({"--read", "MENU.ANS", "--menu-out", c.name}, dir.path);
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(LineCount(run.err), 1u) << run.err;
    EXPECT_TRUE(run.err.rfind(c.line, 0) == 0) << run.err;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"MENU.ANS", "MENU.ASC", "labels.txt", "out.toml"}));
    EXPECT_TRUE(fs::is_empty(dir.path / "out.toml"));
  }
}

// A definition that cannot be written fails as a menu file does: status 1,
// one line with the system's reason, the entry in ERROR.LOG.
TEST(DescriptionOptions, ADefinitionNotWrittenIsLogged) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  PutFile(dir.path / "menu.toml", "board = \"wwiv\"\n" + OneItem);
  const ToolRun run = RunTool({"--menu", "menu.toml", "--definition", "/dev/full"}, dir.path);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(LineCount(run.err), 1u) << run.err;
  EXPECT_TRUE(run.err.rfind("lanternforge: cannot write the definition /dev/full: " + std::string(std::strerror(ENOSPC)) +
                                " (error code 61 at address 100; see ERROR.LOG)",
                            0) == 0)
      << run.err;
  EXPECT_NE(ReadFile(dir.path / "ERROR.LOG").find("Error: 61  at address: 100"), std::string::npos);
}

// The README's whole board menu from one description: its description, run
// as it shows, prints the lines it shows.
TEST(DescriptionOptions, TheReadmeExampleDoesWhatItShows) {
  const std::string readme = ReadFile(fs::path(LF_SOURCE_DIR) / "README.md");
  const std::string cat = "$ cat main.toml\n", command = "$ lanternforge --menu main.toml --into /srv/wwiv --widths 80,132\n";
  const std::size_t start = readme.find(cat), run = readme.find(command, start);
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(run, std::string::npos);
  const std::size_t shown = run + command.size();
  TempDir dir;
  PutFile(dir.path / "main.toml", readme.substr(start + cat.size(), run - start - cat.size()));
  const ToolRun made = RunTool({"--menu", "main.toml", "--into", (dir.path / "srv/wwiv").string(), "--widths", "80,132"}, dir.path);
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out, readme.substr(shown, readme.find("```", shown) - shown));
  EXPECT_EQ(made.err, "");
}

// ---- the round trip --------------------------------------------------------------------------------

struct RoundTrip {
  const char* name;
  std::string items;
  // The menu files read back: an ASCII file's colours are the classic ones,
  // so a menu in other colours comes back whole from its ANSI file alone.
  std::vector<const char*> readFrom = {"MAIN.ANS", "MAIN.ASC"};
  std::vector<const char*> holds = {};  // lines the description written back holds
};

// clang-format off
const RoundTrip RoundTrips[] = {
  { "ThreeItems",     Items },
  { "OneItem",        "[[item]]\nkey = \"x\"\nlabel = \"Only\"\n" },
  { "ThirtyItems",    ManyItems(30) },
  { "Escapes",        "[[item]]\nkey = \"q\"\nlabel = \"say \\\"hi\\\" \\\\ back\"\n[[item]]\nkey = \"z\"\nlabel = \"nul \\u0000 byte\"\n" },
  { "SauceRecord",    "[sauce]\ntitle = \"Main menu\"\nauthor = \"J\u00FCrgen\"\ngroup = \"Lantern\"\ndate = \"20261225\"\n" + Items },
  { "EmptyLabel",     "[[item]]\nkey = \"a\"\nlabel = \"\"\n[[item]]\nkey = \"b\"\nlabel = \"Second\"\n" },
  // The keys, the heading and the look come back as they were drawn.
  { "KeysAndHeading", "heading = \"Caf\\u00E9 Menu\"\n" + Items, {"MAIN.ANS", "MAIN.ASC"},
                      {"heading = \"Caf\xC3\xA9 Menu\"\n", "key = \"F\"\n", "key = \"C\"\n", "key = \"D\"\n"} },
  { "NoKeys",         "keys = false\n" + Items, {"MAIN.ANS", "MAIN.ASC"}, {"keys = false", "key = \"1\"\n"} },
  { "Styled",         "heading = \"Main Menu\"\nframe = \"single\"\ncolours = \"readable\"\nwidth = 132\n" + Items, {"MAIN.ANS"},
                      {"frame = \"single\"\n", "colours = \"readable\"\n", "width = 132\n"} },
  { "OwnColours",     "heading = \"Main\"\ncolours = \"frame=white,panel=blue,label=yellow,key=bright-cyan,heading=white\"\n" + Items, {"MAIN.ANS"},
                      {"colours = \"frame=white,panel=blue,label=yellow,key=bright-cyan,heading=white\"\n"} },
  { "NarrowAscii",    "width = 40\nframe = \"ascii\"\nheading = \"Files\"\n" + ManyItems(16), {"MAIN.ANS", "MAIN.ASC"},
                      {"width = 40\n", "frame = \"ascii\"\n", "heading = \"Files\"\n"} },
  { "BlankFrame",     "frame = \"blank\"\nkeys = false\n" + ManyItems(12), {"MAIN.ANS", "MAIN.ASC"}, {"frame = \"blank\"\n", "keys = false"} },
};
// clang-format on

class DescriptionRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// description -> menu -> description (read back from either menu file) ->
// menu: the same two files.
TEST_P(DescriptionRoundTrip, GivesTheMenuFilesBackByteForByte) {
  TempDir first, second;
  PutFile(first.path / "main.toml", GetParam().items);
  ASSERT_EQ(RunTool({"--menu", "main.toml"}, first.path).status, 0);
  for (const char* file : GetParam().readFrom) {
    const ToolRun back = RunTool({"--read", (first.path / file).string(), "--menu-out", "main.toml"}, second.path);
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out, "");
    const std::string description = ReadFile(second.path / "main.toml");
    EXPECT_TRUE(Holds(description, "name = \"MAIN\"")) << description;
    // Each line the description should hold, from its start.
    for (const char* line : GetParam().holds)
      EXPECT_TRUE(Holds(description, std::string("\n") + line)) << line << "\n" << description;
    const ToolRun made = RunTool({"--menu", "main.toml"}, second.path);
    ASSERT_EQ(made.status, 0) << made.err << description;
    EXPECT_EQ(ReadFile(second.path / "MAIN.ASC"), ReadFile(first.path / "MAIN.ASC")) << file;
    EXPECT_EQ(ReadFile(second.path / "MAIN.ANS"), ReadFile(first.path / "MAIN.ANS")) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DescriptionRoundTrip, ::testing::ValuesIn(RoundTrips),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- into the board's tree -------------------------------------------------------------------------

struct IntoCase {
  const char* name;
  Board board;
  Arguments options;                // beside --menu main.toml --into bbs
  const char* action;               // the first item's action, one the board's definition runs
  const char* data;                 // the third item's data, a TOML string the board's definition holds
  std::vector<std::string> files;   // the menu files written, in the order written, under bbs/
  const char* ansi;                 // the ANSI menu among them
  std::string definitionFolder;     // where the definition goes, under bbs/, when the board has one
  // The width variants among the files, each with its width: the menu --labels writes at that width.
  std::vector<std::pair<const char*, const char*>> variants = {};
  const char* native = nullptr;  // the file in the board's own codes among them: --native's
};

void PrintTo(const IntoCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const IntoCase IntoCases[] = {
  // name            board               options                   the first action        the third data
  //   files written, in order; the ANSI file among them; the definition's folder; the width variants
  { "Synchronet",    Board::Synchronet,  {},                       "bbs.file_sections()",  "\"door 1\"",
    {"text/menu/main.asc", "text/menu/main.ans", "text/menu/main.msg"}, "text/menu/main.ans", "exec/", {}, "text/menu/main.msg" },
  { "SynchronetWidths", Board::Synchronet, {"--widths", "40,80,132"}, "bbs.file_sections()", "\"door 1\"",
    {"text/menu/main.40col.ans", "text/menu/main.asc", "text/menu/main.ans", "text/menu/main.msg", "text/menu/main.c132.ans"},
                                                                   "text/menu/main.ans",  "exec/",
    {{"text/menu/main.40col.ans", "40"}, {"text/menu/main.c132.ans", "132"}}, "text/menu/main.msg" },
  { "Wwiv",          Board::Wwiv,        {},                       "files",                "\"door 1\"",
    {"menus/wwiv/main.ans", "menus/wwiv/main.b&w", "menus/wwiv/main.msg"}, "menus/wwiv/main.ans", "menus/wwiv/", {}, "menus/wwiv/main.msg" },
  { "WwivSet",       Board::Wwiv,        {"--set", "mine"},        "files",                "\"door 1\"",
    {"menus/mine/main.ans", "menus/mine/main.b&w", "menus/mine/main.msg"}, "menus/mine/main.ans", "menus/mine/" },
  { "WwivWidths",    Board::Wwiv,        {"--widths", "132,80"},   "files",                "\"door 1\"",
    {"menus/wwiv/main.132.ans", "menus/wwiv/main.ans", "menus/wwiv/main.b&w", "menus/wwiv/main.msg"},
                                                                   "menus/wwiv/main.ans", "menus/wwiv/",
    {{"menus/wwiv/main.132.ans", "132"}} },
  { "Enigma",        Board::Enigma,      {},                       "@menu:fileBase",       R"('{"door": 1}')",
    {"art/themes/luciano_blocktronics/main.ASC", "art/themes/luciano_blocktronics/main.ANS",
     "art/themes/luciano_blocktronics/main.UTF8ANS"},              "art/themes/luciano_blocktronics/main.ANS", "config/menus/" },
  { "EnigmaWidth80", Board::Enigma,      {"--widths", "80"},       "@menu:fileBase",       R"('{"door": 1}')",
    {"art/themes/luciano_blocktronics/main.ASC", "art/themes/luciano_blocktronics/main.ANS",
     "art/themes/luciano_blocktronics/main.UTF8ANS"},              "art/themes/luciano_blocktronics/main.ANS", "config/menus/" },
  { "Pcboard",       Board::Pcboard,     {},                       "FILE",                 "\"door 1\"",
    {"MNUS/DISP/MAIN", "MNUS/DISP/MAING"},                         "MNUS/DISP/MAING",     "MNUS/" },
  { "Icyboard",      Board::Icyboard,    {},                       "Menu",                 "\"door 1\"",
    {"art/main", "art/maing"},                                     "art/maing",           "main/menus/" },
};
// clang-format on

class IntoTheBoard : public ::testing::TestWithParam<IntoCase> {};

// The board's tree under bbs/ and nothing beside it, one line per file on
// standard output naming its path under bbs/, the ANSI menu that of
// --labels; a second run replaces the first, file for file.
TEST_P(IntoTheBoard, WritesTheTreeTheBoardLooksIn) {
  const IntoCase& c = GetParam();
  TempDir dir;
  std::string items = PlainItems;
  items.replace(items.find("\"files\""), 7, "\""s + c.action + "\"");
  items.replace(items.find("\"door 1\""), 8, c.data);
  const std::string description = "name = \"main\"\nboard = \"" + std::string(BoardRowOf(c.board).name) + "\"\n" + items;
  Arguments arguments{"--menu", "main.toml", "--into", "bbs"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());

  std::vector<std::string> written = c.files;
  const std::string definition = DefinitionFileName(c.board, "main");
  if (!definition.empty()) written.push_back(c.definitionFolder + definition);
  std::string lines;
  for (const std::string& file : written) lines += file + "\n";
  std::vector<std::string> tree = written;
  std::sort(tree.begin(), tree.end());

  // The first run's labels differ; the second run's files replace them.
  std::string first = description;
  first.replace(first.find("Files"), 5, "Other");
  for (int run = 1; run <= 2; ++run) {
    PutFile(dir.path / "main.toml", run == 1 ? first : description);
    const ToolRun made = RunTool(arguments, dir.path);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, lines) << "run " << run;
    EXPECT_EQ(TreeOf(dir.path / "bbs"), tree) << "run " << run;
    EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"bbs", "main.toml"})) << "run " << run;
  }

  TempDir labelled;
  PutFile(labelled.path / "labels.txt", ItemLabels);
  Arguments labels{"--labels", "labels.txt", "--board", std::string(BoardRowOf(c.board).name)};
  const Arguments keys = ItemKeys("F,C,D");
  labels.insert(labels.end(), keys.begin(), keys.end());
  ASSERT_EQ(RunTool(labels, labelled.path).status, 0);
  const std::string ansiName = BoardRowOf(c.board).lowerCaseNames ? "menu.ans" : "MENU.ANS";
  EXPECT_EQ(ReadFile(dir.path / "bbs" / c.ansi), ReadFile(labelled.path / ansiName));
  for (const auto& [variant, width] : c.variants) {
    TempDir wide;
    PutFile(wide.path / "labels.txt", ItemLabels);
    Arguments atWidth = labels;
    atWidth.insert(atWidth.end(), {"--width", width});
    ASSERT_EQ(RunTool(atWidth, wide.path).status, 0);
    EXPECT_EQ(ReadFile(dir.path / "bbs" / variant), ReadFile(wide.path / ansiName)) << variant;
  }
  if (c.native != nullptr) {
    TempDir native;
    PutFile(native.path / "labels.txt", ItemLabels);
    Arguments withNative = labels;
    withNative.insert(withNative.end(), {"--native", "menu.msg"});
    ASSERT_EQ(RunTool(withNative, native.path).status, 0);
    const std::string nativeName = BoardRowOf(c.board).lowerCaseNames ? "menu.msg" : "MENU.MSG";
    EXPECT_EQ(ReadFile(dir.path / "bbs" / c.native), ReadFile(native.path / nativeName));
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, IntoTheBoard, ::testing::ValuesIn(IntoCases),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- the board's colour codes in a description ------------------------------------------------------

struct CodesCase {
  const char* name;
  Board board;
  std::string label;  // the first item's label, with the board's colour codes (TOML basic string text)
  std::string typed;  // the same label as --labels reads it (UTF-8)
};

void PrintTo(const CodesCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const CodesCase CodesCases[] = {
  // name          board               the label in TOML                             as typed for --labels
  { "Mystic",      Board::Mystic,      "|12Files |10and more colours",                "|12Files |10and more colours" },
  { "Synchronet",  Board::Synchronet,  "\\u0001H\\u0001RFiles \\u0001NStill 20 chars",  "\x01H\x01RFiles \x01NStill 20 chars" },
  { "Pcboard",     Board::Pcboard,     "@X0CFiles @X0Eat the end@X0A",                "@X0CFiles @X0Eat the end@X0A" },
  { "Icyboard",    Board::Icyboard,    "@X1FFiles",                                   "@X1FFiles" },
};
// clang-format on

class DescriptionCodes : public ::testing::TestWithParam<CodesCase> {};

// codes = true is --codes: the files, the native one among them, are those
// --labels --board NAME --codes writes; --read of the ANSI menu with the
// board's codes writes a description that holds the board and the codes
// again, and --menu of it gives the files back byte for byte.
TEST_P(DescriptionCodes, AreTheSysopsColoursAsWithLabels) {
  const CodesCase& c = GetParam();
  const std::string board(BoardRowOf(c.board).name);
  TempDir described, labelled, again;
  PutFile(described.path / "main.toml", "board = \"" + board + "\"\ncodes = true\n\n[[item]]\nkey = \"F\"\nlabel = \"" +
                                            c.label + "\"\n\n[[item]]\nkey = \"M\"\nlabel = \"Mail\"\n");
  const ToolRun made = RunTool({"--menu", "main.toml", "--native", "main.msg"}, described.path);
  ASSERT_EQ(made.status, 0) << made.err;
  PutFile(labelled.path / "labels.txt", c.typed + "\nMail\n");
  const ToolRun expected = RunTool({"--labels", "labels.txt", "--board", board, "--codes", "--keys", "F,M", "--ascii",
                                    "main.asc", "--ansi", "main.ans", "--native", "main.msg"},
                                   labelled.path);
  ASSERT_EQ(expected.status, 0) << expected.err;
  const std::vector<std::string> names = NamesIn(labelled.path);
  for (const std::string& file : names) {
    if (file == "labels.txt") continue;
    EXPECT_EQ(ReadFile(described.path / file), ReadFile(labelled.path / file)) << file;
  }
  EXPECT_EQ(names.size(), 4u);

  const std::string ansi = BoardRowOf(c.board).lowerCaseNames ? "main.ans" : "MAIN.ANS";
  const ToolRun back = RunTool({"--read", (described.path / ansi).string(), "--board", board, "--codes", "--menu-out",
                                "main.toml"},
                               again.path);
  ASSERT_EQ(back.status, 0) << back.err;
  const std::string description = ReadFile(again.path / "main.toml");
  EXPECT_TRUE(Holds(description, "\nboard = \"" + board + "\"\ncodes = true\n")) << description;
  const ToolRun remade = RunTool({"--menu", "main.toml"}, again.path);
  ASSERT_EQ(remade.status, 0) << remade.err << description;
  const std::string ascii = BoardRowOf(c.board).lowerCaseNames ? "main.asc" : "MAIN.ASC";
  EXPECT_EQ(ReadFile(again.path / ansi), ReadFile(described.path / ansi));
  EXPECT_EQ(ReadFile(again.path / ascii), ReadFile(described.path / ascii));
}

INSTANTIATE_TEST_SUITE_P(Boards, DescriptionCodes, ::testing::ValuesIn(CodesCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace lf::test
