// The outputs of a menu: every file a save writes, one row each in one
// table, each made by a pure writer from the menu, and the one routine that
// saves them.  The dialogue's save, --labels, --read, the lines for the shell
// and LABELS.SAV all follow the table, so an output is added as one row and
// its writer.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/TextFile.h"
#include "menufile/BoardCodes.h"
#include "menufile/MenuLook.h"
#include "menufile/MenuModel.h"
#include "menufile/Sauce.h"

namespace lf {

// What a save may be asked for beyond the menu itself: the SAUCE record the
// ASCII and ANSI files end in, when one is wanted, the case the files' own
// names reach the disk in, and the menu's look (the classic one unless an
// option changes it).
struct OutputOptions {
  std::optional<SauceFields> sauce;
  NameCase nameCase = NameCase::Capitals;
  MenuLook look;
  std::optional<Board> board = std::nullopt;  // the board the menu goes on (--board): the native file's codes
  bool colourCodes = false;    // the labels carry the board's colour codes as the sysop's colours (--codes)
};

// A menu as the writers take it: the menu type (1-6), the labels with every
// slot exactly LabelWidth bytes (MenuOf normalises them), the options, and
// the selection count (the keys' and the plain menu's lines).
struct Menu {
  int menuType;
  LabelTable labels;
  OutputOptions options;
  int count = 0;
};

// The menu of `menuType` with `labels` as typed, normalised (to LabelWidth
// visible characters where the labels carry colour codes), of `count`
// selections (0: LabelsInUse), its automatic keys made.
Menu MenuOf(int menuType, LabelTable labels, OutputOptions options = {}, int count = 0);

// The board whose colour codes the labels of `options` carry, if any.
std::optional<Board> ColourCodesOf(const OutputOptions& options);

// What a writer puts behind each label where the labels carry colour codes:
// the board's codes for the colours the label is shown in (the PC's
// numbers, PenColours), so that a label's own colour never runs into what
// follows it; else "".
std::string LabelColourAgain(const OutputOptions& options, PenColours label);

// The ANSI menu as the board sends it to a caller: its colour codes, where
// the labels carry them, as the ANSI sequences of their colours.  The
// previews (UTF-8, PNG, HTML) and the native file are made from it.
std::string ShownAnsiMenuText(const Menu& menu);

// The writers: the bytes of one file, line ends included.  Each slot's bytes
// stand in place, those a caller's terminal acts on as blanks
// (CallerSafeLabel); only the slots of the type's label rows are used.
std::string AsciiMenuText(const Menu& menu);  // the plain code page 437 box
std::string AnsiMenuText(const Menu& menu);   // the same box in ANSI colours
std::string PlainMenuText(const Menu& menu);  // one line a selection in printable ASCII, for screen readers
// `cp437` in printable ASCII: each glyph outside it as its nearest letters
// (é as e, ß as ss) or ?, each byte a terminal acts on a blank.
std::string PlainText(std::string_view cp437);
// The ANSI menu seen elsewhere (menufile/MenuPictures.h): its UTF-8 copy, its
// picture as libansilove draws it, its web page.
std::string Utf8MenuText(const Menu& menu);
std::string PngMenuPicture(const Menu& menu);
std::string HtmlMenuPage(const Menu& menu);
// The ANSI menu as the caller sees it, written in the board's own colour
// codes (menufile/NativeMenuWriter.cpp); the ANSI menu where no board is named.
std::string NativeMenuText(const Menu& menu);

// A name a file is saved under has at least this many characters, as the
// file-name screen takes them and --labels checks them.
constexpr std::size_t MinimumNameLength = 2;

struct MenuOutput {
  std::string_view what;         // the file, for the lines the shell is left with
  std::string_view kind;         // its short name: the dialogue's question, the saved line
  std::string_view defaultName;  // under which --labels writes it when no option names it, if always written;
                                 // else the name the tests and examples give it
  const char* option;            // the long option that names it, without the dashes
  int fileNumber;                // the TextFiles number it is written on
  bool alwaysWritten;            // every save writes it (the dialogue asks its name); else only when named
  bool readable;                 // every label byte stands in it as it is, so --read reads it back
  std::string (*writer)(const Menu&);
};

// The outputs in the order a save writes them.
// clang-format off
inline constexpr std::array MenuOutputTable{
  //          what           kind     defaultName  option   file always readable writer
  MenuOutput{ "ASCII menu",  "ASCII", "menu.asc",  "ascii", 1,   true,  true,    AsciiMenuText },
  MenuOutput{ "ANSI menu",   "ANSI",  "menu.ans",  "ansi",  2,   true,  true,    AnsiMenuText },
  MenuOutput{ "UTF-8 menu",  "UTF-8", "menu.utf8", "utf8",  3,   false, false,   Utf8MenuText },
  MenuOutput{ "PNG picture", "PNG",   "menu.png",  "png",   4,   false, false,   PngMenuPicture },
  MenuOutput{ "HTML page",   "HTML",  "menu.html", "html",  6,   false, false,   HtmlMenuPage },
  MenuOutput{ "plain menu",  "plain", "menu.txt",  "plain", 7,   false, false,   PlainMenuText },
  MenuOutput{ "native menu", "native", "menu.msg", "native", 8,  false, false,   NativeMenuText },
};
// clang-format on

inline constexpr std::size_t OutputCount = MenuOutputTable.size();

// The row of the output that `writer` writes; OutputCount for none.
constexpr std::size_t OutputRowOf(std::string (*writer)(const Menu&)) {
  for (std::size_t row = 0; row < OutputCount; ++row)
    if (MenuOutputTable[row].writer == writer) return row;
  return OutputCount;
}

// The row of the native file, which needs a board's codes (--board).
constexpr std::size_t NativeOutputRow() { return OutputRowOf(NativeMenuText); }

// Each output has a file number of its own, and none is the error log's: a
// file a failed save left open must not keep the error trap from its log.
constexpr bool FileNumbersApart() {
  for (std::size_t row = 0; row < OutputCount; ++row) {
    if (MenuOutputTable[row].fileNumber < 1 || MenuOutputTable[row].fileNumber == LogFileNumber) return false;
    for (std::size_t other = row + 1; other < OutputCount; ++other)
      if (MenuOutputTable[other].fileNumber == MenuOutputTable[row].fileNumber) return false;
  }
  return true;
}
static_assert(FileNumbersApart(), "each output needs a file number of its own, not the error log's");

// One name for each row of the table, in its order; an empty name: the file
// is not written.
using OutputNames = std::array<std::string, OutputCount>;

// Each row's default name, empty for the rows written only when named.
OutputNames DefaultOutputNames();

// How far a save came: the rows whose files were kept whole, in the order
// written, and the row whose file was in hand when the save stopped (none
// once it ended, or before it began).
struct SaveProgress {
  std::vector<std::size_t> kept;
  std::optional<std::size_t> writing;
};

// Writes, in the order of the table, the file of every row whose name is not
// empty: its bytes made whole first, then the file created under the name on
// the row's file number, written in one piece and closed, which is when it
// takes the place of the earlier file of its name.  A failure throws its
// Failure with `progress` naming the row in hand; the files kept before it
// stay, the failed one is left open for the end of the run to discard.
void SaveMenu(TextFiles& files, const Menu& menu, const OutputNames& names, SaveProgress& progress);

}  // namespace lf
