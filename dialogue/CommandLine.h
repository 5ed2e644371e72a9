// The command line and the two ways to run without a terminal: a menu built
// from a labels file, and the labels of a menu file printed.  (--show, the
// art viewer, is dialogue/ArtViewer.h.)
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dialogue/RunState.h"
#include "menufile/MenuOutputs.h"

#include "platform/Wait.h"

namespace lf {

enum class RunMode {
  Dialogue,  // no argument: the dialogue in the terminal
  Labels,    // --labels FILE [--ascii NAME] [--ansi NAME] (an option for each output)
  Read,      // --read MENUFILE
  Show,      // --show FILE
  Help,      // --help
  Version,   // --version
  Wrong,     // anything else; the error line is already written
};

struct CommandLine {
  RunMode mode = RunMode::Dialogue;
  std::string labelsFile;              // --labels: a path, or "-" for standard input
  // --ascii, --ansi, ...: one name for each output, as a name typed in the
  // dialogue; the default names where no option gave one.
  OutputNames outputNames = DefaultOutputNames();
  std::string menuFile;                // --read
  BoardFit fit;                        // the board options
  std::string artFile;                 // --show
};

// The text --help prints.
std::string_view UsageText();

// Parses the arguments with getopt_long.  A wrong command line gives
// RunMode::Wrong after one line on standard error naming what is wrong.
CommandLine ParseCommandLine(int argc, char** argv);

// Why `names` cannot be saved under: a name too short for a file of an
// output every save writes, or of one that was named; empty when none is.
std::string ShortNameRefusal(const OutputNames& names);

// Why `names` cannot be saved under: a name of an output that names an
// existing directory, under which no file can be written ("--ascii '/tmp': a
// directory; name a file in it, such as /tmp/menu.asc"); empty when none does.
std::string DirectoryNameRefusal(const OutputNames& names);

// Builds the menu from the labels file, writing the files as the dialogue's
// save does, without touching the terminal.  Returns the exit
// status: 0 written, 1 a file could not be written (logged in ERROR.LOG, as
// the dialogue logs it), 2 bad input (nothing written).  A stop from outside
// throws Stop, the new file of a menu removed and each menu file left as it
// was or whole.
int BuildMenuFromLabels(Wait& wait, const CommandLine& line);

// Prints the labels of a menu file that Lanternforge wrote, one a line, in
// UTF-8 when the locale says UTF-8, else as code page 437 bytes.  Returns 0,
// or 1 after one line on standard error when the file cannot be read, is no
// such menu, or standard output cannot be written.  Where the labels carry
// the colour codes of `codes` (--board NAME --codes), they are read with them.
int PrintMenuLabels(Wait& wait, const std::string& menuFile, std::optional<Board> codes = std::nullopt);

}  // namespace lf
