// Files taken whole, beside the numbered text files: a file read at once (a
// labels file, a menu file to read back), and a new file written at once that
// must not replace anything (the labels a stopped run keeps).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Wait.h"

namespace lf {

// Reads all of `path` into `bytes`, or all of standard input when `path` is
// "-".  0, or the errno of the failure; EFBIG when the file holds more than
// `limit` bytes (a device such as /dev/zero never ends).  A FIFO without a
// writer is waited for, as cat(1) waits, and a pipe or a terminal until it
// has more; each such wait goes through `wait`, so a stop ends it (Stop).
int ReadWholeFile(Wait& wait, const std::string& path, std::string& bytes, std::size_t limit);

// A file read a piece at a time, opened as ReadWholeFile opens it ("-" is
// standard input); closed when it goes.
struct FilePieces {
  int fd = -1;
  bool owned = false;  // opened here, so closed here
  FilePieces() = default;
  FilePieces(const FilePieces&) = delete;
  FilePieces& operator=(const FilePieces&) = delete;
  ~FilePieces();
};

// Opens `path` for ReadFilePiece.  0, or the errno of the failure.
int OpenFilePieces(const std::string& path, FilePieces& file);

// Reads the next bytes of `file`, at most `size`, into `buffer`, waiting for
// them through `wait` as ReadWholeFile does.  The count read, 0 at the end of
// the file, or -errno.
long ReadFilePiece(Wait& wait, FilePieces& file, char* buffer, std::size_t size);

// Creates `path`, which must not exist yet (no file, no link of that name),
// writes `bytes` to it and closes it.  0, or the errno of the failure; a file
// that was created but could not be written whole is removed again.
int CreateNewFile(const std::string& path, std::string_view bytes);

}  // namespace lf
