// The platform seams: the few things the console and the text files need from
// the machine, each as a small interface.  The real program plugs in the
// terminal backend, the system clock and POSIX files; the tests plug in fakes
// (scripted keys, a clock the test moves, files in a temporary directory).
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lf {

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 80;

// Marks a 24-bit colour 0xRRGGBB as set, so that black is told from none.
constexpr std::uint32_t TrueColourBit = 0x1000000;

// One character cell: a code page 437 byte and the colours it was written in.
// Four bytes: the dialogue keeps three screens of them.
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = 7;  // 0-15
  bool blink = false;
  std::uint8_t background = 0;  // 0-7; 8-15, the bright ones, only in art the viewer shows
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A cell of art the viewer shows, with its 24-bit colours: 0, or
// TrueColourBit | 0xRRGGBB, the colour a terminal that takes 24-bit colour
// draws in place of the cell's own.
struct TrueColourCell : Cell {
  std::uint32_t foregroundRgb = 0;
  std::uint32_t backgroundRgb = 0;
  friend bool operator==(const TrueColourCell&, const TrueColourCell&) = default;
};

// The screen model: 25 rows of 80 cells, rows and columns counted from 1.
struct Screen {
  std::array<Cell, ScreenRows * ScreenColumns> cells{};
  // Only on a screen of art the viewer shows: the 24-bit colours, the
  // foreground and the background of each cell in turn, as in
  // TrueColourCell.  Empty (none anywhere) on every other screen, so that
  // the dialogue's screens cost their cells alone.
  std::vector<std::uint32_t> trueColours;
  Cell& at(int row, int column) { return cells[Index(row, column)]; }
  const Cell& at(int row, int column) const { return cells[Index(row, column)]; }
  // The cell with its 24-bit colours.
  TrueColourCell colouredAt(int row, int column) const {
    TrueColourCell cell{at(row, column)};
    if (!trueColours.empty()) {
      cell.foregroundRgb = trueColours[Index(row, column) * 2];
      cell.backgroundRgb = trueColours[Index(row, column) * 2 + 1];
    }
    return cell;
  }
  // Sets the cell and its 24-bit colours; the table is made at the first one.
  void setColoured(int row, int column, const TrueColourCell& cell) {
    at(row, column) = cell;
    if (trueColours.empty() && cell.foregroundRgb == 0 && cell.backgroundRgb == 0) return;
    if (trueColours.empty()) trueColours.resize(cells.size() * 2);
    trueColours[Index(row, column) * 2] = cell.foregroundRgb;
    trueColours[Index(row, column) * 2 + 1] = cell.backgroundRgb;
  }
  // The characters of one row, columns `first` to `last`, as a byte string.
  std::string text(int row, int first = 1, int last = ScreenColumns) const {
    std::string s;
    for (int c = first; c <= last; ++c) s.push_back(static_cast<char>(at(row, c).character));
    return s;
  }
  static std::size_t Index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * ScreenColumns + (column - 1));
  }
};

// A set of the screen's rows: bit `row - 1` for each.
using RowSet = std::uint32_t;
constexpr RowSet AllRows = (RowSet{1} << ScreenRows) - 1;
constexpr RowSet RowBit(int row) { return RowSet{1} << (row - 1); }

using SteadyTime = std::chrono::steady_clock::time_point;

// Where the cursor is and whether the terminal should show it.
struct CursorState {
  int row = 1;
  int column = 1;
  bool visible = false;
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

// Shows the screen model.  `present` makes the terminal show exactly `screen`
// and the cursor; it is called on the program thread whenever the model changed
// and the program is about to look at the keyboard or end.
struct Terminal {
  virtual ~Terminal() = default;
  virtual void present(const Screen& screen, CursorState cursor) = 0;
  // As `present`, told that the rows outside `changed` hold what they held in
  // the screen presented last, so a terminal need not compare them: the
  // console knows which rows its writer touched.
  virtual void presentChanged(const Screen& screen, CursorState cursor, RowSet changed) {
    (void)changed;
    present(screen, cursor);
  }
};

// The type-ahead buffer.  Keys are texts: one byte for a key with a character
// code, NUL and the PC scan code for a key without one.
struct Keyboard {
  virtual ~Keyboard() = default;
  // One waiting key, or "" when none is waiting; never blocks.
  virtual std::string takeKey() = 0;
  // Blocks until a key is waiting or the steady clock reaches `deadline`;
  // true when a key is waiting.  May throw Stop when the run is stopped from
  // outside while it waits.
  virtual bool waitForKey(SteadyTime deadline) = 0;
};

// The local time of day and date, broken down, with the fraction of the second.
struct LocalTime {
  int year = 1994, month = 11, day = 2;
  int hour = 0, minute = 0, second = 0;
  long nanosecond = 0;
};

struct Clock {
  virtual ~Clock() = default;
  virtual LocalTime localTime() = 0;
  virtual SteadyTime steadyNow() = 0;
  // Blocks until the steady clock reaches `deadline` (returns at once if past).
  virtual void sleepUntil(SteadyTime deadline) = 0;
};

// Told what the sound queue does.  `start` is called as each tone begins to
// sound, `silent` when the queue has run dry.  Both may be called from the
// sound queue's own thread; an implementation must not write to the terminal
// from there.
struct Speaker {
  virtual ~Speaker() = default;
  virtual void start(int frequency, std::chrono::nanoseconds duration) { (void)frequency, (void)duration; }
  virtual void silent() {}
};

// The file system, as thin as POSIX.  Failures come back as errno values; the
// text-file service maps them onto error codes.
struct FileSystem {
  virtual ~FileSystem() = default;
  // Output opens a file to be replaced: what is written reaches the name only
  // when `close` succeeds, and `discard` leaves the name as it was.  Append
  // opens a file to be extended at its end, in place.
  enum class Mode { Output, Append };
  // A handle >= 0, or -errno.
  virtual int open(const std::string& path, Mode mode) = 0;
  // Bytes written (possibly fewer than asked), or -errno.
  virtual long write(int handle, const char* bytes, std::size_t count) = 0;
  // Ends the use of a handle and keeps what was written.  0, or -errno.
  virtual int close(int handle) = 0;
  // Ends the use of a handle without keeping what was written, where the
  // file was being replaced; otherwise as `close`.  0, or -errno.
  virtual int discard(int handle) { return close(handle); }
  // The last byte of the file behind an append handle before anything was
  // written to it, or -1 when it is empty or its bytes cannot be read.
  virtual int lastByte(int handle) {
    (void)handle;
    return -1;
  }
  // Whether `path` names an existing directory.
  virtual bool isDirectory(const std::string& path) = 0;
  // What `close` leaves to the end of a save: the new names of the files
  // kept since the last settle made safe on the disk (their directories
  // flushed, each once, however many files it holds).  Called once a save
  // has closed its last file, before it is told saved.  0, or -errno.
  virtual int settle() = 0;
};

}  // namespace lf
