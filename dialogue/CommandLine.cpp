// The command line: getopt_long over the few options, each wrong use refused
// in one line on standard error.
#include "dialogue/CommandLine.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/SystemClock.h"
#include "dialogue/StandardOutput.h"
#include "menufile/Sauce.h"

namespace lf {

namespace {

// Above every byte, so that optopt tells a long option from a short one.
enum Option : int {
  LabelsOption = 256, ReadOption, ShowOption, HelpOption, VersionOption,
  SauceOption, TitleOption, AuthorOption, GroupOption, DateOption, LowerCaseOption, BoardOption,
  CodesOption,
  KeysOption, HeadingOption, FrameOption, ColoursOption, WidthOption,
  FirstOutputOption,
};

// --help and --version have the short forms -h and -V, as most tools do;
// ':' first, so that a missing argument is told apart.
constexpr const char* ShortOptions = ":hV";

// clang-format off
constexpr option ModeOptions[] = {
  // name        argument           flag     value
  { "labels",    required_argument, nullptr, LabelsOption    },
  { "read",      required_argument, nullptr, ReadOption      },
  { "show",      required_argument, nullptr, ShowOption      },
  { "help",      no_argument,       nullptr, HelpOption      },
  { "version",   no_argument,       nullptr, VersionOption   },
  // the board options, for the dialogue and --labels
  { "sauce",     no_argument,       nullptr, SauceOption     },
  { "title",     required_argument, nullptr, TitleOption     },
  { "author",    required_argument, nullptr, AuthorOption    },
  { "group",     required_argument, nullptr, GroupOption     },
  { "date",      required_argument, nullptr, DateOption      },
  { "lowercase", no_argument,       nullptr, LowerCaseOption },
  { "board",     required_argument, nullptr, BoardOption     },
  { "codes",     no_argument,       nullptr, CodesOption     },
  // the look options, for the dialogue, --labels and --read
  { "keys",      required_argument, nullptr, KeysOption      },
  { "heading",   required_argument, nullptr, HeadingOption   },
  { "frame",     required_argument, nullptr, FrameOption     },
  { "colours",   required_argument, nullptr, ColoursOption   },
  { "width",     required_argument, nullptr, WidthOption     },
};

// The SAUCE record's text fields: which option fills which, and how wide.
struct TextField {
  int option;
  std::size_t width;
  std::string SauceFields::*field;
};
constexpr TextField TextFields[] = {
  // option        width              field
  { TitleOption,   SauceTitleWidth,   &SauceFields::title  },
  { AuthorOption,  SauceAuthorWidth,  &SauceFields::author },
  { GroupOption,   SauceGroupWidth,   &SauceFields::group  },
};
// clang-format on

const TextField* TextFieldOf(int value) {
  for (const TextField& field : TextFields)
    if (field.option == value) return &field;
  return nullptr;
}

// What --help prints, in the man page's words: the forms of the command line,
// the options (those of the modes above, one for each output of
// MenuOutputTable, the board options) and the exit statuses.
constexpr const char* Usage =
    "Usage: lanternforge                  the dialogue, in an 80 x 25 terminal\n"
    "       lanternforge [OUTPUTS] [BOARD OPTIONS] [LOOK]   the same, with those\n"
    "       lanternforge --labels FILE [--ascii NAME] [--ansi NAME] [OUTPUTS]\n"
    "                    [BOARD OPTIONS] [LOOK]\n"
    "       lanternforge --read MENUFILE [--board NAME --codes] [LOOK]\n"
    "       lanternforge --show FILE [--board NAME --codes]\n"
    "       lanternforge -h | --help | -V | --version\n"
    "\n"
    "Builds one menu screen for a bulletin-board system: a plain code page 437\n"
    "menu and an ANSI colour menu, written under their names in capitals.\n"
    "  (none)           asks for the menu type, the labels and the two names\n"
    "  --labels FILE    builds the menu from FILE (- standard input); no terminal\n"
    "  --ascii NAME     the plain menu's name with --labels (default menu.asc)\n"
    "  --ansi NAME      the ANSI menu's name with --labels (default menu.ans)\n"
    "  --read MENUFILE  prints the labels of a menu file, one a line\n"
    "  --show FILE      shows ANSI art as an ANSI-BBS terminal does; q ends it\n"
    "  -h, --help       prints this text\n"
    "  -V, --version    prints the version\n"
    "Outputs, for the dialogue and --labels, each written only when named:\n"
    "  --utf8 NAME      the ANSI menu again in UTF-8, for UTF-8 callers and cat\n"
    "  --png NAME       the ANSI menu's picture, drawn by libansilove\n"
    "  --html NAME      the ANSI menu as a web page showing a caller's screen\n"
    "  --plain NAME     the menu for screen readers, a line 'K) Label' each, ASCII\n"
    "  --native NAME    the whole menu in the board's own colour codes (--board)\n"
    "Board options, for the dialogue and --labels:\n"
    "  --sauce          ends both files in a SAUCE record (byte 26, then 128 bytes)\n"
    "  --title TEXT     the record's title, up to 35 characters (implies --sauce)\n"
    "  --author TEXT    the record's author, up to 20 characters (implies --sauce)\n"
    "  --group TEXT     the record's group, up to 20 characters (implies --sauce)\n"
    "  --date CCYYMMDD  the record's date (else SOURCE_DATE_EPOCH's, else today)\n"
    "  --lowercase      the files' own names in lower case, the directories as typed\n"
    "  --board NAME     after the save, warns of every code NAME reads in a label\n"
    "  --codes          NAME's colour codes in a label are colours: they count no\n"
    "                   columns, and the previews, --read and --show read them\n"
    "NAME: synchronet, mystic, renegade, wwiv, pcboard, wildcat or enigma; mystic\n"
    "and wwiv imply --lowercase.  WWIV shows the SAUCE record as a last line.\n"
    "Colour codes, one example each (see the manual, COLOUR CODES):\n"
    "  --board synchronet --codes --native main.msg   with ^AH^ARFiles (^A: byte 1)\n"
    "  --board mystic --codes --native main.asc       with |12Files\n"
    "  --board renegade --codes --native main.asc     with |12Files\n"
    "  --board enigma --codes --native main.asc       with |12Files\n"
    "  --board wwiv --codes --native main.msg         with |12Files\n"
    "  --board pcboard --codes --native main.pcb      with @X0CFiles\n"
    "  --board wildcat --codes --native main.bbs      with @0C@Files\n"
    "The look (LOOK), for the dialogue and --labels; --read reads it from the file:\n"
    "  --keys auto|LIST each selection's key before its label, [M] Message Areas;\n"
    "                   auto: 1, 2, ...; LIST: one per selection, comma-separated\n"
    "  --heading TEXT   centred in the top border, up to 60 characters\n"
    "  --frame STYLE    double (the default), single, ascii or blank\n"
    "  --colours SCHEME classic (the default), readable or night; or ROLE=COLOUR,...\n"
    "                   ROLE: frame, panel, label, key, heading; COLOUR: black,\n"
    "                   blue, green, cyan, red, magenta, brown, light-grey (the\n"
    "                   panel one of these), dark-grey, bright-blue, bright-green,\n"
    "                   bright-cyan, bright-red, bright-magenta, yellow, white\n"
    "  --width COLUMNS  40 (one column of labels, at most 16), 80 or 132 (three)\n"
    "ERROR.LOG keeps failures; LABELS.SAV the labels of a run that ended unsaved.\n"
    "Exit status:\n"
    "  0    the menu files were saved, the labels printed, or the art shown\n"
    "  1    the error screen, a file not written (see ERROR.LOG), a file not\n"
    "       read, no menu to read, or this text could not be written\n"
    "  2    a wrong command line or board option, bad labels, no terminal for\n"
    "       the dialogue, or one that cannot place the cursor (TERM=dumb, unset)\n"
    "  129  hang-up or end of input\n"
    "  130  Ctrl-C or SIGINT (a typed Ctrl-C ends --show with 0)\n"
    "  131  SIGQUIT\n"
    "  143  SIGTERM\n";

// The options of the modes, then one for each output, naming its file
// (FirstOutputOption + its row), and the end.
const std::vector<option>& Options() {
  static const std::vector<option> options = [] {
    std::vector<option> made(std::begin(ModeOptions), std::end(ModeOptions));
    for (std::size_t row = 0; row < OutputCount; ++row)
      made.push_back({MenuOutputTable[row].option, required_argument, nullptr,
                      FirstOutputOption + static_cast<int>(row)});
    made.push_back({nullptr, 0, nullptr, 0});
    return made;
  }();
  return options;
}

CommandLine Wrong(const std::string& what) {
  SayError(what + " (try --help)");
  CommandLine line;
  line.mode = RunMode::Wrong;
  return line;
}

const char* NameOf(int value) {
  for (const option& o : Options())
    if (o.name != nullptr && o.val == value) return o.name;
  return "?";
}

// A board option: `line` takes what it says.  "" when it is taken, else what
// is wrong with it.  `dateOption` keeps --date, for the record's date is
// found once every option is in.
std::string TakeBoardOption(CommandLine& line, int value, const char* argument,
                            std::optional<std::string>& dateOption) {
  const std::string name = std::string("--") + NameOf(value);
  line.fit.arguments.push_back(argument == nullptr ? name : name + "=" + argument);
  if (value != LowerCaseOption && value != BoardOption && value != CodesOption && !line.fit.options.sauce)
    line.fit.options.sauce = SauceFields{};
  if (const TextField* field = TextFieldOf(value)) {
    SauceText text = SauceTextField(argument, field->width);
    if (!text.refusal.empty()) return name + ": " + text.refusal;
    if (text.cut) line.fit.warnings.push_back(name + ": cut to its first " + std::to_string(field->width) + " characters");
    (*line.fit.options.sauce).*(field->field) = std::move(text.bytes);
  } else if (value == DateOption) {
    dateOption = argument;
  } else if (value == LowerCaseOption) {
    line.fit.options.nameCase = NameCase::LowerCase;
  } else if (value == BoardOption) {
    line.fit.board = BoardNamed(argument);
    if (!line.fit.board) return name + " '" + argument + "': the boards are " + BoardNames();
  } else if (value == CodesOption) {
    line.fit.options.colourCodes = true;
  }
  return "";
}

// What the board's colour codes need once every option is in: --codes and
// --native the board whose codes they are; "" when nothing is wrong.
std::string ColourCodesRefusal(const CommandLine& line) {
  const std::size_t native = NativeOutputRow();
  if (line.fit.options.colourCodes && !line.fit.board) return "--codes needs --board NAME, the board whose codes they are";
  if (!line.outputNames[native].empty() && !line.fit.board)
    return "--native needs --board NAME, the board whose codes it is written in";
  return "";
}

// A look option: `line` takes what it says.  "" when it is taken, else what
// is wrong with it.
std::string TakeLookOption(CommandLine& line, int value, const char* argument) {
  const std::string name = std::string("--") + NameOf(value);
  line.fit.arguments.push_back(name + "=" + argument);
  MenuLook& look = line.fit.options.look;
  std::string refusal;
  bool cut = false;
  switch (value) {
    case KeysOption: refusal = ParseKeys(argument, look); break;
    case HeadingOption: refusal = ParseHeading(argument, look, cut); break;
    case FrameOption: refusal = ParseFrame(argument, look); break;
    case ColoursOption: refusal = ParseColours(argument, look); break;
    default: refusal = ParseWidth(argument, look); break;
  }
  if (!refusal.empty()) return name + " '" + argument + "': " + refusal;
  if (cut) line.fit.warnings.push_back(name + ": cut to its first " + std::to_string(HeadingWidth) + " characters");
  return "";
}

}  // namespace

std::string_view UsageText() { return Usage; }

// The options come in any order, a later --ascii or --ansi replacing an
// earlier one of its kind; the modes exclude each other, --help and --version stand
// alone, and no argument besides the options' own is taken.  The names of the
// outputs every save writes go with --labels (the dialogue asks for them);
// those of the outputs written only when named go with the dialogue too.
CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  int modeOption = 0;   // the option that chose the mode
  int askedOption = 0;  // the last option naming an output the dialogue asks for
  int extraOption = 0;  // the last option naming an output written only when named
  int boardOption = 0;  // the last board option given that only a save takes
  int readingOption = 0;  // the last --board or --codes
  int lookOption = 0;   // the last look option given
  bool coloursGiven = false;
  std::optional<std::string> dateOption;
  opterr = 0;
  optind = 1;
  for (int value; (value = getopt_long(argc, argv, ShortOptions, Options().data(), nullptr)) != -1;) {
    if (value == 'h') value = HelpOption;
    if (value == 'V') value = VersionOption;
    if (value >= FirstOutputOption) {
      const auto row = static_cast<std::size_t>(value - FirstOutputOption);
      line.outputNames[row] = optarg;
      (MenuOutputTable[row].alwaysWritten ? askedOption : extraOption) = value;
      continue;
    }
    if (value >= SauceOption && value <= CodesOption) {
      if (const std::string wrong = TakeBoardOption(line, value, optarg, dateOption); !wrong.empty())
        return Wrong(wrong);
      // --board and --codes also tell --read and --show how the board reads a file.
      (value == BoardOption || value == CodesOption ? readingOption : boardOption) = value;
      continue;
    }
    if (value >= KeysOption && value <= WidthOption) {
      if (const std::string wrong = TakeLookOption(line, value, optarg); !wrong.empty()) return Wrong(wrong);
      coloursGiven = coloursGiven || value == ColoursOption;
      lookOption = value;
      continue;
    }
    switch (value) {
      case ':':
        return Wrong(std::string("option '--") + NameOf(optopt) + "' needs an argument");
      case '?': {
        // optopt is the value of a long option given an argument it takes
        // none of, the byte of an unknown short one, or 0.
        if (optopt >= LabelsOption)
          return Wrong(std::string("option '--") + NameOf(optopt) + "' doesn't allow an argument");
        const std::string given = optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
        return Wrong("unknown argument '" + given + "'");
      }
      default:
        break;
    }
    if (modeOption != 0 && modeOption != value)
      return Wrong(std::string("--") + NameOf(value) + " and --" + NameOf(modeOption) + " exclude each other");
    modeOption = value;
    switch (value) {
      case LabelsOption:
        line.mode = RunMode::Labels, line.labelsFile = optarg;
        break;
      case ReadOption:
        line.mode = RunMode::Read, line.menuFile = optarg;
        break;
      case ShowOption:
        line.mode = RunMode::Show, line.artFile = optarg;
        break;
      case HelpOption:
        line.mode = RunMode::Help;
        break;
      default:
        line.mode = RunMode::Version;
        break;
    }
  }
  if (optind < argc) return Wrong(std::string("unknown argument '") + argv[optind] + "'");
  if (askedOption != 0 && line.mode != RunMode::Labels)
    return Wrong(std::string("--") + NameOf(askedOption) + " goes with --labels");
  if (extraOption != 0 && line.mode != RunMode::Labels && line.mode != RunMode::Dialogue)
    return Wrong(std::string("--") + NameOf(extraOption) + " goes with --labels or the dialogue");
  if (boardOption != 0 && line.mode != RunMode::Labels && line.mode != RunMode::Dialogue)
    return Wrong(std::string("--") + NameOf(boardOption) + " goes with --labels or the dialogue");
  const bool reading = line.mode == RunMode::Read || line.mode == RunMode::Show;
  if (readingOption != 0 && line.mode != RunMode::Labels && line.mode != RunMode::Dialogue &&
      !(reading && line.fit.options.colourCodes))
    return Wrong(std::string("--") + NameOf(readingOption) + " goes with --labels or the dialogue, or with --codes" +
                 " and --read or --show");
  if (const std::string refusal = ColourCodesRefusal(line); !refusal.empty()) return Wrong(refusal);
  line.fit.options.board = line.fit.board;
  if (lookOption != 0 && line.mode != RunMode::Labels && line.mode != RunMode::Dialogue && line.mode != RunMode::Read)
    return Wrong(std::string("--") + NameOf(lookOption) + " goes with --labels, --read or the dialogue");
  // The heading is cut to the border of the width given, wherever --width
  // stood; a contrast below 4.5:1 is warned of whenever colours are chosen.
  if (const std::string cut = CutHeadingToRoom(line.fit.options.look); !cut.empty()) line.fit.warnings.push_back(cut);
  if (coloursGiven)
    for (const std::string& warning : ContrastWarnings(line.fit.options.look)) line.fit.warnings.push_back(warning);
  // The last --board given decides whether it asks for lower case.
  if (line.fit.board && BoardRowOf(*line.fit.board).lowerCaseNames) line.fit.options.nameCase = NameCase::LowerCase;
  if (line.fit.options.sauce) {
    std::string refusal;
    line.fit.options.sauce->date =
        SauceDate({dateOption, std::getenv("SOURCE_DATE_EPOCH"), SystemClock().localTime()}, refusal);
    if (!refusal.empty()) return Wrong(refusal);
  }
  return line;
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
