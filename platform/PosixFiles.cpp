// The file system of the machine.  A menu file that is a regular file (or
// none yet) is replaced, never rewritten in place: it is written whole to a
// new file beside it, flushed to the disk and renamed over its name, so that
// a failure at any point leaves the earlier file byte for byte and a reader
// never sees half a file.  Anything that is not a regular file (a device, a
// FIFO, a socket) is written in place, as is the error log, which is only
// ever appended to.  Nothing here waits for a reader or for room without
// giving way to a stop of the run.  Each failure comes back as -errno for the
// text files to name.
#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <new>
#include <memory>
#include <string>
#include <vector>

#include "console/Failure.h"
#include "console/TextFile.h"
#include "platform/PathWalk.h"
#include "platform/PosixFiles.h"

namespace lf {

namespace {

constexpr mode_t NewFileBits = 0666;   // ordinary attributes; the umask takes away the rest
constexpr mode_t AccessBits = 0777;    // what a replaced file keeps of the earlier one's mode
constexpr std::size_t NameKept = 240;  // of the file's name in the new file's name, which must fit NAME_MAX
constexpr int NameTries = 100;         // new-file names tried before giving up

// A path must reach the system whole: c_str() would end it at an inner NUL and
// so name another file.  The text files never pass one; this guards the seam.
bool HasInnerNul(const std::string& path) { return path.find('\0') != std::string::npos; }

int OpenAt(int directory, const std::string& name, int flags) {
  int handle;
  do handle = ::openat(directory, name.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, NewFileBits);
  while (handle < 0 && errno == EINTR);
  return handle >= 0 ? handle : -errno;
}

// Linux frees the descriptor even when close(2) is interrupted, and a retry
// could close a descriptor opened meanwhile; EINTR is therefore no failure.
int CloseHandle(int handle) { return ::close(handle) == 0 || errno == EINTR ? 0 : -errno; }

// Six letters or digits that nobody can guess, or, without the kernel's
// random numbers, that at least change from try to try.
std::string RandomTag() {
  static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    static unsigned counter = 0;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long mixed = static_cast<unsigned long>(now.tv_nsec) * 2654435761u + ++counter + getpid();
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(mixed >>= 5);
  }
  std::string tag;
  for (unsigned char byte : bytes) tag.push_back(Alphabet[byte % (sizeof Alphabet - 1)]);
  return tag;
}

// One open handle.  A replacement writes to `temporary` in `directory` and
// becomes `name` at close; a file written in place has no temporary.
struct OpenFile {
  int directory = -1;     // O_PATH descriptor, kept only by a replacement
  std::string name;       // the file's name in `directory`
  std::string temporary;  // the new file's name; empty: written in place
  bool regular = true;    // false: a device, FIFO or socket, written without blocking
};

struct PosixFiles : FileSystem {
  explicit PosixFiles(Wait& w) : wait(w) {}
  // A directory a rename is still to be flushed in reaches the disk at the
  // latest here.
  ~PosixFiles() override { settle(); }
  PosixFiles(const PosixFiles&) = delete;
  PosixFiles& operator=(const PosixFiles&) = delete;
  Wait& wait;
  std::map<int, OpenFile> files;
  // The directories that took a new name since the last settle, each once:
  // their O_PATH descriptors.
  std::vector<int> unsettled;

  int open(const std::string& path, Mode mode) override {
    if (HasInnerNul(path)) return -EINVAL;
    PathEnd end;
    if (const int walked = WalkPath(path, end); walked < 0) return walked;
    if (end.name.empty()) {
      ::close(end.directory);
      return -EISDIR;
    }
    OpenFile file{end.directory, end.name, "", true};
    const int handle = mode == Mode::Output ? openOutput(file) : openAppend(file);
    if (handle < 0 || file.temporary.empty()) {
      ::close(file.directory);
      file.directory = -1;
    }
    if (handle >= 0) files[handle] = file;
    return handle;
  }

  // A regular file of that name, or none: a new file beside it, with the
  // earlier file's owner where possible and its access bits.  A file the user may not write is refused
  // here, as writing it in place would be, although a rename could pass.
  // Anything else but a directory is opened in place.
  int openOutput(OpenFile& file) {
    struct stat status {};
    const bool exists = ::fstatat(file.directory, file.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) return -errno;
    if (exists && S_ISDIR(status.st_mode)) return -EISDIR;
    if (exists && !S_ISREG(status.st_mode)) {
      file.regular = false;
      return OpenAt(file.directory, file.name, O_WRONLY | O_NONBLOCK);
    }
    if (exists && ::faccessat(file.directory, file.name.c_str(), W_OK, AT_EACCESS) != 0) return -errno;

    const std::string stem = "." + file.name.substr(0, NameKept) + "~";
    int handle = -EEXIST;
    for (int tries = 0; tries < NameTries && handle == -EEXIST; ++tries) {
      file.temporary = stem + RandomTag();
      handle = OpenAt(file.directory, file.temporary, O_WRONLY | O_CREAT | O_EXCL);
    }
    if (handle < 0) {
      file.temporary.clear();
      return handle;
    }
    // The earlier owner where the user may give the file to them (root, or
    // the owner's own group); the access bits in any case, after the owner,
    // whose change could clear them.
    if (exists && ::fchown(handle, status.st_uid, status.st_gid) != 0) {
      // not the user's to give away: the new file stays the user's
    }
    if (exists && ::fchmod(handle, status.st_mode & AccessBits) != 0) {
      const int failure = -errno;
      ::close(handle);
      ::unlinkat(file.directory, file.temporary.c_str(), 0);
      file.temporary.clear();
      return failure;
    }
    return handle;
  }

  // The log at its end, without O_TRUNC, created only when there is none:
  // a file that appears between the two calls is extended, never emptied.  A
  // regular file is opened for reading too, where the user may, so that its
  // last byte can be looked at; anything else for writing only, as a FIFO
  // opened for both would be its own reader and never fail for want of one.
  int openAppend(OpenFile& file) {
    auto openLog = [&](int access) {
      const int handle = OpenAt(file.directory, file.name, access | O_APPEND | O_NONBLOCK);
      return handle != -ENOENT ? handle : OpenAt(file.directory, file.name, access | O_APPEND | O_NONBLOCK | O_CREAT);
    };
    struct stat status {};
    const bool regularOrNone = ::fstatat(file.directory, file.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
                               S_ISREG(status.st_mode);
    int handle = regularOrNone ? openLog(O_RDWR) : -EACCES;
    if (handle == -EACCES) handle = openLog(O_WRONLY);
    if (handle < 0) return handle;
    if (::fstat(handle, &status) == 0 && !S_ISREG(status.st_mode)) {
      file.regular = false;
      if ((::fcntl(handle, F_GETFL) & O_ACCMODE) == O_RDWR) {  // it changed since it was looked at
        ::close(handle);
        handle = openLog(O_WRONLY);
      }
    }
    return handle;
  }

  // A regular file gets one write(2), repeated only when a signal came before
  // any byte was written, so a short count is the file system's own answer.
  // Anything else gets all the bytes: where it has no room yet, the write
  // waits for room, or for a stop of the run, which it throws.
  long write(int handle, const char* bytes, std::size_t count) override {
    const auto found = files.find(handle);
    const bool regular = found == files.end() || found->second.regular;
    std::size_t done = 0;
    for (;;) {
      const ssize_t written = ::write(handle, bytes + done, count - done);
      if (written < 0 && errno == EINTR) continue;
      if (written < 0 && errno == EAGAIN && !regular) {
        wait.forDescriptor(handle, POLLOUT);
        continue;
      }
      if (written < 0) return -errno;
      done += static_cast<std::size_t>(written);
      if (regular || done == count) return static_cast<long>(done);
    }
  }

  // A replacement is flushed to the disk and renamed over its name, its
  // directory left to settle, which flushes it once for the whole save; a
  // failure on the way removes the new file.  A stop
  // that came meanwhile is looked at before the rename: it removes the new
  // file, so that a stopped run leaves each file as it was or whole.
  int close(int handle) override {
    const auto found = files.find(handle);
    if (found == files.end()) return CloseHandle(handle);
    if (!found->second.temporary.empty()) {
      try {
        wait.lookAtStops();
      } catch (...) {
        discard(handle);
        throw;
      }
    }
    const OpenFile file = found->second;
    files.erase(found);
    if (file.temporary.empty()) return CloseHandle(handle);

    int result = ::fsync(handle) == 0 ? 0 : -errno;
    if (const int closed = CloseHandle(handle); result == 0) result = closed;
    if (result == 0 && ::renameat(file.directory, file.temporary.c_str(), file.directory, file.name.c_str()) != 0)
      result = -errno;
    if (result < 0) {
      ::unlinkat(file.directory, file.temporary.c_str(), 0);
      ::close(file.directory);
    } else {
      Unsettled(file.directory);
    }
    return result;
  }

  // Each directory a rename went to, flushed once.  The first failure is
  // told; every directory is flushed and let go all the same.
  int settle() override {
    int result = 0;
    for (int directory : unsettled) {
      if (const int synced = SyncDirectory(directory); result == 0) result = synced;
      ::close(directory);
    }
    unsettled.clear();
    return result;
  }

  // `directory` joins the ones to flush, unless one of them is the same
  // directory (as fstat tells it), which the flush serves already.
  void Unsettled(int directory) {
    struct stat added {};
    if (::fstat(directory, &added) == 0) {
      for (int waiting : unsettled) {
        struct stat known {};
        if (::fstat(waiting, &known) == 0 && known.st_dev == added.st_dev && known.st_ino == added.st_ino) {
          ::close(directory);
          return;
        }
      }
    }
    try {
      unsettled.push_back(directory);
    } catch (const std::bad_alloc&) {
      // No room to remember it: flushed now, as a close alone would.
      SyncDirectory(directory);
      ::close(directory);
    }
  }

  // The new file of a replacement is removed and the earlier file stays.
  int discard(int handle) override {
    const auto found = files.find(handle);
    if (found == files.end() || found->second.temporary.empty()) return close(handle);
    const OpenFile file = found->second;
    files.erase(found);
    const int result = CloseHandle(handle);
    ::unlinkat(file.directory, file.temporary.c_str(), 0);
    ::close(file.directory);
    return result;
  }

  // Read with pread(2), which leaves the append position alone; a handle
  // opened for writing only cannot read it and tells of no byte.
  int lastByte(int handle) override {
    const auto found = files.find(handle);
    if (found == files.end() || !found->second.regular) return -1;
    struct stat status {};
    if (::fstat(handle, &status) != 0 || status.st_size == 0) return -1;
    unsigned char byte = 0;
    if (::pread(handle, &byte, 1, status.st_size - 1) != 1) return -1;
    return byte;
  }

  // The rename reaches the disk with the directory.  A file system that
  // cannot flush a directory says nothing about the file, which is in
  // place; only a failing device is reported.
  static int SyncDirectory(int directory) {
    const int readable = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0) return 0;
    const int result = ::fsync(readable) != 0 && errno == EIO ? -EIO : 0;
    ::close(readable);
    return result;
  }

  bool isDirectory(const std::string& path) override {
    struct stat status {};
    return !HasInnerNul(path) && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  }
};

}  // namespace

std::unique_ptr<FileSystem> MachineFiles(Wait& wait) { return std::make_unique<PosixFiles>(wait); }

FileSystem& PosixFileSystem() {
  static PosixFiles files(QuietWait());
  return files;
}

}  // namespace lf
