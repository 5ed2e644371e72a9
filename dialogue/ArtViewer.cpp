// The viewer: the art read once into a picture, then a window of 25 of its
// rows handed to the terminal whenever a key moves it.
#include "dialogue/ArtViewer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Art files are small; a larger file is refused rather than held in memory.
constexpr std::size_t MaxArtFile = 16 * 1024 * 1024;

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
  top = picture.screenTop;
  terminal.present(ArtWindow(picture, top), CursorState{});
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

int ShowArtFile(Wait& wait, const std::string& path, std::optional<Board> codes) {
  std::string bytes;
  // "-" is a file of that name here: standard input is the terminal.  A FIFO
  // without a writer is waited for, as cat waits; a stop ends the wait.
  int error = 0;
  try {
    error = ReadWholeFile(wait, path == "-" ? "./-" : path, bytes, MaxArtFile);
  } catch (const Stop& stop) {
    return stop.exitStatus;
  }
  if (error == EFBIG) return SayError(path + ": more than 16 MiB, which no art file needs", FailedStatus);
  if (error != 0) return SayError("cannot read " + path + ": " + std::strerror(error), FailedStatus);
  if (const std::string refusal = TerminalRefusal(std::getenv("TERM")); !refusal.empty())
    return SayError(refusal, UsageStatus);
  try {
    const ArtPicture picture = DrawAnsiArt(codes ? BoardColoursAsAnsi(*codes, bytes) : bytes);
    PosixTerminal terminal(wait, 0, 1);
    int status = SavedStatus;
    int top = picture.screenTop;
    try {
      ViewArt(picture, top, terminal, terminal);
    } catch (const Stop& stop) {
      status = stop.typed ? SavedStatus : stop.exitStatus;  // Ctrl-C typed ends the view as q does
    }
    // The art stays on the terminal, as cat would leave it, and the shell's
    // prompt comes on the first empty row below it.
    const auto endBegan = std::chrono::steady_clock::now();
    terminal.restore();
    BoundShellLines(wait, endBegan + (status == SavedStatus ? RestoreBound : StoppedRestoreBound));
    TellShell(stdout, FreshLine(ArtWindow(picture, top), 1, 1));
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
