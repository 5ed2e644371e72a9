// The file system with a memory of its refusals, for the line the program
// leaves the shell after the error screen.  Every call goes through to the
// file system below unchanged; the first refusal of a file opened for output
// (a menu file) and the first of a file opened for append (the error log) are
// kept with the path and the system's reason.  The text files and their error
// codes know nothing of it.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/Platform.h"

namespace lf {

struct FileRefusal {
  enum class Operation { Create, Open, Write, Close };
  Operation operation;
  std::string path;         // as it reached the file system
  int errnoValue = 0;       // 0 for a short write, which the system gives no reason for
  std::size_t written = 0;  // a short write: the bytes taken ...
  std::size_t asked = 0;    // ... of those asked for
};

struct WatchedFiles final : FileSystem {
  explicit WatchedFiles(FileSystem& files) : files_(files) {}

  int open(const std::string& path, Mode mode) override;
  long write(int handle, const char* bytes, std::size_t count) override;
  int close(int handle) override;
  int discard(int handle) override;
  // A refusal is the last kept file's close: its name is what is not yet safe.
  int settle() override;
  int lastByte(int handle) override { return files_.lastByte(handle); }
  bool isDirectory(const std::string& path) override { return files_.isDirectory(path); }

  // The first refusal on a file opened, or to be opened, for output ...
  const std::optional<FileRefusal>& outputRefusal() const { return refusals_[0]; }
  // ... and for append.
  const std::optional<FileRefusal>& appendRefusal() const { return refusals_[1]; }
  // How many files were created (opened for output) without a refusal.
  int created() const { return created_; }
  // The paths of the files created and kept whole (closed without a
  // refusal), as they reached the file system, in the order they were kept.
  const std::vector<std::string>& kept() const { return kept_; }

 private:
  struct Opened {
    std::string path;
    Mode mode;
  };
  void refused(Mode mode, FileRefusal refusal);

  FileSystem& files_;
  std::map<int, Opened> opened_;
  std::optional<FileRefusal> refusals_[2];
  int created_ = 0;
  std::vector<std::string> kept_;
};

}  // namespace lf
