// The codes each board reads in the text it shows, as its own documentation
// gives them, and the line that tells the sysop of one.
#include "menufile/BoardCodes.h"

#include <cstdint>

#include "console/Cp437.h"
#include "console/FileNameCase.h"

namespace lf {

namespace {

// clang-format off
constexpr BoardRow BoardRows[] = {
  // board               name          title         lowerCaseNames  printsSauce
  { Board::Synchronet,   "synchronet", "Synchronet", false,          false },
  { Board::Mystic,       "mystic",     "Mystic",     true,           false },
  { Board::Renegade,     "renegade",   "Renegade",   false,          false },
  { Board::Wwiv,         "wwiv",       "WWIV",       true,           true  },
  { Board::Pcboard,      "pcboard",    "PCBoard",    false,          false },
  { Board::Wildcat,      "wildcat",    "Wildcat!",   false,          false },
  { Board::Enigma,       "enigma",     "ENiGMA½",    false,          false },
  { Board::Icyboard,     "icyboard",   "Icy Board",  false,          false },
};
// clang-format on

// ---- what a code looks like --------------------------------------------------
// Each takes the text from where a code may start and gives the code's
// length there, or 0.

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(char c) { return IsCapital(c) || (c >= 'a' && c <= 'z'); }
bool IsHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsLetterOrDigit(char c) { return IsLetter(c) || IsDigit(c); }

constexpr char CtrlA = '\x01';  // ☺
constexpr char CtrlC = '\x03';  // ♥
constexpr char CtrlO = '\x0F';  // ☼
constexpr char CtrlP = '\x10';  // ►

// The characters WWIV's session macros are named by, after |@ and after ☼☼.
constexpr std::string_view WwivMacroNames = "~/%#$*-!&@:;AaBbCcDdEeFfGgIiJjKkLlMmNnOoPpRrSsTtUVXYyZ";

// `lead` and the byte after it.
template <char lead>
std::size_t LeadThenByte(std::string_view at) {
  return at.size() >= 2 && at[0] == lead ? 2 : 0;
}

// `lead`, then two characters that `first` and `second` accept.
template <char lead, bool (*first)(char), bool (*second)(char)>
std::size_t LeadThenTwo(std::string_view at) {
  return at.size() >= 3 && at[0] == lead && first(at[1]) && second(at[2]) ? 3 : 0;
}

// Two bytes, then a character that `next` accepts.
template <char a, char b, bool (*next)(char)>
std::size_t TwoThenOne(std::string_view at) {
  return at.size() >= 3 && at[0] == a && at[1] == b && next(at[2]) ? 3 : 0;
}

bool IsWwivMacroName(char c) { return c != '\0' && WwivMacroNames.find(c) != std::string_view::npos; }
bool IsRenegadeSecond(char c) { return IsLetterOrDigit(c) || c == '#'; }

// @, a run of `inside` characters whose first `first` accepts, @.
template <bool (*first)(char), bool (*inside)(char)>
std::size_t AtRunAt(std::string_view at) {
  if (at.size() < 3 || at[0] != '@' || !first(at[1])) return 0;
  std::size_t end = 1;
  while (end < at.size() && inside(at[end])) ++end;
  return end < at.size() && at[end] == '@' ? end + 1 : 0;
}

// Synchronet's @-codes: anything but a blank or an @, never a leading digit.
bool IsSynchronetInside(char c) { return c != ' ' && c != '@'; }
bool IsSynchronetFirst(char c) { return IsSynchronetInside(c) && !IsDigit(c); }
// PCBoard's and Wildcat!'s macros: a capital letter, then capitals and digits.
bool IsMacroCharacter(char c) { return IsCapital(c) || IsDigit(c); }

// @, two hexadecimal digits, @.
std::size_t AtHexHexAt(std::string_view at) {
  return at.size() >= 4 && at[0] == '@' && IsHex(at[1]) && IsHex(at[2]) && at[3] == '@' ? 4 : 0;
}

// @X and two hexadecimal digits.
std::size_t AtXHexHex(std::string_view at) {
  return at.size() >= 4 && at[0] == '@' && at[1] == 'X' && IsHex(at[2]) && IsHex(at[3]) ? 4 : 0;
}

// %, two capital letters, and the digits after them.
std::size_t PercentCapitalsDigits(std::string_view at) {
  if (at.size() < 3 || at[0] != '%' || !IsCapital(at[1]) || !IsCapital(at[2])) return 0;
  std::size_t end = 3;
  while (end < at.size() && IsDigit(at[end])) ++end;
  return end;
}

// ---- what the board does with it ------------------------------------------------

struct Action {
  std::string_view does;
  bool putsText;
};

constexpr Action Colour = {"sets the colours", false};
constexpr Action Foreground = {"sets the foreground colour", false};
constexpr Action Background = {"sets the background colour", false};
constexpr Action ClearScreen = {"clears the caller's screen", false};
constexpr Action Pause = {"stops for a key", false};
constexpr Action Macro = {"puts what it names in its place", true};

int TwoDigits(std::string_view code, std::size_t at) { return 10 * (code[at] - '0') + (code[at + 1] - '0'); }

// | and two digits: 00-15 the foreground, 16-23 the background.
Action PipeColour(std::string_view code) {
  const int number = TwoDigits(code, 1);
  return number <= 15 ? Foreground : number <= 23 ? Background : Colour;
}

struct NamedAction {
  std::string_view name;
  Action action;
};

Action Lookup(std::string_view name, std::initializer_list<NamedAction> actions, Action otherwise) {
  for (const NamedAction& entry : actions)
    if (entry.name == name) return entry.action;
  return otherwise;
}

// ☺ and the character after it, upper or lower case alike.
Action SynchronetAttribute(std::string_view code) {
  const char c = Capitals(code.substr(1, 1))[0];
  if (std::string_view("KRGYBMCW").find(c) != std::string_view::npos) return Foreground;
  if (c >= '0' && c <= '7') return Background;
  // clang-format off
  return Lookup(std::string_view(&c, 1), {
    // character  what Synchronet does
    { "H",        {"turns on high intensity",                     false} },
    { "I",        {"turns on blinking",                           false} },
    { "N",        {"resets the colours",                          false} },
    { "P",        Pause                                                  },
    { "L",        ClearScreen                                            },
    { ">",        {"clears the rest of the caller's line",        false} },
    { "<",        {"moves the cursor back a column",              false} },
    { "[",        {"moves the cursor to column 1",                false} },
    { "]",        {"moves the cursor down a line",                false} },
    { ",",        {"waits before it shows the rest",              false} },
    { ";",        {"waits before it shows the rest",              false} },
    { ".",        {"waits before it shows the rest",              false} },
    { "D",        {"puts the date in its place",                  true } },
    { "T",        {"puts the time in its place",                  true } },
    { "Z",        {"ends the file there and shows nothing after", false} },
  }, {"takes it for an attribute code", false});
  // clang-format on
}

Action SynchronetAtCode(std::string_view code) {
  return Lookup(code, {{"@CLS@", ClearScreen}, {"@PAUSE@", Pause}}, Macro);
}

Action MysticCode(std::string_view code) {
  if (IsDigit(code[1]) && IsDigit(code[2])) return PipeColour(code);
  return Lookup(code, {{"|CL", ClearScreen}, {"|PA", Pause}}, Macro);
}

Action RenegadeMci(std::string_view code) {
  return Lookup(Capitals(code), {{"%CL", ClearScreen}, {"%PA", Pause}}, Macro);
}

Action UserColour(std::string_view) { return {"sets one of the caller's own colours", false}; }
Action SessionMacro(std::string_view) { return {"puts session information in its place", true}; }
Action HexColour(std::string_view) { return Colour; }

Action AtMacro(std::string_view code) {
  // clang-format off
  return Lookup(code, {
    // code       what the board does
    { "@CLS@",    ClearScreen                            },
    { "@PAUSE@",  Pause                                  },
    { "@MORE@",   {"asks the caller whether to go on", false} },
    { "@BEEP@",   {"rings the caller's bell",          false} },
  }, Macro);
  // clang-format on
}

Action EnigmaMci(std::string_view) { return {"puts what it names, or a view, in its place", true}; }

// ---- the table --------------------------------------------------------------------

struct CodeRule {
  Board board;
  std::size_t (*length)(std::string_view at);
  Action (*action)(std::string_view code);
};

// Tried in this order at each byte of a label; the first that matches takes
// its bytes, and the next code is looked for behind them.
// clang-format off
constexpr CodeRule CodeRules[] = {
  // board             the code, where it starts                             what it does                example
  { Board::Synchronet, LeadThenByte<CtrlA>,                                  SynchronetAttribute  },  // ☺ and a byte
  { Board::Synchronet, AtRunAt<IsSynchronetFirst, IsSynchronetInside>,       SynchronetAtCode     },  // @CODE@
  { Board::Mystic,     LeadThenTwo<'|', IsLetterOrDigit, IsLetterOrDigit>,   MysticCode           },  // |07 |CL |UH
  { Board::Renegade,   LeadThenTwo<'|', IsDigit, IsDigit>,                   PipeColour           },  // |07
  { Board::Renegade,   LeadThenTwo<'%', IsLetter, IsRenegadeSecond>,         RenegadeMci          },  // %CL %un %F#
  { Board::Wwiv,       LeadThenByte<CtrlC>,                                  UserColour           },  // ♥ and a byte
  { Board::Wwiv,       LeadThenByte<CtrlP>,                                  UserColour           },  // ► and a byte
  { Board::Wwiv,       TwoThenOne<'|', '#', IsDigit>,                        UserColour           },  // |#5
  { Board::Wwiv,       TwoThenOne<'|', '@', IsWwivMacroName>,                SessionMacro         },  // |@N
  { Board::Wwiv,       LeadThenTwo<'|', IsDigit, IsDigit>,                   PipeColour           },  // |07
  { Board::Wwiv,       TwoThenOne<CtrlO, CtrlO, IsWwivMacroName>,            SessionMacro         },  // ☼☼N
  { Board::Pcboard,    AtXHexHex,                                            HexColour            },  // @X0F
  { Board::Pcboard,    AtRunAt<IsCapital, IsMacroCharacter>,                 AtMacro              },  // @CLS@ @USER@
  { Board::Icyboard,   AtXHexHex,                                            HexColour            },  // PCBoard's codes
  { Board::Icyboard,   AtRunAt<IsCapital, IsMacroCharacter>,                 AtMacro              },
  { Board::Wildcat,    AtHexHexAt,                                           HexColour            },  // @0F@
  { Board::Wildcat,    AtRunAt<IsCapital, IsMacroCharacter>,                 AtMacro              },  // @CLS@ @USER@
  { Board::Enigma,     PercentCapitalsDigits,                                EnigmaMci            },  // %UN %VM1
};
// clang-format on

// The code's glyphs, and where it holds control bytes, the bytes named:
// "'☺L' (byte 1 and L)".
std::string QuotedCode(std::string_view code, bool utf8) {
  std::string glyphs, named;
  bool control = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(code[i]);
    const std::string glyph = utf8 ? std::string(Cp437Glyph(byte)) : std::string(1, Cp437StandIn(byte));
    glyphs += glyph;
    control = control || byte < 0x20;
    if (i > 0) named += i + 1 == code.size() ? " and " : ", ";
    named += byte < 0x20 ? "byte " + std::to_string(byte) : glyph;
  }
  return "'" + glyphs + "'" + (control ? " (" + named + ")" : "");
}

}  // namespace

const BoardRow& BoardRowOf(Board board) {
  for (const BoardRow& row : BoardRows)
    if (row.board == board) return row;
  return BoardRows[0];
}

std::optional<Board> BoardNamed(std::string_view name) {
  for (const BoardRow& row : BoardRows)
    if (row.name == name) return row.board;
  return std::nullopt;
}

std::string BoardNames() {
  std::string names;
  for (const BoardRow& row : BoardRows) names += (names.empty() ? "" : ", ") + std::string(row.name);
  return names;
}

// The label is read with one blank behind it, the blank that stands after
// every label in both files, so a code that takes "the byte after it" is seen
// at the label's last byte too.
std::vector<BoardCode> BoardCodesIn(Board board, std::string_view label) {
  const std::string text = std::string(label) + ' ';
  std::vector<BoardCode> codes;
  for (std::size_t at = 0; at < label.size();) {
    std::size_t length = 0;
    const CodeRule* rule = nullptr;
    for (const CodeRule& candidate : CodeRules)
      if (candidate.board == board && (length = candidate.length(std::string_view(text).substr(at))) != 0) {
        rule = &candidate;
        break;
      }
    if (rule == nullptr) {
      ++at;
      continue;
    }
    const std::string code = text.substr(at, length);
    const Action action = rule->action(code);
    codes.push_back({at, code, action.does, action.putsText});
    at += length;
  }
  return codes;
}

namespace {

// The board's title in ASCII where the terminal is not UTF-8: "ENiGMA½" as
// "ENiGMA 1/2".
std::string TitleText(Board board, bool utf8) {
  std::string title(BoardRowOf(board).title);
  if (const std::size_t half = title.find("½"); !utf8 && half != std::string::npos)
    title.replace(half, std::string_view("½").size(), " 1/2");
  return title;
}

}  // namespace

std::string BoardCodeWarning(std::string_view where, Board board, const BoardCode& code, bool utf8) {
  const std::size_t columns = code.code.size();
  return std::string(where) + ": " + TitleText(board, utf8) + " reads " + QuotedCode(code.code, utf8) +
         " and " + std::string(code.does) + "; the frame will be " + std::to_string(columns) +
         (columns == 1 ? " column" : " columns") + " short on the board" +
         (code.putsText ? ", less the width of that text" : "");
}

}  // namespace lf
