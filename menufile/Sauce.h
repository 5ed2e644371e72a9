// The SAUCE record: the 128 bytes behind a SUB byte at the end of a menu file
// that ANSI editors, viewers and art archives read for the title, author,
// group, date, width and font.  Boards stop showing a file at its SUB and
// never show the record.
//
// The record as written, numbers little-endian:
//
//   offset  size  field     value
//        0     5  ID        "SAUCE"
//        5     2  Version   "00"
//        7    35  Title     code page 437, padded with blanks
//       42    20  Author    the same
//       62    20  Group     the same
//       82     8  Date      CCYYMMDD
//       90     4  FileSize  the menu's bytes before the SUB
//       94     1  DataType  1, Character
//       95     1  FileType  0 ASCII in the plain file, 1 ANSi in the colour one
//       96     2  TInfo1    the columns: the menu's width, 80 unless --width
//       98     2  TInfo2    the rows the menu takes as drawn (13 for type 1)
//      100     4  TInfo3/4  0
//      104     1  Comments  0
//      105     1  TFlags    0
//      106    22  TInfoS    "IBM VGA", then bytes 0
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/Platform.h"

namespace lf {

constexpr std::size_t SauceRecordSize = 128;

// The widths of the text fields, in code page 437 bytes.
constexpr std::size_t SauceTitleWidth = 35;
constexpr std::size_t SauceAuthorWidth = 20;
constexpr std::size_t SauceGroupWidth = 20;

// What the record says of the menu besides its own shape: code page 437
// bytes no longer than their fields, and the date as CCYYMMDD.
struct SauceFields {
  std::string title;
  std::string author;
  std::string group;
  std::string date;
  friend bool operator==(const SauceFields&, const SauceFields&) = default;
};

enum class SauceFileType : unsigned char { Ascii = 0, Ansi = 1 };

// The bytes that follow `menu` in its file: the SUB byte and the record.
std::string SauceTrailer(const SauceFields& fields, std::string_view menu, SauceFileType fileType,
                         int columns = ScreenColumns);

// `file` with the SUB byte and the record of `fields` behind it, or as it is
// when there are no fields: the writers' last step.
void AppendSauce(std::string& file, const std::optional<SauceFields>& fields, SauceFileType fileType,
                 int columns = ScreenColumns);

// A menu file's bytes split at its SAUCE record: the menu before the SUB (or
// before the comment block, or the record, where no SUB stands there), and
// the record's text fields.  A file without a well-formed record is all menu.
struct SauceSplit {
  std::string_view menu;
  std::optional<SauceFields> fields;
};
SauceSplit SplitSauce(std::string_view file);

// A text option (--title, --author, --group) as the record holds it: the
// UTF-8 text read through the code page 437 glyph table, cut to `width`.
// `refusal` is set, and nothing else, for text that is not UTF-8, holds a
// control character, or a character that code page 437 lacks or holds only as
// a control byte; `cut` says the text was longer than its field.
struct SauceText {
  std::string bytes;
  bool cut = false;
  std::string refusal;  // "" when the text is usable
};
SauceText SauceTextField(std::string_view utf8, std::size_t width);

// Where the record's date comes from, in this order: --date, else the UTC
// date of SOURCE_DATE_EPOCH when it is set, else today's local date.
struct SauceDateSources {
  std::optional<std::string> dateOption;  // --date as given
  const char* sourceDateEpoch = nullptr;  // the environment's value, or null
  LocalTime today;                        // the local clock's date
};

// The date as CCYYMMDD, or "" with `refusal` set for a --date that is no
// such date or a SOURCE_DATE_EPOCH that is no whole number of seconds.
std::string SauceDate(const SauceDateSources& sources, std::string& refusal);

}  // namespace lf
