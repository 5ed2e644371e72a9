// The save of every output whose labels stand in it byte for byte over
// arbitrary labels and file names, through a file system that keeps the files
// in memory.  (The views of the ANSI menu written only when named, which
// re-encode it, are fed art of every kind in FuzzAnsiArt.)
//
// Input: [menu type] [flags] [name length] name bytes, then the labels of
// slots 1, 2, ... as [length] bytes, as long as the input lasts.  The first
// output gets the name; flag bit r - 1 gives output r the same name, which
// otherwise gets one of its own.
//
// Promises checked:
// - NormaliseLabels makes every slot its first 20 bytes, padded with blanks;
// - an empty name leaves its output out; a name that holds a NUL within its
//   first 255 bytes fails with code 64 and creates no file; any other name
//   reaches the file system cut to 255 bytes, its last part in capitals;
// - each file has exactly the size of its type, whatever the labels;
// - each label reaches its place in every file byte for byte, except that a
//   byte callers' terminals act on (NUL, BEL, BS, HT, LF, FF, CR, SUB, ESC
//   at least) is a blank there, and nothing else in any file depends on the
//   labels;
// - outputs of the same name leave the last of them alone in the file;
// - the menu in a look chosen by the flags' upper bits (frame, width and
//   colour scheme from the look's tables, keys 1 to the count, the name's
//   first bytes as a heading) reads back from each readable file as its
//   type, look and labels, each label as the file shows it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/Failure.h"
#include "console/TextFile.h"
#include "menufile/CallerSafeLabel.h"
#include "menufile/MenuLook.h"
#include "menufile/MenuModel.h"
#include "menufile/MenuOutputs.h"
#include "menufile/MenuReader.h"

namespace {

// Each output's file, in the order of MenuOutputTable: its size with the
// line ends by menu type, where a label row's slots stand in it, and the
// length of the lines before the first label row and of each box row, line
// ends included.
struct Layout {
  std::array<std::size_t, 6> size;
  std::size_t beforeRows;  // the lines before the first label row
  std::size_t rowLength;   // a label row or a blank box row
  std::size_t left, right; // offsets of slot a and slot b in a label row
};
// clang-format off
constexpr Layout Layouts[] = {
  //  size by menu type                            beforeRows        rowLength  left  right
  { {  866, 1178,  944, 1100, 1334, 1490 },  2 + 2 + 78 + 78,  78,        11,   48 },  // ASCII menu
  { { 1072, 1460, 1169, 1363, 1654, 1848 },  18 + 88 + 97,     97,        20,   55 },  // ANSI menu
};
// clang-format on
// The outputs laid out above are the table's first rows, those --read reads.
constexpr std::size_t LaidOut = std::size(Layouts);
static_assert([] {
  for (std::size_t row = 0; row < lf::OutputCount; ++row)
    if (lf::MenuOutputTable[row].readable != (row < LaidOut)) return false;
  return true;
}(), "a layout for every output whose labels stand byte for byte, first in the table");

[[noreturn]] void Broken(const char* promise) {
  std::fprintf(stderr, "menu writers: %s\n", promise);
  std::abort();
}

// Files kept in memory, by path.
struct MemoryFiles : lf::FileSystem {
  std::map<std::string, std::string> files;
  std::vector<std::string> handles;  // the path of each handle ever given
  int open(const std::string& path, Mode mode) override {
    if (mode == Mode::Output) files[path].clear();
    handles.push_back(path);
    return static_cast<int>(handles.size() - 1);
  }
  long write(int handle, const char* bytes, std::size_t count) override {
    files[handles.at(static_cast<std::size_t>(handle))].append(bytes, count);
    return static_cast<long>(count);
  }
  int close(int) override { return 0; }
  bool isDirectory(const std::string&) override { return false; }
};

// The offset of label row `row` (1 up) of a file of `menuType`.
std::size_t RowOffset(const Layout& layout, int menuType, int row) {
  const int rowsPerLabel = lf::MenuTypeRow(menuType).spacedRows ? 2 : 1;
  return layout.beforeRows + static_cast<std::size_t>((row - 1) * rowsPerLabel) * layout.rowLength;
}

// Checks that every slot of the type stands in its place in `file`, and blanks
// it there, so that what is left can be compared with a menu of blank labels.
void CheckAndBlankLabels(std::string& file, const Layout& layout, int menuType, const lf::LabelTable& labels) {
  for (int row = 1; row <= lf::MenuTypeRow(menuType).labelRows; ++row) {
    const std::size_t at = RowOffset(layout, menuType, row);
    for (int side = 0; side < 2; ++side) {
      const std::size_t offset = at + (side == 0 ? layout.left : layout.right);
      const std::string& slot = labels[static_cast<std::size_t>(2 * row - 2 + side)];
      if (file.compare(offset, lf::LabelWidth, lf::CallerSafeLabel(slot)) != 0) Broken("a label not in its place");
      for (std::size_t i = 0; i < static_cast<std::size_t>(lf::LabelWidth); ++i) {
        const char written = file[offset + i];
        if (std::string_view("\x00\x07\x08\x09\x0A\x0C\x0D\x1A\x1B", 9).find(written) != std::string_view::npos)
          Broken("a byte terminals act on reached a label");
        if (written != slot[i] && written != ' ') Broken("a label byte changed into something but a blank");
      }
      file.replace(offset, lf::LabelWidth, std::string(lf::LabelWidth, ' '));
    }
  }
}

// Output `row`'s file of `menuType` with every label blank.
const std::string& BlankMenu(int menuType, std::size_t row) {
  static std::array<std::array<std::string, lf::OutputCount>, 6> menus;
  std::string& menu = menus[static_cast<std::size_t>(menuType - 1)][row];
  if (menu.empty()) menu = lf::MenuOutputTable[row].writer(lf::MenuOf(menuType, lf::LabelTable{}));
  return menu;
}

// What the file system is asked for: the name cut to 255 bytes, its last part
// (behind the last slash) in capitals.
std::string ExpectedPath(const std::string& name) {
  std::string path = name.substr(0, 255);
  for (std::size_t i = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1; i < path.size(); ++i)
    if (path[i] >= 'a' && path[i] <= 'z') path[i] = static_cast<char>(path[i] - 'a' + 'A');
  return path;
}

// The styled menu of the flags, read back from each file it writes.
void CheckStyledReadBack(int menuType, std::uint8_t flags, const std::string& name, const lf::LabelTable& raw) {
  lf::MenuLook look;
  look.frame = static_cast<std::size_t>(flags >> 2 & 3) % lf::FrameStyleCount;
  look.shape = static_cast<std::size_t>(flags >> 4 & 3) % std::size(lf::BoxShapes);
  look.colours = lf::ColourSchemes[static_cast<std::size_t>(flags >> 6) % std::size(lf::ColourSchemes)].colours;
  if (lf::MenuTypeRow(menuType).maxCount > lf::MostSelectionsAt(lf::ShapeOf(look))) return;
  bool cut = false;
  lf::ParseHeading(name.substr(0, 12), look, cut);  // refused (a control byte, no UTF-8): none
  look.autoKeys = (flags & 1) != 0;
  const lf::Menu menu = lf::MenuOf(menuType, raw, lf::OutputOptions{std::nullopt, lf::NameCase::Capitals, look});
  for (std::size_t row = 0; row < LaidOut; ++row) {
    const std::string file = lf::MenuOutputTable[row].writer(menu);
    const std::optional<lf::MenuContents> read = lf::ReadMenuFile(file);
    if (!read || read->output != row) Broken("a styled menu not read back");
    // At 132 columns a type of spaced rows can hold the same lines as one
    // of unspaced rows: a file of blank labels is then both, and either
    // reading builds it again.
    if (read->menuType != menuType) {
      const lf::Menu again = lf::MenuOf(read->menuType, read->labels,
                                        lf::OutputOptions{std::nullopt, lf::NameCase::Capitals, read->look}, read->count);
      if (lf::MenuOutputTable[row].writer(again) != file) Broken("a styled menu read back as another type");
      continue;
    }
    if (read->look.frame != look.frame || read->look.shape != look.shape || read->look.heading != look.heading ||
        read->look.keys != menu.options.look.keys)
      Broken("a styled menu read back in another look");
    for (int k = 0; k < lf::MenuTypeRow(menuType).maxCount; ++k)
      if (read->labels[static_cast<std::size_t>(k)] != lf::CallerSafeLabel(menu.labels[static_cast<std::size_t>(k)]))
        Broken("a styled menu's label read back changed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int menuType = data[0] % 6 + 1;
  std::size_t at = 2;
  std::size_t nameLength = data[at++];
  if (nameLength > size - at) nameLength = size - at;
  const std::string name(reinterpret_cast<const char*>(data + at), nameLength);
  at += nameLength;

  lf::LabelTable raw{};
  for (std::string& slot : raw) {
    if (at >= size) break;
    std::size_t length = data[at++];
    if (length > size - at) length = size - at;
    slot.assign(reinterpret_cast<const char*>(data + at), length);
    at += length;
  }

  lf::LabelTable labels = raw;
  lf::NormaliseLabels(labels);
  for (std::size_t k = 0; k < labels.size(); ++k) {
    std::string expected = raw[k].substr(0, lf::LabelWidth);
    expected.resize(lf::LabelWidth, ' ');
    if (labels[k] != expected) Broken("a slot not cut or padded to its first 20 bytes");
  }

  lf::OutputNames names;
  for (std::size_t row = 0; row < LaidOut; ++row)
    names[row] = row == 0 || (data[1] >> (row - 1) & 1) != 0 ? name : "B" + std::to_string(row) + ".OUT";
  // An empty name leaves its outputs out; a NUL in the part used is refused.
  const bool badName = name.substr(0, 255).find('\0') != std::string::npos;
  std::size_t named = 0;
  for (std::size_t row = 0; row < LaidOut; ++row) named += names[row].empty() ? 0 : 1;
  MemoryFiles memory;
  lf::SaveProgress progress;
  try {
    lf::TextFiles files(memory);
    lf::SaveMenu(files, lf::MenuOf(menuType, raw), names, progress);
  } catch (const lf::Failure& failure) {
    if (!badName || failure.errorCode != lf::BadFileName) Broken("a save failed on a name it should take");
    if (!memory.files.empty()) Broken("a bad name created a file");
    if (progress.writing != 0u || !progress.kept.empty()) Broken("the save failed elsewhere than on the bad name");
    return 0;
  }
  if (badName) Broken("a name that is empty or holds a NUL was taken");
  if (progress.kept.size() != named || progress.writing) Broken("the save did not keep every named output");

  // The file under each path holds the last output of that name.
  std::map<std::string, std::size_t> lastOutput;
  for (std::size_t row = 0; row < LaidOut; ++row)
    if (!names[row].empty()) lastOutput[ExpectedPath(names[row])] = row;
  if (memory.files.size() != lastOutput.size()) Broken("the files are not under the names given");
  const std::size_t type = static_cast<std::size_t>(menuType - 1);
  for (const auto& [path, row] : lastOutput) {
    if (!memory.files.count(path)) Broken("the files are not under the names given");
    std::string file = memory.files[path];
    if (file.size() != Layouts[row].size[type]) Broken("a file is not the size of its type");
    CheckAndBlankLabels(file, Layouts[row], menuType, labels);
    if (file != BlankMenu(menuType, row)) Broken("a file differs from a blank menu outside the labels");
  }
  CheckStyledReadBack(menuType, data[1], name, raw);
  return 0;
}
