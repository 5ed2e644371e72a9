// The file system of the machine: open(2), write(2), close(2) and stat(2),
// each failure handed back as -errno for the text files to name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "console/TextFile.h"

namespace lf {

namespace {

constexpr mode_t NewFileBits = 0666;  // ordinary attributes; the umask takes away the rest

// A path must reach the system whole: c_str() would end it at an inner NUL and
// so name another file.  The text files never pass one; this guards the seam.
bool HasInnerNul(const std::string& path) { return path.find('\0') != std::string::npos; }

int OpenOrErrno(const std::string& path, int flags) {
  int handle;
  do handle = ::open(path.c_str(), flags | O_CLOEXEC, NewFileBits);
  while (handle < 0 && errno == EINTR);
  return handle >= 0 ? handle : -errno;
}

struct PosixFiles : FileSystem {
  // Output creates or empties the file.  Append opens the existing file at its
  // end; only when there is none does it create one, and without O_TRUNC, so a
  // file that appears between the two calls is extended, never emptied.
  int open(const std::string& path, Mode mode) override {
    if (HasInnerNul(path)) return -EINVAL;
    if (mode == Mode::Output) return OpenOrErrno(path, O_WRONLY | O_CREAT | O_TRUNC);
    int handle = OpenOrErrno(path, O_WRONLY | O_APPEND);
    if (handle == -ENOENT) handle = OpenOrErrno(path, O_WRONLY | O_APPEND | O_CREAT);
    return handle;
  }

  // One write(2); it is repeated only when a signal came before any byte was
  // written, so a short count is the file system's own answer.
  long write(int handle, const char* bytes, std::size_t count) override {
    ssize_t written;
    do written = ::write(handle, bytes, count);
    while (written < 0 && errno == EINTR);
    return written >= 0 ? static_cast<long>(written) : -errno;
  }

  // Linux frees the descriptor even when close(2) is interrupted, and a retry
  // could close a descriptor opened meanwhile; EINTR is therefore no failure.
  int close(int handle) override {
    if (::close(handle) == 0 || errno == EINTR) return 0;
    return -errno;
  }

  bool isDirectory(const std::string& path) override {
    struct stat status {};
    return !HasInnerNul(path) && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  }
};

}  // namespace

FileSystem& PosixFileSystem() {
  static PosixFiles files;
  return files;
}

}  // namespace lf
