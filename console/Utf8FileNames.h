// Typed names on a UTF-8 system.  The keyboard turns a typed ü into its code
// page 437 byte 0x81, which no UTF-8 listing can show, and a typed ◙ into
// byte 10, a line end; on its way to the file system such a byte becomes the
// UTF-8 of its glyph again, so that a name typed as menü.ans is saved as
// MENü.ANS and a◙b.asc as A◙B.ASC, as ls shows them.
#pragma once

#include <string>
#include <string_view>

#include "console/Platform.h"

namespace lf {

// `name` with each byte 1-31, 127 and 0x80-0xFF as the UTF-8 of its code page
// 437 glyph; the other bytes (the slash, the letters the capital rule made,
// NUL, which no name may hold) as they are.
std::string Utf8FileName(std::string_view name);

// The file system `files`, with every path passed through Utf8FileName.
struct Utf8FileNames final : FileSystem {
  explicit Utf8FileNames(FileSystem& files) : files_(files) {}
  int open(const std::string& path, Mode mode) override { return files_.open(Utf8FileName(path), mode); }
  long write(int handle, const char* bytes, std::size_t count) override { return files_.write(handle, bytes, count); }
  int close(int handle) override { return files_.close(handle); }
  int discard(int handle) override { return files_.discard(handle); }
  int settle() override { return files_.settle(); }
  int lastByte(int handle) override { return files_.lastByte(handle); }
  bool isDirectory(const std::string& path) override { return files_.isDirectory(Utf8FileName(path)); }

 private:
  FileSystem& files_;
};

}  // namespace lf
