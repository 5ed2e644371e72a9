// The command line and the two ways to run without a terminal: a menu built
// from a labels file, and the labels of a menu file printed.  (--show, the
// art viewer, is dialogue/ArtViewer.h.)
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogue/RunState.h"
#include "menufile/MenuOutputs.h"

#include "platform/Wait.h"

namespace lf {
struct MenuContents;
}

namespace lf {

enum class RunMode {
  Dialogue,  // no argument: the dialogue in the terminal
  Labels,    // --labels FILE [--ascii NAME] [--ansi NAME] (an option for each output)
  Read,      // --read MENUFILE
  Show,      // --show FILE
  Menu,      // --menu FILE: the menu, and the board's definition, from a menu description
  Help,      // --help
  Version,   // --version
  Wrong,     // anything else; the error line is already written
};

struct OptionRow;

struct CommandLine {
  RunMode mode = RunMode::Dialogue;
  std::string labelsFile;              // --labels: a path, or "-" for standard input
  // --ascii, --ansi, ...: one name for each output, as a name typed in the
  // dialogue; the default names where no option gave one.
  OutputNames outputNames = DefaultOutputNames();
  std::string menuFile;                // --read
  BoardFit fit;                        // the board options
  std::string artFile;                 // --show
  std::optional<std::string> sauceDate;  // --date, read once every option is in
  std::string descriptionFile;         // --menu
  std::string descriptionOut;          // --menu-out, with --read: the description written back
  std::string definitionName;          // --definition: the board's definition's name, else the board's own
  std::string intoDir;                 // --into: the board's top folder, where every file goes
  std::optional<std::string> set;      // --set: the menu set or theme under it
  std::vector<int> widths;             // --widths: one save per width (columns); empty: the one width
  bool coloursGiven = false;           // --colours: its contrasts are warned of
  // Each option as given, in order, with its argument: a menu description's
  // values are taken first, then these over them.
  std::vector<std::pair<const OptionRow*, std::optional<std::string>>> given;
};

// ---- the options ---------------------------------------------------------------------------------
// Every option is one row of one table (dialogue/CommandLine.cpp): getopt_long's
// array and the usage text's lines are made from the rows, and a handler is
// called by the option's name too (a menu description's keys go through the
// handlers of the options of the same names).

// What an option is: one that chooses the mode, one that names an output's
// file, a board option or one of the look (both kept, as given, for the
// command LABELS.SAV suggests), or any other.
enum class OptionKind { Mode, Output, Board, Look, Other };

// What giving an option brings about besides what its handler does.
enum class Implies { None, Sauce };

// The bit of `mode` in a row's set of modes.
constexpr unsigned ModeBit(RunMode mode) { return 1u << static_cast<unsigned>(mode); }

// Takes the option's argument (nullptr for an option without one) into the
// command line: "" when it is taken, else the refusal, naming the option.
using OptionHandler = std::string (*)(CommandLine& line, const char* argument);

struct OptionRow {
  const char* name;       // the long option, without the dashes
  char shortName;         // its one-letter form, or 0
  const char* argument;   // the argument's name in the usage text; nullptr: it takes none
  OptionKind kind;
  RunMode mode;           // the mode a Mode row chooses
  Implies implies;
  unsigned goesWith;      // the modes (ModeBit) it may be given in; a Mode row: 0
  OptionHandler handler;
  const char* usage;      // its line of the usage text, after the name and argument
  const char* section;    // the heading that opens its section of the usage text, or nullptr
};

// The row of the option `name` (without dashes), or nullptr: a description's
// key is routed by name, so an option added as a row is taken there at once.
const OptionRow* OptionNamed(std::string_view name);

// Gives `line` the option of `row` with `argument`: the handler, then what
// the row implies.  "" when taken, else the refusal.
std::string ApplyOption(CommandLine& line, const OptionRow& row, const char* argument);

// The text --help prints.
std::string_view UsageText();

// Parses the arguments with getopt_long.  A wrong command line gives
// RunMode::Wrong after one line on standard error naming what is wrong.
CommandLine ParseCommandLine(int argc, char** argv);

// What follows once every option is in: lower case for a board that asks for
// it, the SAUCE record's date.  "" or the refusal.
std::string FinishOptions(CommandLine& line);

// The labels of a menu file as PrintMenuLabels prints them, each without its
// trailing blanks: SavedStatus, or FailedStatus after one line on standard error.
// `sauce`, when given, takes the file's SAUCE record's text fields, if it has
// one; `contents`, when given, what the reader recognised (type, look, count).
// `codes` as PrintMenuLabels takes it.
int ReadMenuLabels(Wait& wait, const std::string& menuFile, std::vector<std::string>& labels,
                   std::optional<SauceFields>* sauce = nullptr, MenuContents* contents = nullptr,
                   std::optional<Board> codes = std::nullopt);

// Builds the menu from the menu description line.descriptionFile
// (dialogue/DescriptionRun.cpp): the files as --labels writes them, the board's
// definition, or every file in the board's tree with --into.  0 written, 1 a
// file not written, 2 bad input (one line FILE:LINE:COLUMN: what), nothing
// written.
int BuildMenuFromDescription(Wait& wait, const CommandLine& line);

// --read with --menu-out: the menu file's description written to
// line.descriptionOut, which --menu builds the same menu files from.
int WriteMenuDescription(Wait& wait, const CommandLine& line);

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
