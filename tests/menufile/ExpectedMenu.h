// The menu files as the tests expect them, built here from the line kinds of
// each format and a layout string per menu type, independently of the
// writers.  Also a fresh temporary directory and whole-file reading and
// writing.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "console/Cp437.h"
#include "menufile/MenuModel.h"
#include "menufile/MenuOutputs.h"
#include "menufile/MenuPictures.h"
#include "tests/support/OutputRows.h"

namespace lf::test {

// The lines of each file, one letter per line, top to bottom.
//   ASCII: - empty line, T top border, b blank box row, L label row (the next
//          two slots), B bottom border.
//   ANSI:  p prologue, T colour top border, b colour blank row, L colour label
//          row (the next two slots), B bottom border, t trailer, e epilogue.
struct MenuLayout {
  int menuType;
  std::string_view ascii;
  std::string_view ansi;
  std::size_t asciiBytes;
  std::size_t ansiBytes;
};

inline void PrintTo(const MenuLayout& layout, std::ostream* out) { *out << "menu type " << layout.menuType; }

// clang-format off
inline constexpr MenuLayout Layouts[] = {
  // type  ascii                            ansi                           ascii  ansi
  {  1,    "--TbLbLbLbLbB--",               "pTbLbLbLbLbBte",              866,   1072 },
  {  2,    "--TbLbLbLbLbLbLbB--",           "pTbLbLbLbLbLbLbBte",          1178,  1460 },
  {  3,    "--TbLLLLLLLLbB--",              "pTbLLLLLLLLbBte",             944,   1169 },
  {  4,    "--TbLLLLLLLLLLbB--",            "pTbLLLLLLLLLLbBte",           1100,  1363 },
  {  5,    "--TbLLLLLLLLLLLLLbB--",         "pTbLLLLLLLLLLLLLbBte",        1334,  1654 },
  {  6,    "--TbLLLLLLLLLLLLLLLbB--",       "pTbLLLLLLLLLLLLLLLbBte",      1490,  1848 },
};
// clang-format on

inline std::string Times(int count, char byte) { return std::string(static_cast<std::size_t>(count), byte); }

// The label bytes that callers' terminals act on (NUL, BEL, BS, HT, LF, VT,
// FF, CR, SUB, ESC, DEL), which both files hold as blanks.
inline constexpr std::string_view BlankedInFiles{"\x00\x07\x08\x09\x0A\x0B\x0C\x0D\x1A\x1B\x7F", 11};

// Slot k holds the 20 bytes from 20(k-1) on, counted modulo 256: the first 13
// slots hold every byte value 0-255.
inline LabelTable EveryByte() {
  LabelTable labels{};
  for (std::size_t slot = 0; slot < labels.size(); ++slot)
    for (std::size_t i = 0; i < 20; ++i) labels[slot].push_back(static_cast<char>((slot * 20 + i) % 256));
  return labels;
}

// A label as the files hold it: its first 20 bytes, blanks after a shorter
// one, and a blank for each byte of BlankedInFiles.
inline std::string Fit(const std::string& label) {
  std::string fitted = label.size() >= 20 ? label.substr(0, 20) : label + Times(static_cast<int>(20 - label.size()), ' ');
  for (char& c : fitted)
    if (BlankedInFiles.find(c) != std::string_view::npos) c = ' ';
  return fitted;
}

inline std::string ExpectedAsciiFile(std::string_view layout, const LabelTable& labels) {
  std::string file;
  std::size_t slot = 0;
  for (char kind : layout) {
    switch (kind) {
      case '-': break;
      case 'T': file += "   \xC9" + Times(71, '\xCD') + "\xBB"; break;
      case 'b': file += "   \xBA" + Times(71, ' ') + "\xBA"; break;
      case 'B': file += "   \xC8" + Times(71, '\xCD') + "\xBC"; break;
      case 'L':
        file += "   \xBA" + Times(7, ' ') + Fit(labels[slot]) + Times(17, ' ') + Fit(labels[slot + 1]);
        file += Times(7, ' ') + "\xBA";
        slot += 2;
        break;
    }
    file += "\r\n";
  }
  return file;
}

inline std::string ExpectedAnsiFile(std::string_view layout, const LabelTable& labels) {
  const std::string panelStart = "   \xBA \x1B[31;47m";
  const std::string panelEnd = "\x1B[1C\x1B[34;40m\xBA";
  std::string file;
  std::size_t slot = 0;
  for (char kind : layout) {
    switch (kind) {
      case 'p': file += "\x1B[39m\x1B[25C\x1B[0;1m"; break;
      case 'T': file += "   \x1B[34m\xC9" + Times(71, '\xCD') + "\xBB\x1B[34m"; break;
      case 'b': file += panelStart + Times(69, ' ') + panelEnd; break;
      case 'B': file += "   \xC8" + Times(71, '\xCD') + "\xBC"; break;
      case 't': file += " "; break;
      case 'e': file += "\x1B[0m\x1B[255D"; break;
      case 'L':
        file += panelStart + Times(7, ' ') + Fit(labels[slot]) + Times(15, ' ') + Fit(labels[slot + 1]);
        file += Times(7, ' ') + panelEnd;
        slot += 2;
        break;
    }
    file += "\r\n";
  }
  return file;
}

// The ANSI file in UTF-8: the same lines with each glyph's UTF-8, the escape
// sequences as they are.
inline std::string ExpectedUtf8File(std::string_view layout, const LabelTable& labels) {
  auto glyphs = [](const std::string& bytes) {
    std::string text;
    for (char c : bytes) text += Cp437Glyph(static_cast<std::uint8_t>(c));
    return text;
  };
  const std::string panelStart = "   ║ \x1B[31;47m";
  const std::string panelEnd = "\x1B[1C\x1B[34;40m║";
  std::string file;
  std::size_t slot = 0;
  for (char kind : layout) {
    switch (kind) {
      case 'p': file += "\x1B[39m\x1B[25C\x1B[0;1m"; break;
      case 'T': file += "   \x1B[34m╔" + glyphs(Times(71, '\xCD')) + "╗\x1B[34m"; break;
      case 'b': file += panelStart + Times(69, ' ') + panelEnd; break;
      case 'B': file += "   ╚" + glyphs(Times(71, '\xCD')) + "╝"; break;
      case 't': file += " "; break;
      case 'e': file += "\x1B[0m\x1B[255D"; break;
      case 'L':
        file += panelStart + Times(7, ' ') + glyphs(Fit(labels[slot])) + Times(15, ' ') + glyphs(Fit(labels[slot + 1]));
        file += Times(7, ' ') + panelEnd;
        slot += 2;
        break;
    }
    file += "\r\n";
  }
  return file;
}

// The picture the ansilove command draws of `ansi` written as a file, with
// its defaults; empty when the command failed.
inline std::string AnsiloveCommandPicture(const std::string& ansi) {
  char directory[] = "/tmp/lf-ansilove-XXXXXX";
  if (mkdtemp(directory) == nullptr) return "";
  const std::filesystem::path file = std::filesystem::path(directory) / "MENU.ANS";
  const std::filesystem::path png = std::filesystem::path(directory) / "MENU.PNG";
  std::ofstream(file, std::ios::binary) << ansi;
  const std::string command = "ansilove -o '" + png.string() + "' '" + file.string() + "' >/dev/null 2>&1";
  std::string picture;
  if (std::system(command.c_str()) == 0) {
    std::ifstream in(png, std::ios::binary);
    picture.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
  return picture;
}

// The picture the ansilove command draws of the ANSI file.
inline std::string ExpectedPngFile(std::string_view layout, const LabelTable& labels) {
  return AnsiloveCommandPicture(ExpectedAnsiFile(layout, labels));
}

// The page of the ANSI file; what the page shows is tested on its own, in
// MenuPicturesTest and in a browser.
inline std::string ExpectedHtmlFile(std::string_view layout, const LabelTable& labels) {
  return HtmlPage(ExpectedAnsiFile(layout, labels), "");
}

// The plain menu of a classic layout: a line "k) label" for each selection
// ("k)" for a blank one)
// in use (up to the last slot of the type holding more than blanks, at least
// the type's smallest count), the label's trailing blanks dropped and its
// bytes outside printable ASCII as the nearest letters or ?.
// The verified glyph table's names give each byte's ASCII: a name
// "LATIN SMALL|CAPITAL LETTER X ..." its letter, SHARP S ss, AE ae, the
// NO-BREAK SPACE a blank, any other name ?.
inline const std::array<std::string, 256>& NearestAscii() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> made;
    made.fill("?");
    std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path() / "console" / "data" / "cp437.tsv");
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t tab = line.find('\t'), name = line.find('\t', tab + 1);
      if (tab != 2 || name == std::string::npos || line[0] == 'b') continue;
      const auto byte = static_cast<std::size_t>(std::stoi(line.substr(0, 2), nullptr, 16));
      const std::string words = line.substr(name + 1);
      for (const std::string_view form : {"LATIN SMALL LETTER ", "LATIN CAPITAL LETTER "}) {
        if (!words.starts_with(form)) continue;
        std::string letter = words.substr(form.size(), words.find(' ', form.size()) - form.size());
        if (letter == "SHARP") letter = "SS";
        if (form[6] == 'S')
          for (char& c : letter) c = static_cast<char>(c - 'A' + 'a');
        made[byte] = letter;
      }
      if (words == "NO-BREAK SPACE") made[byte] = " ";
    }
    for (std::size_t byte = 0x20; byte < 0x7F; ++byte) made[byte] = std::string(1, static_cast<char>(byte));
    return made;
  }();
  return table;
}

// A label of the plain menu: the label as the files hold it in ASCII, its
// trailing blanks dropped.
inline std::string PlainAscii(const std::string& label) {
  std::string text;
  for (char c : Fit(label)) text += NearestAscii()[static_cast<unsigned char>(c)];
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

inline std::string ExpectedPlainFile(std::string_view layout, const LabelTable& labels) {
  // The types' ranges by their most selections, two a label row.
  static const int smallest[31] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 13, 0, 0, 0, 17, 0, 0, 0, 0, 0, 21, 0, 0, 0, 27};
  const int most = 2 * static_cast<int>(std::count(layout.begin(), layout.end(), 'L'));
  int count = smallest[most];
  for (int k = count + 1; k <= most; ++k)
    if (Fit(labels[static_cast<std::size_t>(k - 1)]).find_first_not_of(' ') != std::string::npos) count = k;
  std::string file;
  for (int k = 1; k <= count; ++k) {
    const std::string label = PlainAscii(labels[static_cast<std::size_t>(k - 1)]);
    file += std::to_string(k) + ")" + (label.empty() ? "" : " " + label) + "\r\n";
  }
  return file;
}

// Each output's file as expected, in the order of MenuOutputTable: its lines
// in a MenuLayout, its size there when every menu of a type has the same
// (else none), and the file they make.
struct ExpectedOutput {
  std::string_view MenuLayout::*lines;
  std::size_t MenuLayout::*bytes;
  std::string (*file)(std::string_view lines, const LabelTable& labels);
};

inline constexpr ExpectedOutput ExpectedOutputs[] = {
    {&MenuLayout::ascii, &MenuLayout::asciiBytes, ExpectedAsciiFile},
    {&MenuLayout::ansi, &MenuLayout::ansiBytes, ExpectedAnsiFile},
    {&MenuLayout::ansi, nullptr, ExpectedUtf8File},
    {&MenuLayout::ansi, nullptr, ExpectedPngFile},
    {&MenuLayout::ansi, nullptr, ExpectedHtmlFile},
    {&MenuLayout::ascii, nullptr, ExpectedPlainFile},
    // The native file of a menu for no board: the ANSI file (a board's own
    // codes are tested on their own, in ColourCodesTest).
    {&MenuLayout::ansi, &MenuLayout::ansiBytes, ExpectedAnsiFile},
};
static_assert(std::size(ExpectedOutputs) == OutputCount, "every output has its expected file");

// The file of output `row` for menu type `layout` and `labels` as typed.
inline std::string ExpectedFile(std::size_t row, const MenuLayout& layout, const LabelTable& labels) {
  return ExpectedOutputs[row].file(layout.*ExpectedOutputs[row].lines, labels);
}
// Its size: the type's, for the outputs of one size a type.
inline std::size_t ExpectedSize(std::size_t row, const MenuLayout& layout, const LabelTable& labels) {
  if (ExpectedOutputs[row].bytes == nullptr) return ExpectedFile(row, layout, labels).size();
  return layout.*ExpectedOutputs[row].bytes;
}

// Empty when the two files are equal; otherwise where they first differ, with
// the two lines there, bytes outside printable ASCII as \xHH.
inline std::string Difference(const std::string& actual, const std::string& expected) {
  if (actual == expected) return "";
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  std::size_t lineStart = actual.rfind('\n', at == 0 ? 0 : at - 1);
  lineStart = lineStart == std::string::npos || at == 0 ? 0 : lineStart + 1;
  auto lineAt = [lineStart](const std::string& file) {
    std::string shown;
    for (std::size_t i = lineStart; i < file.size() && file[i] != '\r'; ++i) {
      unsigned char byte = static_cast<unsigned char>(file[i]);
      if (byte >= 0x20 && byte < 0x7F) {
        shown.push_back(static_cast<char>(byte));
      } else {
        static const char hex[] = "0123456789ABCDEF";
        shown += "\\x";
        shown.push_back(hex[byte >> 4]);
        shown.push_back(hex[byte & 15]);
      }
    }
    return shown;
  };
  std::ostringstream out;
  out << "sizes " << actual.size() << " and " << expected.size() << ", first difference at byte " << at;
  out << "\n  actual:   " << lineAt(actual) << "\n  expected: " << lineAt(expected);
  return out.str();
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `bytes` as the whole of the file at `path`.
inline void PutFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path << " cannot be written";
}

// A fresh directory under the system's temporary directory, removed with all
// it holds when the test ends.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lf-menufile-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::filesystem::filesystem_error("mkdtemp", std::error_code());
    path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The name a test hands to a writer, and the path it reaches the disk as.
  std::string name(std::string_view file) const { return (path / file).string(); }
  std::filesystem::path onDisk(std::string_view file) const {
    std::string upper(file);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return path / upper;
  }
};

}  // namespace lf::test
