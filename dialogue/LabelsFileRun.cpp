// A menu built from a labels file, without a terminal: the file read and
// checked whole before anything is written, then the menu saved by the save
// the dialogue uses, and a failure logged as the dialogue logs it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/Failure.h"
#include "console/TextFile.h"
#include "console/WatchedFiles.h"
#include "dialogue/CommandLine.h"
#include "dialogue/ExitStatus.h"
#include "dialogue/RunReport.h"
#include "dialogue/StandardOutput.h"
#include "menufile/LabelsFile.h"
#include "menufile/MenuModel.h"
#include "menufile/MenuOutputs.h"
#include "platform/PosixFiles.h"
#include "platform/TerminalEnvironment.h"
#include "platform/WholeFiles.h"

namespace lf {

namespace {

// Far more than 30 lines of labels can need; what is larger is no labels file
// (and /dev/zero would otherwise be read until memory runs out).
constexpr std::size_t MostLabelsFileBytes = 1 << 20;

// The files, as SaveSequence saves them; a failure goes into ERROR.LOG with
// the address of the menu type, as the error trap logs it, and into the line
// on standard error that the dialogue leaves after its error screen.
int WriteMenuFiles(Wait& wait, int menuType, int count, const LabelTable& labels, const CommandLine& line) {
  const std::unique_ptr<FileSystem> machineFiles = MachineFiles(wait);
  WatchedFiles watched(*machineFiles);
  TextFiles files(watched);
  SaveProgress save;
  int errorCode = 0;
  try {
    SaveMenu(files, MenuOf(menuType, labels, line.fit.options, count), line.outputNames, save);
    if (line.fit.board) {
      const std::string source = SourceName(line.labelsFile);
      TellShell(stderr, BoardCodeLines(*line.fit.board, menuType, labels, source + ":", LocaleIsUtf8(),
                                       line.fit.options.colourCodes));
    }
    return SavedStatus;
  } catch (const Failure& failure) {
    errorCode = failure.errorCode;
  } catch (const std::bad_alloc&) {
    errorCode = OutOfMemory;
  }
  TellFailedSave(files, errorCode, menuType, watched, line.outputNames, save, line.fit.options.nameCase);
  return FailedStatus;
}

}  // namespace

// Everything that can be wrong with the input is found before the first
// file is opened, so bad input leaves the disk as it was.
int BuildMenuFromLabels(Wait& wait, const CommandLine& line) {
  const std::string source = SourceName(line.labelsFile);
  LabelsText text;
  try {
    std::string bytes;
    const int error = ReadWholeFile(wait, line.labelsFile, bytes, MostLabelsFileBytes);
    if (error == EFBIG)
      return SayError(source + ": more than 1 MiB, which no labels file needs", BadLabelsStatus);
    if (error != 0) return SayError("cannot read " + source + ": " + std::strerror(error), BadLabelsStatus);
    text = ReadLabelsText(bytes);
  } catch (const std::bad_alloc&) {
    return SayError("cannot read " + source + ": " + std::strerror(ENOMEM), BadLabelsStatus);
  }

  const int count = static_cast<int>(text.labels.size());
  if (count == 0) return SayError(source + ": no labels: the file is empty", BadLabelsStatus);
  if (count > LabelSlots)
    return SayError(source + ": " + std::to_string(count) + " lines; a menu has at most " +
                        std::to_string(LabelSlots) + " labels",
                    BadLabelsStatus);
  if (text.badLine != 0) {
    char character[16];
    std::snprintf(character, sizeof character, "U+%04X", static_cast<unsigned>(text.badCharacter));
    return SayError(source + ":" + std::to_string(text.badLine) + ":" + std::to_string(text.badColumn) +
                        ": the character " + character + " is not in code page 437",
                    BadLabelsStatus);
  }
  // An output written only when named is not written under an empty name.
  if (const std::string refusal = ShortNameRefusal(line.outputNames); !refusal.empty())
    return SayError(refusal, BadLabelsStatus);
  if (const std::string refusal = DirectoryNameRefusal(line.outputNames); !refusal.empty())
    return SayError(refusal, BadLabelsStatus);
  if (const std::string refusal = LookRefusal(line.fit.options.look, count); !refusal.empty())
    return SayError(source + ": " + refusal, BadLabelsStatus);

  for (const std::string& warning : FitWarnings(line.fit)) SayError(warning);
  // The lines of the labels cut, said together in one write: a file of 30
  // long labels costs one call, not 30.
  LabelTable labels{};
  std::string cuts;
  const bool utf8 = LocaleIsUtf8();
  for (int k = 1; k <= count; ++k) {
    std::string& label = text.labels[static_cast<std::size_t>(k - 1)];
    // Where the labels carry colour codes, the characters the board shows are counted.
    const std::optional<Board> codes = ColourCodesOf(line.fit.options);
    if ((codes ? VisibleWidth(label, *codes) : static_cast<int>(label.size())) > LabelWidth)
      cuts += ErrorLine(ShownPath(source + ":" + std::to_string(k) + ": label cut to its first " +
                                      std::to_string(LabelWidth) + " characters",
                                  utf8));
    labels[static_cast<std::size_t>(k - 1)] = std::move(label);
  }
  if (!cuts.empty()) TellShell(stderr, cuts);
  return WriteMenuFiles(wait, MenuTypeFor(count), count, labels, line);
}

}  // namespace lf
