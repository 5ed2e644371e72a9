// The lines the shell sees after the run: composed here from what the run
// state, the screen and the watch over the file system know, and written once
// the terminal is back in the shell's hands.
#include "dialogue/RunReport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "console/Cp437.h"
#include "console/Failure.h"
#include "console/Utf8FileNames.h"
#include "dialogue/Dialogue.h"
#include "dialogue/StandardOutput.h"
#include "errortrap/ErrorTrap.h"
#include "menufile/CallerSafeLabel.h"
#include "menufile/MenuPictures.h"
#include "console/FileNameCase.h"
#include "platform/SystemClock.h"
#include "platform/TerminalEnvironment.h"

namespace lf {

namespace {

namespace fs = std::filesystem;

bool RowIsEmpty(const Screen& screen, int row) {
  for (int column = 1; column <= ScreenColumns; ++column) {
    const std::uint8_t character = screen.at(row, column).character;
    if (character != ' ' && character != 0) return false;
  }
  return true;
}

// The failures that reach the error screen without a refusal of the file
// system, each with what it names and why.
struct Unwatched {
  int errorCode;
  const char* what;
};

// clang-format off
constexpr Unwatched UnwatchedFailures[] = {
  // code              what failed, and why
  { BadArgument,       "the terminal: a position, colour or tone out of range" },
  { OutOfMemory,       "out of memory" },
  { FileNotOpen,       "a write to a file that is not open" },
  { FileAlreadyOpen,   "a file opened twice" },
};
// clang-format on

const char* Verb(FileRefusal::Operation operation) {
  switch (operation) {
    case FileRefusal::Operation::Create: return "create";
    case FileRefusal::Operation::Open: return "open";
    case FileRefusal::Operation::Write: return "write";
    case FileRefusal::Operation::Close: return "close";
  }
  return "use";
}

// The system's reason, or for a short write, which has none, what it did.
std::string Reason(const FileRefusal& refusal) {
  if (refusal.errnoValue != 0) return std::strerror(refusal.errnoValue);
  return "only " + std::to_string(refusal.written) + " of " + std::to_string(refusal.asked) +
         " bytes could be written";
}

std::string SizeText(const SavedFile& file) {
  return file.bytes ? std::to_string(*file.bytes) + " bytes" : "size unknown";
}

// The absolute path of a menu file as it reached the disk, its directory
// resolved, and its size there.
SavedFile OnDisk(const std::string& path) {
  const fs::path file(path);
  std::error_code error;
  const fs::path directory = fs::canonical(file.has_parent_path() ? file.parent_path() : fs::path("."), error);
  const fs::path absolute = error ? fs::absolute(file, error) : directory / file.filename();
  SavedFile saved{absolute.string(), std::nullopt, 0, std::nullopt};
  const std::uintmax_t bytes = fs::file_size(absolute, error);
  if (!error) saved.bytes = bytes;
  return saved;
}

}  // namespace

std::string FreshLine(const Screen& screen, int row, int column) {
  int lowest = row - 1;  // the lowest row from the cursor's down that holds something
  for (int r = row; r <= ScreenRows; ++r)
    if (!RowIsEmpty(screen, r)) lowest = r;
  if (lowest < row) return column == 1 ? "" : "\r";
  return "\r" + std::string(static_cast<std::size_t>(lowest - row + 1), '\n');
}

std::string SavedLine(const std::vector<SavedFile>& files, bool utf8) {
  std::vector<std::string> named;
  for (const SavedFile& file : files) {
    const bool writtenOver = std::any_of(files.begin(), files.end(), [&](const SavedFile& later) {
      return later.over == file.output;
    });
    if (writtenOver) continue;
    std::string entry = ShownPath(file.path, utf8) + " (" + SizeText(file) + ")";
    if (file.over)
      entry += ", the " + std::string(MenuOutputTable[file.output].what) + " written over the " +
               std::string(MenuOutputTable[*file.over].kind) + " one of the same name";
    named.push_back(std::move(entry));
  }
  std::string line = "Saved ";
  for (std::size_t i = 0; i < named.size(); ++i)
    line += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + named[i];
  return line + ".\n";
}

// The library is loaded only for a picture, and a save stops at the first
// output that fails: a refusal of the loader is the refusal of the output in
// hand.
TrapReport ReportOfFailure(int errorCode, int errorAddress, const WatchedFiles& watched, const OutputNames& names,
                           const SaveProgress& save, NameCase nameCase) {
  TrapReport report{errorCode, errorAddress, watched.outputRefusal(), watched.appendRefusal(),
                    save.writing ? names[*save.writing] : std::string(), std::nullopt};
  if (const std::string reason = PictureLibraryRefusal();
      errorCode == PlatformRefused && save.writing && !report.menuRefusal && !reason.empty())
    report.picture = PictureRefusal{
        nameCase == NameCase::LowerCase ? LowerCaseOwnName(report.name) : Capitals(report.name), reason};
  return report;
}

std::string FailureLine(const TrapReport& report, bool utf8) {
  std::string what;
  if (report.menuRefusal) {
    const FileRefusal& refusal = *report.menuRefusal;
    what = std::string("cannot ") + Verb(refusal.operation) + " " + ShownPath(refusal.path, utf8) + ": " +
           Reason(refusal);
  } else if (report.picture) {
    const std::string name = utf8 ? Utf8FileName(report.picture->name) : report.picture->name;
    what = "cannot draw " + ShownPath(name, utf8) + ": " + ShownPath(report.picture->reason, utf8);
  } else if (report.errorCode == BadFileName) {
    const std::string name = utf8 ? Utf8FileName(report.name) : report.name;
    what = "cannot create " + ShownPath(name, utf8) + ": the name " +
           (report.name.empty() ? "is empty" : "holds a NUL character");
  } else {
    what = "the run failed";
    for (const Unwatched& failure : UnwatchedFailures)
      if (failure.errorCode == report.errorCode) what = failure.what;
  }
  const std::string log =
      report.logRefusal ? "ERROR.LOG could not be written: " + Reason(*report.logRefusal) : "see ERROR.LOG";
  const std::string remedy = report.picture ? "install " + std::string(PictureLibraryPackage()) + "; " : "";
  return ErrorLine(what + " (" + remedy + "error code " + std::to_string(report.errorCode) + " at address " +
                   std::to_string(report.errorAddress) + "; " + log + ")");
}

void LogFailedSave(TextFiles& files, int errorCode, int address) {
  try {
    const LocalTime now = SystemClock().localTime();
    ErrorLogEntry(files, errorCode, address, DateText(now), TimeText(now));
  } catch (const Failure&) {
  } catch (const std::bad_alloc&) {
  }
  files.closeAll();
}

void TellFailedSave(TextFiles& files, int errorCode, int menuType, const WatchedFiles& watched,
                    const OutputNames& names, const SaveProgress& save, NameCase nameCase) {
  const int address = ErrorAddressOf(menuType);
  LogFailedSave(files, errorCode, address);
  TellShell(stderr, FailureLine(ReportOfFailure(errorCode, address, watched, names, save, nameCase), LocaleIsUtf8()));
}

std::vector<std::string> FitWarnings(const BoardFit& fit) {
  std::vector<std::string> warnings = fit.warnings;
  if (fit.options.sauce && fit.board && BoardRowOf(*fit.board).printsSauce) {
    const BoardRow& row = BoardRowOf(*fit.board);
    warnings.push_back("--board " + std::string(row.name) + ": " + std::string(row.title) +
                       " prints the line that holds the SAUCE record below the menu (leave out --sauce and the "
                       "options that imply it)");
  }
  return warnings;
}

std::string BoardCodeLines(Board board, int menuType, const LabelTable& labels, std::string_view where, bool utf8,
                           bool colourCodes) {
  OutputOptions options;
  options.board = board;
  options.colourCodes = colourCodes;
  const Menu menu = MenuOf(menuType, labels, options);
  std::string lines;
  for (int k = 1; k <= LabelSlots; ++k)
    for (const BoardCode& code :
         BoardCodesIn(board, CallerSafeLabel(menu.labels[static_cast<std::size_t>(k - 1)]), colourCodes))
      if (code.ansi.empty())
        lines += ErrorLine(BoardCodeWarning(std::string(where) + std::to_string(k), board, code, utf8));
  return lines;
}

// The line for the shell is written only after the fresh line has reached the
// terminal, so that it starts at column 1.  A terminal that has hung up takes
// none of it, which changes nothing; the fresh line alone is not worth a
// complaint when it cannot be written.
void TellTheShell(int exitStatus, const RunState& state, const Console& console, const WatchedFiles& watched,
                  bool utf8) {
  TellShell(stdout, FreshLine(console.screen(), console.cursorRow(), console.cursorColumn()));
  // The watch saw the files kept in the order the save kept them.
  const std::vector<std::string>& kept = watched.kept();
  if (exitStatus == SavedStatus && kept.size() == state.save.kept.size()) {
    std::vector<SavedFile> files;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      files.push_back(OnDisk(kept[i]));
      files.back().output = state.save.kept[i];
      for (std::size_t earlier = i; earlier-- > 0 && !files.back().over;) {
        std::error_code error;
        if (fs::equivalent(files[earlier].path, files.back().path, error) && !error)
          files.back().over = files[earlier].output;
      }
    }
    PrintOnStandardOutput(SavedLine(files, utf8));
    for (const std::string& warning : FitWarnings(state.fit)) SayError(warning);
    if (state.fit.board)
      TellShell(stderr, BoardCodeLines(*state.fit.board, state.menuType, state.labels, "label ", utf8,
                                       state.fit.options.colourCodes));
  } else if (exitStatus == ErrorTrapStatus && state.errorCode != 0) {
    TellShell(stderr, FailureLine(ReportOfFailure(state.errorCode, state.errorAddress, watched, state.names,
                                                  state.save, state.fit.options.nameCase), utf8));
  }
}

}  // namespace lf
