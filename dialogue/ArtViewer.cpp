// The viewer: the art drawn into a picture a piece of the file at a time,
// the window of 25 of its rows handed to the terminal after each piece and
// whenever a key moves it.  Between pieces the keys and the stops are looked
// at, so neither a large file nor a storm of sequences holds them up.
#include "dialogue/ArtViewer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>

#include "console/Failure.h"
#include "dialogue/ExitStatus.h"
#include "dialogue/RunReport.h"
#include "dialogue/StandardOutput.h"
#include "platform/PosixTerminal.h"
#include "platform/TerminalEnvironment.h"
#include "platform/WholeFiles.h"

namespace lf {

namespace {

// The keys without a character code, as NUL and the PC scan code.
// clang-format off
const std::string UpKey      ("\0\x48", 2);
const std::string DownKey    ("\0\x50", 2);
const std::string PageUpKey  ("\0\x49", 2);
const std::string PageDownKey("\0\x51", 2);
const std::string HomeKey    ("\0\x47", 2);
const std::string EndKey     ("\0\x4F", 2);
// clang-format on

constexpr int PageStep = ScreenRows - 1;  // a page keeps one row of the last in view

// A piece of the file: small enough that drawing it takes a few milliseconds
// at worst, large enough that the reads cost little.
constexpr std::size_t PieceSize = 64 * 1024;
// The first is smaller: a screen of even heavy art is a few kilobytes, and
// it is drawn before anything is shown.
constexpr std::size_t FirstPieceSize = 16 * 1024;

// Answers keys until one ends the view, presenting each move.
void AnswerKeys(const ArtPicture& picture, int& top, Terminal& terminal, Keyboard& keyboard) {
  for (;;) {
    const std::string key = keyboard.takeKey();
    if (key.empty()) {
      keyboard.waitForKey(std::chrono::steady_clock::now() + std::chrono::hours(24));
      continue;
    }
    if (EndsView(key)) return;
    if (const int moved = ViewTop(picture, top, key); moved != top) {
      top = moved;
      terminal.present(ArtWindow(picture, top), CursorState{});
    }
  }
}

// Whether the drawing may still take bytes of the file: it has not ended,
// or it ran out of rows and the next byte tells whether art was cut.
bool WantsMore(const ArtDrawing& drawing) { return !drawing.ended || (drawing.row > MaxArtRows && !drawing.picture.cut); }

}  // namespace

int ViewTop(const ArtPicture& picture, int top, std::string_view key) {
  const int lastTop = std::max({1, picture.rows - ScreenRows + 1, picture.screenTop});
  if (key == UpKey) top -= 1;
  else if (key == DownKey) top += 1;
  else if (key == PageUpKey) top -= PageStep;
  else if (key == PageDownKey) top += PageStep;
  else if (key == HomeKey) top = 1;
  else if (key == EndKey) top = lastTop;
  return std::clamp(top, 1, lastTop);
}

bool EndsView(std::string_view key) { return key == " " || key == "\r" || key == "q" || key == "Q" || key == "\x1B"; }

void ViewArt(const ArtPicture& picture, int& top, Terminal& terminal, Keyboard& keyboard) {
  top = 1;
  terminal.present(ArtWindow(picture, top), CursorState{});
  AnswerKeys(picture, top, terminal, keyboard);
}

namespace {

// The file as far as the view needs it, as less reads: the rows a window
// shows are final once the terminal's screen has scrolled below them, since
// the art can reach no row above its screen; nothing further is read until a
// key moves the view on.
struct ArtReading {
  ArtDrawing& drawing;
  const ArtPieces& pieces;
  Terminal& terminal;
  Keyboard& keyboard;
  std::deque<std::string> typed;  // keys taken while reading, answered after it
  bool endTyped = false;          // one of them ends the view: no more is read
  bool fileEnded = false;
  int error = 0;

  // Draws pieces until row `row` can change no more, showing the view from
  // `top` after each and taking the keys typed meanwhile.  Whether any was
  // drawn.
  bool readUpTo(int row, int top) {
    bool drawn = false;
    std::string piece;
    while (!endTyped && error == 0 && !fileEnded && WantsMore(drawing) && drawing.picture.screenTop <= row) {
      if ((error = pieces(piece)) != 0) break;
      if (piece.empty()) {
        fileEnded = true;
        break;
      }
      DrawArtPiece(drawing, piece);
      SettleArt(drawing);
      terminal.present(ArtWindow(drawing.picture, top), CursorState{});
      drawn = true;
      for (std::string key = keyboard.takeKey(); !key.empty() && !endTyped; key = keyboard.takeKey()) {
        endTyped = EndsView(key);
        typed.push_back(std::move(key));
      }
    }
    return drawn;
  }
};

}  // namespace

int ViewArtFile(ArtDrawing& drawing, int& top, Terminal& terminal, Keyboard& keyboard, const ArtPieces& pieces) {
  top = 1;
  ArtReading reading{drawing, pieces, terminal, keyboard, {}};
  reading.readUpTo(ScreenRows, top);
  bool shown = false;
  for (;;) {
    if (reading.error != 0) return reading.error;
    if (!shown) {
      SettleArt(drawing);
      terminal.present(ArtWindow(drawing.picture, top), CursorState{});
      shown = true;
    }
    std::string key;
    if (!reading.typed.empty()) {
      key = std::move(reading.typed.front());
      reading.typed.pop_front();
    } else if (key = keyboard.takeKey(); key.empty()) {
      keyboard.waitForKey(std::chrono::steady_clock::now() + std::chrono::hours(24));
      continue;
    }
    if (EndsView(key)) return 0;
    // End needs the whole art; any other move at most a page beyond the view.
    const int needed = key == EndKey ? MaxArtRows + 1 : top + PageStep + 2 * ScreenRows;
    shown = !reading.readUpTo(needed, top);
    if (const int moved = ViewTop(drawing.picture, top, key); moved != top) {
      top = moved;
      shown = false;
    }
  }
}

int ShowArtFile(Wait& wait, const std::string& path, std::optional<Board> codes) {
  // "-" is a file of that name here: standard input is the terminal.  A FIFO
  // without a writer is waited for, as cat waits; a stop ends the wait.
  FilePieces file;
  std::string first(FirstPieceSize, '\0');
  int error = OpenFilePieces(path == "-" ? "./-" : path, file);
  try {
    if (error == 0) {
      const long got = ReadFilePiece(wait, file, first.data(), first.size());
      if (got < 0) error = static_cast<int>(-got);
      else first.resize(static_cast<std::size_t>(got));
    }
  } catch (const Stop& stop) {
    return stop.exitStatus;
  }
  if (error != 0) return SayError("cannot read " + path + ": " + std::strerror(error), FailedStatus);
  if (const std::string refusal = TerminalRefusal(std::getenv("TERM")); !refusal.empty())
    return SayError(refusal, UsageStatus);
  try {
    ArtDrawing drawing;
    // Room for the tallest picture, taken from the system only as rows are
    // drawn: growing it would hold the old cells and the new at once.
    drawing.picture.cells.reserve(static_cast<std::size_t>(MaxArtRows) * ScreenColumns);
    // The first piece was read before the terminal was taken; the rest are
    // read while the art is in view.
    bool firstTaken = false;
    const ArtPieces filePieces = [&](std::string& piece) {
      if (!firstTaken) {
        firstTaken = true;
        piece.swap(first);
        return 0;
      }
      piece.resize(PieceSize);
      const long got = ReadFilePiece(wait, file, piece.data(), piece.size());
      if (got < 0) return static_cast<int>(-got);
      piece.resize(static_cast<std::size_t>(got));
      return 0;
    };
    // With a board's codes each piece is drawn as the board sends it: a code
    // never spans a line end, so a piece is translated up to its last one
    // and the rest waits for the next (or the end of the file).
    std::string held;
    const ArtPieces codedPieces = [&](std::string& piece) {
      for (;;) {
        std::string next;
        if (const int failed = filePieces(next); failed != 0) return failed;
        held += next;
        std::size_t cut = held.size();
        if (!next.empty()) {
          const std::size_t lineEnd = held.find_last_of('\n');
          if (lineEnd != std::string::npos) cut = lineEnd + 1;
          else if (held.size() < PieceSize) cut = 0;
        }
        piece = BoardColoursAsAnsi(*codes, std::string_view(held).substr(0, cut));
        held.erase(0, cut);
        if (!piece.empty() || next.empty()) return 0;
      }
    };
    const ArtPieces& pieces = codes ? codedPieces : filePieces;
    PosixTerminal terminal(wait, 0, 1);
    int status = SavedStatus;
    int top = 1;
    int readError = 0;
    try {
      readError = ViewArtFile(drawing, top, terminal, terminal, pieces);
    } catch (const Stop& stop) {
      status = stop.typed ? SavedStatus : stop.exitStatus;  // Ctrl-C typed ends the view as q does
    }
    // The art stays on the terminal, as cat would leave it, and the shell's
    // prompt comes on the first empty row below it.
    const auto endBegan = std::chrono::steady_clock::now();
    terminal.restore();
    BoundShellLines(wait, endBegan + (status == SavedStatus ? RestoreBound : StoppedRestoreBound));
    SettleArt(drawing);
    TellShell(stdout, FreshLine(ArtWindow(drawing.picture, top), 1, 1));
    if (readError != 0) return SayError("cannot read " + ShownPath(path, LocaleIsUtf8()) + ": " + std::strerror(readError), FailedStatus);
    if (drawing.picture.cut)
      SayError(ShownPath(path, LocaleIsUtf8()) + ": art past row 10,000 is not shown");
    return status;
  } catch (const NoTerminal& none) {
    return SayError(none.reason, UsageStatus);
  } catch (const Stop& stop) {
    return stop.exitStatus;
  } catch (const Failure& failure) {
    return SayError("cannot draw " + path + " (error " + std::to_string(failure.errorCode) + ")", FailedStatus);
  } catch (const std::bad_alloc&) {
    return SayError("cannot show " + path + ": " + std::strerror(ENOMEM), FailedStatus);
  }
}

}  // namespace lf
