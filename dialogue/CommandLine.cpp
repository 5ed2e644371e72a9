// The command line: getopt_long over the few options, each wrong use refused
// in one line on standard error.
#include "dialogue/CommandLine.h"

#include <getopt.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/SystemClock.h"
#include "dialogue/StandardOutput.h"
#include "menufile/Sauce.h"

namespace lf {

namespace {

// ---- the rows ------------------------------------------------------------------------------------

// The SAUCE record's text fields: what each takes, and how wide it is.
std::string TakeSauceText(CommandLine& line, const char* option, const char* argument, std::size_t width,
                          std::string SauceFields::*field) {
  SauceText text = SauceTextField(argument, width);
  if (!text.refusal.empty()) return std::string("--") + option + ": " + text.refusal;
  if (text.cut)
    line.fit.warnings.push_back(std::string("--") + option + ": cut to its first " + std::to_string(width) +
                                " characters");
  (*line.fit.options.sauce).*field = std::move(text.bytes);
  return "";
}

// An option whose row says all it does (the mode it chooses, what it implies).
std::string TakeNothing(CommandLine&, const char*) { return ""; }
// An option whose argument is kept as it stands in `Field`; a later one
// replaces an earlier.
template <auto Field>
std::string TakeText(CommandLine& line, const char* argument) {
  line.*Field = argument;
  return "";
}
constexpr OptionHandler TakeLabels = TakeText<&CommandLine::labelsFile>;
constexpr OptionHandler TakeRead = TakeText<&CommandLine::menuFile>;
constexpr OptionHandler TakeShow = TakeText<&CommandLine::artFile>;
// The name of output `Row` of MenuOutputTable; a later one replaces an earlier.
// An empty name is refused here: an output without a name is one not asked for,
// and `--plain ""` (an unset variable in a script) would write nothing unsaid.
template <std::size_t Row>
std::string TakeOutputName(CommandLine& line, const char* argument) {
  if (*argument == '\0')
    return std::string("--") + MenuOutputTable[Row].option + " '': a file name has at least " +
           std::to_string(MinimumNameLength) + " characters";
  line.outputNames[Row] = argument;
  return "";
}
std::string TakeTitle(CommandLine& line, const char* argument) {
  return TakeSauceText(line, "title", argument, SauceTitleWidth, &SauceFields::title);
}
std::string TakeAuthor(CommandLine& line, const char* argument) {
  return TakeSauceText(line, "author", argument, SauceAuthorWidth, &SauceFields::author);
}
std::string TakeGroup(CommandLine& line, const char* argument) {
  return TakeSauceText(line, "group", argument, SauceGroupWidth, &SauceFields::group);
}
// The record's date is found once every option is in (SOURCE_DATE_EPOCH and
// the clock stand behind it).
constexpr OptionHandler TakeDate = TakeText<&CommandLine::sauceDate>;
constexpr OptionHandler TakeDescription = TakeText<&CommandLine::descriptionFile>;
std::string TakeDescriptionOut(CommandLine& line, const char* argument) {
  line.descriptionOut = argument;
  if (line.descriptionOut.empty())
    return "--menu-out '': a file name has at least " + std::to_string(MinimumNameLength) + " characters";
  return "";
}
std::string TakeDefinition(CommandLine& line, const char* argument) {
  line.definitionName = argument;
  if (line.definitionName.empty()) return "--definition '': the definition's name is needed";
  return "";
}
std::string TakeInto(CommandLine& line, const char* argument) {
  line.intoDir = argument;
  if (line.intoDir.empty()) return "--into '': the board's top folder is needed";
  return "";
}
constexpr OptionHandler TakeSet = TakeText<&CommandLine::set>;
// A list of widths, each 40, 80 or 132, each once.
std::string TakeWidths(CommandLine& line, const char* argument) {
  line.widths.clear();
  const std::string list = argument;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    const std::string width = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    MenuLook look;
    if (!ParseWidth(width, look).empty()) return "--widths '" + list + "': a list of 40, 80 and 132, separated by commas";
    const int value = ShapeOf(look).width;
    if (std::find(line.widths.begin(), line.widths.end(), value) != line.widths.end())
      return "--widths '" + list + "': " + width + " twice";
    line.widths.push_back(value);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return "";
}
std::string TakeLowerCase(CommandLine& line, const char*) {
  line.fit.options.nameCase = NameCase::LowerCase;
  return "";
}
std::string TakeBoard(CommandLine& line, const char* argument) {
  line.fit.board = BoardNamed(argument);
  if (!line.fit.board) return std::string("--board '") + argument + "': the boards are " + BoardNames();
  return "";
}

std::string TakeCodes(CommandLine& line, const char*) {
  line.fit.options.colourCodes = true;
  return "";
}

// The look's options, each through its parser of menufile/MenuLook.h.  The
// heading is cut to the border of the width once every option is in, and a
// contrast below 4.5:1 warned of then when colours were chosen.
std::string OptionRefusal(const char* option, const char* argument, const std::string& refusal) {
  return refusal.empty() ? "" : std::string("--") + option + " '" + argument + "': " + refusal;
}
std::string TakeKeys(CommandLine& line, const char* argument) {
  return OptionRefusal("keys", argument, ParseKeys(argument, line.fit.options.look));
}
std::string TakeHeading(CommandLine& line, const char* argument) {
  bool cut = false;
  const std::string refusal = ParseHeading(argument, line.fit.options.look, cut);
  if (refusal.empty() && cut)
    line.fit.warnings.push_back("--heading: cut to its first " + std::to_string(HeadingWidth) + " characters");
  return OptionRefusal("heading", argument, refusal);
}
std::string TakeFrame(CommandLine& line, const char* argument) {
  return OptionRefusal("frame", argument, ParseFrame(argument, line.fit.options.look));
}
std::string TakeColours(CommandLine& line, const char* argument) {
  line.coloursGiven = true;
  return OptionRefusal("colours", argument, ParseColours(argument, line.fit.options.look));
}
std::string TakeWidth(CommandLine& line, const char* argument) {
  return OptionRefusal("width", argument, ParseWidth(argument, line.fit.options.look));
}

// The modes an option goes with.
constexpr unsigned InDialogue = ModeBit(RunMode::Dialogue);
constexpr unsigned InLabels = ModeBit(RunMode::Labels);
constexpr unsigned InMenu = ModeBit(RunMode::Menu);
constexpr unsigned InRead = ModeBit(RunMode::Read);
constexpr unsigned InShow = ModeBit(RunMode::Show);
// --read and --show take --board beside --codes alone: how the board reads
// the file's colour codes.
constexpr unsigned ReadingModes = InRead | InShow;
constexpr RunMode NoMode = RunMode::Wrong;  // the mode column of a row that chooses none

// clang-format off
// Each option is one row: its usage line comes from the row, getopt_long's
// entry too, and a row is all a new option needs besides its handler.  The
// rows stand in the order of the usage text, each section opened by the
// first row that names it.
constexpr OptionRow OptionTable[] = {
  // name         short argument    kind                  mode              implies        goes with              handler              usage
  { "labels",     0,   "FILE",      OptionKind::Mode,     RunMode::Labels,  Implies::None,  0,                    TakeLabels,          "builds the menu from FILE (- standard input); no terminal", nullptr },
  { "ascii",      0,   "NAME",      OptionKind::Output,   NoMode,           Implies::None,  InLabels | InMenu,    TakeOutputName<0>,   "the plain menu's name with --labels (default menu.asc)", nullptr },
  { "ansi",       0,   "NAME",      OptionKind::Output,   NoMode,           Implies::None,  InLabels | InMenu,    TakeOutputName<1>,   "the ANSI menu's name with --labels (default menu.ans)", nullptr },
  { "read",       0,   "MENUFILE",  OptionKind::Mode,     RunMode::Read,    Implies::None,  0,                    TakeRead,            "prints the labels of a menu file, one a line", nullptr },
  { "show",       0,   "FILE",      OptionKind::Mode,     RunMode::Show,    Implies::None,  0,                    TakeShow,            "shows ANSI art as an ANSI-BBS terminal does; q ends it", nullptr },
  { "help",       'h', nullptr,     OptionKind::Mode,     RunMode::Help,    Implies::None,  0,                    TakeNothing,         "prints this text", nullptr },
  { "version",    'V', nullptr,     OptionKind::Mode,     RunMode::Version, Implies::None,  0,                    TakeNothing,         "prints the version", nullptr },
  { "menu",       0,   "FILE",      OptionKind::Mode,     RunMode::Menu,    Implies::None,  0,                    TakeDescription,     "the menu and the board's definition from the TOML FILE",
                                                                                                                     "A whole board menu from one description (the man page gives its keys):" },
  { "menu-out",   0,   "FILE",      OptionKind::Other,    NoMode,           Implies::None,  InRead,               TakeDescriptionOut,  "with --read, writes the menu's description to FILE instead", nullptr },
  { "definition", 0,   "NAME",      OptionKind::Other,    NoMode,           Implies::None,  InMenu,               TakeDefinition,      "with --menu, the definition's name (else the board's own)", nullptr },
  { "into",       0,   "DIR",       OptionKind::Other,    NoMode,           Implies::None,  InMenu,               TakeInto,            "with --menu, each file where the board in DIR looks for it", nullptr },
  { "set",        0,   "SET",       OptionKind::Other,    NoMode,           Implies::None,  InMenu,               TakeSet,             "with --into, the board's menu set or theme (WWIV, ENiGMA)", nullptr },
  { "widths",     0,   "LIST",      OptionKind::Other,    NoMode,           Implies::None,  InMenu,               TakeWidths,          "with --into, one menu per width of LIST (40,80,132)", nullptr },
  { "utf8",       0,   "NAME",      OptionKind::Output,   NoMode,           Implies::None,  InLabels | InMenu | InDialogue, TakeOutputName<2>,  "the ANSI menu again in UTF-8, for UTF-8 callers and cat",
                                                                                                                     "Outputs, for the dialogue, --labels and --menu, each written only when named:" },
  { "png",        0,   "NAME",      OptionKind::Output,   NoMode,           Implies::None,  InLabels | InMenu | InDialogue, TakeOutputName<3>,  "the ANSI menu's picture, drawn by libansilove", nullptr },
  { "html",       0,   "NAME",      OptionKind::Output,   NoMode,           Implies::None,  InLabels | InMenu | InDialogue, TakeOutputName<4>,  "the ANSI menu as a web page showing a caller's screen", nullptr },
  { "plain",      0,   "NAME",      OptionKind::Output,   NoMode,           Implies::None,  InLabels | InMenu | InDialogue, TakeOutputName<5>,  "the menu for screen readers, a line 'K) Label' each, ASCII", nullptr },
  { "native",     0,   "NAME",      OptionKind::Output,   NoMode,           Implies::None,  InLabels | InMenu | InDialogue, TakeOutputName<6>,  "the whole menu in the board's own colour codes (--board)", nullptr },
  { "sauce",      0,   nullptr,     OptionKind::Board,    NoMode,           Implies::Sauce, InLabels | InMenu | InDialogue, TakeNothing,        "ends both files in a SAUCE record (byte 26, then 128 bytes)",
                                                                                                                     "Board options, for the dialogue, --labels and --menu:" },
  { "title",      0,   "TEXT",      OptionKind::Board,    NoMode,           Implies::Sauce, InLabels | InMenu | InDialogue, TakeTitle,          "the record's title, up to 35 characters (implies --sauce)", nullptr },
  { "author",     0,   "TEXT",      OptionKind::Board,    NoMode,           Implies::Sauce, InLabels | InMenu | InDialogue, TakeAuthor,         "the record's author, up to 20 characters (implies --sauce)", nullptr },
  { "group",      0,   "TEXT",      OptionKind::Board,    NoMode,           Implies::Sauce, InLabels | InMenu | InDialogue, TakeGroup,          "the record's group, up to 20 characters (implies --sauce)", nullptr },
  { "date",       0,   "CCYYMMDD",  OptionKind::Board,    NoMode,           Implies::Sauce, InLabels | InMenu | InDialogue, TakeDate,           "the record's date (else SOURCE_DATE_EPOCH's, else today)", nullptr },
  { "lowercase",  0,   nullptr,     OptionKind::Board,    NoMode,           Implies::None,  InLabels | InMenu | InDialogue, TakeLowerCase,      "the files' own names in lower case, the directories as typed", nullptr },
  { "board",      0,   "NAME",      OptionKind::Board,    NoMode,           Implies::None,  InLabels | InMenu | InDialogue, TakeBoard,          "after the save, warns of every code NAME reads in a label", nullptr },
  { "codes",      0,   nullptr,     OptionKind::Board,    NoMode,           Implies::None,  InLabels | InMenu | InDialogue | InRead | InShow, TakeCodes, "NAME's colour codes in a label are colours: they count no\n"
                                                                                                                     "columns, and the previews, --read and --show read them", nullptr },
  { "keys",       0,   "auto|LIST", OptionKind::Look,     NoMode,           Implies::None,  InLabels | InDialogue | InRead, TakeKeys, "each selection's key before its label, [M] Message Areas;\n"
                                                                                                                     "auto: 1, 2, ...; LIST: one per selection, comma-separated",
                                                                                                                     "NAME: synchronet, mystic, renegade, wwiv, pcboard, wildcat, enigma or\n"
                                                                                                                     "icyboard; mystic and wwiv imply --lowercase.  WWIV shows the SAUCE record as a\n"
                                                                                                                     "last line.\n"
                                                                                                                     "Colour codes, one example each (see the manual, COLOUR CODES):\n"
                                                                                                                     "  --board synchronet --codes --native main.msg   with ^AH^ARFiles (^A: byte 1)\n"
                                                                                                                     "  --board mystic --codes --native main.asc       with |12Files\n"
                                                                                                                     "  --board renegade --codes --native main.asc     with |12Files\n"
                                                                                                                     "  --board enigma --codes --native main.asc       with |12Files\n"
                                                                                                                     "  --board wwiv --codes --native main.msg         with |12Files\n"
                                                                                                                     "  --board pcboard --codes --native main.pcb      with @X0CFiles\n"
                                                                                                                     "  --board icyboard --codes --native main.pcb     with @X0CFiles\n"
                                                                                                                     "  --board wildcat --codes --native main.bbs      with @0C@Files\n"
                                                                                                                     "The look (LOOK), for the dialogue, --labels and --menu (whose items give the\n"
                                                                                                                     "keys); --read reads it from the file:" },
  { "heading",    0,   "TEXT",      OptionKind::Look,     NoMode,           Implies::None,  InLabels | InMenu | InDialogue | InRead, TakeHeading, "centred in the top border, up to 60 characters", nullptr },
  { "frame",      0,   "STYLE",     OptionKind::Look,     NoMode,           Implies::None,  InLabels | InMenu | InDialogue | InRead, TakeFrame,   "double (the default), single, ascii or blank", nullptr },
  { "colours",    0,   "SCHEME",    OptionKind::Look,     NoMode,           Implies::None,  InLabels | InMenu | InDialogue | InRead, TakeColours, "classic (the default), readable or night; or ROLE=COLOUR,...\n"
                                                                                                                     "ROLE: frame, panel, label, key, heading; COLOUR: black,\n"
                                                                                                                     "blue, green, cyan, red, magenta, brown, light-grey (the\n"
                                                                                                                     "panel one of these), dark-grey, bright-blue, bright-green,\n"
                                                                                                                     "bright-cyan, bright-red, bright-magenta, yellow, white", nullptr },
  { "width",      0,   "COLUMNS",   OptionKind::Look,     NoMode,           Implies::None,  InLabels | InMenu | InDialogue | InRead, TakeWidth,   "40 (one column of labels, at most 16), 80 or 132 (three)", nullptr },
};
// clang-format on

constexpr std::size_t OptionCount = std::size(OptionTable);

// Every output of MenuOutputTable is named by the option of its row, and the
// handler of that row fills the output's name.
template <std::size_t... Rows>
constexpr bool EveryOutputHasItsRow(std::index_sequence<Rows...>) {
  const auto fillsRow = [](std::size_t output, OptionHandler handler) {
    for (const OptionRow& row : OptionTable)
      if (row.kind == OptionKind::Output && std::string_view(row.name) == MenuOutputTable[output].option)
        return row.handler == handler;
    return false;
  };
  return (fillsRow(Rows, &TakeOutputName<Rows>) && ...);
}
static_assert(EveryOutputHasItsRow(std::make_index_sequence<OutputCount>{}),
              "each output needs its row in OptionTable, whose handler fills that output's name");

// getopt_long's value of row `index`: above every byte, so that optopt
// tells a long option from a short one.
constexpr int FirstOptionValue = 256;

// The short forms (-h, -V), ':' first so that a missing argument is told apart.
const std::string& ShortOptions() {
  static const std::string shorts = [] {
    std::string made = ":";
    for (const OptionRow& row : OptionTable)
      if (row.shortName != 0) made += row.shortName;
    return made;
  }();
  return shorts;
}

// getopt_long's array: one entry per row, then the end.
const std::vector<option>& Options() {
  static const std::vector<option> options = [] {
    std::vector<option> made;
    for (std::size_t index = 0; index < OptionCount; ++index)
      made.push_back({OptionTable[index].name, OptionTable[index].argument == nullptr ? no_argument : required_argument,
                      nullptr, FirstOptionValue + static_cast<int>(index)});
    made.push_back({nullptr, 0, nullptr, 0});
    return made;
  }();
  return options;
}

// The row getopt_long's `value` stands for, or nullptr.
const OptionRow* RowOfValue(int value) {
  for (const OptionRow& row : OptionTable)
    if (row.shortName != 0 && row.shortName == value) return &row;
  if (value < FirstOptionValue || value >= FirstOptionValue + static_cast<int>(OptionCount)) return nullptr;
  return &OptionTable[value - FirstOptionValue];
}

// What --help prints, in the man page's words: the forms of the command line,
// the options of OptionTable, one line each, and the exit statuses.
constexpr const char* UsageHead =
    "Usage: lanternforge                  the dialogue, in an 80 x 25 terminal\n"
    "       lanternforge [OUTPUTS] [BOARD OPTIONS] [LOOK]   the same, with those\n"
    "       lanternforge --labels FILE [--ascii NAME] [--ansi NAME] [OUTPUTS]\n"
    "                    [BOARD OPTIONS] [LOOK]\n"
    "       lanternforge --read MENUFILE [--board NAME --codes] [LOOK]\n"
    "       lanternforge --read MENUFILE --menu-out FILE\n"
    "       lanternforge --show FILE [--board NAME --codes]\n"
    "       lanternforge --menu FILE [--into DIR] [OUTPUTS] [BOARD OPTIONS] [LOOK]\n"
    "       lanternforge -h | --help | -V | --version\n"
    "\n"
    "Builds one menu screen for a bulletin-board system: a plain code page 437\n"
    "menu and an ANSI colour menu, written under their names in capitals.\n"
    "  (none)           asks for the menu type, the labels and the two names\n";
constexpr const char* UsageTail =
    "ERROR.LOG keeps failures; LABELS.SAV the labels of a run that ended unsaved.\n"
    "Exit status:\n"
    "  0    the menu files were saved, the labels printed, or the art shown\n"
    "  1    the error screen, a file not written (see ERROR.LOG), a file not\n"
    "       read, no menu to read, or this text could not be written\n"
    "  2    a wrong command line or board option, bad labels or description, no\n"
    "       terminal for the dialogue, or one that cannot place the cursor\n"
    "       (TERM=dumb, unset)\n"
    "  129  hang-up or end of input\n"
    "  130  Ctrl-C or SIGINT (a typed Ctrl-C ends --show with 0)\n"
    "  131  SIGQUIT\n"
    "  143  SIGTERM\n"
    "  128+N any other signal N whose default action ends a process (SIGUSR1 138)\n";

// The usage text's column where the options' descriptions begin.
constexpr std::size_t UsageColumn = 19;

const std::string& Usage() {
  static const std::string usage = [] {
    std::string made = UsageHead;
    for (const OptionRow& row : OptionTable) {
      if (row.section != nullptr) made += std::string(row.section) + "\n";
      std::string left = "  ";
      if (row.shortName != 0) left += std::string("-") + row.shortName + ", ";
      left += std::string("--") + row.name;
      if (row.argument != nullptr) left += std::string(" ") + row.argument;
      left.resize(std::max(left.size() + 1, UsageColumn), ' ');
      // A usage of several lines goes on under its first.
      for (const char* at = row.usage; *at != '\0'; ++at)
        left += *at == '\n' ? "\n" + std::string(UsageColumn, ' ') : std::string(1, *at);
      made += left + "\n";
    }
    return made + UsageTail;
  }();
  return usage;
}

CommandLine Wrong(const std::string& what) {
  SayError(what + " (try --help)");
  CommandLine line;
  line.mode = RunMode::Wrong;
  return line;
}

// "the dialogue", "--labels or the dialogue", ...: the modes of `modes`.
std::string ModesText(unsigned modes) {
  std::vector<std::string> names;
  for (const OptionRow& row : OptionTable)
    if (row.kind == OptionKind::Mode && row.mode != RunMode::Dialogue && (modes & ModeBit(row.mode)) != 0)
      names.push_back(std::string("--") + row.name);
  if ((modes & InDialogue) != 0) names.push_back("the dialogue");
  std::string text;
  for (std::size_t k = 0; k < names.size(); ++k)
    text += (k == 0 ? "" : k + 1 == names.size() ? " or " : ", ") + names[k];
  return text;
}

}  // namespace

const OptionRow* OptionNamed(std::string_view name) {
  for (const OptionRow& row : OptionTable)
    if (name == row.name) return &row;
  return nullptr;
}

// A row's handler, then what the row implies; a board option is kept, as
// given, for a command that builds the same menu again.
std::string ApplyOption(CommandLine& line, const OptionRow& row, const char* argument) {
  if (row.kind == OptionKind::Board || row.kind == OptionKind::Look) {
    const std::string name = std::string("--") + row.name;
    line.fit.arguments.push_back(argument == nullptr ? name : name + "=" + argument);
  }
  if (row.kind == OptionKind::Mode) line.mode = row.mode;
  if (row.implies == Implies::Sauce && !line.fit.options.sauce) line.fit.options.sauce = SauceFields{};
  return row.handler(line, argument);
}

std::string_view UsageText() { return Usage(); }

// The options come in any order, a later one of a kind replacing an earlier
// one; the modes exclude each other, --help and --version stand alone, and no
// argument besides the options' own is taken.  Each option goes with the
// modes its row names (the names of the outputs every save writes with
// --labels, since the dialogue asks for them).
CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  const OptionRow* modeRow = nullptr;       // the option that chose the mode
  const OptionRow* misplaced = nullptr;     // the last option that goes with certain modes only
  opterr = 0;
  optind = 1;
  for (int value; (value = getopt_long(argc, argv, ShortOptions().c_str(), Options().data(), nullptr)) != -1;) {
    if (value == ':') {
      const OptionRow* row = RowOfValue(optopt);
      return Wrong(std::string("option '--") + (row != nullptr ? row->name : "?") + "' needs an argument");
    }
    if (value == '?') {
      // optopt is the value of a long option given an argument it takes
      // none of, the byte of an unknown short one, or 0.
      if (optopt >= FirstOptionValue)
        return Wrong(std::string("option '--") + RowOfValue(optopt)->name + "' doesn't allow an argument");
      const std::string unknown = optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
      return Wrong("unknown argument '" + unknown + "'");
    }
    const OptionRow* row = RowOfValue(value);
    if (row == nullptr) return Wrong("unknown argument");
    if (row->kind == OptionKind::Mode) {
      if (modeRow != nullptr && modeRow != row)
        return Wrong(std::string("--") + row->name + " and --" + modeRow->name + " exclude each other");
      modeRow = row;
    }
    if (const std::string wrong = ApplyOption(line, *row, optarg); !wrong.empty()) return Wrong(wrong);
    line.given.emplace_back(row, optarg == nullptr ? std::nullopt : std::optional<std::string>(optarg));
  }
  if (optind < argc) return Wrong(std::string("unknown argument '") + argv[optind] + "'");
  for (const auto& [row, argument] : line.given)
    if (row->kind != OptionKind::Mode && (row->goesWith & ModeBit(line.mode)) == 0 &&
        !(row->handler == TakeBoard && line.fit.options.colourCodes && (ModeBit(line.mode) & ReadingModes) != 0))
      misplaced = row;
  if (misplaced != nullptr)
    return Wrong(std::string("--") + misplaced->name + " goes with " + ModesText(misplaced->goesWith) +
                 (misplaced->handler == TakeBoard ? ", or with --codes and --read or --show" : ""));
  if (line.mode == RunMode::Read && !line.descriptionOut.empty() && line.descriptionOut.size() < MinimumNameLength)
    return Wrong("--menu-out '" + line.descriptionOut + "': a file name has at least " +
                 std::to_string(MinimumNameLength) + " characters");
  if (std::error_code ignored; line.mode == RunMode::Read && !line.descriptionOut.empty() &&
                                std::filesystem::is_directory(line.descriptionOut, ignored)) {
    const std::string in = line.descriptionOut.back() == '/' ? line.descriptionOut : line.descriptionOut + "/";
    return Wrong("--menu-out '" + line.descriptionOut + "': a directory; name a file in it, such as " + in + "menu.toml");
  }
  // A menu description's run finishes them once its own keys are in: the
  // board of --native may come from there.
  if (line.mode != RunMode::Menu)
    if (const std::string refusal = FinishOptions(line); !refusal.empty()) return Wrong(refusal);
  return line;
}

std::string FinishOptions(CommandLine& line) {
  // --codes and --native need the board whose codes they are.
  if (line.fit.options.colourCodes && !line.fit.board) return "--codes needs --board NAME, the board whose codes they are";
  if (!line.outputNames[NativeOutputRow()].empty() && !line.fit.board)
    return "--native needs --board NAME, the board whose codes it is written in";
  line.fit.options.board = line.fit.board;
  // The heading is cut to the border of the width given, wherever --width
  // stood; a contrast below 4.5:1 is warned of whenever colours are chosen.
  if (const std::string cut = CutHeadingToRoom(line.fit.options.look); !cut.empty()) line.fit.warnings.push_back(cut);
  if (line.coloursGiven)
    for (const std::string& warning : ContrastWarnings(line.fit.options.look)) line.fit.warnings.push_back(warning);
  // The last --board given decides whether it asks for lower case.
  if (line.fit.board && BoardRowOf(*line.fit.board).lowerCaseNames) line.fit.options.nameCase = NameCase::LowerCase;
  if (line.fit.options.sauce) {
    std::string refusal;
    line.fit.options.sauce->date =
        SauceDate({line.sauceDate, std::getenv("SOURCE_DATE_EPOCH"), SystemClock().localTime()}, refusal);
    if (!refusal.empty()) return refusal;
  }
  return "";
}

std::string ShortNameRefusal(const OutputNames& names) {
  for (std::size_t row = 0; row < OutputCount; ++row) {
    const std::string& name = names[row];
    if ((MenuOutputTable[row].alwaysWritten || !name.empty()) && name.size() < MinimumNameLength)
      return std::string("--") + MenuOutputTable[row].option + " '" + name + "': a file name has at least " +
             std::to_string(MinimumNameLength) + " characters";
  }
  return "";
}

}  // namespace lf
