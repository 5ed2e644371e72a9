// The glyphs of the control bytes typed on a UTF-8 terminal: each is the key
// of its byte, so that every byte a PC keypad can give reaches a label, except
// the three whose bytes would edit the line instead.
#include <gtest/gtest.h>

#include <string>

#include "console/Cp437.h"
#include "console/KeyDecoder.h"

namespace lf {
namespace {

const SteadyTime Now{std::chrono::hours(1)};

// The keys `bytes` give, read at once and settled.
std::string KeysOf(const std::string& bytes) {
  KeyDecoder decoder(true);
  decoder.feed(bytes, Now);
  decoder.expire(Now + SequenceTimeout);
  std::string keys;
  while (decoder.hasKey()) keys += decoder.takeKey() + "|";
  return keys;
}

TEST(ControlGlyphKey, EachGlyphIsItsByteBetweenTwoLetters) {
  for (int byte = 1; byte < 0x20; ++byte) {
    const bool editing = byte == 0x08 || byte == 0x0D || byte == 0x1B;
    const std::string expected = editing ? "a|b|" : "a|" + std::string(1, static_cast<char>(byte)) + "|b|";
    EXPECT_EQ(KeysOf("a" + std::string(Cp437Glyph(static_cast<std::uint8_t>(byte))) + "b"), expected)
        << "glyph of byte " << byte;
  }
}

TEST(ControlGlyphKey, HeartIsByteThreeAndNotCtrlC) {
  KeyDecoder decoder(true);
  decoder.feed("\xe2\x99\xa5", Now);  // U+2665
  EXPECT_EQ(decoder.takeKey(), "\x03");
  EXPECT_FALSE(decoder.interrupted());
  decoder.feed("\x03", Now);
  EXPECT_FALSE(decoder.hasKey());
  EXPECT_TRUE(decoder.interrupted());
}

TEST(ControlGlyphKey, HouseIsByte127AndNotBackspace) {
  EXPECT_EQ(KeysOf("\xe2\x8c\x82"), "\x7f|");  // U+2302
  EXPECT_EQ(KeysOf("\x7f"), "\b|");
}

}  // namespace
}  // namespace lf
