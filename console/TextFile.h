// Sequential text files under caller-chosen file numbers: written anew, or
// extended at their end, unbuffered (one write per operation), and closed.
// A file written anew replaces the one of that name only when it is closed
// whole; until then, and for good after a failure, the earlier file stays.
// Every failure throws Failure with its error code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "console/FileNameCase.h"
#include "console/Platform.h"

namespace lf {

// The error log's file number.  A failed save leaves its file open until the
// end of the run, so no other file may be written under this number: the
// error trap must still be able to open the log.
constexpr int LogFileNumber = 5;

struct TextFiles {
  explicit TextFiles(FileSystem& fileSystem) : fileSystem_(fileSystem) {}
  ~TextFiles();  // closes whatever is still open, ignoring failures
  TextFiles(const TextFiles&) = delete;
  TextFiles& operator=(const TextFiles&) = delete;

  void openForOutput(int fileNumber, std::string_view name) { openForOutput(fileNumber, name, NameCase::Capitals); }
  // The name prepared as PreparedPath prepares it in `nameCase`.
  void openForOutput(int fileNumber, std::string_view name, NameCase nameCase);
  void openForAppend(int fileNumber, std::string_view name);
  void writeText(int fileNumber, std::string_view text);
  void writeNumber(int fileNumber, std::int16_t value);
  void endLine(int fileNumber);
  // A file written anew takes the place of the earlier one of its name here,
  // unless a write to it failed: then it is dropped, as by closeAll.
  void closeFile(int fileNumber);
  // Closes every open file, ignoring failures: the end of the run.  A file
  // still open then was never finished, so a file written anew is dropped and
  // the earlier one of its name stays; a file extended keeps what reached it.
  void closeAll();
  // The files closed so far made safe on the disk where their close left
  // that to the end of the save (FileSystem::settle); fails as a close does.
  void settle();
  bool isOpen(int fileNumber) const { return open_.count(fileNumber) != 0; }
  // Whether `name`, as typed, names an existing directory: no file can be
  // written under it.
  bool namesDirectory(std::string_view name) { return !name.empty() && fileSystem_.isDirectory(std::string(name)); }

 private:
  struct OpenFile {
    int handle;
    FileSystem::Mode mode;
    bool failed = false;      // a write failed: the file is not whole
    bool lineEndDue = false;  // extended behind a line without its end
  };
  void open(int fileNumber, std::string_view name, FileSystem::Mode mode, NameCase nameCase);
  void write(int fileNumber, std::string_view bytes);

  FileSystem& fileSystem_;
  std::map<int, OpenFile> open_;
};

// The line end of every file: CR LF.
constexpr std::string_view LineEnd = "\r\n";

// The path a typed name reaches the file system as: cut to 255 characters, the
// file's own name in capitals, each directory part in capitals when a
// directory of that name exists and as typed otherwise; in lower case, the
// file's own name in lower case and the directory part as typed; as given,
// every byte as typed.  Fails with
// code 64 when the cut name is empty or holds a NUL byte.
std::string PreparedPath(std::string_view name, FileSystem& fileSystem, NameCase nameCase = NameCase::Capitals);

// The error code for an errno value reported by the file system.
int ErrorCodeForErrno(int errnoValue);

}  // namespace lf
