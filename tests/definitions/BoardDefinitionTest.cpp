// The boards' own menu definitions, each read back by a real parser of its
// format and compared field by field with the items it was made from: a menu
// per board, texts that need escaping in every field a board holds as text,
// the Synchronet shell run with stand-ins for the board's objects, and what
// each format refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "console/Cp437.h"
#include "console/Utf8.h"
#include "menufile/BoardDefinition.h"
#include "menufile/MenuModel.h"
#include "tests/definitions/ReaderRun.h"
#include "tests/e2e/ToolRun.h"
#include "tests/ptyharness/PtyHarness.h"
#include "tests/support/ScratchFiles.h"

namespace lf::test {
namespace {

using namespace std::string_literals;

// ---- reading a definition back --------------------------------------------------

// The reader of each board's format, and what it runs under.
std::vector<std::string> ReaderCommand(Board board, const std::string& file) {
  const std::string readers = LF_DEFINITION_READERS;
  switch (board) {
    case Board::Enigma: return {LF_NODE, readers + "/read_definition.js", "enigma", file};
    case Board::Synchronet: return {LF_NODE, readers + "/read_definition.js", "synchronet", file};
    case Board::Wwiv: return {LF_PYTHON3, readers + "/read_definition.py", "wwiv", file};
    case Board::Pcboard: return {LF_PYTHON3, readers + "/read_definition.py", "pcboard", file};
    case Board::Icyboard: return {LF_PYTHON3, readers + "/read_definition.py", "icyboard", file};
    default: return {"/bin/false"};
  }
}

const std::vector<std::string> ReaderEnvironment = {"LANG=C.UTF-8", "NODE_PATH="s + LF_NODE_MODULES,
                                                    "PYTHONDONTWRITEBYTECODE=1"};

// The definition of `input` written under the board's name for it and read
// back; `typed` are the keys the Synchronet shell is given.
// The definition in `file` read back; `typed` are the keys the Synchronet
// shell is given.
Fields ReadDefinitionFile(Board board, const std::string& file, const std::vector<std::string>& typed = {}) {
  if (board == Board::Synchronet) {
    const ProgramRun check = RunProgram({LF_NODE, "--check", file}, ReaderEnvironment);
    EXPECT_EQ(check.status, 0) << check.err << ReadFile(file);
  }
  std::vector<std::string> command = ReaderCommand(board, file);
  command.insert(command.end(), typed.begin(), typed.end());
  const ProgramRun read = RunProgram(command, ReaderEnvironment);
  EXPECT_EQ(read.status, 0) << read.err << "\n" << ReadFile(file);
  return FieldsOf(read.out);
}

Fields ReadBack(Board board, const DefinitionInput& input, const std::vector<std::string>& typed = {}) {
  const std::optional<std::string> text = BoardDefinitionText(board, input);
  EXPECT_TRUE(text.has_value());
  const std::string file = DefinitionFileName(board, input.name);
  WriteFile(file, text.value_or(""));
  return ReadDefinitionFile(board, file, typed);
}

// ---- what each board should hold -------------------------------------------------

// `text` as code page 437 bytes, through the verified glyph table.
std::string Cp437Bytes(const std::string& text) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size();) {
    char32_t codepoint = 0;
    const std::size_t length = DecodeUtf8(std::string_view(text).substr(at), codepoint);
    bytes += static_cast<char>(codepoint < 0x80 ? static_cast<int>(codepoint) : Cp437ByteFor(codepoint));
    at += length == 0 ? 1 : length;
  }
  return bytes;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// PCBoard's option types by the names the tests use (MNUSPEC).
std::string PcboardNumber(const std::string& action) {
  if (action.empty()) return "17";
  const std::map<std::string, std::string> names = {{"MENU", "0"}, {"DOOR", "4"}, {"GBYE", "10"}, {"PPE", "14"}};
  const auto named = names.find(Upper(action));
  return named == names.end() ? action : named->second;
}

// The label as the screen's slot of 20 cells shows it, without the blanks
// behind.
std::string SlotLabel(const std::string& label) {
  std::size_t at = 0;
  for (int cells = 0; at < label.size() && cells < 20; ++cells) {
    char32_t codepoint = 0;
    at += std::max<std::size_t>(1, DecodeUtf8(std::string_view(label).substr(at), codepoint));
  }
  return label.substr(0, label.find_last_not_of(' ', at - 1) + 1);
}

bool KeysAtOnce(const DefinitionInput& input) {
  for (const DefinitionItem& item : input.items)
    if (item.key.size() != 1) return false;
  return true;
}

// `value` as two capital hexadecimal digits, as an @X code holds a colour.
std::string Hex2(int value) {
  constexpr char Digits[] = "0123456789ABCDEF";
  return {Digits[(value >> 4) & 15], Digits[value & 15]};
}

// What the reader of `board` should find in the definition of `input`: the
// fields the board's format holds, as that board keeps them.
Fields Expected(Board board, const DefinitionInput& input) {
  Fields fields;
  const std::string title = input.heading.empty() ? input.name : input.heading;
  const std::string atOnce = KeysAtOnce(input) ? "1" : "0";
  switch (board) {
    case Board::Enigma: fields.menu = {{"name", input.name}, {"title", title}, {"art", input.artName}}; break;
    case Board::Wwiv: fields.menu = {{"title", title}}; break;
    case Board::Pcboard: fields.menu = {{"title", title}, {"art", input.artName}, {"at-once", atOnce}}; break;
    case Board::Icyboard: fields.menu = {{"title", title}, {"art", input.artName}, {"at-once", atOnce}}; break;
    default: fields.menu = {{"name", Cp437Bytes(input.artName)}, {"title", Cp437Bytes(input.heading)}}; break;
  }
  for (const DefinitionItem& item : input.items) {
    std::map<std::string, std::string> held;
    switch (board) {
      case Board::Enigma:
        held = {{"key", Upper(item.key)}};
        if (!item.action.empty()) held["action"] = item.action;
        if (item.data) held["data"] = *item.data;
        break;
      case Board::Wwiv:
        held = {{"key", Upper(item.key)}, {"label", item.label}};
        if (!item.action.empty() || item.data) held["action"] = item.action, held["data"] = item.data.value_or("");
        break;
      case Board::Pcboard:
        held = {{"key", item.key}, {"action", PcboardNumber(item.action)}, {"data", item.data.value_or("")}};
        break;
      case Board::Icyboard:
        held = {{"key", item.key},
                {"label", SlotLabel(item.label)},
                {"cells", "20"},
                {"row", std::to_string(item.row)},
                {"column", std::to_string(item.column)},
                {"action", item.action.empty() ? "Disabled" : item.action},
                {"colours", Hex2(input.labelColours)}};
        if (item.data) held["data"] = *item.data;
        break;
      default:
        held = {{"key", item.key}, {"label", Cp437Bytes(item.label)}, {"action", Cp437Bytes(item.action)}};
        if (item.data) held["data"] = Cp437Bytes(*item.data);
        break;
    }
    fields.items.push_back(held);
  }
  return fields;
}

// ---- a menu per board -----------------------------------------------------------------

struct MenuCase {
  const char* name;
  Board board;
  std::string fileName;
  DefinitionInput input;
};

void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

// The actions in each board's own words; the positions where a 2-column menu
// puts its labels.
const MenuCase MenuCases[] = {
    {"Enigma", Board::Enigma, "main.hjson",
     {"main", "Main Menu", "MMENU",
      {{"m", "Message Areas", "@menu:messageArea", std::nullopt, 5, 12},
       {"D", "Doors", "@menu:doorsMainMenu", R"({"next":"mainMenu","depth":2,"tags":["a",true,null]})", 5, 47},
       {"G", "Goodbye", "@systemMethod:logoff", std::nullopt, 7, 12},
       {"N", "Nothing yet", "", std::nullopt, 7, 47}}}},
    {"Wwiv", Board::Wwiv, "main.mnu.json",
     {"main", "Main Menu", "main",
      {{"m", "Message Areas", "ReadMessages", std::nullopt, 5, 12},
       {"X", "Files", "Menu", "xfer", 5, 47},
       {"7", "Seven", "", std::nullopt, 7, 12},
       {"IE", "Instances", "instanceedit", "", 7, 47}}}},
    {"Pcboard", Board::Pcboard, "MAIN.MNU",
     {"main", "Main", "C:\\PCB\\GEN\\MAIN",
      {{"F", "Files", "MENU", "C:\\PCB\\MNU\\FILES.MNU", 5, 12},
       {"L", "Lord", "door", "LORD", 5, 47},
       {"G", "Goodbye", "10", std::nullopt, 7, 12},
       {"X", "Nothing", "", std::nullopt, 7, 47}}}},
    {"PcboardLongerKeys", Board::Pcboard, "FILES.MNU",
     {"files", "", "FILES", {{"FL", "Flag", "ppe", "C:\\PPE\\FLAG.PPE", 5, 12}, {"Q", "Quit", "12", "", 5, 47}}}},
    {"Icyboard", Board::Icyboard, "main.mnu",
     {"main", "Main Menu", "art/main",
      {{"M", "Message Areas", "Menu", "messages", 5, 12},
       {"D", "Doors", "Door", "LORD", 5, 47},
       {"G", "Goodbye", "Goodbye", std::nullopt, 7, 12},
       {"N", "Nothing", "", std::nullopt, 24, 0}}}},
    // The labels in the colours of another scheme: black on light grey.
    {"IcyboardOtherColours", Board::Icyboard, "main.mnu",
     {"main", "", "art/main", {{"M", "Mail", "ReadMessages", std::nullopt, 4, 10}}, 0x70}},
    {"IcyboardLongerKeys", Board::Icyboard, "files.mnu",
     {"files", "", "files", {{"FL", "Flag files", "FlagFiles", std::nullopt, 3, 4}, {"Q", "Quit", "QuitMenu", "", 4, 4}}}},
    {"Synchronet", Board::Synchronet, "main.js",
     {"main", "Main Menu", "lantern/main",
      {{"M", "Message Areas", "record(data)", "msgs", 5, 12},
       {"FL", "Flag files", "record(\"flag \" + data)", "all", 5, 47},
       {"G", "Goodbye", "record(\"bye\");\nreturn false;", std::nullopt, 7, 12}}}},
};

class BoardMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(BoardMenu, ReadsBackFieldByField) {
  const MenuCase& c = GetParam();
  ScratchDirectory scratch;
  EXPECT_EQ(DefinitionFileName(c.board, c.input.name), c.fileName);
  for (const DefinitionItem& item : c.input.items) {
    std::string field;
    EXPECT_EQ(DefinitionRefusal(c.board, item, field), "") << item.key;
  }
  Fields read = ReadBack(c.board, c.input);
  read.ran.clear();  // the shell's run, without keys, is BoardShell's
  read.shown.clear();
  EXPECT_EQ(read, Expected(c.board, c.input));
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardMenu, ::testing::ValuesIn(MenuCases),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- the Synchronet shell at work --------------------------------------------------------

struct ShellCase {
  const char* name;
  std::vector<std::string> typed;
  std::vector<std::string> ran;  // what the actions that ran recorded, in order
  std::string shown;             // times the menu was shown, keys never read
};

void PrintTo(const ShellCase& c, std::ostream* out) { *out << c.name; }

// The menu: M (records its data), FL (a longer key), FI, and G, which records
// and ends the shell.
const DefinitionInput ShellMenu = {"main",
                                   "Main",
                                   "main",
                                   {{"M", "Messages", "record(data)", "msgs", 0, 0},
                                    {"FL", "Flag", "record(\"flag \" + data)", "all", 0, 0},
                                    {"FI", "Find", "record(\"find\")", std::nullopt, 0, 0},
                                    {"G", "Goodbye", "record(\"bye\");\nreturn false;", std::nullopt, 0, 0}}};

// clang-format off
const ShellCase ShellCases[] = {
  // name                typed                          ran                              shown
  { "OneKey",            {"M"},                         {"msgs"},                        "2 left 0" },
  { "EitherCase",        {"m", "f", "l"},               {"msgs", "flag all"},            "3 left 0" },
  { "LongerKeyReadOn",   {"F", "I", "F", "L"},          {"find", "flag all"},            "3 left 0" },
  { "UnknownKeyShowsAgain", {"Z", "F", "Z", "M"},       {"msgs"},                        "4 left 0" },
  { "FalseEndsTheShell", {"G", "M", "M"},               {"bye"},                         "1 left 2" },
  { "HungUp",            {},                            {},                              "1 left 0" },
};
// clang-format on

class BoardShell : public ::testing::TestWithParam<ShellCase> {};

TEST_P(BoardShell, RunsWhatTheKeysSelect) {
  const ShellCase& c = GetParam();
  ScratchDirectory scratch;
  const Fields read = ReadBack(Board::Synchronet, ShellMenu, c.typed);
  EXPECT_EQ(read.ran, c.ran);
  EXPECT_EQ(read.shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Synchronet, BoardShell, ::testing::ValuesIn(ShellCases),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- texts that need escaping ------------------------------------------------------------

// Where a board cannot hold a text as a text field, that case leaves it out
// of that field.
struct EscapeCase {
  const char* name;
  std::string text;
  bool flatText;        // PCBoard's flat lines cannot hold it: a comma or a control byte
  bool beyondCp437;     // WWIV's, PCBoard's and Synchronet's cannot
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const EscapeCase EscapeCases[] = {
  // name              text                                       flatText        beyondCp437
  { "Quotes",          R"(say "hi" and 'bye')",                   false,          false },
  { "Backslashes",     R"(C:\PCB\MNU\ \\ \" \n)",                 false,          false },
  { "LineEnds",        "one\ntwo\r\nthree",                       true,           false },
  { "Tab",             "a\tb",                                    true,           false },
  { "ControlBytes",    "\x01" "A\x1B[0m\x7F\x1A",                 true,           false },
  { "Comma",           "one, two",                                true,           false },
  { "Cp437Glyphs",     "caf\xC3\xA9 \xE2\x96\x91\xE2\x94\x80\xC2\xBD", false,    false },
  { "TomlQuotes",      R"(''' """ ]] [[x]] # not a comment)",     false,          false },
  { "JsEnds",          "*/ </script> ${x} `t` // \\u0041",        false,          false },
  { "HjsonSyntax",     "} { : # // /* , ]",                       true,           false },
  { "BeyondCp437",     "\xE2\x82\xAC \xF0\x9F\x98\x80 \xE2\x80\xA8", false,       true  },
};
// clang-format on

struct EscapeBoard {
  Board board;
  bool textAction;  // the action is free text (WWIV's command)
  bool textData;    // the data is free text (not ENiGMA½'s object)
  bool textArt;     // the art's name is a text field
  bool commas;      // the format's fields hold commas and control bytes
  bool unicode;     // it holds what code page 437 does not
};

// clang-format off
constexpr EscapeBoard EscapeBoards[] = {
  // board             textAction  textData  textArt  commas  unicode
  { Board::Enigma,     false,      false,    true,    true,   true  },
  { Board::Wwiv,       true,       true,     false,   true,   false },
  { Board::Pcboard,    false,      true,     true,    false,  false },
  { Board::Icyboard,   false,      true,     true,    true,   true  },
  { Board::Synchronet, false,      true,     true,    true,   false },
};
// clang-format on

class BoardEscaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(BoardEscaping, EveryBoardReadsTheTextBackAsItWas) {
  const EscapeCase& c = GetParam();
  for (const EscapeBoard& board : EscapeBoards) {
    if ((c.flatText && !board.commas) || (c.beyondCp437 && !board.unicode)) continue;
    SCOPED_TRACE(BoardRowOf(board.board).name);
    ScratchDirectory scratch;
    DefinitionInput input{"main", c.text, board.textArt ? c.text : "main", {}};
    DefinitionItem item{"A", c.text, "", std::nullopt, 2, 3};
    if (board.textAction) item.action = c.text;
    if (board.textData) item.data = c.text;
    if (board.board == Board::Synchronet) item.action = "record(data)";
    input.items = {item, {"B", "plain", "", std::nullopt, 3, 3}};
    std::string field;
    EXPECT_EQ(DefinitionRefusal(board.board, item, field), "") << field;
    Fields read = ReadBack(board.board, input);
    read.ran.clear();
    read.shown.clear();
    EXPECT_EQ(read, Expected(board.board, input));
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, BoardEscaping, ::testing::ValuesIn(EscapeCases),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- what a format refuses --------------------------------------------------------------

struct RefusalCase {
  const char* name;
  Board board;
  DefinitionItem item;
  std::string field;  // "" when the item is taken
  std::string says;   // a part of the reason
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const RefusalCase RefusalCases[] = {
  // name                        board              key    label           action                  data                      field     says
  { "PcboardCommaInData",        Board::Pcboard,    {"F",  "Files",        "MENU",                 "A,B"},                   "data",   "comma" },
  { "PcboardLineEndInData",      Board::Pcboard,    {"F",  "Files",        "MENU",                 "A\nB"},                  "data",   "line end" },
  { "PcboardCarriageReturn",     Board::Pcboard,    {"F",  "Files",        "MENU",                 "A\rB"},                  "data",   "line end" },
  { "PcboardSubInData",          Board::Pcboard,    {"F",  "Files",        "MENU",                 "A\x1A"},                 "data",   "control byte" },
  { "PcboardTabInKey",           Board::Pcboard,    {"\t", "Tab",          "MENU",                 "X"},                     "key",    "control byte" },
  { "PcboardCommaInKey",         Board::Pcboard,    {",",  "Comma",        "MENU",                 "X"},                     "key",    "comma" },
  { "PcboardBlankInKey",         Board::Pcboard,    {"A B", "Two",         "MENU",                 "X"},                     "key",    "blank" },
  { "PcboardUnknownType",        Board::Pcboard,    {"F",  "Files",        "22",                   "X"},                     "action", "0 to 21" },
  { "PcboardWordForType",        Board::Pcboard,    {"F",  "Files",        "menu please",          "X"},                     "action", "'menu please'" },
  { "PcboardEuro",               Board::Pcboard,    {"F",  "Files",        "DOOR",                 "\xE2\x82\xAC"},          "data",   "code page 437" },
  { "PcboardLabelLeftOut",       Board::Pcboard,    {"F",  "a,b\nc",       "door",                 std::nullopt},            "",       "" },
  { "PcboardTypeByNumber",       Board::Pcboard,    {"F",  "Files",        "21",                   "C:\\X.PPE"},             "",       "" },
  { "WwivEuroInLabel",           Board::Wwiv,       {"M",  "\xE2\x82\xAC", "ReadMessages",         std::nullopt},            "label",  "code page 437" },
  { "WwivEmojiInData",           Board::Wwiv,       {"M",  "Mail",         "Menu",                 "\xF0\x9F\x98\x80"},      "data",   "code page 437" },
  { "WwivBadUtf8InAction",       Board::Wwiv,       {"M",  "Mail",         "\xC3",                 std::nullopt},            "action", "code page 437" },
  { "WwivLineEndTaken",          Board::Wwiv,       {"M",  "a\nb",         "Menu",                 "a,\"b\""},               "",       "" },
  { "SynchronetEuroInLabel",     Board::Synchronet, {"M",  "\xE2\x82\xAC", "bbs.hangup()",         std::nullopt},            "label",  "code page 437" },
  { "SynchronetEuroInAction",    Board::Synchronet, {"M",  "Mail",         "print(\"\xE2\x82\xAC\")", std::nullopt},         "action", "code page 437" },
  { "EnigmaNotAnAsset",          Board::Enigma,     {"M",  "Mail",         "messageArea",          std::nullopt},            "action", "@menu:NAME" },
  { "EnigmaUnknownAssetType",    Board::Enigma,     {"M",  "Mail",         "@art:MMENU",           std::nullopt},            "action", "'@art:MMENU'" },
  { "EnigmaBlankInAsset",        Board::Enigma,     {"M",  "Mail",         "@menu:main menu",      std::nullopt},            "action", "@menu:NAME" },
  { "EnigmaEmptyAsset",          Board::Enigma,     {"M",  "Mail",         "@menu:",               std::nullopt},            "action", "@menu:NAME" },
  { "EnigmaLocatedMethod",       Board::Enigma,     {"M",  "Mail",         "@method:mods/x.js:go", std::nullopt},            "",       "" },
  { "EnigmaDataNotObject",       Board::Enigma,     {"M",  "Mail",         "@menu:x",              "next"},                  "data",   "object" },
  { "EnigmaDataArray",           Board::Enigma,     {"M",  "Mail",         "@menu:x",              "[1]"},                   "data",   "object" },
  { "EnigmaDataUnclosed",        Board::Enigma,     {"M",  "Mail",         "@menu:x",              R"({"a": 1)"},            "data",   "object" },
  { "EnigmaDataTwoObjects",      Board::Enigma,     {"M",  "Mail",         "@menu:x",              "{} {}"},                 "data",   "object" },
  { "EnigmaDataBadEscape",       Board::Enigma,     {"M",  "Mail",         "@menu:x",              R"({"a": "\q"})"},        "data",   "object" },
  { "EnigmaDataRawLineEnd",      Board::Enigma,     {"M",  "Mail",         "@menu:x",              "{\"a\": \"x\ny\"}"},     "data",   "object" },
  { "EnigmaDataHjsonOnly",       Board::Enigma,     {"M",  "Mail",         "@menu:x",              "{ next: main }"},        "data",   "object" },
  { "EnigmaDataTooDeep",         Board::Enigma,     {"M",  "Mail",         "@menu:x",              "{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}"}, "data", "object" },
  { "EnigmaDataNumbers",         Board::Enigma,     {"M",  "Mail",         "@menu:x",              R"({"a": -0.5e+3, "b": [0, 12]})"}, "", "" },
  { "EnigmaDataBadNumber",       Board::Enigma,     {"M",  "Mail",         "@menu:x",              R"({"a": 01})"},          "data",   "object" },
  { "IcyboardUnknownType",       Board::Icyboard,   {"M",  "Mail",         "menu",                 "x"},                     "action", "'menu'" },
  { "IcyboardEuroTaken",         Board::Icyboard,   {"M",  "\xE2\x82\xAC", "RunPPE",               "\xF0\x9F\x98\x80"},      "",       "" },
};
// clang-format on

class BoardRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BoardRefusal, NamesTheFieldAndWhy) {
  const RefusalCase& c = GetParam();
  std::string field;
  const std::string why = DefinitionRefusal(c.board, c.item, field);
  EXPECT_EQ(field, c.field);
  if (c.says.empty()) {
    EXPECT_EQ(why, "");
  } else {
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
}

INSTANTIATE_TEST_SUITE_P(Items, BoardRefusal, ::testing::ValuesIn(RefusalCases),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- boards without a text definition ----------------------------------------------------

TEST(BoardWithoutDefinition, WritesNothingAndRefusesNothing) {
  const DefinitionInput input{"main", "Main", "main", {{"M", "Mail", "x,\n", "y,\n", 0, 0}}};
  for (const Board board : {Board::Mystic, Board::Renegade, Board::Wildcat}) {
    SCOPED_TRACE(BoardRowOf(board).name);
    EXPECT_EQ(BoardDefinitionText(board, input), std::nullopt);
    EXPECT_EQ(DefinitionFileName(board, "main"), "");
    std::string field;
    EXPECT_EQ(DefinitionRefusal(board, input.items[0], field), "");
    EXPECT_EQ(field, "");
  }
}

// ---- a definition made by the program from a menu description --------------------------------------

// `text` (UTF-8) as a TOML basic string.
std::string Toml(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\', quoted += c;
    else if (c == '\n') quoted += "\\n";
    else quoted += c;
  }
  return quoted + "\"";
}

std::string Utf8Of(char32_t c) {
  std::string bytes;
  if (c < 0x80) {
    bytes += static_cast<char>(c);
  } else if (c < 0x800) {
    bytes += static_cast<char>(0xC0 | (c >> 6)), bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    bytes += static_cast<char>(0xE0 | (c >> 12)), bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  }
  return bytes;
}

struct DescribedMenu {
  const char* name;
  Board board;
  std::string top;                  // the description's keys above its items (board, heading, look)
  std::vector<DefinitionItem> items;
  std::string heading;              // the heading the definition should hold (UTF-8)
  std::string artName;              // the screen as the definition should name it
  int columns;                      // the menu's width, the terminal's that draws it
  int labelColours = 0x7C;          // Icy Board's label colours: the panel's times 16 plus the label's
  std::vector<std::string> options = {};  // beside --menu main.toml
};

void PrintTo(const DescribedMenu& c, std::ostream* out) { *out << c.name; }

const std::vector<DefinitionItem> FiveItems = {
    {"M", "Message Areas", "Menu", "messages", 0, 0},
    {"F", "File \xE2\x95\x90 Areas", "Menu", "files", 0, 0},
    {"D", "Doors", "Door", "LORD", 0, 0},
    {"W", "Who is on", "WhoIsOnline", std::nullopt, 0, 0},
    {"G", "Goodbye", "Goodbye", std::nullopt, 0, 0}};

// clang-format off
const DescribedMenu DescribedMenus[] = {
  { "Wwiv",       Board::Wwiv,       "board = \"wwiv\"\nheading = \"Main Menu\"\n",
    {{"M", "Message Areas", "ReadMessages", std::nullopt, 0, 0}, {"X", "Files", "Menu", "xfer", 0, 0},
     {"G", "Good \"bye\"", "LogOff", "a \\ b", 0, 0}},
    "Main Menu", "main.ans", 80 },
  { "Enigma",     Board::Enigma,     "board = \"enigma\"\nheading = \"Caf\\u00E9\"\nframe = \"single\"\n",
    {{"m", "Messages", "@menu:messageArea", std::nullopt, 0, 0}, {"D", "Doors", "@menu:doorsMainMenu", R"({"next":"main","q":"a \"b\""})", 0, 0}},
    "Caf\xC3\xA9", "MAIN.ANS", 80 },
  { "Pcboard",    Board::Pcboard,    "board = \"pcboard\"\nheading = \"Main\"\n",
    {{"F", "Files", "MENU", "C:\\PCB\\MNU\\FILES.MNU", 0, 0}, {"L", "Lord", "DOOR", "LORD", 0, 0}, {"G", "Goodbye", "GBYE", std::nullopt, 0, 0}},
    "Main", "MAIN.ANS", 80 },
  { "Synchronet", Board::Synchronet, "board = \"synchronet\"\nwidth = 40\n",
    {{"M", "Messages", "bbs.scan_subs(SCAN_NEW)", "a \"q\" \\ b\nc", 0, 0}, {"FL", "Flag files", "bbs.exec_xtrn(\"LORD\")", std::nullopt, 0, 0}},
    "", "MAIN", 40 },
  { "Icyboard",   Board::Icyboard,   "board = \"icyboard\"\nheading = \"Main Menu\"\n",
    FiveItems, "Main Menu", "MAIN.ANS", 80 },
  { "IcyboardStyled132", Board::Icyboard, "board = \"icyboard\"\nheading = \"Main Menu\"\nframe = \"single\"\ncolours = \"readable\"\nwidth = 132\n",
    FiveItems, "Main Menu", "MAIN.ANS", 132, 0x70 },
  { "Icyboard40", Board::Icyboard,   "board = \"icyboard\"\nwidth = 40\nframe = \"ascii\"\ncolours = \"night\"\n",
    FiveItems, "", "MAIN.ANS", 40, 0x1F },
  { "IcyboardNoKeys", Board::Icyboard, "board = \"icyboard\"\nkeys = false\n",
    FiveItems, "", "MAIN.ANS", 80 },
  // The command line's heading and colours over the description's.
  { "IcyboardLineOver", Board::Icyboard, "board = \"icyboard\"\nheading = \"Old\"\ncolours = \"night\"\n",
    FiveItems, "New Menu", "MAIN.ANS", 80, 0x70, {"--heading", "New Menu", "--colours", "readable"} },
  { "WwivLineOver", Board::Wwiv,     "board = \"wwiv\"\nheading = \"Old\"\n",
    {{"M", "Mail", "ReadMessages", std::nullopt, 0, 0}}, "New Menu", "main.ans", 80, 0x7C, {"--heading", "New Menu"} },
};
// clang-format on

class DescribedDefinition : public ::testing::TestWithParam<DescribedMenu> {};

// --menu writes the board's definition beside the screen: read back by the
// board's parser it holds the description's keys, labels, actions and data,
// names the screen as the board looks it up, and each lightbar position is
// the cell where the screen, drawn by a terminal of the menu's width, shows
// that label.
TEST_P(DescribedDefinition, HoldsTheDescriptionAndTheScreensPlaces) {
  const DescribedMenu& c = GetParam();
  ScratchDirectory scratch;
  std::string description = "name = \"main\"\n" + c.top;
  for (const DefinitionItem& item : c.items) {
    description += "\n[[item]]\nkey = " + Toml(item.key) + "\nlabel = " + Toml(item.label) + "\naction = " + Toml(item.action) + "\n";
    if (item.data) description += "data = " + Toml(*item.data) + "\n";
  }
  WriteFile("main.toml", description);
  std::vector<std::string> arguments = {"--menu", "main.toml", "--utf8", "main.utf8"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  const ToolRun made = RunTool(arguments, scratch.path());
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string file = DefinitionFileName(c.board, "main");
  const Fields read = ReadDefinitionFile(c.board, file);

  DefinitionInput input{"main", c.heading, c.artName, c.items, c.labelColours};
  // The places come from the definition, checked against the screen below.
  for (std::size_t k = 0; k < input.items.size() && k < read.items.size(); ++k)
    if (c.board == Board::Icyboard) {
      input.items[k].row = std::stoi(read.items[k].at("row"));
      input.items[k].column = std::stoi(read.items[k].at("column"));
    }
  Fields expected = Expected(c.board, input);
  Fields got = read;
  got.ran.clear(), got.shown.clear();
  EXPECT_EQ(got, expected) << description;
  if (c.board != Board::Icyboard) return;

  pty::PtyOptions options;
  options.argv = {"/bin/cat", (scratch.path() / "MAIN.UTF8").string()};
  options.columns = c.columns;
  options.rows = 30;
  pty::PtyProgram terminal(options);
  ASSERT_TRUE(terminal.waitExit());
  for (const DefinitionItem& item : input.items) {
    std::string cells;
    for (int column = item.column; column < item.column + LabelWidth; ++column)
      cells += Utf8Of(terminal.cell(item.row + 1, column + 1).character);
    EXPECT_EQ(cells.substr(0, cells.find_last_not_of(' ') + 1), SlotLabel(item.label))
        << item.key << " at " << item.row << "," << item.column << "\n" << terminal.screenDump();
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, DescribedDefinition, ::testing::ValuesIn(DescribedMenus),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace lf::test
