// What the shell is left with once the terminal has been given back: its
// prompt on a line of its own, and after a save or the error screen one line
// that says what became of the run, in the terms of the file system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/Console.h"
#include "console/Platform.h"
#include "console/TextFile.h"
#include "console/WatchedFiles.h"
#include "dialogue/RunState.h"
#include "dialogue/StandardOutput.h"
#include "menufile/MenuOutputs.h"

namespace lf {

// The bytes that move the terminal's cursor from `row`, `column` of `screen`
// to column 1 of a row that, like every row below it, holds nothing: nothing
// when the cursor stands at column 1 of such a row already, else a carriage
// return and a line feed for each row down to the first such one.  The screen
// keeps its contents.
std::string FreshLine(const Screen& screen, int row, int column);

// A menu file as the save left it: its absolute path and its size on disk,
// the output it holds and, when its name came to the file of an earlier
// output, that output's row.
struct SavedFile {
  std::string path;
  std::optional<std::uintmax_t> bytes;  // none when the file cannot be looked at
  std::size_t output = 0;               // its row of MenuOutputTable
  std::optional<std::size_t> over;      // the earlier output it was written over
};

// "Saved A (n bytes) and B (m bytes).", "Saved A (..), B (..) and C (..).",
// the files in the order saved; a file written over by a later output is
// named once, as the later one's: "Saved B (m bytes), the ANSI menu written
// over the ASCII one of the same name.".  Ends in a line feed.
std::string SavedLine(const std::vector<SavedFile>& files, bool utf8);

// A picture that could not be drawn for want of its library: the picture's
// name as it would have reached the disk, and the loader's reason.
struct PictureRefusal {
  std::string name;
  std::string reason;
};

// What the error screen's failure was, as far as the run knows it.
struct TrapReport {
  int errorCode;
  int errorAddress;
  std::optional<FileRefusal> menuRefusal;     // the menu file's refusal, when a menu file was refused
  std::optional<FileRefusal> logRefusal;      // the error log's, when the log could not be written
  std::string name;                           // the name being saved, for a name no file system was asked for
  std::optional<PictureRefusal> picture;      // when libansilove could not be loaded for the picture
};

// The report of a failure with `errorCode` at `errorAddress`: the watch's
// refusals, the name of the output the save had in hand, if any, and, when
// that output could not be made for want of libansilove, its name in the
// case `nameCase` writes it.
TrapReport ReportOfFailure(int errorCode, int errorAddress, const WatchedFiles& watched, const OutputNames& names,
                           const SaveProgress& save, NameCase nameCase);

// "lanternforge: cannot create NODIR/M.ASC: No such file or directory (error
// code 76 at address 100; see ERROR.LOG)": the file or the terminal, the
// system's reason, the code and the address.  A picture without its library:
// "lanternforge: cannot draw MAIN.PNG: libansilove.so.1: cannot open shared
// object file: No such file or directory (install libansilove1; error code
// 51 at address 100; see ERROR.LOG)".  Ends in a line feed.
std::string FailureLine(const TrapReport& report, bool utf8);

// Appends the ERROR.LOG entry of a save that failed with `errorCode`, dated
// now, whether or not the log can take it, and gives up every file still
// open, so none replaces the file of its name.
void LogFailedSave(TextFiles& files, int errorCode, int address);

// A run without a terminal (--labels, --menu) that failed with `errorCode`
// while saving a menu of `menuType`: the failure logged in ERROR.LOG at the
// type's address, as the error trap logs it (a log that cannot be written
// left alone), the files closed, and the failure line on standard error that
// the dialogue leaves after its error screen.
void TellFailedSave(TextFiles& files, int errorCode, int menuType, const WatchedFiles& watched,
                    const OutputNames& names, const SaveProgress& save, NameCase nameCase);

// The warnings of the command line's board options, each said once: those
// of the texts cut to their fields, then, when the files end in a SAUCE
// record and the board prints a display file past its end of text, that the
// callers will see the record's line: "--board wwiv: WWIV prints the line
// that holds the SAUCE record below the menu (leave out --sauce and the
// options that imply it)".
std::vector<std::string> FitWarnings(const BoardFit& fit);

// One line for each code `board` reads in a label of a menu of `menuType`
// as its files hold the labels typed: "lanternforge: " `where` k ": Mystic
// reads ...", label k named by `where` ("label " in the dialogue, "FILE:"
// for --labels) and k, in the order of the labels.  Each ends in a line feed.
// Where the labels carry the board's colour codes (`colourCodes`, --codes),
// those are the sysop's colours and are not named; the others still are.
std::string BoardCodeLines(Board board, int menuType, const LabelTable& labels, std::string_view where, bool utf8,
                           bool colourCodes = false);

// After the terminal is given back: the fresh line on standard output, then
// for a saved run the saved line on standard output and after it, on
// standard error, the warnings of the command line and the board's codes;
// for the error screen the failure line on standard error.  `watched` is the watch over the file
// system the text files wrote through, which knows where the files went.
void TellTheShell(int exitStatus, const RunState& state, const Console& console, const WatchedFiles& watched,
                  bool utf8);

}  // namespace lf
