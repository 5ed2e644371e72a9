// The labels of a menu file printed back as a labels file, so that the menu
// can be changed in an editor and built again with --labels.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "console/Cp437.h"
#include "dialogue/CommandLine.h"
#include "dialogue/ExitStatus.h"
#include "dialogue/StandardOutput.h"
#include "menufile/LabelsFile.h"
#include "menufile/MenuReader.h"
#include "menufile/Sauce.h"
#include "platform/TerminalEnvironment.h"
#include "platform/WholeFiles.h"

namespace lf {

namespace {

// Above the largest menu file (1,848 bytes): what is larger is no menu.
constexpr std::size_t MostMenuFileBytes = 1 << 16;

std::string WithoutTrailingBlanks(std::string label) {
  label.erase(label.find_last_not_of(' ') + 1);
  return label;
}

// `label` as a terminal without UTF-8 may be shown it: each byte the
// terminal would act on as ?, as ls shows such a name.  Those are 0-31 and
// 127 (the menu files keep the ones callers' terminals show as glyphs, such
// as SO, which shifts an xterm into another character set, and ENQ), and
// 0x80-0x9F, the C1 controls of ISO 8859 and of a terminal that honours
// 8-bit controls whatever the locale says (C and POSIX name no character
// set at all).  The bytes above are code page 437's glyphs, kept.
std::string ShownOnTerminal(std::string label) {
  for (char& c : label) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsControlByte(byte) || (byte >= 0x80 && byte <= 0x9F)) c = '?';
  }
  return label;
}

}  // namespace

// A file without keys does not hold the selection count, only the slots of
// its type: the labels given are those in use (LabelsInUse), which built
// again give the same menu type and so the same files.
int ReadMenuLabels(Wait& wait, const std::string& menuFile, std::vector<std::string>& labels,
                   std::optional<SauceFields>* sauce, MenuContents* contents, std::optional<Board> codes) {
  const std::string source = SourceName(menuFile);
  try {
    std::string bytes;
    const int error = ReadWholeFile(wait, menuFile, bytes, MostMenuFileBytes);
    if (error != 0 && error != EFBIG)
      return SayError("cannot read " + source + ": " + std::strerror(error), FailedStatus);
    const std::optional<MenuContents> menu = error == 0 ? ReadMenuFile(bytes, codes) : std::nullopt;
    if (!menu) {
      // A menu written with a board's colour codes is told apart, so that
      // the sysop knows how to read it: by the boards whose codes read it.
      std::string boards;
      for (std::size_t board = 0; error == 0 && !codes && board < BoardCount; ++board)
        if (ReadMenuFile(bytes, static_cast<Board>(board)))
          boards += (boards.empty() ? "" : ", ") + std::string(BoardRowOf(static_cast<Board>(board)).name);
      if (!boards.empty())
        return SayError(source + ": a menu written with --codes: read it with --board NAME --codes (NAME: " + boards +
                            ")",
                        FailedStatus);
      return SayError(source + ": not a menu file that Lanternforge wrote", FailedStatus);
    }

    if (sauce != nullptr) *sauce = SplitSauce(bytes).fields;
    labels.clear();
    for (const std::string& slot : menu->labels) labels.push_back(WithoutTrailingBlanks(slot));
    labels.resize(static_cast<std::size_t>(menu->count));
    if (contents != nullptr) *contents = *menu;
    return SavedStatus;
  } catch (const std::bad_alloc&) {
    return SayError("cannot read " + source + ": " + std::strerror(ENOMEM), FailedStatus);
  }
}

int PrintMenuLabels(Wait& wait, const std::string& menuFile, std::optional<Board> codes) {
  const std::string source = SourceName(menuFile);
  try {
    std::vector<std::string> labels;
    if (const int status = ReadMenuLabels(wait, menuFile, labels, nullptr, nullptr, codes); status != SavedStatus)
      return status;

    // To a file or a pipe every byte goes, so that the labels build the same
    // menu again.  In UTF-8 every byte is written as its glyph, which no
    // terminal acts on; otherwise a terminal gets the control bytes as ?.
    const bool utf8 = LocaleIsUtf8();
    if (!utf8 && isatty(STDOUT_FILENO))
      for (std::string& label : labels) label = ShownOnTerminal(label);
    return PrintOnStandardOutput(LabelsFileText(labels, utf8)) ? SavedStatus : FailedStatus;
  } catch (const std::bad_alloc&) {
    return SayError("cannot read " + source + ": " + std::strerror(ENOMEM), FailedStatus);
  }
}

}  // namespace lf
