// The SAUCE record: written behind a menu, split off a menu file read back,
// and the option texts and the date it is made of.
#include "menufile/Sauce.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <ctime>

#include "console/Cp437.h"
#include "console/Utf8.h"

namespace lf {

namespace {

constexpr std::string_view SauceId = "SAUCE00";  // ID and Version
constexpr std::string_view CommentId = "COMNT";
constexpr std::size_t CommentLineSize = 64;
constexpr std::string_view FontName = "IBM VGA";

// clang-format off
// Where each field starts in the record, and its size.
struct FieldPlace { std::size_t offset, size; };
constexpr FieldPlace TitlePlace    = {   7, SauceTitleWidth  };
constexpr FieldPlace AuthorPlace   = {  42, SauceAuthorWidth };
constexpr FieldPlace GroupPlace    = {  62, SauceGroupWidth  };
constexpr FieldPlace DatePlace     = {  82,  8 };
constexpr FieldPlace FileSizePlace = {  90,  4 };
constexpr FieldPlace DataTypePlace = {  94,  1 };
constexpr FieldPlace FileTypePlace = {  95,  1 };
constexpr FieldPlace TInfo1Place   = {  96,  2 };
constexpr FieldPlace TInfo2Place   = {  98,  2 };
constexpr FieldPlace CommentsPlace = { 104,  1 };
constexpr FieldPlace TInfoSPlace   = { 106, 22 };
// clang-format on

constexpr std::uint8_t CharacterData = 1;  // DataType: text drawn in characters

void PutText(std::string& record, FieldPlace place, std::string_view text, char pad) {
  for (std::size_t i = 0; i < place.size; ++i) record[place.offset + i] = i < text.size() ? text[i] : pad;
}

void PutNumber(std::string& record, FieldPlace place, std::uint32_t value) {
  for (std::size_t i = 0; i < place.size; ++i) record[place.offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A text field as the record holds it, without the blanks (or the NUL bytes
// other writers use) that pad it.
std::string FieldText(std::string_view record, FieldPlace place) {
  std::string_view text = record.substr(place.offset, place.size);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return std::string(text);
}

// The rows `menu` takes as a renderer draws it, `columns` wide: up to the
// last row a character lands on, not the line ends (the ANSI menu's last
// lines hold only escape sequences, and its CR LF count is a row more than
// the picture).  A line feed starts the next row, a character past the last
// column wraps to it, a carriage return stays on the row, a tab moves 8
// columns; an ESC [ sequence draws nothing, and of those the menu writers
// send only CUF (C) and CUB (D) move the cursor, along its row.
std::size_t RowsDrawn(std::string_view menu, std::size_t columns) {
  std::size_t row = 0, column = 0, rows = 0;
  for (std::size_t at = 0; at < menu.size(); ++at) {
    if (column >= columns) ++row, column = 0;
    const char byte = menu[at];
    if (byte == '\n') {
      ++row, column = 0;
    } else if (byte == '\t') {
      column += 8;
    } else if (byte == '\x1b' && at + 1 < menu.size() && menu[at + 1] == '[') {
      std::size_t final = at + 2;
      while (final < menu.size() && (menu[final] < 0x40 || menu[final] > 0x7E)) ++final;
      if (final == menu.size()) break;
      std::size_t count = 0;
      std::from_chars(menu.data() + at + 2, menu.data() + final, count);
      if (count == 0) count = 1;
      if (menu[final] == 'C') column = std::min<std::size_t>(column + count, columns);
      if (menu[final] == 'D') column = count > column ? 0 : column - count;
      at = final;
    } else if (byte == '\x1a') {
      break;  // the end of text, as the renderers take it
    } else if (byte != '\r' && byte != '\x1b') {
      rows = row + 1;
      ++column;
    }
  }
  return rows;
}

std::string CodePointText(char32_t codepoint) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codepoint));
  return text;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

std::string DateText(int year, int month, int day) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

// Whether `text` is CCYYMMDD naming a day of the calendar.
bool IsSauceDate(std::string_view text) {
  if (text.size() != 8) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  const auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = 10 * value + (text[i] - '0');
    return value;
  };
  const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

}  // namespace

std::string SauceTrailer(const SauceFields& fields, std::string_view menu, SauceFileType fileType, int columns) {
  std::string record(SauceRecordSize, '\0');
  PutText(record, {0, SauceId.size()}, SauceId, '\0');
  PutText(record, TitlePlace, fields.title, ' ');
  PutText(record, AuthorPlace, fields.author, ' ');
  PutText(record, GroupPlace, fields.group, ' ');
  PutText(record, DatePlace, fields.date, ' ');
  PutNumber(record, FileSizePlace, static_cast<std::uint32_t>(menu.size()));
  PutNumber(record, DataTypePlace, CharacterData);
  PutNumber(record, FileTypePlace, static_cast<std::uint32_t>(fileType));
  PutNumber(record, TInfo1Place, static_cast<std::uint32_t>(columns));
  PutNumber(record, TInfo2Place, static_cast<std::uint32_t>(RowsDrawn(menu, static_cast<std::size_t>(columns))));
  PutText(record, TInfoSPlace, FontName, '\0');
  return EndOfFileByte + record;
}

void AppendSauce(std::string& file, const std::optional<SauceFields>& fields, SauceFileType fileType, int columns) {
  if (fields) file += SauceTrailer(*fields, file, fileType, columns);
}

// The record is found by its ID 128 bytes from the end; a comment block is
// taken off with it where its own ID stands where the record's count puts it.
SauceSplit SplitSauce(std::string_view file) {
  if (file.size() < SauceRecordSize) return {file, std::nullopt};
  const std::string_view record = file.substr(file.size() - SauceRecordSize);
  if (!record.starts_with(SauceId)) return {file, std::nullopt};

  std::string_view menu = file.substr(0, file.size() - SauceRecordSize);
  const std::size_t comments = static_cast<unsigned char>(record[CommentsPlace.offset]);
  const std::size_t blockSize = CommentId.size() + comments * CommentLineSize;
  if (comments > 0 && menu.size() >= blockSize && menu.substr(menu.size() - blockSize).starts_with(CommentId))
    menu.remove_suffix(blockSize);
  if (!menu.empty() && menu.back() == EndOfFileByte) menu.remove_suffix(1);

  SauceFields fields{FieldText(record, TitlePlace), FieldText(record, AuthorPlace), FieldText(record, GroupPlace),
                     std::string(record.substr(DatePlace.offset, DatePlace.size))};
  return {menu, std::move(fields)};
}

// Read one character at a time through the glyph table; a control
// character and the glyph of a control byte (☺ for 1) are both refused, each
// with its own reason, since a record's text fields hold printable
// characters only.
SauceText SauceTextField(std::string_view utf8, std::size_t width) {
  SauceText result;
  std::string bytes;
  for (std::size_t at = 0, number = 1; at < utf8.size(); ++number) {
    char32_t codepoint = 0;
    const std::size_t length = DecodeUtf8(utf8.substr(at), codepoint);
    if (length == 0) {
      result.refusal = "the text is not UTF-8";
      return result;
    }
    at += length;
    const std::string where = "character " + std::to_string(number);
    if (codepoint < 0x80 && IsControlByte(static_cast<std::uint8_t>(codepoint))) {
      result.refusal = where + ", " + CodePointText(codepoint) + ", is a control character";
      return result;
    }
    const int byte = Cp437ByteFor(codepoint);
    if (byte < 0) {
      result.refusal = where + ", " + CodePointText(codepoint) + ", is not in code page 437";
      return result;
    }
    if (IsControlByte(static_cast<std::uint8_t>(byte))) {
      result.refusal = where + " stands for the control byte " + std::to_string(byte) + " in code page 437";
      return result;
    }
    bytes.push_back(static_cast<char>(byte));
  }
  result.cut = bytes.size() > width;
  if (result.cut) bytes.resize(width);
  result.bytes = std::move(bytes);
  return result;
}

// SOURCE_DATE_EPOCH is the reproducible-builds variable: decimal seconds
// since 1970 in UTC; set but empty counts as not set.
std::string SauceDate(const SauceDateSources& sources, std::string& refusal) {
  refusal.clear();
  if (sources.dateOption) {
    if (IsSauceDate(*sources.dateOption)) return *sources.dateOption;
    refusal = "--date '" + *sources.dateOption + "': not a date of the form CCYYMMDD";
    return "";
  }
  if (sources.sourceDateEpoch != nullptr && *sources.sourceDateEpoch != '\0') {
    const std::string_view text = sources.sourceDateEpoch;
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    std::tm utc{};
    const bool digitsOnly = text.find_first_not_of("0123456789") == std::string_view::npos;
    const std::time_t time = static_cast<std::time_t>(seconds);
    if (!digitsOnly || error != std::errc() || end != text.data() + text.size() || gmtime_r(&time, &utc) == nullptr ||
        utc.tm_year + 1900 > 9999) {
      refusal = "SOURCE_DATE_EPOCH '" + std::string(text) + "': not a whole number of seconds since 1970";
      return "";
    }
    return DateText(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
  }
  return DateText(sources.today.year, sources.today.month, sources.today.day);
}

}  // namespace lf
