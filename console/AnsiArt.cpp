// The ANSI-BBS terminal model: a cursor and a pen over a picture that grows
// downwards as the art needs, the screen of 25 rows being its last rows that
// the cursor reached.  One pass over the bytes, a byte at a time, so that a
// file may come in pieces; no byte costs more than a row of cells, and an
// erase of whole rows costs one mark a row.
#include "console/AnsiArt.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "console/Cp437.h"
#include "console/ScreenRenderer.h"

namespace lf {

namespace {

// clang-format off
enum : std::uint8_t {
  Backspace      = 0x08,
  Tab            = 0x09,
  LineFeed       = 0x0A,
  CarriageReturn = 0x0D,
  Escape         = 0x1B,
};

// clang-format on

constexpr int MaxParameter = 9999;  // larger numbers mean the same as this
constexpr int MaxParameters = 16;   // further parameters are read and dropped
constexpr int NoRow = 0;            // a blankRow slot that marks nothing

std::size_t Index(int row, int column, int columns) {
  return static_cast<std::size_t>((row - 1) * columns + (column - 1));
}

// The drawing's routines, over the state ArtDrawing keeps between pieces.
struct BbsTerminal {
  ArtDrawing& d;
  ArtPicture& picture = d.picture;

  int screenBottom() const { return picture.screenTop + ScreenRows - 1; }
  int parameter(int index, int fallback) const {
    const int value = index < d.parameterCount ? d.parameters[static_cast<std::size_t>(index)] : 0;
    return value == 0 ? fallback : value;
  }

  // Cells that have not been drawn are blanks in light grey on black.
  void ensureRows(int rows) {
    rows = std::min(rows, MaxArtRows);
    if (rows <= picture.rows) return;
    picture.cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(picture.columns), ArtCell{});
    if (!picture.trueColours.empty()) picture.trueColours.resize(picture.cells.size() * 2, 0);
    picture.rows = rows;
  }

  std::size_t slot(int row) const { return static_cast<std::size_t>(row % ScreenRows); }
  bool markedBlank(int row) const { return d.blankRow[slot(row)] == row; }

  // The 24-bit colours of cell `index`; the table is made for the first one.
  void setTrueColours(std::size_t index, std::uint32_t foreground, std::uint32_t background) {
    if (picture.trueColours.empty()) {
      if (foreground == 0 && background == 0) return;
      picture.trueColours.assign(picture.cells.size() * 2, 0);
    }
    picture.trueColours[index * 2] = foreground;
    picture.trueColours[index * 2 + 1] = background;
  }

  // Fills row `row` with the blank an erase marked it with.
  void fill(int row) {
    if (!markedBlank(row)) return;
    const std::size_t s = slot(row);
    d.blankRow[s] = NoRow;
    const std::size_t first = Index(row, 1, picture.columns);
    std::fill_n(picture.cells.begin() + static_cast<std::ptrdiff_t>(first), picture.columns, d.blankCell[s]);
    if (d.blankRgb[s] != 0 || !picture.trueColours.empty())
      for (std::size_t i = first; i < first + static_cast<std::size_t>(picture.columns); ++i) setTrueColours(i, 0, d.blankRgb[s]);
  }

  // The pen's colours as VGA colours in the screen model's order (AnsiColour
  // turns ANSI numbers into CGA ones as well: the two orders swap 1 and 4, 3
  // and 6), with the 24-bit ones where set.
  struct Ink {
    int foreground, background;
    std::uint32_t foregroundRgb, backgroundRgb;
  };
  Ink ink() const {
    const int front = d.reverse ? d.background : d.foreground;
    const int back = d.reverse ? d.foreground : d.background;
    Ink i{AnsiColour(front | (d.bold ? 8 : 0)), AnsiColour(back | (d.blink ? 8 : 0)),
          d.reverse ? d.backgroundRgb : d.foregroundRgb, d.reverse ? d.foregroundRgb : d.backgroundRgb};
    if (i.foregroundRgb != 0) i.foreground = NearestVgaColour(i.foregroundRgb);
    if (i.backgroundRgb != 0) i.background = NearestVgaColour(i.backgroundRgb);
    return i;
  }

  void lineFeed() {
    d.column = 1;
    if (d.row == screenBottom() && d.row < MaxArtRows) {
      d.screenBlank = false;    // a row of no erase comes in
      fill(picture.screenTop);  // the row leaves the screen: no erase reaches it again
      ++picture.screenTop;
    }
    ++d.row;
    if (d.row > MaxArtRows) d.ended = true;
  }

  void put(std::uint8_t character) {
    d.screenBlank = false;
    ensureRows(d.row);
    fill(d.row);
    const Ink i = ink();
    const std::size_t index = Index(d.row, d.column, picture.columns);
    picture.cells[index] = ArtCell{character, static_cast<std::uint8_t>(i.foreground | i.background << 4)};
    setTrueColours(index, i.foregroundRgb, i.backgroundRgb);
    if (d.column < picture.columns) ++d.column;
    else lineFeed();
  }

  // Blanks in the pen's background from (fromRow, fromColumn) to (toRow,
  // toColumn), row by row.  An erase in black draws nothing that is not there
  // already, so it adds no rows to the picture.  A row blanked whole is only
  // marked; a part of a row is written.
  void erase(int fromRow, int fromColumn, int toRow, int toColumn) {
    const Ink i = ink();
    const ArtCell blank{' ', static_cast<std::uint8_t>(7 | i.background << 4)};
    const std::uint32_t rgb = i.backgroundRgb;
    if (d.screenBlank && blank == d.screenBlankCell && rgb == d.screenBlankRgb) return;  // erased already
    d.screenBlank = false;
    if (i.background != 0 || rgb != 0) ensureRows(toRow);
    if (fromRow == picture.screenTop && fromColumn == 1 && toRow == screenBottom() && toColumn == picture.columns &&
        toRow <= picture.rows)
      d.screenBlank = true, d.screenBlankCell = blank, d.screenBlankRgb = rgb;
    if (toRow > picture.rows) toRow = picture.rows, toColumn = picture.columns;
    for (int r = fromRow; r <= toRow; ++r) {
      const int first = r == fromRow ? fromColumn : 1;
      const int last = r == toRow ? toColumn : picture.columns;
      if (first == 1 && last == picture.columns) {
        const std::size_t s = slot(r);
        d.blankRow[s] = r, d.blankCell[s] = blank, d.blankRgb[s] = rgb;
        continue;
      }
      fill(r);
      for (int c = first; c <= last; ++c) {
        picture.cells[Index(r, c, picture.columns)] = blank;
        setTrueColours(Index(r, c, picture.columns), 0, rgb);
      }
    }
  }

  void graphics() {
    for (int k = 0; k < std::max(d.parameterCount, 1); ++k) {
      const int value = k < d.parameterCount ? d.parameters[static_cast<std::size_t>(k)] : 0;
      if (value == 0) d.foreground = 7, d.background = 0, d.foregroundRgb = d.backgroundRgb = 0, d.bold = d.blink = d.reverse = false;
      else if (value == 1) d.bold = true;
      else if (value == 5 || value == 6) d.blink = true;
      else if (value == 7) d.reverse = true;
      else if (value == 22) d.bold = false;
      else if (value == 25) d.blink = false;
      else if (value == 27) d.reverse = false;
      else if (value >= 30 && value <= 37) d.foreground = value - 30, d.foregroundRgb = 0;
      else if (value == 39) d.foreground = 7, d.foregroundRgb = 0;
      else if (value >= 40 && value <= 47) d.background = value - 40, d.backgroundRgb = 0;
      else if (value == 49) d.background = 0, d.backgroundRgb = 0;
      else if (value >= 90 && value <= 97) d.foreground = value - 90 + 8, d.foregroundRgb = 0;
      else if (value >= 100 && value <= 107) d.background = value - 100 + 8, d.backgroundRgb = 0;
    }
  }

  // PabloDraw's CSI 0;R;G;B t and CSI 1;R;G;B t.
  void trueColour() {
    if (d.parameterCount == 0) return;
    auto component = [&](int k) {
      const int value = k < d.parameterCount ? d.parameters[static_cast<std::size_t>(k)] : 0;
      return static_cast<std::uint32_t>(value > 255 ? 0 : value);
    };
    const std::uint32_t rgb = TrueColourBit | component(1) << 16 | component(2) << 8 | component(3);
    if (d.parameters[0] == 0) d.backgroundRgb = rgb;
    else if (d.parameters[0] == 1) d.foregroundRgb = rgb;
  }

  // CSI, the parameters read, and `final`.
  void control(char final) {
    if (!d.plain) return;
    const int top = picture.screenTop;
    switch (final) {
      case 'H':
      case 'f':
        d.row = top + std::min(parameter(0, 1), ScreenRows) - 1;
        d.column = std::min(parameter(1, 1), picture.columns);
        break;
      case 'A': d.row = std::max(top, d.row - parameter(0, 1)); break;
      case 'B': d.row = std::min(screenBottom(), d.row + parameter(0, 1)); break;
      case 'C': d.column = std::min(picture.columns, d.column + parameter(0, 1)); break;
      case 'D': d.column = std::max(1, d.column - parameter(0, 1)); break;
      case 's': d.savedRow = d.row - top, d.savedColumn = d.column; break;
      case 'u': d.row = top + d.savedRow, d.column = d.savedColumn; break;
      case 'm': graphics(); break;
      case 't': trueColour(); break;
      case 'J':
        if (parameter(0, 0) == 0) erase(d.row, d.column, screenBottom(), picture.columns);
        else if (parameter(0, 0) == 1) erase(top, 1, d.row, d.column);
        else if (parameter(0, 0) == 2) erase(top, 1, screenBottom(), picture.columns), d.row = top, d.column = 1;
        break;
      case 'K':
        if (parameter(0, 0) == 0) erase(d.row, d.column, d.row, picture.columns);
        else if (parameter(0, 0) == 1) erase(d.row, 1, d.row, d.column);
        else if (parameter(0, 0) == 2) erase(d.row, 1, d.row, picture.columns);
        break;
      default:
        break;
    }
  }

  void text(std::uint8_t byte) {
    switch (byte) {
      case static_cast<std::uint8_t>(EndOfFileByte): d.ended = true; break;
      case CarriageReturn: d.column = 1; break;
      case LineFeed: lineFeed(); break;
      case Backspace: d.column = std::max(1, d.column - 1); break;
      case Tab: d.column = std::min(picture.columns, (d.column - 1) / 8 * 8 + 9); break;
      case Escape: d.lexing = ArtDrawing::Lexing::Escape; break;
      default: put(byte);
    }
  }

  void parameterByte(std::uint8_t byte) {
    if (d.parameterCount == 0) d.parameterCount = 1;
    if (byte >= '0' && byte <= '9') {
      if (d.parameterCount <= MaxParameters) {
        int& value = d.parameters[static_cast<std::size_t>(d.parameterCount - 1)];
        value = std::min(MaxParameter, value * 10 + (byte - '0'));
      }
    } else if (byte == ';') {
      ++d.parameterCount;
    } else {
      d.plain = false;
    }
  }

  // One byte, as the lexer stands.  A byte that cuts a sequence short is
  // read again as text.
  void take(std::uint8_t byte) {
    using Lexing = ArtDrawing::Lexing;
    const bool intermediate = byte >= 0x20 && byte <= 0x2F;
    const bool finalByte = byte >= 0x30 && byte <= 0x7E;
    switch (d.lexing) {
      case Lexing::Text: return text(byte);
      case Lexing::Escape:
        if (IsControlByte(byte)) {  // a lone ESC shows nothing
          d.lexing = Lexing::Text;
          return text(byte);
        }
        if (byte == '[') {
          d.lexing = Lexing::Control, d.parameters = {}, d.parameterCount = 0, d.plain = true;
          return;
        }
        d.lexing = intermediate ? Lexing::EscapeTail : Lexing::Text;
        if (!intermediate && !finalByte) text(byte);
        return;
      case Lexing::EscapeTail:
        if (intermediate) return;
        d.lexing = Lexing::Text;
        if (!finalByte) text(byte);
        return;
      case Lexing::Control:
        if (byte >= 0x30 && byte <= 0x3F) return parameterByte(byte);
        if (intermediate) {
          d.plain = false, d.lexing = Lexing::ControlTail;
          return;
        }
        d.lexing = Lexing::Text;
        if (byte >= 0x40 && byte <= 0x7E) {
          d.parameterCount = std::min(d.parameterCount, MaxParameters);
          return control(static_cast<char>(byte));
        }
        return text(byte);
      case Lexing::ControlTail:
        if (intermediate) return;
        d.lexing = Lexing::Text;  // a final byte here ends a sequence that is ignored
        if (!finalByte) text(byte);
        return;
    }
  }
};

}  // namespace

TrueColourCell ArtPicture::at(int row, int column) const {
  const std::size_t index = Index(row, column, columns);
  const ArtCell cell = cells[index];
  TrueColourCell shown{{cell.character, static_cast<std::uint8_t>(cell.colours & 0x0F), false,
                        static_cast<std::uint8_t>(cell.colours >> 4)}};
  if (!trueColours.empty()) shown.foregroundRgb = trueColours[index * 2], shown.backgroundRgb = trueColours[index * 2 + 1];
  return shown;
}

int NearestVgaColour(std::uint32_t rgb) {
  auto part = [](std::uint32_t colour, int shift) { return static_cast<int>(colour >> shift & 0xFF); };
  int best = 0;
  long bestDistance = -1;
  for (int k = 0; k < 16; ++k) {
    long distance = 0;
    for (int shift : {16, 8, 0}) {
      const long difference = part(rgb, shift) - part(VgaColours[static_cast<std::size_t>(k)], shift);
      distance += difference * difference;
    }
    if (bestDistance < 0 || distance < bestDistance) best = k, bestDistance = distance;
  }
  return best;
}

void DrawArtPiece(ArtDrawing& drawing, std::string_view piece) {
  BbsTerminal t{drawing};
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (drawing.ended) {
      // What follows the last row is not drawn; SUB's SAUCE record is no art.
      if (drawing.row > MaxArtRows) drawing.picture.cut = true;
      return;
    }
    t.take(static_cast<std::uint8_t>(piece[i]));
  }
}

void SettleArt(ArtDrawing& drawing) {
  BbsTerminal t{drawing};
  for (int row : drawing.blankRow)
    if (row != NoRow) t.fill(row);
}

ArtPicture DrawAnsiArt(std::string_view bytes, int columns) {
  ArtDrawing drawing;
  drawing.picture.columns = columns;
  DrawArtPiece(drawing, bytes);
  SettleArt(drawing);
  return std::move(drawing.picture);
}

std::size_t EscapeSequenceLength(std::string_view bytes, std::size_t at) {
  std::size_t i = at + 1;
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
  if (i >= bytes.size() || IsControlByte(byte(i))) return 0;
  if (bytes[i] == '[') {
    for (++i; i < bytes.size() && byte(i) >= 0x30 && byte(i) <= 0x3F; ++i) {}  // parameters
  }
  for (; i < bytes.size() && byte(i) >= 0x20 && byte(i) <= 0x2F; ++i) {}  // intermediates
  if (i < bytes.size() && byte(i) >= 0x30 && byte(i) <= 0x7E) ++i;       // the final byte
  return i - at;
}

Screen ArtWindow(const ArtPicture& picture, int top) {
  Screen screen;
  for (int row = 1; row <= ScreenRows; ++row) {
    const int source = top + row - 1;
    if (source < 1 || source > picture.rows) continue;
    for (int column = 1; column <= std::min(ScreenColumns, picture.columns); ++column)
      screen.setColoured(row, column, picture.at(source, column));
  }
  return screen;
}

}  // namespace lf
