// Whole files over open(2), read(2), write(2) and close(2), every call
// repeated where a signal interrupted it.  A read never blocks in read(2):
// what has no bytes yet (a FIFO, a pipe, a terminal) is waited for in the
// one wait, which a stop ends; the signals are let in there alone.
#include "platform/WholeFiles.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace lf {

namespace {

constexpr mode_t NewFileBits = 0666;  // ordinary attributes; the umask takes away the rest

// Each read waits first for the descriptor to have bytes or an end; a
// regular file always has.
int ReadAll(Wait& wait, int fd, std::string& bytes, std::size_t limit) {
  char buffer[65536];
  for (;;) {
    wait.forDescriptor(fd, POLLIN);
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return errno;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > limit) return EFBIG;
  }
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

// Opened without blocking, so that a FIFO without a writer is waited for in
// the wait (a FIFO's reader is told of no end before a writer came and went).
int ReadWholeFile(Wait& wait, const std::string& path, std::string& bytes, std::size_t limit) {
  bytes.clear();
  if (path == "-") return ReadAll(wait, STDIN_FILENO, bytes, limit);
  if (path.find('\0') != std::string::npos) return EINVAL;
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  struct Closing {
    int fd;
    ~Closing() { ::close(fd); }
  } closing{fd};
  return ReadAll(wait, fd, bytes, limit);
}

FilePieces::~FilePieces() {
  if (owned) ::close(fd);
}

int OpenFilePieces(const std::string& path, FilePieces& file) {
  if (path == "-") {
    file.fd = STDIN_FILENO;
    return 0;
  }
  if (path.find('\0') != std::string::npos) return EINVAL;
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  file.fd = fd;
  file.owned = true;
  return 0;
}

long ReadFilePiece(Wait& wait, FilePieces& file, char* buffer, std::size_t size) {
  for (;;) {
    wait.forDescriptor(file.fd, POLLIN);
    const ssize_t got = ::read(file.fd, buffer, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR && errno != EAGAIN) return -errno;
  }
}

// O_EXCL makes the test for an existing name and the creation one step, so
// two runs ending at once in one directory never write the same file, and a
// symbolic link of that name is never followed.
int CreateNewFile(const std::string& path, std::string_view bytes) {
  if (path.find('\0') != std::string::npos) return EINVAL;
  int fd;
  do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileBits);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  int result = WriteAll(fd, bytes);
  if (::close(fd) != 0 && errno != EINTR && result == 0) result = errno;
  if (result != 0) ::unlink(path.c_str());
  return result;
}

}  // namespace lf
