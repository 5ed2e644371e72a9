// Labels that carry a board's colour codes (--codes), over arbitrary bytes:
// the first byte picks the board, the rest are the labels, one a line.
//
// Promises checked:
// - every label is cut or padded to 20 visible characters, and a second cut
//   changes nothing;
// - each readable file reads back, with the board's codes, as the labels it
//   holds, and those write the same file again;
// - the native file is made of any labels without fault (that it looks like
//   the ANSI menu is checked for real labels in tests/e2e/ColourCodesTest.cpp:
//   visible text that the codes written between cells would complete into a
//   code of the board is not stepped around);
// - the bytes read as a coded menu file are the file their labels make.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "menufile/BoardCodes.h"
#include "menufile/CallerSafeLabel.h"
#include "menufile/MenuOutputs.h"
#include "menufile/MenuReader.h"
#include "menufile/Sauce.h"

namespace {

void Check(bool promise, const char* what) {
  if (promise) return;
  std::fprintf(stderr, "promise broken: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto board = static_cast<lf::Board>(data[0] % lf::BoardCount);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  lf::OutputOptions options;
  options.board = board;
  options.colourCodes = true;

  if (const std::optional<lf::MenuContents> read = lf::ReadMenuFile(bytes, board)) {
    lf::OutputOptions same = options;
    same.look = read->look;
    const std::string again =
        lf::MenuOutputTable[read->output].writer(lf::MenuOf(read->menuType, read->labels, same, read->count));
    Check(again == lf::SplitSauce(bytes).menu, "a coded menu read back is the file its labels make");
  }

  lf::LabelTable labels{};
  std::size_t slot = 0;
  for (std::size_t at = 0; at <= bytes.size() && slot < labels.size(); ++slot) {
    const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
    labels[slot] = std::string(bytes.substr(at, end - at));
    at = end + 1;
  }
  const lf::Menu menu = lf::MenuOf(6, labels, options);
  for (const std::string& label : menu.labels) {
    Check(lf::VisibleWidth(label, board) == lf::LabelWidth, "a label shows 20 characters");
    Check(lf::VisibleLabel(label, board) == label, "a second cut changes nothing");
  }
  for (std::size_t row = 0; row < lf::OutputCount; ++row) {
    if (!lf::MenuOutputTable[row].readable) continue;
    const std::string file = lf::MenuOutputTable[row].writer(menu);
    const std::optional<lf::MenuContents> read = lf::ReadMenuFile(file, board);
    Check(read.has_value(), "a coded menu file reads back");
    for (std::size_t k = 0; k < lf::LabelSlots; ++k)
      Check(read->labels[k] == lf::CallerSafeLabel(menu.labels[k]), "each label reads back as the file holds it");
  }
  Check(!lf::NativeMenuText(menu).empty(), "a native file is written");
  return 0;
}
