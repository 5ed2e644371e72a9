// The key decoder of the terminal backend under arbitrary bytes arriving in
// arbitrary pieces at arbitrary times.
//
// Input: one byte of flags (bit 0: the terminal speaks UTF-8), then pieces of
// [gap][length][bytes...]: `gap` milliseconds (0-255) pass before the piece is
// read; bit 7 of `length` says the backend looks at the clock (expire) after
// it, as it does after every read; the low 7 bits are the piece's length.
//
// Promises checked:
// - every key is one byte, or two bytes of NUL and a scan code other than 0;
// - no piece of input yields more keys than it has bytes;
// - nothing stays stuck: `expire` at or after the deadline settles it, and
//   once the input has ended and SequenceTimeout has passed the decoder holds
//   nothing unfinished and no key;
// - fed no more than `room` bytes at a time, the type-ahead never holds more
//   than TypeAheadBytes of keys;
// - a control string (OSC, DCS, APC, PM, SOS) whose body is a piece, and a
//   mouse report whose values are its bytes, yield no key, and the key typed
//   after them comes out as itself;
// - a key split across reads comes out as if it had been read whole, as long
//   as the pieces follow each other faster than EscapeTimeout.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/KeyDecoder.h"

namespace {

using namespace std::chrono;

struct Piece {
  milliseconds gap;
  bool expire;
  std::string bytes;
};

std::vector<Piece> Pieces(const std::uint8_t* data, std::size_t size) {
  std::vector<Piece> pieces;
  std::size_t at = 0;
  while (at + 2 <= size) {
    Piece piece{milliseconds(data[at]), (data[at + 1] & 0x80) != 0, {}};
    std::size_t length = data[at + 1] & 0x7F;
    at += 2;
    if (length > size - at) length = size - at;
    piece.bytes.assign(reinterpret_cast<const char*>(data + at), length);
    at += length;
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

[[noreturn]] void Broken(const char* promise) {
  std::fprintf(stderr, "key decoder: %s\n", promise);
  std::abort();
}

void CheckKey(const std::string& key) {
  if (key.size() == 1) return;
  if (key.size() == 2 && key[0] == '\0' && key[1] != '\0') return;
  Broken("a key that is neither one byte nor NUL and a scan code");
}

// Takes every waiting key, checking each; appends them to `keys`.
std::size_t TakeAll(lf::KeyDecoder& decoder, std::vector<std::string>& keys) {
  std::size_t taken = 0;
  while (decoder.hasKey()) {
    std::string key = decoder.takeKey();
    CheckKey(key);
    keys.push_back(std::move(key));
    ++taken;
  }
  if (!decoder.takeKey().empty()) Broken("takeKey gave a key after hasKey said none");
  return taken;
}

// The input ended: once the longest timeout has passed, nothing is left.
void CheckSettled(lf::KeyDecoder& decoder, lf::SteadyTime lastRead, std::vector<std::string>& keys) {
  const lf::SteadyTime later = lastRead + lf::SequenceTimeout;
  decoder.expire(later);
  TakeAll(decoder, keys);
  if (decoder.deadline()) Broken("something unfinished after the input ended and the timeouts passed");
  if (decoder.hasKey()) Broken("a key left after all were taken");
}

// A decoder whose type-ahead is full of letters but for the room of a few
// hundred bytes of input; made once, copied for each input.
const lf::KeyDecoder& NearlyFull(bool utf8) {
  static const lf::KeyDecoder full[2] = {[] {
                                           lf::KeyDecoder d(false);
                                           while (d.room() > 300) d.feed(std::string(d.room() - 300, 'a'), {});
                                           return d;
                                         }(),
                                         [] {
                                           lf::KeyDecoder d(true);
                                           while (d.room() > 300) d.feed(std::string(d.room() - 300, 'a'), {});
                                           return d;
                                         }()};
  return full[utf8 ? 1 : 0];
}

// A piece as the body of a control string: the bytes that end or cancel one
// (BEL, ESC, CAN, SUB) and Ctrl-C, which interrupts inside one too, left out.
std::string StringBody(const std::string& bytes) {
  std::string body;
  for (char c : bytes)
    if (c != '\x07' && c != '\x1b' && c != '\x18' && c != '\x1a' && c != '\x03') body.push_back(c);
  return body;
}

// What the terminal sends of itself, built around a piece: each must yield no
// key, so that the "q" behind it is the only one.
void CheckReportsYieldNoKey(bool utf8, const std::string& bytes, lf::SteadyTime now) {
  const std::string body = StringBody(bytes);
  std::string reports[] = {
      "\x1b]" + body + "\x07", "\x1b]" + body + "\x1b\\", "\x1bP" + body + "\x1b\\",
      "\x1b_" + body + "\x1b\\", "\x1b^" + body + "\x1b\\", "\x1bX" + body + "\x1b\\",
      "\x1b[M" + std::string(bytes.size() >= 3 ? bytes.substr(0, 3) : "   "),
  };
  // A mouse value that is a UTF-8 lead byte takes the byte after it too.
  const bool mouseWhole = !utf8 || bytes.size() < 3 || [&] {
    for (unsigned char c : bytes.substr(0, 3))
      if (c >= 0xC2 && c <= 0xDF) return false;
    return true;
  }();
  for (const std::string& report : reports) {
    if (report.rfind("\x1b[M", 0) == 0 && !mouseWhole) continue;
    lf::KeyDecoder decoder(utf8);
    decoder.feed(report + "q", now);
    if (decoder.interrupted()) Broken("a report interrupted");
    if (decoder.takeKey() != "q" || decoder.hasKey()) Broken("a control string or mouse report yielded a key");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const std::vector<Piece> pieces = Pieces(data + 1, size - 1);
  const lf::SteadyTime start{hours(1)};

  // As the terminal delivers it: gaps of any length.
  {
    lf::KeyDecoder decoder(utf8);
    std::vector<std::string> keys;
    lf::SteadyTime now = start;
    for (const Piece& piece : pieces) {
      now += piece.gap;
      decoder.feed(piece.bytes, now);
      if (piece.expire) {
        decoder.expire(now);
        if (auto due = decoder.deadline(); due && *due <= now) Broken("expire left a deadline that has passed");
      }
      // A key that was waiting before this piece may come out with it (an Esc
      // the piece completes), so the bound is on the running totals.
      TakeAll(decoder, keys);
    }
    std::size_t bytes = 0;
    for (const Piece& piece : pieces) bytes += piece.bytes.size();
    CheckSettled(decoder, now, keys);
    if (keys.size() > bytes) Broken("more keys than bytes");
  }

  // Fed only what it has room for, the type-ahead keeps its bound: a
  // type-ahead nearly full of plain letters is given the input over and over.
  {
    lf::KeyDecoder decoder = NearlyFull(utf8);
    lf::SteadyTime now = start;
    std::string flood;
    for (const Piece& piece : pieces) flood += piece.bytes;
    for (int round = 0; round < 64 && !flood.empty() && decoder.room() > 0; ++round) {
      decoder.feed(std::string_view(flood).substr(0, decoder.room()), now);
      if (decoder.waitingBytes() > lf::TypeAheadBytes) Broken("the type-ahead passed its bound");
    }
    decoder.expire(now + lf::SequenceTimeout);
    if (decoder.waitingBytes() > lf::TypeAheadBytes) Broken("the type-ahead passed its bound");
    for (const Piece& piece : pieces) CheckReportsYieldNoKey(utf8, piece.bytes, now);
  }

  // Split keys: the same bytes in the same pieces, each piece hard on the heels
  // of the one before, against all of them read at once.
  {
    lf::KeyDecoder split(utf8), whole(utf8);
    std::vector<std::string> splitKeys, wholeKeys;
    std::string all;
    lf::SteadyTime now = start;
    for (const Piece& piece : pieces) {
      if (piece.bytes.empty()) continue;  // time passes between bytes only
      now += milliseconds(piece.gap.count() % lf::EscapeTimeout.count());
      split.feed(piece.bytes, now);
      if (piece.expire) split.expire(now);
      TakeAll(split, splitKeys);
      all += piece.bytes;
    }
    CheckSettled(split, now, splitKeys);
    whole.feed(all, start);
    CheckSettled(whole, start, wholeKeys);
    if (splitKeys != wholeKeys) Broken("a key split across reads decoded differently from the same bytes read whole");
    if (split.interrupted() != whole.interrupted()) Broken("Ctrl-C seen in one reading and not the other");
  }
  return 0;
}
