// The menu again as a UTF-8 copy, a PNG and a web page: the copy byte for
// byte, the PNG pixel for pixel against the ansilove command's picture of the
// same file, and the page read back into cells that must be the cells an
// ANSI-BBS terminal shows.
#include "menufile/MenuPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "console/AnsiArt.h"
#include "console/Cp437.h"
#include "console/Failure.h"
#include "menufile/MenuOutputs.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/support/PngPixels.h"

namespace lf {
namespace {

using test::ExpectedAnsiFile;
using test::Layouts;

LabelTable SomeLabels() {
  LabelTable labels{};
  labels[0] = "Messages & <Files>";
  labels[1] = "\"Doors\" 'n' more";
  labels[6] = "\x01\x03 Chat \x0E";
  return labels;
}

// ---- the UTF-8 copy --------------------------------------------------------

// clang-format off
struct CopyCase { const char* name; std::string ansi; std::string utf8; };
const CopyCase CopyCases[] = {
  { "glyphs",              "A\xCD\xC9\x01\x03",               "A═╔☺♥"                    },
  { "control glyphs",      std::string("\x07\x08\x09\x0C\x00\x7F\xFF", 7), "•◘○♀ ⌂\u00A0"  },
  { "line ends as they are","A\r\nB\nC\r",                    "A\r\nB\nC\r"              },
  { "sequences as they are","\x1B[0;1m\xBA\x1B[34;40m\x1B[255D", "\x1B[0;1m║\x1B[34;40m\x1B[255D" },
  { "ESC and final",       "\x1B(B\xDB",                      "\x1B(B█"                  },
  { "a lone ESC is a glyph","\x1B\r\n",                       "←\r\n"                    },
  { "a cut sequence",      "\x1B[12",                         "\x1B[12"                  },
  { "no SAUCE",            "A\r\n\x1A" "SAUCE00\xCD",         "A\r\n"                    },
};
// clang-format on

TEST(Utf8Copy, ReencodesTheGlyphsAlone) {
  for (const CopyCase& c : CopyCases) EXPECT_EQ(Utf8Copy(c.ansi), c.utf8) << c.name;
}

// Every byte a label can hold reaches the copy as its glyph: decoding the
// copy's glyphs back to code page 437 gives the ANSI file again.
TEST(Utf8Copy, OfEveryMenuDecodesToTheAnsiFile) {
  for (const auto& layout : Layouts) {
    const std::string ansi = ExpectedAnsiFile(layout.ansi, test::EveryByte());
    const std::string copy = Utf8Copy(ansi);
    std::string decoded;
    for (std::size_t i = 0; i < copy.size();) {
      const auto lead = static_cast<unsigned char>(copy[i]);
      if (lead == 0x1B) {  // the writers' sequences end in a letter
        const std::size_t end = copy.find_first_of("ABCDHJKfmsu", i);
        decoded += copy.substr(i, end + 1 - i);
        i = end + 1;
        continue;
      }
      if (lead == '\r' || lead == '\n') {
        decoded += copy[i++];
        continue;
      }
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      const std::string glyph = copy.substr(i, length);
      int byte = -1;
      for (int b = 1; b < 256 && byte < 0; ++b)  // from 1: 0 shares the blank with 0x20
        if (Cp437Glyph(static_cast<std::uint8_t>(b)) == glyph) byte = b;
      ASSERT_GE(byte, 0) << "no glyph at " << i;
      decoded.push_back(static_cast<char>(byte));
      i += length;
    }
    EXPECT_EQ(decoded, ansi) << "menu type " << layout.menuType;
  }
}

// ---- the PNG ---------------------------------------------------------------

// A small and a large menu, and art that uses what the menus do not.
TEST(PngPicture, IsTheAnsiloveCommandsPicturePixelForPixel) {
  const std::string arts[] = {
      ExpectedAnsiFile(Layouts[0].ansi, SomeLabels()),
      ExpectedAnsiFile(Layouts[5].ansi, test::EveryByte()),
      "\x1B[2J\x1B[5;10H\x1B[1;33;44mBright\x1B[0m\r\n\x1B[7mReverse\x1B[s\x1B[3A\x1B[u!\t\xDB\x1A" "SAUCE00",
  };
  for (const std::string& art : arts) {
    const test::Pixels ours = test::DecodePng(PngPicture(art));
    const test::Pixels theirs = test::DecodePng(test::AnsiloveCommandPicture(art));
    ASSERT_FALSE(ours.rgb.empty());
    ASSERT_FALSE(theirs.rgb.empty());
    EXPECT_EQ(ours.width, 640);
    EXPECT_EQ(ours.width, theirs.width);
    EXPECT_EQ(ours.height, theirs.height);
    EXPECT_TRUE(ours == theirs);
  }
}

// An empty text is refused as the ansilove command refuses an empty file.
TEST(PngPicture, AnEmptyTextIsRefused) {
  try {
    (void)PngPicture("");
    ADD_FAILURE() << "a picture of nothing";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.errorCode, PlatformRefused);
  }
  EXPECT_EQ(PngPicture("\x1A").compare(1, 3, "PNG"), 0);  // SUB alone is a text
}

// 16 pixel rows a text row: the frame's ═ in bright blue on black, the
// panel grey, a label's letter bright red.
TEST(PngPicture, ShowsTheMenusColours) {
  const test::Pixels png = test::DecodePng(PngPicture(ExpectedAnsiFile(Layouts[0].ansi, SomeLabels())));
  ASSERT_EQ(png.height, 13 * 16);  // type 1 draws on 13 of its 14 lines: not on the epilogue
  auto colours = [&](int row, int column) {
    std::vector<std::uint32_t> seen;
    for (int y = (row - 1) * 16; y < row * 16; ++y)
      for (int x = (column - 1) * 8; x < column * 8; ++x)
        if (std::find(seen.begin(), seen.end(), png.at(x, y)) == seen.end()) seen.push_back(png.at(x, y));
    std::sort(seen.begin(), seen.end());
    return seen;
  };
  EXPECT_EQ(colours(2, 10), (std::vector<std::uint32_t>{0x000000, 0x5555FF}));  // ═
  EXPECT_EQ(colours(3, 40), (std::vector<std::uint32_t>{0xAAAAAA}));            // the panel
  EXPECT_EQ(colours(4, 13), (std::vector<std::uint32_t>{0xAAAAAA, 0xFF5555}));  // the M of the first label
  EXPECT_EQ(colours(4, 75), (std::vector<std::uint32_t>{0x000000}));            // the column passed over
}

// ---- the page --------------------------------------------------------------

// The cells of the page's <pre>: each span's classes and glyphs, every cell
// after a row's last span blank on black.
std::vector<TrueColourCell> PageCells(const std::string& page, int& rows) {
  const std::size_t begin = page.find("<pre>\n") + 6;  // the parser drops the line end after <pre>
  const std::size_t end = page.find("</pre>");
  std::vector<TrueColourCell> cells;
  rows = 0;
  std::size_t i = begin;
  while (i < end) {
    std::vector<TrueColourCell> row;
    while (i < end && page[i] != '\n') {
      EXPECT_EQ(page.compare(i, 14, "<span class=\"f"), 0) << page.substr(i, 40);
      i += 14;
      const int foreground = std::stoi(page.substr(i));
      i = page.find(" b", i) + 2;
      const int background = std::stoi(page.substr(i));
      // A 24-bit colour in the span's own style: color and background-color.
      const std::size_t open = page.find("\">", i);
      const std::string attributes = page.substr(i, open - i);
      auto rgbOf = [&](const std::string& property) -> std::uint32_t {
        const std::size_t at = attributes.find(property);
        if (at == std::string::npos) return 0;
        return TrueColourBit | static_cast<std::uint32_t>(std::stoul(attributes.substr(at + property.size(), 6), nullptr, 16));
      };
      const std::uint32_t foregroundRgb = rgbOf("\"color: #"), backgroundRgb = rgbOf("background-color: #");
      i = open + 2;
      const std::size_t close = page.find("</span>", i);
      std::string text = page.substr(i, close - i);
      for (std::size_t k = 0; k < text.size();) {
        std::uint8_t byte = 0;
        if (text[k] == '&') {
          const std::size_t semicolon = text.find(';', k);
          const std::string entity = text.substr(k, semicolon + 1 - k);
          byte = entity == "&amp;" ? '&' : entity == "&lt;" ? '<' : entity == "&gt;" ? '>' : entity == "&quot;" ? '"' : '\'';
          EXPECT_TRUE(entity == "&amp;" || entity == "&lt;" || entity == "&gt;" || entity == "&quot;" || entity == "&#39;") << entity;
          k = semicolon + 1;
        } else {
          EXPECT_TRUE(text[k] != '<' && text[k] != '>' && text[k] != '"') << text;
          const auto lead = static_cast<unsigned char>(text[k]);
          const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
          const std::string glyph = text.substr(k, length);
          int found = -1;
          for (int b = 1; b < 256 && found < 0; ++b)
            if (Cp437Glyph(static_cast<std::uint8_t>(b)) == glyph) found = b;
          byte = static_cast<std::uint8_t>(found);
          k += length;
        }
        row.push_back(TrueColourCell{{byte, static_cast<std::uint8_t>(foreground), false, static_cast<std::uint8_t>(background)},
                                     foregroundRgb, backgroundRgb});
      }
      i = close + 7;
    }
    EXPECT_LE(row.size(), static_cast<std::size_t>(ScreenColumns));
    row.resize(ScreenColumns, TrueColourCell{});
    cells.insert(cells.end(), row.begin(), row.end());
    ++rows;
    ++i;
  }
  return cells;
}

// The same cell to the eye: a blank and a NUL (and NBSP) show the same.
TrueColourCell Seen(TrueColourCell cell) {
  if (cell.character == 0 || cell.character == 0xFF) cell.character = ' ';
  if (cell.character == ' ' && cell.background == 0) cell.foreground = 7;
  return cell;
}

TEST(HtmlPage, HoldsTheCellsTheTerminalShows) {
  const std::string arts[] = {
      ExpectedAnsiFile(Layouts[0].ansi, SomeLabels()),
      ExpectedAnsiFile(Layouts[5].ansi, test::EveryByte()),
      "\x1B[1;5;31;42mblink\x1B[0m \x1B[7mreverse\x1B[0m\r\n\x1B[44m\x1B[K&<>\"'",
      // PabloDraw's 24-bit colours, a blank in one at the end of a row too.
      "\x1B[1;250;20;10tfore\x1B[0;20;30;160tboth\x1B[0m\x1B[0;1;2;3tback \x1B[0m\r\nplain",
  };
  for (const std::string& art : arts) {
    const ArtPicture picture = DrawAnsiArt(art);
    int rows = 0;
    const std::vector<TrueColourCell> cells = PageCells(HtmlPage(art, ""), rows);
    ASSERT_EQ(rows, picture.rows);
    for (std::size_t i = 0; i < cells.size(); ++i)
      EXPECT_EQ(Seen(cells[i]), Seen(picture.at(static_cast<int>(i / 80) + 1, static_cast<int>(i % 80) + 1)))
          << "row " << i / 80 + 1 << " column " << i % 80 + 1;
  }
}

TEST(HtmlPage, IsSelfContained) {
  const std::string page = HtmlPage(ExpectedAnsiFile(Layouts[0].ansi, SomeLabels()), "");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("font-family: \"Px IBM VGA8\", monospace;"), std::string::npos);
  for (const char* absent : {"<script", "javascript:", "http:", "https:", "//", "url(", "@import", "src=", "<link"})
    EXPECT_EQ(page.find(absent), std::string::npos) << absent;
  const char* palette[] = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
                           "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};
  for (int colour = 0; colour < 16; ++colour) {
    const std::string n = std::to_string(colour);
    EXPECT_NE(page.find(".f" + n + " { color: " + palette[colour] + "; }"), std::string::npos) << n;
    EXPECT_NE(page.find(".b" + n + " { background-color: " + palette[colour] + "; }"), std::string::npos) << n;
  }
  // The frame bright blue on black, the panel's label bright red on grey.
  EXPECT_NE(page.find("<span class=\"f9 b0\">╔═"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"f12 b7\">       Messages &amp; &lt;Files&gt;"), std::string::npos);
}

// The menu's page takes the SAUCE record's title, its glyphs escaped and its
// padding left off; without a record, or with an empty title, it is "Menu".
TEST(HtmlPage, IsTitledAsTheSauceRecord) {
  struct Case {
    std::optional<std::string> sauceTitle;
    const char* title;
  };
  const Case cases[] = {
      {std::nullopt, "<title>Menu</title>"},
      {std::string(""), "<title>Menu</title>"},
      {std::string("Caf\x82 <Main> & more   "), "<title>Caf\xC3\xA9 &lt;Main&gt; &amp; more</title>"},
  };
  for (const Case& c : cases) {
    OutputOptions options;
    if (c.sauceTitle) options.sauce = SauceFields{*c.sauceTitle, "", "", "20261225"};
    const std::string page = HtmlMenuPage(MenuOf(1, SomeLabels(), options));
    EXPECT_NE(page.find(c.title), std::string::npos) << c.title;
    EXPECT_EQ(page.find("<title>", page.find("<title>") + 1), std::string::npos) << "one title";
  }
}

}  // namespace
}  // namespace lf
