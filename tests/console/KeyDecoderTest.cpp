// The key decoder: terminal bytes, as they arrive in reads at given moments,
// to the key texts the program sees.
#include "console/KeyDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lf {
namespace {

using namespace std::chrono_literals;

// NUL and a PC scan code.
std::string Scan(int code) { return std::string{'\0', static_cast<char>(code)}; }

struct Read {
  int atMs;           // when the bytes were read
  std::string bytes;  // "" for a look that found nothing
};

struct DecoderCase {
  const char* name;
  std::vector<Read> reads;
  int expireAtMs;  // a last look for timed-out input, -1 for none
  std::vector<std::string> keys;
};

void PrintTo(const DecoderCase& c, std::ostream* out) { *out << c.name; }

// Feeds each read, then, as the terminal does once nothing more is waiting,
// lets timed-out input expire at the moment of that read.
std::vector<std::string> Decode(KeyDecoder& decoder, const std::vector<Read>& reads, int expireAtMs) {
  const SteadyTime start{};
  std::vector<std::string> keys;
  auto collect = [&] {
    while (decoder.hasKey()) keys.push_back(decoder.takeKey());
  };
  for (const Read& read : reads) {
    decoder.feed(read.bytes, start + std::chrono::milliseconds(read.atMs));
    decoder.expire(start + std::chrono::milliseconds(read.atMs));
    collect();
  }
  if (expireAtMs >= 0) decoder.expire(start + std::chrono::milliseconds(expireAtMs));
  collect();
  return keys;
}

// Each character of `text` as a key of its own.
std::vector<std::string> Chars(std::string_view text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

std::string Printable(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) {
    text += '[';
    for (unsigned char c : key) text += (c >= 0x20 && c < 0x7F) ? std::string(1, static_cast<char>(c)) : "\\" + std::to_string(c);
    text += ']';
  }
  return text;
}

// clang-format off
const DecoderCase Utf8Cases[] = {
  // ordinary bytes and the keys a terminal sends in more than one form
  {"letters",              {{0, "ab1"}},                      -1, {"a", "b", "1"}},
  {"DEL is Backspace",     {{0, "\x7f"}},                     -1, {"\b"}},
  {"BS is Backspace",      {{0, "\x08"}},                     -1, {"\b"}},
  {"CR is Enter",          {{0, "\r"}},                       -1, {"\r"}},
  {"LF is Enter",          {{0, "\n"}},                       -1, {"\r"}},
  {"CR LF counts once",    {{0, "\r\n"}},                     -1, {"\r"}},
  {"CR LF across reads",   {{0, "\r"}, {1, "\n"}},            -1, {"\r"}},
  {"CR, later LF",         {{0, "\r"}, {500, "\n"}},          -1, {"\r", "\r"}},
  {"two CRs",              {{0, "\r\r\n"}},                   -1, {"\r", "\r"}},
  {"tab stays a tab",      {{0, "\t"}},                       -1, {"\t"}},
  {"Ctrl-@ as on a PC",    {{0, std::string(1, '\0')}},       -1, {Scan(3)}},
  // xterm, VT220, Linux console and PuTTY forms
  {"Up",                   {{0, "\x1b[A"}},                   -1, {Scan(72)}},
  {"Down in SS3 form",     {{0, "\x1bOB"}},                   -1, {Scan(80)}},
  {"Left, Right",          {{0, "\x1b[D\x1b[C"}},             -1, {Scan(75), Scan(77)}},
  {"Home, End xterm",      {{0, "\x1b[H\x1b[F"}},             -1, {Scan(71), Scan(79)}},
  {"Home, End VT220",      {{0, "\x1b[1~\x1b[4~"}},           -1, {Scan(71), Scan(79)}},
  {"Ins, Del",             {{0, "\x1b[2~\x1b[3~"}},           -1, {Scan(82), Scan(83)}},
  {"PgUp, PgDn",           {{0, "\x1b[5~\x1b[6~"}},           -1, {Scan(73), Scan(81)}},
  {"F1 xterm",             {{0, "\x1bOP"}},                   -1, {Scan(59)}},
  {"F1 PuTTY",             {{0, "\x1b[11~"}},                 -1, {Scan(59)}},
  {"F1 Linux console",     {{0, "\x1b[[A"}},                  -1, {Scan(59)}},
  {"F5 Linux console",     {{0, "\x1b[[E"}},                  -1, {Scan(63)}},
  {"F5, F6, F10",          {{0, "\x1b[15~\x1b[17~\x1b[21~"}}, -1, {Scan(63), Scan(64), Scan(68)}},
  {"F11, F12",             {{0, "\x1b[23~\x1b[24~"}},         -1, {Scan(133), Scan(134)}},
  {"Shift-Tab",            {{0, "\x1b[Z"}},                   -1, {Scan(15)}},
  // modifiers: 2 Shift, 3 Alt, 5 Ctrl
  {"Ctrl-Up",              {{0, "\x1b[1;5A"}},                -1, {Scan(141)}},
  {"Ctrl-Down",            {{0, "\x1b[1;5B"}},                -1, {Scan(145)}},
  {"Ctrl-Left, -Right",    {{0, "\x1b[1;5D\x1b[1;5C"}},       -1, {Scan(115), Scan(116)}},
  {"Ctrl-Home, -End",      {{0, "\x1b[1;5H\x1b[1;5F"}},       -1, {Scan(119), Scan(117)}},
  {"Ctrl-PgUp, -PgDn",     {{0, "\x1b[5;5~\x1b[6;5~"}},       -1, {Scan(132), Scan(118)}},
  {"Alt-arrows",           {{0, "\x1b[1;3A\x1b[1;3B\x1b[1;3D\x1b[1;3C"}}, -1, {Scan(152), Scan(160), Scan(155), Scan(157)}},
  {"Shift-F1, Shift-F10",  {{0, "\x1b[1;2P\x1b[21;2~"}},      -1, {Scan(84), Scan(93)}},
  {"Ctrl-F1, Ctrl-F5",     {{0, "\x1b[1;5P\x1b[15;5~"}},      -1, {Scan(94), Scan(98)}},
  {"Alt-F4, Alt-F10",      {{0, "\x1b[1;3S\x1b[21;3~"}},      -1, {Scan(107), Scan(113)}},
  {"modified F11, F12",    {{0, "\x1b[23;2~\x1b[24;5~\x1b[23;3~"}}, -1, {Scan(135), Scan(138), Scan(139)}},
  {"Ctrl-Alt: Alt wins",   {{0, "\x1b[1;7A"}},                -1, {Scan(152)}},
  {"Shift-Up: plain Up",   {{0, "\x1b[1;2A"}},                -1, {Scan(72)}},
  {"modifier inside SS3",  {{0, "\x1bO5P"}},                  -1, {Scan(94)}},
  // a key split across reads
  {"split CSI",            {{0, "\x1b"}, {2, "[1"}, {4, ";5C"}}, -1, {Scan(116)}},
  {"split SS3",            {{0, "\x1bO"}, {3, "Q"}},          -1, {Scan(60)}},
  {"split tilde",          {{0, "\x1b[2"}, {1, "4~a"}},       -1, {Scan(134), "a"}},
  // Esc
  {"lone Esc waits",       {{0, "\x1b"}},                     29, {}},
  {"lone Esc after 30 ms", {{0, "\x1b"}},                     30, {"\x1b"}},
  {"Esc then a letter",    {{0, "\x1bx"}},                    -1, {"\x1b", "x"}},
  {"Esc then Enter",       {{0, "\x1b\r"}},                   -1, {"\x1b", "\r"}},
  {"Esc Esc",              {{0, "\x1b\x1b"}},                 40, {"\x1b", "\x1b"}},
  {"Esc then a key",       {{0, "\x1b\x1b[A"}},               -1, {"\x1b", Scan(72)}},
  {"type-ahead kept",      {{0, "1\x1b[B2\r"}},               -1, {"1", Scan(80), "2", "\r"}},
  // UTF-8 to code page 437
  {"e acute",              {{0, "\xc3\xa9"}},                 -1, {"\x82"}},
  {"double line",          {{0, "\xe2\x95\x90"}},             -1, {"\xcd"}},
  {"full block, a",        {{0, "\xe2\x96\x88" "a"}},         -1, {"\xdb", "a"}},
  {"split UTF-8",          {{0, "\xe2"}, {1, "\x95"}, {2, "\x90"}}, -1, {"\xcd"}},
  {"no such glyph",        {{0, "\xe2\x82\xac" "b"}},         -1, {"b"}},
  {"control glyph dropped",{{0, "\xe2\x99\xaa" "c"}},         -1, {"c"}},
  {"emoji dropped",        {{0, "\xf0\x9f\x98\x80" "d"}},     -1, {"d"}},
  {"stray continuation",   {{0, "\x80" "e"}},                 -1, {"e"}},
  {"overlong form",        {{0, "\xc0\xa9" "f"}},             -1, {"f"}},
  {"broken lead byte",     {{0, "\xc3" "g"}},                 -1, {"g"}},
  {"unfinished UTF-8",     {{0, "\xc3"}},                     200, {}},
  // unknown and malformed sequences go whole
  {"unknown tilde key",    {{0, "\x1b[99~" "h"}},             -1, {"h"}},
  {"device attributes",    {{0, "\x1b[?1;2c" "i"}},           -1, {"i"}},
  {"cursor report",        {{0, "\x1b[24;80R" "j"}},          -1, {"j"}},
  {"intermediate byte",    {{0, "\x1b[1 q" "k"}},             -1, {"k"}},
  {"unknown SS3",          {{0, "\x1bOz" "l"}},               -1, {"l"}},
  {"unknown Linux key",    {{0, "\x1b[[Z" "m"}},              -1, {"m"}},
  {"too many parameters",  {{0, "\x1b[1;2;3A" "n"}},          -1, {"n"}},
  {"modifier out of range",{{0, "\x1b[1;99A" "o"}},           -1, {"o"}},
  {"overlong sequence",    {{0, "\x1b[" + std::string(40, '1') + "~p"}}, -1, {"p"}},
  {"broken by a control",  {{0, "\x1b[1;5\r"}},               -1, {"\r"}},
  {"broken by Esc",        {{0, "\x1b[1\x1b[B"}},             -1, {Scan(80)}},
  {"unfinished dropped",   {{0, "\x1b[1;"}},                  100, {}},
  {"then keys again",      {{0, "\x1b["}, {100, ""}, {150, "A"}}, -1, {"A"}},
  {"bracketed paste",      {{0, "\x1b[200~qr\x1b[201~"}},     -1, {"q", "r"}},
  // what the terminal sends of itself: strings and mouse reports go whole
  {"title, BEL",           {{0, "\x1b]0;a title\x07" "q"}},    -1, {"q"}},
  {"colour report, ST",    {{0, "\x1b]11;rgb:0/0/0\x1b\\" "r"}}, -1, {"r"}},
  {"DCS, APC, PM, SOS",    {{0, "\x1bP1$r0m\x1b\\\x1b_G;OK\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\" "s"}}, -1, {"s"}},
  {"string across reads",  {{0, "\x1b]2;ti"}, {5, "tle"}, {9, "\x07t"}}, -1, {"t"}},
  {"string with UTF-8",    {{0, "\x1b]0;\xc3\xa9t\xc3\xa9\x07" "u"}}, -1, {"u"}},
  {"string cancelled",     {{0, "\x1b]0;ab\x18" "v"}},        -1, {"v"}},
  {"Esc ends a string",    {{0, "\x1b]0;ab\x1b[A"}},          -1, {Scan(72)}},
  {"string unfinished",    {{0, "\x1b]0;abc"}},               100, {}},
  {"Alt-] alone",          {{0, "\x1b]"}},                    100, {"\x1b", "]"}},
  {"X10 mouse",            {{0, "\x1b[M !!" "w"}},             -1, {"w"}},
  {"X10 mouse, high byte", {{0, "\x1b[M#\xff\x30" "x"}},       -1, {"x"}},
  {"mouse, UTF-8 column",  {{0, "\x1b[M \xc4\x80!" "y"}},      -1, {"y"}},
  {"SGR mouse",            {{0, "\x1b[<0;10;5M\x1b[<0;10;5m" "z"}}, -1, {"z"}},
  {"highlight tracking",   {{0, "\x1b[t!!\x1b[T!!!!!!" "1"}},  -1, {"1"}},
  {"mouse unfinished",     {{0, "\x1b[M "}},                  100, {}},
  // the 8-bit forms: U+009D OSC, U+0090 DCS, U+0098 SOS, U+009E PM, U+009F
  // APC end with U+009C ST (or BEL, or ESC \); U+009B is CSI
  {"8-bit OSC, ST",        {{0, "\xc2\x9d" "52;c;aGk=" "\xc2\x9c" "q"}}, -1, {"q"}},
  {"8-bit OSC, BEL",       {{0, "\xc2\x9d" "0;title\x07" "r"}}, -1, {"r"}},
  {"8-bit DCS, SOS, PM, APC", {{0, "\xc2\x90" "1$r0m\xc2\x9c" "\xc2\x98" "sos\xc2\x9c" "\xc2\x9e" "pm\xc2\x9c"
                                  "\xc2\x9f" "G;OK\xc2\x9c" "s"}}, -1, {"s"}},
  {"8-bit string, 7-bit ST", {{0, "\xc2\x90" "x\x1b\\" "t"}},   -1, {"t"}},
  {"7-bit string, 8-bit ST", {{0, "\x1b]0;\xc3\xa9\xc2\x9c" "u"}}, -1, {"u"}},
  {"8-bit string across reads", {{0, "\xc2"}, {1, "\x9d" "0;a"}, {2, "b\xc2"}, {3, "\x9c" "v"}}, -1, {"v"}},
  {"8-bit OSC unfinished", {{0, "\xc2\x9d"}},                   100, {}},
  {"8-bit CSI key",        {{0, "\xc2\x9b" "A"}},               -1, {Scan(72)}},
  {"8-bit CSI, no key",    {{0, "\xc2\x9b" "?25h" "w"}},        -1, {"w"}},
  {"other C1 controls",    {{0, "\xc2\x85\xc2\x9a\xc2\x9c" "x"}}, -1, {"x"}},
  // a string that meets a line end or its bound was typed: Esc, then keys
  {"Esc P, then Enter",    {{0, "junk\x1bPictures\r"}},        -1, Chars("junk\x1bPictures\r")},
  {"Esc X, then LF",       {{0, "\x1bXy\n"}},                   -1, Chars("\x1bXy\r")},
  {"Esc ], then CR LF",    {{0, "\x1b]0;t\r\n"}},              -1, Chars("\x1b]0;t\r")},
  {"Esc ^ and Esc _",      {{0, "\x1b^a\r\x1b_b\r"}},          -1, Chars("\x1b^a\r\x1b_b\r")},
  {"Alt-], then Enter",    {{0, "\x1b]\r"}},                    -1, Chars("\x1b]\r")},
  {"typed across reads",   {{0, "junk\x1b"}, {1, "Pic"}, {2, "tures\r"}}, -1, Chars("junk\x1bPictures\r")},
  {"typed, with UTF-8",    {{0, "\x1b_\xc3\xa9\xe2\x95\x90\r"}}, -1, {"\x1b", "_", "\x82", "\xcd", "\r"}},
  {"typed, then a string", {{0, "\x1bPa\r\x1b]0;b\x07" "c"}},   -1, Chars("\x1bPa\rc")},
  {"8-bit string typed",   {{0, "\xc2\x9d" "ab\r"}},            -1, Chars("ab\r")},
  {"8-bit inside typed",   {{0, "\x1b_a\xc2\x9d" "b\r"}},       -1, Chars("\x1b_ab\r")},
  {"255 bytes are a string", {{0, "\x1b]" + std::string(255, 'a') + "\x07" "y"}}, -1, {"y"}},
  {"256 bytes were typed", {{0, "\x1b_" + std::string(256, 'a') + "\x1b\\" "z"}}, -1,
                           Chars("\x1b_" + std::string(256, 'a') + "\x1b\\" "z")},
  {"8-bit, 256 bytes",     {{0, "\xc2\x98" + std::string(256, 'b') + "\xc2\x9c" "z"}}, -1, Chars(std::string(256, 'b') + "z")},
};

const DecoderCase SingleByteCases[] = {
  {"high byte as is",      {{0, "\xe9"}},                     -1, {"\xe9"}},
  {"two high bytes",       {{0, "\xc3\xa9"}},                 -1, {"\xc3", "\xa9"}},
  {"keys as ever",         {{0, "\x1b[A\x7f"}},               -1, {Scan(72), "\b"}},
  {"0x90-0x9F are letters",{{0, "\x90\x9b\x9d\x9c"}},         -1, {"\x90", "\x9b", "\x9d", "\x9c"}},
  {"a string typed",       {{0, "\x1bP\x90\r"}},              -1, Chars("\x1bP\x90\r")},
};

// Without UTF-8, in a character set whose 0x90-0x9F are C1 controls.
const DecoderCase C1ControlCases[] = {
  {"OSC, ST",              {{0, "\x9d" "52;c;aGk=" "\x9c" "q"}}, -1, {"q"}},
  {"OSC, BEL",             {{0, "\x9d" "0;\xe9t\xe9\x07" "r"}}, -1, {"r"}},
  {"DCS, SOS, PM, APC",    {{0, "\x90" "1$r0m\x9c\x98" "s\x9c\x9e" "p\x9c\x9f" "G\x1b\\" "s"}}, -1, {"s"}},
  {"CSI key",              {{0, "\x9b" "A"}},                   -1, {Scan(72)}},
  {"CSI, no key",          {{0, "\x9b" "2J" "t"}},              -1, {"t"}},
  {"other C1 controls",    {{0, "\x91\x97\x99\x9a\x9c" "u"}},   -1, {"u"}},
  {"0x80-0x8F as ever",    {{0, "\x80\x8f\xe9"}},              -1, {"\x80", "\x8f", "\xe9"}},
  {"a string typed",       {{0, "\x9d" "ab\r"}},               -1, Chars("ab\r")},
  {"7-bit string, 8-bit ST", {{0, "\x1b]0;x\x9c" "v"}},         -1, {"v"}},
};
// clang-format on

class DecoderTable : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(DecoderTable, Utf8Terminal) {
  KeyDecoder decoder(true);
  const DecoderCase& c = GetParam();
  EXPECT_EQ(Printable(Decode(decoder, c.reads, c.expireAtMs)), Printable(c.keys));
  EXPECT_FALSE(decoder.interrupted());
}

std::string CaseName(const ::testing::TestParamInfo<DecoderCase>& test) {
  std::string name;
  for (char c : std::string(test.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name + "_" + std::to_string(test.index);
}

INSTANTIATE_TEST_SUITE_P(Keys, DecoderTable, ::testing::ValuesIn(Utf8Cases), CaseName);

TEST(KeyDecoder, WithoutUtf8EachByteIsAKey) {
  for (const DecoderCase& c : SingleByteCases) {
    KeyDecoder decoder(false);
    EXPECT_EQ(Printable(Decode(decoder, c.reads, c.expireAtMs)), Printable(c.keys)) << c.name;
  }
}

TEST(KeyDecoder, WithC1ControlsTheyAreNoKeys) {
  for (const DecoderCase& c : C1ControlCases) {
    KeyDecoder decoder(false, true);
    EXPECT_EQ(Printable(Decode(decoder, c.reads, c.expireAtMs)), Printable(c.keys)) << c.name;
  }
  // A UTF-8 terminal has them as characters U+0090-U+009F only.
  KeyDecoder utf8(true, true);
  EXPECT_EQ(Printable(Decode(utf8, {{0, "\x9d" "a"}}, -1)), Printable({"a"}));
}

TEST(KeyDecoder, CtrlCIsNoKeyButInterrupts) {
  KeyDecoder decoder;
  decoder.feed("a\x03" "b", SteadyTime{});
  EXPECT_TRUE(decoder.interrupted());
  EXPECT_EQ(decoder.takeKey(), "a");
  EXPECT_EQ(decoder.takeKey(), "b");
  EXPECT_EQ(decoder.takeKey(), "");

  KeyDecoder inSequence;
  inSequence.feed("\x1b[1\x03", SteadyTime{});
  EXPECT_TRUE(inSequence.interrupted());
  EXPECT_FALSE(inSequence.hasKey());
}

// The keys typed before the first Ctrl-C are counted, so that the terminal
// lets the dialogue take them before the run ends; taking them counts down.
TEST(KeyDecoder, CountsTheKeysTypedBeforeTheCtrlC) {
  struct Case {
    const char* bytes;
    std::vector<std::string> before;  // the keys ahead of the Ctrl-C, in order
  };
  const Case cases[] = {
      {"\x03", {}},
      {"Files\r\x03", {"F", "i", "l", "e", "s", "\r"}},
      {"a\x1b[A\x03" "b\x03", {"a", Scan(72)}},  // an arrow is two bytes; a second Ctrl-C moves nothing
      {"\x1b[1\x03x", {}},                    // the broken sequence gives no key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    KeyDecoder decoder;
    decoder.feed(c.bytes, SteadyTime{});
    ASSERT_TRUE(decoder.interrupted());
    for (const std::string& key : c.before) {
      EXPECT_GT(decoder.keysBeforeInterrupt(), 0u);
      EXPECT_EQ(decoder.takeKey(), key);
    }
    EXPECT_EQ(decoder.keysBeforeInterrupt(), 0u);
  }
}

// A Ctrl-C inside a string still interrupts: no string hides it.
TEST(KeyDecoder, CtrlCInsideAStringInterrupts) {
  for (const char* string : {"\x1b]0;title\x03" "a", "\xc2\x9d" "0;title\x03" "a"}) {
    KeyDecoder decoder;
    decoder.feed(string, SteadyTime{});
    EXPECT_TRUE(decoder.interrupted());
    EXPECT_EQ(decoder.takeKey(), "a");
  }
}

// The type-ahead never passes its bound when fed no more than `room` at a
// time, whatever the bytes (here NUL, the key of two bytes each); it has room
// again as keys are taken, and keeps them in order.
TEST(KeyDecoder, TypeAheadStaysWithinItsBound) {
  KeyDecoder decoder;
  std::size_t fed = 0;
  while (std::size_t room = decoder.room()) {
    decoder.feed(std::string(room, '\0'), SteadyTime{});
    fed += room;
  }
  EXPECT_GT(fed * 2, TypeAheadBytes - 16) << "the type-ahead filled far below its bound";
  std::size_t keys = 0;
  while (decoder.hasKey()) {
    ASSERT_EQ(decoder.takeKey(), Scan(3));
    ++keys;
    if (keys == 100) {
      EXPECT_GT(decoder.room(), 0u);
    }
  }
  EXPECT_EQ(keys, fed);
  EXPECT_EQ(decoder.room(), (TypeAheadBytes - 2) / 2);
}

// The bytes of a string are kept until it ends or turns out typed, and then
// each may be a key of two bytes (NUL, a key without a character code, here):
// the room counts them, so that a string typed into a type-ahead nearly full
// keeps it within its bound too.
TEST(KeyDecoder, ATypedStringKeepsTheTypeAheadWithinItsBound) {
  KeyDecoder decoder;
  const std::size_t letters = TypeAheadBytes - 600;
  while (decoder.waitingBytes() < letters)
    decoder.feed(std::string(std::min(decoder.room(), letters - decoder.waitingBytes()), 'a'), SteadyTime{});
  ASSERT_GE(decoder.room(), LongestString);
  decoder.feed("\x1b_" + std::string(LongestString - 2, '\0'), SteadyTime{});  // not yet typed
  EXPECT_EQ(decoder.waitingBytes(), letters);
  for (int round = 0; round < 100 && decoder.room() > 0; ++round) {
    decoder.feed(std::string(decoder.room(), '\0'), SteadyTime{});
    ASSERT_LE(decoder.waitingBytes(), TypeAheadBytes);
  }
  for (std::size_t k = 0; k < letters; ++k) ASSERT_EQ(decoder.takeKey(), "a");
  EXPECT_EQ(decoder.takeKey(), "\x1b");
  EXPECT_EQ(decoder.takeKey(), "_");
  EXPECT_EQ(decoder.takeKey(), Scan(3));
}

TEST(KeyDecoder, DeadlineIsWhenPendingInputExpires) {
  KeyDecoder decoder;
  const SteadyTime start{};
  EXPECT_FALSE(decoder.deadline());
  decoder.feed("\x1b", start);
  ASSERT_TRUE(decoder.deadline());
  EXPECT_EQ(*decoder.deadline(), start + EscapeTimeout);
  decoder.feed("[", start + 10ms);
  ASSERT_TRUE(decoder.deadline());
  EXPECT_EQ(*decoder.deadline(), start + 10ms + SequenceTimeout);
  decoder.feed("A", start + 20ms);
  EXPECT_FALSE(decoder.deadline());
  EXPECT_EQ(decoder.takeKey(), Scan(72));
}

}  // namespace
}  // namespace lf
