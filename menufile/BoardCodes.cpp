// The codes each board reads in the text it shows, as its own documentation
// gives them, and the line that tells the sysop of one.
#include "menufile/BoardCodes.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "console/AnsiArt.h"
#include "console/Cp437.h"
#include "console/FileNameCase.h"
#include "console/ScreenRenderer.h"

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

// One row a board, in the order of Board, so that the boards 0 to
// BoardCount - 1 are every board.
constexpr bool RowsInBoardOrder() {
  if (std::size(BoardRows) != BoardCount) return false;
  for (std::size_t row = 0; row < BoardCount; ++row)
    if (static_cast<std::size_t>(BoardRows[row].board) != row) return false;
  return true;
}
static_assert(RowsInBoardOrder(), "BoardRows holds each board once, in the order of Board, BoardCount of them");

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

// The letters of Synchronet's Ctrl-A foreground codes, in ANSI's colour
// order: black, red, green, yellow (brown), blue, magenta, cyan, white.
constexpr std::string_view SynchronetColourLetters = "KRGYBMCW";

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
  if (SynchronetColourLetters.find(c) != std::string_view::npos) return Foreground;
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

// ---- the colour a code sets, as the ANSI sequence that sets it ---------------------
// Each gives the SGR sequence for a colour code, or "" for a code that sets no
// colour.  Colours are numbered as the boards number them, the PC's order:
// 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey,
// 8-15 the bright ones; SGR numbers them in ANSI's order (AnsiColour).

std::string Sgr(std::string_view parameters) { return "\x1B[" + std::string(parameters) + "m"; }
std::string SgrForeground(int colour) { return std::to_string(30 + AnsiColour(colour & 7)); }
std::string SgrBackground(int colour) { return std::to_string(40 + AnsiColour(colour & 7)); }

// |00-|15 the foreground, bright from 08 on; |16-|23 the background;
// `most` the last number the board takes, |24-|31 the background with blink
// where it is 31.
template <int most>
std::string PipeAnsi(std::string_view code) {
  if (!IsDigit(code[1]) || !IsDigit(code[2])) return "";
  const int number = TwoDigits(code, 1);
  if (number > most) return "";
  if (number <= 15) return Sgr(std::string(number >= 8 ? "1;" : "22;") + SgrForeground(number));
  if (number <= 23) return Sgr("25;" + SgrBackground(number - 16));
  return Sgr("5;" + SgrBackground(number - 24));
}

// The whole attribute: background and foreground, 0-15 each, a background
// of 8-15 blinking.
std::string AttributeAnsi(int background, int foreground) {
  return Sgr(std::string("0;") + (foreground >= 8 ? "1;" : "") + (background >= 8 ? "5;" : "") +
             SgrForeground(foreground) + ";" + SgrBackground(background));
}

int HexValue(char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// @X and background, foreground; @X00 saves the colour and @XFF brings the
// saved one back, which are no colours of their own.
std::string PcboardAnsi(std::string_view code) {
  const int attribute = 16 * HexValue(code[2]) + HexValue(code[3]);
  if (attribute == 0x00 || attribute == 0xFF) return "";
  return AttributeAnsi(attribute >> 4, attribute & 15);
}

std::string WildcatAnsi(std::string_view code) { return AttributeAnsi(HexValue(code[1]), HexValue(code[2])); }

// ☺ and a letter or digit, upper or lower case alike: K R G Y B M C W the
// foreground, 0-7 the background in ANSI's order, H high intensity (kept
// until N), I blinking, N the normal colours.
std::string SynchronetAnsi(std::string_view code) {
  const char c = Capitals(code.substr(1, 1))[0];
  if (const std::size_t colour = SynchronetColourLetters.find(c); colour != std::string_view::npos)
    return Sgr(std::to_string(30 + colour));
  if (c >= '0' && c <= '7') return Sgr(std::to_string(40 + (c - '0')));
  if (c == 'H') return Sgr("1");
  if (c == 'I') return Sgr("5");
  if (c == 'N') return Sgr("0");
  return "";
}

std::string NoColour(std::string_view) { return ""; }

// ---- the table --------------------------------------------------------------------

struct CodeRule {
  Board board;
  std::size_t (*length)(std::string_view at);
  Action (*action)(std::string_view code);
  std::string (*ansi)(std::string_view code);  // the colour it sets, or ""
  bool colourCodesOnly;                         // read only where the labels carry colour codes
};

// Tried in this order at each byte of a label; the first that matches takes
// its bytes, and the next code is looked for behind them.
// clang-format off
constexpr CodeRule CodeRules[] = {
  // board             the code, where it starts                             what it does          its colour                only with codes   example
  { Board::Synchronet, LeadThenByte<CtrlA>,                                  SynchronetAttribute,  SynchronetAnsi,           false },  // ☺ and a byte
  { Board::Synchronet, AtRunAt<IsSynchronetFirst, IsSynchronetInside>,       SynchronetAtCode,     NoColour,                 false },  // @CODE@
  { Board::Mystic,     LeadThenTwo<'|', IsLetterOrDigit, IsLetterOrDigit>,   MysticCode,           PipeAnsi<23>,             false },  // |07 |CL |UH
  { Board::Renegade,   LeadThenTwo<'|', IsDigit, IsDigit>,                   PipeColour,           PipeAnsi<31>,             false },  // |07
  { Board::Renegade,   LeadThenTwo<'%', IsLetter, IsRenegadeSecond>,         RenegadeMci,          NoColour,                 false },  // %CL %un %F#
  { Board::Wwiv,       LeadThenByte<CtrlC>,                                  UserColour,           NoColour,                 false },  // ♥ and a byte
  { Board::Wwiv,       LeadThenByte<CtrlP>,                                  UserColour,           NoColour,                 false },  // ► and a byte
  { Board::Wwiv,       TwoThenOne<'|', '#', IsDigit>,                        UserColour,           NoColour,                 false },  // |#5
  { Board::Wwiv,       TwoThenOne<'|', '@', IsWwivMacroName>,                SessionMacro,         NoColour,                 false },  // |@N
  { Board::Wwiv,       LeadThenTwo<'|', IsDigit, IsDigit>,                   PipeColour,           PipeAnsi<23>,             false },  // |07
  { Board::Wwiv,       TwoThenOne<CtrlO, CtrlO, IsWwivMacroName>,            SessionMacro,         NoColour,                 false },  // ☼☼N
  { Board::Pcboard,    AtXHexHex,                                            HexColour,            PcboardAnsi,              false },  // @X0F
  { Board::Pcboard,    AtRunAt<IsCapital, IsMacroCharacter>,                 AtMacro,              NoColour,                 false },  // @CLS@ @USER@
  { Board::Icyboard,   AtXHexHex,                                            HexColour,            PcboardAnsi,              false },  // PCBoard's codes
  { Board::Icyboard,   AtRunAt<IsCapital, IsMacroCharacter>,                 AtMacro,              NoColour,                 false },
  { Board::Wildcat,    AtHexHexAt,                                           HexColour,            WildcatAnsi,              false },  // @0F@
  { Board::Wildcat,    AtRunAt<IsCapital, IsMacroCharacter>,                 AtMacro,              NoColour,                 false },  // @CLS@ @USER@
  { Board::Enigma,     PercentCapitalsDigits,                                EnigmaMci,            NoColour,                 false },  // %UN %VM1
  { Board::Enigma,     LeadThenTwo<'|', IsDigit, IsDigit>,                   PipeColour,           PipeAnsi<31>,             true  },  // |07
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

const BoardRow& BoardRowOf(Board board) { return BoardRows[static_cast<std::size_t>(board)]; }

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

namespace {

// The first rule of `board` that reads a code at the start of `at`, and the
// code's length; colour codes only the boards read where the labels carry
// them count when `colourCodes`.
const CodeRule* RuleAt(Board board, std::string_view at, bool colourCodes, std::size_t& length) {
  for (const CodeRule& rule : CodeRules)
    if (rule.board == board && (colourCodes || !rule.colourCodesOnly) && (length = rule.length(at)) != 0)
      return &rule;
  length = 0;
  return nullptr;
}

}  // namespace

// The label is read with one blank behind it, the blank that stands after
// every label in both files, so a code that takes "the byte after it" is seen
// at the label's last byte too.
std::vector<BoardCode> BoardCodesIn(Board board, std::string_view label, bool colourCodes) {
  const std::string text = std::string(label) + ' ';
  std::vector<BoardCode> codes;
  for (std::size_t at = 0; at < label.size();) {
    std::size_t length = 0;
    const CodeRule* rule = RuleAt(board, std::string_view(text).substr(at), colourCodes, length);
    if (rule == nullptr) {
      ++at;
      continue;
    }
    const std::string code = text.substr(at, length);
    const Action action = rule->action(code);
    codes.push_back({at, code, action.does, action.putsText, colourCodes ? rule->ansi(code) : std::string()});
    at += length;
  }
  return codes;
}

CodePiece CodeAt(Board board, std::string_view at) {
  std::size_t length = 0;
  const CodeRule* rule = RuleAt(board, at, true, length);
  if (rule == nullptr) return {};
  return {length, !rule->ansi(at.substr(0, length)).empty()};
}

// Escape sequences are passed over whole, so that nothing inside one is read
// as a code; from the end of text on (a SAUCE record) every byte stays.
std::string BoardColoursAsAnsi(Board board, std::string_view text) {
  std::string ansi;
  ansi.reserve(text.size() * 2);
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == EndOfFileByte) {
      ansi += text.substr(at);
      break;
    }
    if (text[at] == '\x1B') {
      const std::size_t length = std::max<std::size_t>(1, EscapeSequenceLength(text, at));
      ansi += text.substr(at, length);
      at += length;
      continue;
    }
    std::size_t length = 0;
    const CodeRule* rule = RuleAt(board, text.substr(at), true, length);
    if (rule == nullptr) {
      ansi += text[at++];
      continue;
    }
    const std::string_view code = text.substr(at, length);
    const std::string colour = rule->ansi(code);
    ansi += colour.empty() ? std::string(code) : colour;
    at += length;
  }
  return ansi;
}

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

std::string TwoDigitText(int number) { return {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)}; }

// The pipe codes: the foreground when it changes, then the background, 8-15
// as |24-|31 where the board has them.
std::string PipeChange(const std::optional<PenColours>& from, PenColours to, bool blinkBackgrounds) {
  std::string code;
  if (!from || from->foreground != to.foreground) code += "|" + TwoDigitText(to.foreground);
  const int background = blinkBackgrounds ? to.background : to.background & 7;
  if (!from || from->background != to.background) code += "|" + TwoDigitText(16 + background);
  return code;
}

// Ctrl-A codes change one part of the colour at a time; only N takes high
// intensity and blinking away, and it sets light grey on black.
std::string SynchronetChange(std::optional<PenColours> from, PenColours to) {
  std::string code;
  if (!from || (from->foreground >= 8 && to.foreground < 8) || (from->background >= 8 && to.background < 8)) {
    code += "\x01N";
    from = PenColours{7, 0};
  }
  if (to.foreground >= 8 && from->foreground < 8) code += "\x01H";
  if ((to.foreground & 7) != (from->foreground & 7))
    code += std::string("\x01") + SynchronetColourLetters[static_cast<std::size_t>(AnsiColour(to.foreground & 7))];
  if ((to.background & 7) != (from->background & 7))
    code += std::string("\x01") + static_cast<char>('0' + AnsiColour(to.background & 7));
  if (to.background >= 8 && from->background < 8) code += "\x01I";
  return code;
}

// @X00 and @XFF are no colours on PCBoard (nor on Icy Board, which saves
// and restores the colour with them): a cell that would need one is
// drawn as light grey on its background, and holds a blank (AttributeCode).
std::string HexChange(const std::optional<PenColours>& from, PenColours to, bool wildcat) {
  if (from && *from == to) return "";
  const std::string digits = {HexDigits[to.background], HexDigits[to.foreground]};
  return wildcat ? "@" + digits + "@" : "@X" + digits;
}

}  // namespace

PenColours DrawnColours(Board board, PenColours colours, bool& blankOnly) {
  const int attribute = 16 * colours.background + colours.foreground;
  blankOnly = (board == Board::Pcboard || board == Board::Icyboard) && (attribute == 0x00 || attribute == 0xFF);
  if (blankOnly) colours.foreground = 7;
  return colours;
}

std::string BoardColourChange(Board board, const std::optional<PenColours>& from, PenColours to) {
  switch (board) {
    case Board::Synchronet: return SynchronetChange(from, to);
    case Board::Pcboard:
    case Board::Icyboard: return HexChange(from, to, false);
    case Board::Wildcat: return HexChange(from, to, true);
    case Board::Mystic:
    case Board::Wwiv: return PipeChange(from, to, false);
    case Board::Renegade:
    case Board::Enigma: return PipeChange(from, to, true);
  }
  return "";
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
