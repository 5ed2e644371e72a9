// A menu built from a labels file, without a terminal: the file read and
// checked whole before anything is written, then the two menu files written
// exactly as the dialogue's save writes them, and a failure logged as the
// dialogue logs it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/Failure.h"
#include "console/SystemClock.h"
#include "console/TextFile.h"
#include "console/WholeFiles.h"
#include "dialogue/CommandLine.h"
#include "errortrap/ErrorTrap.h"
#include "menufile/LabelsFile.h"
#include "menufile/MenuModel.h"
#include "menufile/MenuWriters.h"

namespace lf {

namespace {

constexpr int WrittenStatus = 0;
constexpr int WriteFailedStatus = 1;
constexpr int BadInputStatus = 2;
constexpr std::size_t MinimumNameLength = 2;  // as the file-name screen takes them
// Far more than 30 lines of labels can need; what is larger is no labels file
// (and /dev/zero would otherwise be read until memory runs out).
constexpr std::size_t MostLabelsFileBytes = 1 << 20;

int Refuse(const std::string& what) {
  std::fprintf(stderr, "lanternforge: %s\n", what.c_str());
  return BadInputStatus;
}

// The real file system, remembering the path and the system's reason of the
// last refusal, so the error line can name them; the error code alone would
// lose both.
struct ReasonRecorder : FileSystem {
  FileSystem& system = PosixFileSystem();
  std::map<int, std::string> paths;  // open handles
  std::string failedPath;
  int failedErrno = 0;  // 0 for a short write, which carries no errno
  bool failed = false;

  void note(const std::string& path, int errnoValue) {
    failed = true;
    failedPath = path;
    failedErrno = errnoValue;
  }
  int open(const std::string& path, Mode mode) override {
    const int handle = system.open(path, mode);
    if (handle < 0)
      note(path, -handle);
    else
      paths[handle] = path;
    return handle;
  }
  long write(int handle, const char* bytes, std::size_t count) override {
    const long written = system.write(handle, bytes, count);
    if (written < 0)
      note(paths[handle], static_cast<int>(-written));
    else if (static_cast<std::size_t>(written) < count)
      note(paths[handle], 0);
    return written;
  }
  int close(int handle) override {
    const int result = system.close(handle);
    if (result < 0) note(paths[handle], -result);
    paths.erase(handle);
    return result;
  }
  bool isDirectory(const std::string& path) override { return system.isDirectory(path); }
};

// The system's words for a failure that came with no errno.
std::string Reason(const ReasonRecorder& files, int errorCode) {
  if (files.failed && files.failedErrno != 0) return std::strerror(files.failedErrno);
  if (errorCode == MediumFull) return "the medium is full (fewer bytes written than asked)";
  if (errorCode == OutOfMemory) return std::strerror(ENOMEM);
  if (errorCode == BadFileName) return "the name is empty, holds a NUL or is too long";
  return "the file system refused";
}

// The menu type whose range holds `count` (1-30).
int MenuTypeFor(int count) {
  for (int type = 1;; ++type)
    if (count <= MenuTypeRow(type).maxCount) return type;
}

// The two files, as SaveSequence writes them; a failure goes into ERROR.LOG
// with the address of the menu type, as the error trap logs it, and into one
// line on standard error.
int WriteMenuFiles(int menuType, LabelTable& labels, const CommandLine& line) {
  ReasonRecorder recorder;
  TextFiles files(recorder);
  const std::string* writing = &line.asciiName;
  int errorCode = 0;
  try {
    NormaliseLabels(labels);
    AsciiMenuWriter(files, menuType, labels, line.asciiName);
    writing = &line.ansiName;
    AnsiMenuWriter(files, menuType, labels, line.ansiName);
    return WrittenStatus;
  } catch (const Failure& failure) {
    errorCode = failure.errorCode;
  } catch (const std::bad_alloc&) {
    errorCode = OutOfMemory;
  }
  const std::string path = recorder.failed ? recorder.failedPath : *writing;
  const std::string reason = Reason(recorder, errorCode);
  bool logged = true;
  try {
    const LocalTime now = SystemClock().localTime();
    ErrorLogEntry(files, errorCode, 100 * menuType, DateText(now), TimeText(now));
  } catch (const Failure&) {
    logged = false;
  } catch (const std::bad_alloc&) {
    logged = false;
  }
  files.closeAll();
  std::fprintf(stderr, "lanternforge: cannot write %s: %s (error code %d; %s)\n", path.c_str(), reason.c_str(),
               errorCode, logged ? "logged in ERROR.LOG" : "ERROR.LOG could not be written either");
  return WriteFailedStatus;
}

}  // namespace

// Everything that can be wrong with the input is found before the first
// file is opened, so bad input leaves the disk as it was.
int BuildMenuFromLabels(const CommandLine& line) {
  const std::string source = line.labelsFile == "-" ? "standard input" : line.labelsFile;
  LabelsText text;
  try {
    std::string bytes;
    const int error = ReadWholeFile(line.labelsFile, bytes, MostLabelsFileBytes);
    if (error == EFBIG) return Refuse(source + ": more than 1 MiB, which no labels file needs");
    if (error != 0) return Refuse("cannot read " + source + ": " + std::strerror(error));
    text = ReadLabelsText(bytes);
  } catch (const std::bad_alloc&) {
    return Refuse("cannot read " + source + ": " + std::strerror(ENOMEM));
  }

  const int count = static_cast<int>(text.labels.size());
  if (count == 0) return Refuse(source + ": no labels: the file is empty");
  if (count > LabelSlots)
    return Refuse(source + ": " + std::to_string(count) + " lines; a menu has at most " + std::to_string(LabelSlots) +
                  " labels");
  if (text.badLine != 0) {
    char character[16];
    std::snprintf(character, sizeof character, "U+%04X", static_cast<unsigned>(text.badCharacter));
    return Refuse(source + ":" + std::to_string(text.badLine) + ":" + std::to_string(text.badColumn) +
                  ": the character " + character + " is not in code page 437");
  }
  for (const auto& [option, name] : {std::pair{"--ascii", &line.asciiName}, std::pair{"--ansi", &line.ansiName}})
    if (name->size() < MinimumNameLength)
      return Refuse(std::string(option) + " '" + *name + "': a file name has at least " +
                    std::to_string(MinimumNameLength) + " characters");

  LabelTable labels{};
  for (int k = 1; k <= count; ++k) {
    std::string& label = text.labels[static_cast<std::size_t>(k - 1)];
    if (label.size() > static_cast<std::size_t>(LabelWidth))
      std::fprintf(stderr, "lanternforge: %s:%d: label cut to its first %d characters\n", source.c_str(), k,
                   LabelWidth);
    labels[static_cast<std::size_t>(k - 1)] = std::move(label);
  }
  return WriteMenuFiles(MenuTypeFor(count), labels, line);
}

}  // namespace lf
