// Sequential text files under caller-chosen file numbers: created or emptied,
// or extended at their end, then written unbuffered (one write per operation)
// and closed.  Every failure throws Failure with its error code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "console/Platform.h"

namespace lf {

struct TextFiles {
  explicit TextFiles(FileSystem& fileSystem) : fileSystem_(fileSystem) {}
  ~TextFiles();  // closes whatever is still open, ignoring failures
  TextFiles(const TextFiles&) = delete;
  TextFiles& operator=(const TextFiles&) = delete;

  void openForOutput(int fileNumber, std::string_view name);
  void openForAppend(int fileNumber, std::string_view name);
  void writeText(int fileNumber, std::string_view text);
  void writeNumber(int fileNumber, std::int16_t value);
  void endLine(int fileNumber);
  void closeFile(int fileNumber);
  // Closes every open file, ignoring failures: the end of the run.
  void closeAll();
  bool isOpen(int fileNumber) const { return open_.count(fileNumber) != 0; }

 private:
  struct OpenFile {
    int handle;
    FileSystem::Mode mode;
  };
  void open(int fileNumber, std::string_view name, FileSystem::Mode mode);
  void write(int fileNumber, std::string_view bytes);

  FileSystem& fileSystem_;
  std::map<int, OpenFile> open_;
};

// The path a typed name reaches the file system as: cut to 255 characters, the
// file's own name in capitals, each directory part in capitals when a
// directory of that name exists and as typed otherwise.  Fails with code 64
// when the cut name is empty or holds a NUL byte.
std::string PreparedPath(std::string_view name, FileSystem& fileSystem);

// The error code for an errno value reported by the file system.
int ErrorCodeForErrno(int errnoValue);

// The file system of the machine, over open(2), write(2) and close(2).  A
// file-size limit fails a write with code 61 only where the process ignores
// SIGXFSZ, as the program's entry makes it.
FileSystem& PosixFileSystem();

}  // namespace lf
