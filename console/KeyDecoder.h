// Terminal bytes to key texts.  A terminal sends a key as one byte, as a UTF-8
// character or as an escape sequence (xterm, VT220, the Linux console, PuTTY);
// the program wants what a PC keyboard gives: one byte for a key with a
// character code, NUL and the PC scan code for a key without one.  Pure: no
// I/O, no clock of its own; the caller says when the bytes came.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/Platform.h"
#include "console/Utf8.h"

namespace lf {

// How long a lone ESC waits for the rest of a sequence before it is the Esc
// key.  Terminals send a whole sequence in one write, so the gap between its
// bytes is far below this; a person cannot type Esc and [ that fast.
constexpr std::chrono::milliseconds EscapeTimeout{30};
// How long a started sequence (ESC [ ..., ESC O ..., a UTF-8 lead byte) waits
// for its next byte before the part received is dropped.
constexpr std::chrono::milliseconds SequenceTimeout{100};
// The bound of the type-ahead, in bytes of key text: a paste of all thirty
// labels at their longest and both names fits many times over.  A key takes
// one byte, or two for NUL and a scan code.
constexpr std::size_t TypeAheadBytes = 64 * 1024;

// The most bytes a terminal string (OSC, DCS, APC, PM, SOS) may hold before
// its end.  A terminal's own strings end well within it (a colour report takes
// some 30 bytes) and never hold a line end; one that meets CR, LF or its
// LongestString-th byte first was typed: its ESC is the Esc key and the bytes
// after it are keys.
constexpr std::size_t LongestString = 256;

struct KeyDecoder {
  // `utf8`: bytes 0x80-0xFF arrive as UTF-8 and turn into their code page 437
  // byte; otherwise each such byte is a key of its own, but for 0x90-0x9F when
  // `c1Controls` says that the terminal's character set has the C1 controls
  // there (ISO 8859).  In UTF-8, U+0090-U+009F are always those controls.
  explicit KeyDecoder(bool utf8 = true, bool c1Controls = false) : utf8_(utf8), c1Controls_(!utf8 && c1Controls) {}

  // Decodes `bytes`, read from the terminal at `now`.  Complete keys join the
  // queue; a key split across calls is completed by the next call.
  void feed(std::string_view bytes, SteadyTime now);
  // To be called when no more bytes are waiting: a lone ESC older than
  // EscapeTimeout becomes the Esc key, a sequence left unfinished for
  // SequenceTimeout is dropped.
  void expire(SteadyTime now);
  // When `expire` will have something to do, if anything is unfinished.
  std::optional<SteadyTime> deadline() const;

  bool hasKey() const { return !keys_.empty(); }
  // The oldest decoded key, or "" when none is waiting.
  std::string takeKey();
  // How many more input bytes `feed` may be given without the type-ahead
  // passing TypeAheadBytes (one byte of input makes at most two of keys, and
  // the bytes read but not yet decided may still make keys: a lone ESC one,
  // a string that may turn out typed its ESC, its introducer and two for each
  // byte of it); 0 while it is full.
  std::size_t room() const;
  // The bytes of key text waiting in the type-ahead.
  std::size_t waitingBytes() const { return keys_.size(); }
  // Whether Ctrl-C (byte 3) has arrived.  It is not a key: it ends the run,
  // once the keys typed before it are taken.
  bool interrupted() const { return interrupted_; }
  // The bytes of key text typed before the first Ctrl-C and not yet taken.
  std::size_t keysBeforeInterrupt() const { return keysBeforeInterrupt_; }
  // When the Ctrl-C arrived.
  SteadyTime interruptedAt() const { return interruptedAt_; }

 private:
  enum class Mode { Ground, Escape, Csi, LinuxFunction, Ss3, Utf8, String, StringEscape, Mouse };
  void decodeByte(std::uint8_t byte, SteadyTime now);
  void ground(std::uint8_t byte, SteadyTime now);
  void introducer(std::uint8_t byte, bool sevenBit, SteadyTime now);
  void sequenceByte(std::uint8_t byte, SteadyTime now);
  void finishCsi(std::uint8_t final);
  void finishSs3(std::uint8_t final);
  void stringByte(std::uint8_t byte, SteadyTime now);
  void typedString(std::uint8_t byte, SteadyTime now);
  void reportByte(std::uint8_t byte);
  void push(char key) { keys_.push_back(key); }
  void pushScanCode(int scanCode);

  bool utf8_;
  bool c1Controls_;  // without UTF-8, bytes 0x90-0x9F are C1 controls
  Mode mode_ = Mode::Ground;
  std::string parameters_;     // parameter bytes of the sequence being read
  bool intermediates_ = false; // the sequence has intermediate bytes (none of ours has)
  bool overlong_ = false;      // more parameter bytes than any key sends
  char32_t codepoint_ = 0;     // UTF-8 character being assembled
  int continuations_ = 0;      // continuation bytes still to come
  Utf8Lead lead_{};            // the row of its lead byte
  SteadyTime lastByte_{};      // when the unfinished part last grew
  SteadyTime carriageReturn_{};  // when the last CR came: an LF right after it is dropped
  bool afterCarriageReturn_ = false;
  std::uint8_t introducer_ = 0;  // the byte after ESC that began the string being dropped
  bool eightBitString_ = false;  // it began with a C1 control, not with ESC
  std::string stringBytes_;      // its bytes so far, for when it turns out typed
  int reportValues_ = 0;         // values of a mouse report still to be dropped
  bool reportContinues_ = false; // the value being dropped has a UTF-8 continuation to come
  bool interrupted_ = false;
  std::size_t keysBeforeInterrupt_ = 0;
  SteadyTime interruptedAt_{};
  // The decoded keys, one byte each or NUL and a scan code, oldest first:
  // kept as bytes, not as a text per key, so that a flood costs what it holds.
  std::deque<char> keys_;
};

}  // namespace lf
