// The key decoder: a small state machine over the bytes of ECMA-48 control
// sequences and UTF-8, and the table of PC scan codes.
#include "console/KeyDecoder.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "console/Cp437.h"
#include "console/Utf8.h"

namespace lf {
namespace {

constexpr std::uint8_t Esc = 0x1B;

// The keys without a character code.  A key reaches us as ESC [ <final>,
// ESC O <final>, ESC [ <number> ~, or one of these with a modifier parameter
// (ESC [ 1 ; 5 A is Ctrl-Up).  A modifier the PC has no code for falls back to
// the plain key, as Shift-Up does on a PC.
struct ExtendedKey {
  char final;  // final byte of the ESC [ x and ESC O x forms, 0 if none
  int number;  // n of the ESC [ n ~ form, 0 if none
  int plain, shift, ctrl, alt;  // PC scan codes, 0 where the PC has none
};

// clang-format off
constexpr ExtendedKey ExtendedKeys[] = {
  //               final number  plain shift  ctrl   alt
  /* Up        */ { 'A',   0,     72,    0,   141,   152 },
  /* Down      */ { 'B',   0,     80,    0,   145,   160 },
  /* Right     */ { 'C',   0,     77,    0,   116,   157 },
  /* Left      */ { 'D',   0,     75,    0,   115,   155 },
  /* Keypad 5  */ { 'E',   0,     76,    0,   143,     0 },
  /* End       */ { 'F',   4,     79,    0,   117,   159 },
  /* Home      */ { 'H',   1,     71,    0,   119,   151 },
  /* Shift-Tab */ { 'Z',   0,     15,    0,     0,     0 },
  /* Ins       */ {  0,    2,     82,    0,   146,   162 },
  /* Del       */ {  0,    3,     83,    0,   147,   163 },
  /* PgUp      */ {  0,    5,     73,    0,   132,   153 },
  /* PgDn      */ {  0,    6,     81,    0,   118,   161 },
  /* Home rxvt */ {  0,    7,     71,    0,   119,   151 },
  /* End rxvt  */ {  0,    8,     79,    0,   117,   159 },
  /* F1        */ { 'P',  11,     59,   84,    94,   104 },
  /* F2        */ { 'Q',  12,     60,   85,    95,   105 },
  /* F3        */ { 'R',  13,     61,   86,    96,   106 },
  /* F4        */ { 'S',  14,     62,   87,    97,   107 },
  /* F5        */ {  0,   15,     63,   88,    98,   108 },
  /* F6        */ {  0,   17,     64,   89,    99,   109 },
  /* F7        */ {  0,   18,     65,   90,   100,   110 },
  /* F8        */ {  0,   19,     66,   91,   101,   111 },
  /* F9        */ {  0,   20,     67,   92,   102,   112 },
  /* F10       */ {  0,   21,     68,   93,   103,   113 },
  /* F11       */ {  0,   23,    133,  135,   137,   139 },
  /* F12       */ {  0,   24,    134,  136,   138,   140 },
};
// clang-format on

// The Linux console sends F1-F5 as ESC [ [ A to ESC [ [ E.
constexpr int LinuxFunctionKeys[] = {59, 60, 61, 62, 63};

// clang-format off
// What the terminal itself sends that is no key: control strings (a title or
// colour report, a status string), dropped whole up to their end, and mouse
// reports, dropped with the values that follow them.  Each string begins with
// ESC and one of these bytes, or with the C1 control 0x40 above that byte
// (0x9D for ESC ], U+009D in UTF-8), and ends with BEL or ST (ESC \ or 0x9C).
constexpr std::uint8_t StringIntroducers[] = {
  ']',  // OSC, ended by BEL or ST (ESC \)
  'P',  // DCS, ended by ST
  '_',  // APC
  '^',  // PM
  'X',  // SOS
};
struct MouseReport {
  std::uint8_t final;  // of ESC [ <final>, without parameters
  int values;          // bytes (or UTF-8 characters) that follow it
};
constexpr MouseReport MouseReports[] = {
  // final  values
  {  'M',    3 },      // X10 and normal tracking: button, column, row
  {  't',    2 },      // highlight tracking, end inside the text: column, row
  {  'T',    6 },      // highlight tracking, end outside: start, end, mouse
};
// clang-format on
constexpr std::uint8_t Bel = 0x07, Can = 0x18, Sub = 0x1A, CtrlC = 0x03;
// The C1 controls that begin or end a terminal string or begin a control
// sequence, 0x90 DCS to 0x9F APC: each stands for ESC and the byte 0x40 below
// it (0x9B CSI for ESC [), as ECMA-48 has it.
constexpr std::uint8_t FirstStringControl = 0x90, LastStringControl = 0x9F;
constexpr std::uint8_t StringTerminator = 0x9C, C1Offset = 0x40;
constexpr std::uint8_t C1Utf8Lead = 0xC2;  // the first byte of U+0080-U+00BF

constexpr int BracketedPasteStart = 200;
constexpr int BracketedPasteEnd = 201;
constexpr std::size_t MaxParameterBytes = 16;

// The scan code of `key` under the xterm modifier parameter (1 + Shift 1 +
// Alt 2 + Ctrl 4 + Meta 8).  Alt wins over Ctrl, Ctrl over Shift, as on a PC.
int ScanCode(const ExtendedKey& key, int modifier) {
  int bits = modifier - 1;
  int code = 0;
  if (bits & (2 | 8)) code = key.alt;
  else if (bits & 4) code = key.ctrl;
  else if (bits & 1) code = key.shift;
  return code != 0 ? code : key.plain;
}

// The parameters of a sequence, "1;5" as {1, 5}; an empty one is 0.  Empty
// when the text is not a plain list of decimal numbers.
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> values{0};
  for (char c : text) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9' && values.back() < 10000) {
      values.back() = values.back() * 10 + (c - '0');
    } else {
      return {};
    }
  }
  return values;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, SteadyTime now) {
  for (char c : bytes) decodeByte(static_cast<std::uint8_t>(c), now);
}

void KeyDecoder::expire(SteadyTime now) {
  auto due = deadline();
  if (!due || now < *due) return;
  if (mode_ == Mode::Escape) push(static_cast<char>(Esc));
  // A string introducer left alone was a key with Alt (Alt-] sends ESC ]).
  if (mode_ == Mode::String && stringBytes_.empty() && !eightBitString_)
    push(static_cast<char>(Esc)), push(static_cast<char>(introducer_));
  stringBytes_.clear();
  mode_ = Mode::Ground;
}

std::optional<SteadyTime> KeyDecoder::deadline() const {
  switch (mode_) {
    case Mode::Ground: return std::nullopt;
    case Mode::Escape: return lastByte_ + EscapeTimeout;
    default: return lastByte_ + SequenceTimeout;
  }
}

std::string KeyDecoder::takeKey() {
  if (keys_.empty()) return "";
  const std::size_t length = keys_.front() == '\0' && keys_.size() >= 2 ? 2 : 1;
  std::string key(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(length));
  keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(length));
  keysBeforeInterrupt_ -= std::min(keysBeforeInterrupt_, length);
  return key;
}

std::size_t KeyDecoder::room() const {
  constexpr std::size_t PendingEscape = 2;  // ESC, and the introducer of a string
  const std::size_t pending = PendingEscape + 2 * stringBytes_.size();
  if (keys_.size() + pending >= TypeAheadBytes) return 0;
  return (TypeAheadBytes - pending - keys_.size()) / 2;
}

void KeyDecoder::pushScanCode(int scanCode) {
  push('\0');
  push(static_cast<char>(scanCode));
}

// One byte in whatever state the decoder is in.  A byte that cannot go on
// with the sequence being read ends it: the part read is dropped whole and the
// byte is decoded afresh, so a broken sequence never leaks stray characters.
void KeyDecoder::decodeByte(std::uint8_t byte, SteadyTime now) {
  bool followsCarriageReturn = afterCarriageReturn_ && now - carriageReturn_ <= EscapeTimeout;
  afterCarriageReturn_ = false;
  switch (mode_) {
    case Mode::Ground:
      if (byte == '\n' && followsCarriageReturn) return;  // CR LF is one Enter
      ground(byte, now);
      return;

    case Mode::Escape:
      introducer(byte, true, now);
      return;

    case Mode::Csi:
    case Mode::Ss3:
      lastByte_ = now;
      sequenceByte(byte, now);
      return;

    case Mode::LinuxFunction:
      mode_ = Mode::Ground;
      if (byte >= 'A' && byte <= 'E') pushScanCode(LinuxFunctionKeys[byte - 'A']);
      else if (byte < 0x20 || byte > 0x7E) ground(byte, now);
      return;

    case Mode::String:
    case Mode::StringEscape:
      stringByte(byte, now);
      return;

    case Mode::Mouse:
      lastByte_ = now;
      reportByte(byte);
      return;

    case Mode::Utf8:
      lastByte_ = now;
      if (!IsUtf8Continuation(byte)) {
        mode_ = Mode::Ground;
        ground(byte, now);
        return;
      }
      codepoint_ = Utf8Continued(codepoint_, byte);
      if (--continuations_ > 0) return;
      mode_ = Mode::Ground;
      if (!IsUtf8Character(lead_, codepoint_)) return;
      if (codepoint_ >= FirstStringControl && codepoint_ <= LastStringControl)
        return introducer(static_cast<std::uint8_t>(codepoint_ - C1Offset), false, now);
      // A glyph is the key of its byte, as Alt and the byte's number on a PC
      // keypad gives it, control bytes included (a typed heart is byte 3, not
      // Ctrl-C).  Only the glyphs of Backspace, Enter and Esc are dropped: as
      // those bytes they would edit the line instead of adding to it.
      if (int cp437 = Cp437ByteFor(codepoint_); cp437 > 0 && cp437 != 0x08 && cp437 != '\r' && cp437 != Esc)
        push(static_cast<char>(cp437));
      return;
  }
}

void KeyDecoder::ground(std::uint8_t byte, SteadyTime now) {
  switch (byte) {
    case Esc:
      mode_ = Mode::Escape;
      lastByte_ = now;
      return;
    case 0x03:
      if (!interrupted_) keysBeforeInterrupt_ = keys_.size(), interruptedAt_ = now;
      interrupted_ = true;
      return;
    case 0x00:  // Ctrl-@, which a PC gives as NUL and scan code 3
      pushScanCode(3);
      return;
    case 0x08:
    case 0x7F:
      push('\b');
      return;
    case '\r':
      afterCarriageReturn_ = true;
      carriageReturn_ = now;
      push('\r');
      return;
    case '\n':
      push('\r');
      return;
    default:
      break;
  }
  if (c1Controls_ && byte >= FirstStringControl && byte <= LastStringControl)
    return introducer(static_cast<std::uint8_t>(byte - C1Offset), false, now);
  if (byte < 0x80 || !utf8_) {
    push(static_cast<char>(byte));
    return;
  }
  if (const Utf8Lead lead = Utf8LeadOf(byte); lead.length > 1) {
    continuations_ = static_cast<int>(lead.length) - 1;
    lead_ = lead;
    codepoint_ = byte & lead.bits;
    mode_ = Mode::Utf8;
    lastByte_ = now;
    return;
  }
  // Not a lead byte: dropped.
}

// The byte after ESC (`sevenBit`), or the byte a C1 control stands for: the
// start of a control sequence or of a terminal string.  After ESC any other
// byte makes ESC the Esc key and counts on its own; any other C1 control is no
// key and is dropped.
void KeyDecoder::introducer(std::uint8_t byte, bool sevenBit, SteadyTime now) {
  lastByte_ = now;
  parameters_.clear();
  intermediates_ = overlong_ = false;
  if (byte == '[') {
    mode_ = Mode::Csi;
  } else if (byte == 'O' && sevenBit) {
    mode_ = Mode::Ss3;
  } else if (std::find(std::begin(StringIntroducers), std::end(StringIntroducers), byte) !=
             std::end(StringIntroducers)) {
    mode_ = Mode::String;
    introducer_ = byte;
    eightBitString_ = !sevenBit;
    stringBytes_.clear();
  } else if (sevenBit) {
    push(static_cast<char>(Esc));
    mode_ = Mode::Ground;
    ground(byte, now);
  } else {
    mode_ = Mode::Ground;
  }
}

// A byte of an ESC [ or ESC O sequence.  Parameter bytes are kept, up to
// MaxParameterBytes (more make the sequence no key); a final byte ends the
// sequence; intermediate bytes, and ESC [ [ of the Linux console's F1-F5,
// belong to ESC [ alone.  Any other byte abandons the sequence and counts on
// its own.
void KeyDecoder::sequenceByte(std::uint8_t byte, SteadyTime now) {
  const bool csi = mode_ == Mode::Csi;
  if (csi && byte == '[' && parameters_.empty() && !intermediates_) {
    mode_ = Mode::LinuxFunction;
  } else if (byte >= 0x30 && byte <= 0x3F) {
    if (parameters_.size() < MaxParameterBytes) parameters_.push_back(static_cast<char>(byte));
    else overlong_ = true;
  } else if (csi && byte >= 0x20 && byte <= 0x2F) {
    intermediates_ = true;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    mode_ = Mode::Ground;
    if (csi) finishCsi(byte);
    else finishSs3(byte);
  } else {
    mode_ = Mode::Ground;
    ground(byte, now);
  }
}

// A control string's byte.  BEL or ST ends it, CAN or SUB cancels it; an ESC
// that does not begin ST ends it and begins a sequence of its own, and a
// Ctrl-C ends it and counts, so that no string can hide an interruption.  A
// line end, or a string grown to LongestString bytes, shows that it was typed.
void KeyDecoder::stringByte(std::uint8_t byte, SteadyTime now) {
  lastByte_ = now;
  if (mode_ == Mode::StringEscape) {
    mode_ = Mode::Escape;
    if (byte != '\\') decodeByte(byte, now);
    else mode_ = Mode::Ground;
    return;
  }
  // ST as a C1 control: the byte itself, or U+009C in UTF-8.
  const bool terminator =
      byte == StringTerminator &&
      (c1Controls_ || (utf8_ && !stringBytes_.empty() && static_cast<std::uint8_t>(stringBytes_.back()) == C1Utf8Lead));
  if (byte == Bel || byte == Can || byte == Sub || terminator) {
    mode_ = Mode::Ground;
    stringBytes_.clear();
  } else if (byte == Esc) {
    mode_ = Mode::StringEscape;
    stringBytes_.clear();
  } else if (byte == CtrlC) {
    mode_ = Mode::Ground;
    stringBytes_.clear();
    ground(byte, now);
  } else if (byte == '\r' || byte == '\n' || stringBytes_.size() + 1 >= LongestString) {
    typedString(byte, now);
  } else {
    stringBytes_.push_back(static_cast<char>(byte));
  }
}

// The string being read was typed, and `byte` showed it: its ESC is the Esc
// key (a C1 control that began it is no key), and the bytes after it are
// decoded afresh, as keys.  None of them is an ESC, so the strings they begin
// again are 8-bit ones, each shorter than the one before.
void KeyDecoder::typedString(std::uint8_t byte, SteadyTime now) {
  const std::string typed = std::move(stringBytes_);
  stringBytes_.clear();
  mode_ = Mode::Ground;
  if (!eightBitString_) {
    push(static_cast<char>(Esc));
    ground(introducer_, now);
  }
  for (char c : typed) decodeByte(static_cast<std::uint8_t>(c), now);
  decodeByte(byte, now);
}

// A mouse report's value: one byte, or in a UTF-8 terminal (mode 1005) a
// two-byte character for a large column or row.
void KeyDecoder::reportByte(std::uint8_t byte) {
  if (reportContinues_) {
    reportContinues_ = false;
    if (IsUtf8Continuation(byte)) {
      if (reportValues_ == 0) mode_ = Mode::Ground;
      return;
    }
    if (reportValues_ == 0) {  // not a continuation after all: a byte of its own
      mode_ = Mode::Ground;
      ground(byte, lastByte_);
      return;
    }
  }
  --reportValues_;
  reportContinues_ = utf8_ && Utf8LeadOf(byte).length == 2;
  if (reportValues_ == 0 && !reportContinues_) mode_ = Mode::Ground;
}

void KeyDecoder::finishCsi(std::uint8_t final) {
  if (intermediates_ || overlong_) return;
  if (parameters_.empty()) {
    for (const MouseReport& report : MouseReports) {
      if (report.final != final) continue;
      mode_ = Mode::Mouse;
      reportValues_ = report.values;
      reportContinues_ = false;
      return;
    }
  }
  std::vector<int> values = Parameters(parameters_);
  if (values.empty() || values.size() > 2) return;
  int modifier = values.size() == 2 ? values[1] : 1;
  if (modifier < 1 || modifier > 16) return;
  if (final == '~') {
    if (values[0] == BracketedPasteStart || values[0] == BracketedPasteEnd) return;
    for (const ExtendedKey& key : ExtendedKeys)
      if (key.number == values[0]) return pushScanCode(ScanCode(key, modifier));
    return;
  }
  // ESC [ A and ESC [ 1 ; 5 A; a leading number other than 1 is no key (a
  // cursor position report ESC [ 24 ; 80 R is not F3).
  if (values[0] > 1) return;
  for (const ExtendedKey& key : ExtendedKeys)
    if (key.final == static_cast<char>(final)) return pushScanCode(ScanCode(key, modifier));
}

void KeyDecoder::finishSs3(std::uint8_t final) {
  if (overlong_) return;
  // Some terminals put the modifier straight after the O: ESC O 5 P.
  std::vector<int> values = Parameters(parameters_);
  if (values.size() != 1) return;
  int modifier = parameters_.empty() ? 1 : values[0];
  if (modifier < 1 || modifier > 16) return;
  for (const ExtendedKey& key : ExtendedKeys)
    if (key.final == static_cast<char>(final) && key.final != 'Z') return pushScanCode(ScanCode(key, modifier));
}

}  // namespace lf
