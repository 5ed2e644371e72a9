// The screen renderer: the frame as one string of control sequences.  It
// walks the cells row by row, so everything before the cell being drawn is
// already up to date on the terminal; cursor moves may reprint such cells
// when that is shorter than a control sequence.
#include "console/ScreenRenderer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "console/Cp437.h"

namespace lf {
namespace {

// clang-format off
// Screen-model colour (CGA order) to ANSI colour number.
constexpr std::array<int, 16> AnsiColours = {
  // black blue green cyan red magenta brown grey
         0,   4,    2,   6,  1,      5,    3,   7,
  // dark grey, bright blue ... bright white
         8,  12,   10,  14,  9,     13,   11,  15,
};
// clang-format on

constexpr std::string_view HideCursor = "\x1b[?25l";
constexpr std::string_view ShowCursor = "\x1b[?25h";
constexpr std::string_view AutowrapOff = "\x1b[?7l";
// A reprint of unchanged cells is tried for gaps up to this many cells.
constexpr int MaxReprint = 4;
// A frame that changes more cells than this hides the cursor while it draws;
// an echoed key or an erase is drawn with the input cursor left on.
constexpr int QuietChanges = 8;
// A frame that changes more cells than this is cheaper as a full redraw, on a
// terminal that clears in colour.
constexpr int RedrawChanges = ScreenRows * ScreenColumns / 2;

// Whether a cell shows nothing but its background.
bool IsBlank(const Cell& cell) { return cell.character == ' ' || cell.character == 0; }

// Whether two screens' cells at (row, column) are equal, as one comparison of
// their bytes (a Cell has no padding): a changed row's 80 cells are compared
// twice a frame.  The 24-bit colours are compared only where a screen has any.
bool SameCell(const Screen& a, const Screen& b, int row, int column) {
  static_assert(std::has_unique_object_representations_v<Cell>);
  if (std::memcmp(&a.at(row, column), &b.at(row, column), sizeof(Cell)) != 0) return false;
  if (a.trueColours.empty() && b.trueColours.empty()) return true;
  return a.colouredAt(row, column) == b.colouredAt(row, column);
}

// Whether two screens' cells of a row, columns 1 to `columns`, are equal.
bool SameRow(const Screen& a, const Screen& b, int row, int columns) {
  static_assert(std::has_unique_object_representations_v<Cell>);
  if (std::memcmp(&a.at(row, 1), &b.at(row, 1), sizeof(Cell) * static_cast<std::size_t>(columns)) != 0) return false;
  if (a.trueColours.empty() && b.trueColours.empty()) return true;
  for (int column = 1; column <= columns; ++column)
    if (!(a.colouredAt(row, column) == b.colouredAt(row, column))) return false;
  return true;
}

// The part of the terminal the screen model is drawn in.
struct Geometry {
  int rows, columns;              // the terminal
  int shownRows, shownColumns;    // the model's cells that fit
  bool tooSmall;
};

Geometry GeometryOf(const RenderOptions& options) {
  Geometry g{};
  g.rows = options.rows > 0 ? options.rows : ScreenRows;
  g.columns = options.columns > 0 ? options.columns : ScreenColumns;
  g.tooSmall = g.rows < ScreenRows || g.columns < ScreenColumns;
  g.shownRows = std::min(ScreenRows, g.tooSmall ? g.rows - 1 : ScreenRows);
  g.shownColumns = std::min(ScreenColumns, g.columns);
  return g;
}

// Draws one frame into `out`; the routines below share its state.
struct Frame {
  std::string& out;
  RenderState& state;
  const Screen& screen;
  const RenderOptions& options;
  Geometry g;

  std::string_view glyph(const Cell& cell) const {
    if (options.glyphs == GlyphStyle::Utf8) return Cp437Glyph(cell.character);
    static std::array<char, 256> standIns = [] {
      std::array<char, 256> table{};
      for (int byte = 0; byte < 256; ++byte) table[static_cast<std::size_t>(byte)] = Cp437StandIn(static_cast<std::uint8_t>(byte));
      return table;
    }();
    return std::string_view(&standIns[cell.character], 1);
  }

  bool penDraws(const TrueColourCell& cell) const {
    const Pen& pen = state.pen;
    return pen.known && pen.foreground == cell.foreground && pen.background == cell.background && pen.blink == cell.blink &&
           (!options.trueColour || (pen.foregroundRgb == cell.foregroundRgb && pen.backgroundRgb == cell.backgroundRgb));
  }

  // A 24-bit colour as the SGR parameters 38;2;R;G;B or 48;2;R;G;B.
  static std::string TrueColourParameters(int selector, std::uint32_t rgb) {
    return std::to_string(selector) + ";2;" + std::to_string(rgb >> 16 & 0xFF) + ";" + std::to_string(rgb >> 8 & 0xFF) +
           ";" + std::to_string(rgb & 0xFF);
  }

  void hideCursor() {
    if (!state.cursorShown) return;
    out += HideCursor;
    state.cursorShown = false;
  }

  // The SGR that turns the pen into the cell's colours; nothing when they match.
  void setPen(const TrueColourCell& cell) {
    if (penDraws(cell)) return;
    Pen& pen = state.pen;
    std::string parameters;
    auto add = [&](int value) {
      if (!parameters.empty()) parameters += ';';
      parameters += std::to_string(value);
    };
    int foreground = AnsiColour(cell.foreground);
    int background = AnsiColour(cell.background);
    bool bright = foreground >= 8;
    bool linuxConsole = options.colours == ColourStyle::LinuxConsole;
    // A bright background (art in the viewer) is SGR 100-107; the Linux
    // console, which has none, shows blink as the bright background.
    auto blinks = [linuxConsole](bool blink, int ansiBackground) { return blink || (linuxConsole && ansiBackground >= 8); };
    auto backgroundParameter = [&] { return linuxConsole || background < 8 ? 40 + (background & 7) : 100 + (background & 7); };
    bool blink = blinks(cell.blink, background);
    // A 24-bit colour in or out is drawn from a reset pen: such art is rare,
    // and the SGR that sets one is long already.
    const bool trueColours = options.trueColour && (cell.foregroundRgb != 0 || cell.backgroundRgb != 0 ||
                                                    pen.foregroundRgb != 0 || pen.backgroundRgb != 0);
    if (!pen.known || trueColours) {
      add(0);
      if (options.trueColour && cell.foregroundRgb != 0) {
        parameters += ";" + TrueColourParameters(38, cell.foregroundRgb);
      } else {
        if (linuxConsole && bright) add(1);
        add(linuxConsole || !bright ? 30 + (foreground & 7) : 90 + (foreground & 7));
      }
      if (options.trueColour && cell.backgroundRgb != 0) parameters += ";" + TrueColourParameters(48, cell.backgroundRgb);
      else add(backgroundParameter());
      if (blink) add(5);
    } else {
      int oldForeground = AnsiColour(pen.foreground);
      if (linuxConsole) {
        if ((oldForeground >= 8) != bright) add(bright ? 1 : 22);
        if ((oldForeground & 7) != (foreground & 7)) add(30 + (foreground & 7));
      } else if (oldForeground != foreground) {
        add(bright ? 90 + (foreground & 7) : 30 + foreground);
      }
      if (pen.background != cell.background) add(backgroundParameter());
      if (blinks(pen.blink, AnsiColour(pen.background)) != blink) add(blink ? 5 : 25);
    }
    out += "\x1b[" + parameters + "m";
    pen = Pen{cell.foreground, cell.background, cell.blink, true};
    if (options.trueColour) pen.foregroundRgb = cell.foregroundRgb, pen.backgroundRgb = cell.backgroundRgb;
  }

  // The bytes that reprint row `row`, columns `from` to `to` - 1, as they
  // stand, or "" when the pen would draw any of them in other colours.
  std::string reprint(int row, int from, int to) const {
    std::string text;
    for (int column = from; column < to; ++column) {
      const TrueColourCell cell = screen.colouredAt(row, column);
      if (!penDraws(cell)) return "";
      text += glyph(cell);
    }
    return text;
  }

  // The shortest way along row `row` from column `from` (0: not known) to `to`.
  std::string horizontal(int row, int from, int to) const {
    std::string best = to == 1 ? "\r" : "\x1b[" + std::to_string(to) + "G";
    auto consider = [&best](std::string candidate) {
      if (candidate.size() < best.size()) best = std::move(candidate);
    };
    if (from == to) return "";
    if (to > 1 && to <= MaxReprint + 1) {
      std::string text = reprint(row, 1, to);
      if (!text.empty()) consider("\r" + text);
    }
    if (to > 1) consider("\r\x1b[" + (to == 2 ? std::string() : std::to_string(to - 1)) + "C");
    if (from == 0) return best;
    if (to < from) {
      consider(std::string(static_cast<std::size_t>(from - to), '\b'));
      consider("\x1b[" + (from - to == 1 ? std::string() : std::to_string(from - to)) + "D");
    } else {
      consider("\x1b[" + (to - from == 1 ? std::string() : std::to_string(to - from)) + "C");
      if (to - from <= MaxReprint) {
        std::string text = reprint(row, from, to);
        if (!text.empty()) consider(text);
      }
    }
    return best;
  }

  // Moves the terminal's cursor to (row, column) the cheapest way.
  void moveTo(int row, int column) {
    if (state.row == row && state.column == column) return;
    std::string best = row == 1 && column == 1 ? "\x1b[H"
                       : column == 1           ? "\x1b[" + std::to_string(row) + "H"
                                               : "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
    if (state.row != 0) {
      std::string vertical;
      int down = row - state.row;
      if (down > 0 && down <= 3) vertical.assign(static_cast<std::size_t>(down), '\n');  // OPOST is off: LF only moves down
      else if (down > 0) vertical = "\x1b[" + std::to_string(down) + "B";
      else if (down < 0) vertical = "\x1b[" + (down == -1 ? std::string() : std::to_string(-down)) + "A";
      std::string candidate = vertical + horizontal(row, state.column, column);
      if (candidate.size() < best.size()) best = std::move(candidate);
    }
    out += best;
    state.row = row;
    state.column = column;
  }

  void draw(int row, int column) {
    const TrueColourCell cell = screen.colouredAt(row, column);
    moveTo(row, column);
    setPen(cell);
    out += glyph(cell);
    // At the terminal's last column, with autowrap off, terminals differ in
    // where the cursor stays; the next move does not rely on it.
    state.column = column < g.columns ? column + 1 : 0;
  }

  // Whether an erase in the cell's background could draw it: a blank in one
  // of the eight colours, not in a 24-bit one.
  bool erasable(const TrueColourCell& cell) const {
    return IsBlank(cell) && cell.background < 8 && !(options.trueColour && cell.backgroundRgb != 0);
  }

  // The background most of the blanks in view stand on, of the eight a
  // terminal surely erases in (a bright one is drawn, never erased in).
  std::uint8_t commonestBlankBackground() const {
    std::array<int, 8> count{};
    for (int row = 1; row <= g.shownRows; ++row)
      for (int column = 1; column <= g.shownColumns; ++column)
        if (const TrueColourCell cell = screen.colouredAt(row, column); erasable(cell)) ++count[cell.background];
    return static_cast<std::uint8_t>(std::max_element(count.begin(), count.end()) - count.begin());
  }

  // Clear the terminal and draw every cell.  On a terminal that erases in
  // the current background, the part the model covers is cleared in the
  // commonest blank background and those blanks are not drawn again;
  // elsewhere every blank is drawn, and the clear in the default colours is
  // for the rest of a larger terminal.
  void drawAll() {
    hideCursor();
    out += AutowrapOff;
    state.pen.known = false;
    int cleared = -1;  // the background the blanks were cleared in
    if (options.backColourErase && g.shownRows > 0) {
      const TrueColourCell blank{{' ', 7, false, commonestBlankBackground()}};
      cleared = blank.background;
      if (g.rows == ScreenRows && g.columns == ScreenColumns) {
        setPen(blank);
        out += "\x1b[H\x1b[2J";
        state.row = state.column = 1;
      } else {
        out += "\x1b[0m\x1b[H\x1b[2J";
        state.row = state.column = 1;
        for (int row = 1; row <= g.shownRows; ++row) {
          moveTo(row, 1);
          setPen(blank);
          out += "\x1b[" + std::to_string(g.shownColumns) + "X";  // ECH leaves the cursor
        }
      }
    } else {
      out += "\x1b[0m\x1b[H\x1b[2J";
      state.row = state.column = 1;
    }
    for (int row = 1; row <= g.shownRows; ++row)
      for (int column = 1; column <= g.shownColumns; ++column)
        if (const TrueColourCell cell = screen.colouredAt(row, column); !(erasable(cell) && cell.background == cleared))
          draw(row, column);
    if (g.tooSmall) {
      std::string notice = SizeNotice(g.rows, g.columns).substr(0, static_cast<std::size_t>(g.columns));
      moveTo(g.rows, 1);
      out += "\x1b[0;7m" + notice;
      state.pen.known = false;
      auto length = static_cast<int>(notice.size());
      state.column = length < g.columns ? length + 1 : 0;
    }
  }

  // Whether a row shows what the terminal shows: one comparison of its bytes,
  // so that a frame of one changed cell (a blink, an echo) passes over the
  // other rows at once.
  bool rowShown(int row) const { return SameRow(screen, state.shown, row, g.shownColumns); }

  // Draws the cells that differ from what the terminal shows, looking only
  // at the rows of `candidates`; the rows that held any, or every row when a
  // full redraw was cheaper.  Each row is compared once, as one block of
  // bytes.
  RowSet drawChanges(RowSet candidates) {
    RowSet changed = 0;
    int changes = 0;
    for (int row = 1; row <= g.shownRows; ++row) {
      if ((candidates & RowBit(row)) == 0 || rowShown(row)) continue;
      changed |= RowBit(row);
      for (int column = 1; column <= g.shownColumns; ++column)
        if (!SameCell(screen, state.shown, row, column)) ++changes;
    }
    if (changes > RedrawChanges && options.backColourErase) {
      drawAll();
      return AllRows;
    }
    if (changes > QuietChanges) hideCursor();
    for (int row = 1; row <= g.shownRows; ++row) {
      if ((changed & RowBit(row)) == 0) continue;
      for (int column = 1; column <= g.shownColumns; ++column)
        if (!SameCell(screen, state.shown, row, column)) draw(row, column);
    }
    return changed;
  }

  void placeCursor(CursorState cursor) {
    if (!cursor.visible || g.shownRows < 1) {
      hideCursor();
      return;
    }
    moveTo(std::clamp(cursor.row, 1, g.shownRows), std::clamp(cursor.column, 1, g.shownColumns));
    if (!state.cursorShown) out += ShowCursor;
    state.cursorShown = true;
  }
};

}  // namespace

int AnsiColour(int colour) { return AnsiColours[static_cast<std::size_t>(colour & 15)]; }

std::string SizeNotice(int rows, int columns) {
  return "Lanternforge needs an 80 x 25 terminal; this one is " + std::to_string(columns) + " x " +
         std::to_string(rows);
}

void CopyRows(Screen& to, const Screen& from, RowSet rows) {
  if (&to == &from) return;
  if (rows == AllRows) {
    to = from;
    return;
  }
  for (int row = 1; row <= ScreenRows; ++row)
    if ((rows & RowBit(row)) != 0)
      std::memcpy(&to.at(row, 1), &from.at(row, 1), sizeof(Cell) * static_cast<std::size_t>(ScreenColumns));
  if (from.trueColours.empty() && to.trueColours.empty()) return;
  if (to.trueColours.empty()) to.trueColours.resize(to.cells.size() * 2);
  const std::size_t rowSize = 2 * static_cast<std::size_t>(ScreenColumns);
  for (int row = 1; row <= ScreenRows; ++row) {
    if ((rows & RowBit(row)) == 0) continue;
    const auto first = to.trueColours.begin() + static_cast<std::ptrdiff_t>(Screen::Index(row, 1) * 2);
    if (from.trueColours.empty()) std::fill_n(first, rowSize, 0u);
    else std::copy_n(from.trueColours.begin() + static_cast<std::ptrdiff_t>(Screen::Index(row, 1) * 2), rowSize, first);
  }
}

// A frame of a few changed cells (a blink, an echo) compares only the rows
// that may have changed, once each, and copies only the rows that did into
// the state, so that the wait's tick costs about what its two bytes cost.
RowSet RenderFrame(std::string& out, RenderState& state, const Screen& screen, CursorState cursor,
                   const RenderOptions& options, RowSet candidates) {
  Frame frame{out, state, screen, options, GeometryOf(options)};
  RowSet changed = AllRows;
  if (state.drawn) changed = frame.drawChanges(candidates);
  else frame.drawAll();
  frame.placeCursor(cursor);
  // A smaller terminal compares only the cells it shows; the state takes
  // the whole screen all the same.
  if (frame.g.shownRows < ScreenRows || frame.g.shownColumns < ScreenColumns) changed = AllRows;
  CopyRows(state.shown, screen, changed);
  state.drawn = true;
  return changed;
}

}  // namespace lf
