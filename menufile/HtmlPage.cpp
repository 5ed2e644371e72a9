// The web page of an ANSI file: the picture an ANSI-BBS terminal leaves of it
// (AnsiArt), each row a run of spans of one colour pair, the colours and the
// font in the page's own style sheet; a 24-bit colour of art in the span's
// own style.
#include <cstdint>
#include <string>

#include "console/AnsiArt.h"
#include "console/Cp437.h"
#include "menufile/MenuOutputs.h"
#include "menufile/MenuPictures.h"

namespace lf {

namespace {

constexpr std::string_view PageHead =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n";

// Between the title and the palette.  Every cell is 8 x 16 pixels, the glyph
// size of the VGA font: the runs are inline blocks of the line's full height,
// so that backgrounds meet above and below and the rows stand square to the
// grid whichever font is used.
constexpr std::string_view PageStyle =
    "<style>\n"
    "body { margin: 0; padding: 0; background: #000000; }\n"
    "pre { margin: 0; padding: 0; font-family: \"Px IBM VGA8\", monospace; font-size: 16px;\n"
    "      line-height: 16px; letter-spacing: 0; font-kerning: none; font-variant-ligatures: none; }\n"
    "pre span { display: inline-block; height: 16px; vertical-align: top; white-space: pre; }\n";

// A line end right after <pre> is dropped by the HTML parser; this one is,
// so that a first row that is empty stays.
constexpr std::string_view PageBody = "</style>\n</head>\n<body>\n<pre>\n";
constexpr std::string_view PageTail = "</pre>\n</body>\n</html>\n";

bool ShowsBackgroundOnly(const TrueColourCell& cell) {
  return (cell.character == ' ' || cell.character == 0 || cell.character == 0xFF) && cell.background == 0 &&
         cell.backgroundRgb == 0;
}

bool SameColours(const TrueColourCell& a, const TrueColourCell& b) {
  return a.foreground == b.foreground && a.background == b.background && a.foregroundRgb == b.foregroundRgb &&
         a.backgroundRgb == b.backgroundRgb;
}

// A 24-bit colour of art (PabloDraw's) as CSS: #RRGGBB.
std::string CssColour(std::uint32_t rgb) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string colour = "#";
  for (int shift = 20; shift >= 0; shift -= 4) colour += Digits[rgb >> shift & 0xF];
  return colour;
}

void AppendGlyph(std::string& page, std::uint8_t character) {
  switch (character) {
    case '&': page += "&amp;"; break;
    case '<': page += "&lt;"; break;
    case '>': page += "&gt;"; break;
    case '"': page += "&quot;"; break;
    case '\'': page += "&#39;"; break;
    default: page += Cp437Glyph(character);
  }
}

}  // namespace

std::string HtmlPage(std::string_view ansi, std::string_view title, int columns) {
  const ArtPicture picture = DrawAnsiArt(ansi, columns);
  std::string page(PageHead);
  page += "<title>";
  if (title.empty()) title = "Menu";
  for (const char character : title) AppendGlyph(page, static_cast<std::uint8_t>(character));
  page += "</title>\n";
  page += PageStyle;
  for (std::size_t colour = 0; colour < VgaColours.size(); ++colour) {
    const std::string n = std::to_string(colour);
    page += ".f" + n + " { color: " + CssColour(VgaColours[colour]) + "; }\n";
    page += ".b" + n + " { background-color: " + CssColour(VgaColours[colour]) + "; }\n";
  }
  page += PageBody;
  for (int row = 1; row <= picture.rows; ++row) {
    int last = picture.columns;  // blanks on black at the end of a row are left to the page's black
    while (last >= 1 && ShowsBackgroundOnly(picture.at(row, last))) --last;
    for (int column = 1; column <= last;) {
      const TrueColourCell first = picture.at(row, column);
      page += "<span class=\"f" + std::to_string(first.foreground) + " b" + std::to_string(first.background) + "\"";
      // A 24-bit colour over the class's nearest VGA one.
      if (first.foregroundRgb != 0 || first.backgroundRgb != 0) {
        page += " style=\"";
        if (first.foregroundRgb != 0) page += "color: " + CssColour(first.foregroundRgb) + ";";
        if (first.backgroundRgb != 0)
          page += std::string(first.foregroundRgb != 0 ? " " : "") + "background-color: " + CssColour(first.backgroundRgb) + ";";
        page += "\"";
      }
      page += ">";
      for (; column <= last && SameColours(picture.at(row, column), first); ++column)
        AppendGlyph(page, picture.at(row, column).character);
      page += "</span>";
    }
    page += '\n';
  }
  page += PageTail;
  return page;
}

// The menu's page is titled as its SAUCE record is, where it has a title.
std::string HtmlMenuPage(const Menu& menu) {
  std::string_view title = menu.options.sauce ? std::string_view(menu.options.sauce->title) : std::string_view();
  while (!title.empty() && title.back() == ' ') title.remove_suffix(1);
  return HtmlPage(ShownAnsiMenuText(menu), title, ShapeOf(menu.options.look).width);
}

}  // namespace lf
