// The labels file, read into code page 437 labels and written from them.
#include "menufile/LabelsFile.h"

#include <cstdint>

#include "console/Cp437.h"

namespace lf {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The lines of `bytes`: LF ends a line and a CR right before it goes with
// it; the text after the last LF is one more line unless it is empty.
std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }
  return lines;
}

// The UTF-8 lead bytes: how many bytes a sequence has, the bits of the lead
// byte that carry the code point, and the least code point of that length
// (anything less is an overlong form).
struct Utf8Lead {
  std::uint8_t first, last;
  std::size_t length;
  std::uint8_t bits;
  char32_t smallest;
};

// clang-format off
constexpr Utf8Lead Utf8Leads[] = {
  // first  last   length  bits   smallest
  {  0x00,  0x7F,  1,      0x7F,  0x0     },
  {  0xC2,  0xDF,  2,      0x1F,  0x80    },
  {  0xE0,  0xEF,  3,      0x0F,  0x800   },
  {  0xF0,  0xF4,  4,      0x07,  0x10000 },
};
// clang-format on

// The length of the UTF-8 sequence at the start of `bytes` (not empty) and
// its code point, or 0 when no well-formed sequence starts there.
std::size_t DecodeUtf8(std::string_view bytes, char32_t& codepoint) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  for (const Utf8Lead& lead : Utf8Leads) {
    if (byte(0) < lead.first || byte(0) > lead.last) continue;
    if (bytes.size() < lead.length) return 0;
    char32_t value = byte(0) & lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
      if ((byte(i) & 0xC0) != 0x80) return 0;
      value = value << 6 | (byte(i) & 0x3Fu);
    }
    if (value < lead.smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codepoint = value;
    return lead.length;
  }
  return 0;
}

int ByteOfCharacter(char32_t codepoint) {
  if (codepoint < 0x80) return static_cast<int>(codepoint);
  return Cp437ByteFor(codepoint);
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  char32_t codepoint = 0;
  for (std::size_t length; !bytes.empty(); bytes.remove_prefix(length))
    if ((length = DecodeUtf8(bytes, codepoint)) == 0) return false;
  return true;
}

LabelsText ReadLabelsText(std::string_view bytes) {
  LabelsText text;
  text.utf8 = IsValidUtf8(bytes);
  if (text.utf8 && bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark) bytes.remove_prefix(ByteOrderMark.size());
  const std::vector<std::string_view> lines = Lines(bytes);
  text.labels.reserve(lines.size());
  for (std::string_view line : lines) {
    if (!text.utf8) {
      text.labels.emplace_back(line);
      continue;
    }
    std::string label;
    int column = 0;
    char32_t codepoint = 0;
    for (std::size_t length; !line.empty(); line.remove_prefix(length)) {
      length = DecodeUtf8(line, codepoint);
      ++column;
      const int byte = ByteOfCharacter(codepoint);
      if (byte < 0 && text.badLine == 0) {
        text.badLine = static_cast<int>(text.labels.size()) + 1;
        text.badColumn = column;
        text.badCharacter = codepoint;
      }
      label.push_back(static_cast<char>(byte));
    }
    text.labels.push_back(std::move(label));
  }
  return text;
}

std::string LabelUtf8(std::string_view label) {
  std::string text;
  text.reserve(label.size() * 3);
  for (char c : label) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte == 0)
      text.push_back('\0');
    else
      text += Cp437Glyph(byte);
  }
  return text;
}

std::string LabelsFileText(const std::vector<std::string>& labels, bool utf8) {
  std::string text;
  for (const std::string& label : labels) {
    text += utf8 ? LabelUtf8(label) : label;
    text += '\n';
  }
  return text;
}

}  // namespace lf
