// A menu file read back against the writers themselves: each of the twelve
// files (six types, two formats) is written once into memory with two sets
// of marker labels, and the bytes where the two differ are the label bytes.
// The reader can therefore never drift from the formats: whatever the writers
// write, it reads.
#include "menufile/MenuReader.h"

#include <array>
#include <map>
#include <string>

#include "console/TextFile.h"
#include "menufile/MenuWriters.h"

namespace lf {

namespace {

// A file system in memory: each path holds the bytes written to it.
struct MemoryFiles : FileSystem {
  std::map<std::string, std::string> files;
  std::map<int, std::string> handles;
  int next = 0;
  int open(const std::string& path, Mode mode) override {
    if (mode == Mode::Output) files[path].clear();
    handles[next] = path;
    return next++;
  }
  long write(int handle, const char* bytes, std::size_t count) override {
    files[handles[handle]].append(bytes, count);
    return static_cast<long>(count);
  }
  int close(int handle) override { return static_cast<int>(handles.erase(handle)) - 1; }
  bool isDirectory(const std::string&) override { return false; }
};

// One file of one menu type as a pattern: the bytes the writer writes around
// the labels, and for each byte position the slot (1-30) whose label byte
// stands there, or 0 where the byte is the writer's own.
struct Layout {
  std::string fixed;
  std::string slotAt;  // one char per byte of the file, holding the slot number
};

// Slot k's marker bytes: printable and different in the two sets, so only
// label positions differ between the two files.
LabelTable Markers(char first) {
  LabelTable labels{};
  for (int k = 1; k <= LabelSlots; ++k)
    labels[static_cast<std::size_t>(k - 1)] = std::string(LabelWidth, static_cast<char>(first + k - 1));
  return labels;
}

Layout MakeLayout(int menuType, bool ansi) {
  const auto write = [&](const LabelTable& labels) {
    MemoryFiles memory;
    TextFiles files(memory);
    if (ansi)
      AnsiMenuWriter(files, menuType, labels, "M");
    else
      AsciiMenuWriter(files, menuType, labels, "M");
    return memory.files["M"];
  };
  const std::string a = write(Markers('A'));
  const std::string b = write(Markers('a'));
  Layout layout{a, std::string(a.size(), '\0')};
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) layout.slotAt[i] = static_cast<char>(a[i] - 'A' + 1);
  return layout;
}

// The layouts, two a menu type: type t's plain file at 2(t-1), its ANSI file
// behind it.
const std::array<Layout, 2 * MenuTypeCount>& Layouts() {
  static const std::array<Layout, 2 * MenuTypeCount> layouts = [] {
    std::array<Layout, 2 * MenuTypeCount> made;
    for (int type = 1; type <= MenuTypeCount; ++type)
      for (int ansi = 0; ansi <= 1; ++ansi)
        made[static_cast<std::size_t>(2 * (type - 1) + ansi)] = MakeLayout(type, ansi == 1);
    return made;
  }();
  return layouts;
}

}  // namespace

std::optional<MenuContents> ReadMenuFile(std::string_view bytes) {
  for (std::size_t index = 0; index < Layouts().size(); ++index) {
    const Layout& layout = Layouts()[index];
    if (layout.fixed.size() != bytes.size()) continue;
    MenuContents contents;
    contents.menuType = static_cast<int>(index / 2) + 1;
    contents.ansi = index % 2 == 1;
    bool matches = true;
    for (std::size_t i = 0; i < bytes.size() && matches; ++i) {
      const int slot = layout.slotAt[i];
      if (slot == 0)
        matches = bytes[i] == layout.fixed[i];
      else
        contents.labels[static_cast<std::size_t>(slot - 1)].push_back(bytes[i]);
    }
    if (matches) return contents;
  }
  return std::nullopt;
}

}  // namespace lf
