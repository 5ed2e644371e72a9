// The menu made ready for the writers, and the save of every output.
#include "menufile/MenuOutputs.h"

#include <optional>
#include <utility>

namespace lf {

Menu MenuOf(int menuType, LabelTable labels, OutputOptions options, int count) {
  NormaliseLabels(labels, ColourCodesOf(options));
  if (count == 0) count = LabelsInUse(menuType, labels);
  if (options.look.autoKeys) {
    options.look.keys.clear();
    for (int k = 1; k <= count; ++k) options.look.keys.push_back(std::to_string(k));
    options.look.autoKeys = false;
  }
  return Menu{menuType, std::move(labels), std::move(options), count};
}

std::optional<Board> ColourCodesOf(const OutputOptions& options) {
  return options.colourCodes ? options.board : std::nullopt;
}

// The colours are set whole, from colours not known: the board follows its
// own codes, not the ANSI sequences of the file, so it is told them all.
std::string LabelColourAgain(const OutputOptions& options, PenColours label) {
  const std::optional<Board> board = ColourCodesOf(options);
  return board ? BoardColourChange(*board, std::nullopt, label) : std::string();
}

std::string ShownAnsiMenuText(const Menu& menu) {
  const std::optional<Board> board = ColourCodesOf(menu.options);
  return board ? BoardColoursAsAnsi(*board, AnsiMenuText(menu)) : AnsiMenuText(menu);
}

OutputNames DefaultOutputNames() {
  OutputNames names;
  for (std::size_t row = 0; row < OutputCount; ++row)
    if (MenuOutputTable[row].alwaysWritten) names[row] = MenuOutputTable[row].defaultName;
  return names;
}

// One file after the other, each complete and closed before the next is
// begun: a failure on the second leaves the first whole.  Their new names
// reach the disk together at the end, with one flush of each directory.
void SaveMenu(TextFiles& files, const Menu& menu, const OutputNames& names, SaveProgress& progress) {
  std::optional<std::size_t> last;
  for (std::size_t row = 0; row < OutputCount; ++row) {
    if (names[row].empty()) continue;
    const MenuOutput& output = MenuOutputTable[row];
    progress.writing = row;
    const std::string text = output.writer(menu);
    files.openForOutput(output.fileNumber, names[row], menu.options.nameCase);
    files.writeText(output.fileNumber, text);
    files.closeFile(output.fileNumber);
    progress.kept.push_back(row);
    last = row;
  }
  progress.writing = last;  // a failing flush names the last file kept
  files.settle();
  progress.writing.reset();
}

}  // namespace lf
