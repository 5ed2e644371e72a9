// The end of a run: "Saving...", the labels cut or padded to their width, the
// files of the outputs written and closed one after the other, "Saved." over
// "Saving...", and the screen cleared to black.
#include "dialogue/Dialogue.h"
#include <string>

#include "menufile/MenuOutputs.h"

namespace lf {

// "Saved." goes on the row "Saving..." stood on: row 9, unless a long name's
// echo pushed the screen down.
void SaveSequence(Console& console, TextFiles& files, RunState& state) {
  const int row = console.cursorRow();
  console.printText("Saving...");
  console.flush();  // shown while the files are written

  // The run's table stays as typed: a save that fails keeps the labels
  // whole in LABELS.SAV, not cut or padded.
  // The look is made to fit the count typed, as the warnings after the save
  // say, rather than lose what was typed.
  OutputOptions options = state.fit.options;
  for (std::string& warning : FitLookToCount(options.look, state.count)) state.fit.warnings.push_back(std::move(warning));
  SaveMenu(files, MenuOf(state.menuType, state.labels, options, state.count), state.names, state.save);

  console.locate(row, 1);
  UseColours(console, palette::Entry);
  console.printText("Saved.     ");  // covers all of "Saving..."
  console.newLine();
  console.newLine();
  console.flush();

  UseColours(console, palette::Ended);
  ScreenReset(console);
}

}  // namespace lf
