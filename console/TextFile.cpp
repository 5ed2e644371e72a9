// Sequential text files under file numbers: the open-file records, the
// preparation of typed names, and unbuffered writes of exactly the bytes given.
#include "console/TextFile.h"

#include <new>
#include <string>
#include <string_view>

#include "console/Cp437.h"
#include "console/Failure.h"
#include "console/NumberText.h"

namespace lf {

namespace {

constexpr std::size_t NameLimit = 255;  // characters of a typed name that are used

[[noreturn]] void FailWithErrno(long negativeErrno) { Fail(ErrorCodeForErrno(static_cast<int>(-negativeErrno))); }

}  // namespace

// ---- file names -----------------------------------------------------------

// The file's own name goes in capitals unless lower case is asked for.  A
// directory part is taken in capitals only where such a directory exists, so
// directories made by hand in lower case stay reachable on a case-sensitive
// file system; in lower case it is taken as typed, as the boards that want
// lower-case names look files up.
std::string PreparedPath(std::string_view name, FileSystem& fileSystem, NameCase nameCase) {
  const std::string_view cut = name.substr(0, NameLimit);
  if (cut.empty() || cut.find('\0') != std::string_view::npos) Fail(BadFileName);
  if (nameCase == NameCase::LowerCase) return LowerCaseOwnName(cut);
  if (nameCase == NameCase::AsGiven) return std::string(cut);

  std::string path;
  std::size_t start = 0;
  for (std::size_t slash; (slash = cut.find('/', start)) != std::string_view::npos; start = slash + 1) {
    const std::string_view part = cut.substr(start, slash - start);
    const std::string capital = Capitals(part);
    path += (capital != part && fileSystem.isDirectory(path + capital)) ? capital : std::string(part);
    path += '/';
  }
  path += Capitals(cut.substr(start));
  return path;
}

// ---- opening and closing --------------------------------------------------

TextFiles::~TextFiles() { closeAll(); }

void TextFiles::openForOutput(int fileNumber, std::string_view name, NameCase nameCase) {
  open(fileNumber, name, FileSystem::Mode::Output, nameCase);
}

void TextFiles::openForAppend(int fileNumber, std::string_view name) {
  open(fileNumber, name, FileSystem::Mode::Append, NameCase::Capitals);
}

// The name is checked before the number, the number before the file system is
// asked; the record is made last, so a failure leaves the number free.  A
// number below 1 can name no file and is refused as a bad file number.
void TextFiles::open(int fileNumber, std::string_view name, FileSystem::Mode mode, NameCase nameCase) {
  std::string path;
  try {
    path = PreparedPath(name, fileSystem_, nameCase);
  } catch (const std::bad_alloc&) {
    Fail(OutOfMemory);
  }
  if (fileNumber < 1) Fail(FileNotOpen);
  if (isOpen(fileNumber)) Fail(FileAlreadyOpen);

  const int handle = fileSystem_.open(path, mode);
  if (handle < 0) FailWithErrno(handle);
  // What is added to a file begins on a line of its own, unless the file ends
  // in a line end or in the end-of-file byte.
  const int last = mode == FileSystem::Mode::Append ? fileSystem_.lastByte(handle) : -1;
  const bool lineEndDue = last >= 0 && last != '\n' && last != EndOfFileByte;
  try {
    open_.emplace(fileNumber, OpenFile{handle, mode, false, lineEndDue});
  } catch (const std::bad_alloc&) {
    fileSystem_.discard(handle);
    Fail(OutOfMemory);
  }
}

// The number is free again whatever the platform answers; its failure is
// reported afterwards.  A file written anew that a write failed is not whole
// and never takes the earlier file's place; that failure was reported already.
void TextFiles::closeFile(int fileNumber) {
  const auto record = open_.find(fileNumber);
  if (record == open_.end()) return;
  const OpenFile file = record->second;
  open_.erase(record);
  if (file.failed && file.mode == FileSystem::Mode::Output) {
    fileSystem_.discard(file.handle);
    return;
  }
  const int result = fileSystem_.close(file.handle);
  if (result < 0) FailWithErrno(result);
}

void TextFiles::settle() {
  if (const int result = fileSystem_.settle(); result < 0) FailWithErrno(result);
}

void TextFiles::closeAll() {
  for (const auto& [fileNumber, file] : open_) fileSystem_.discard(file.handle);
  open_.clear();
}

// ---- writing --------------------------------------------------------------

void TextFiles::writeText(int fileNumber, std::string_view text) { write(fileNumber, text); }

void TextFiles::writeNumber(int fileNumber, std::int16_t value) { write(fileNumber, NumberText(value)); }

void TextFiles::endLine(int fileNumber) { write(fileNumber, LineEnd); }

// One platform write per call, at once; a line end due goes in the same
// write, in front.  Bytes that were written before a short count stay in the
// file; the short count itself means the medium is full.
void TextFiles::write(int fileNumber, std::string_view bytes) {
  const auto record = open_.find(fileNumber);
  if (record == open_.end()) Fail(FileNotOpen);
  if (bytes.empty()) return;
  OpenFile& file = record->second;
  std::string withLineEnd;
  if (file.lineEndDue) {
    try {
      withLineEnd = std::string(LineEnd) + std::string(bytes);
    } catch (const std::bad_alloc&) {
      Fail(OutOfMemory);
    }
    bytes = withLineEnd;
    file.lineEndDue = false;
  }
  const long written = fileSystem_.write(file.handle, bytes.data(), bytes.size());
  if (written < 0 || static_cast<std::size_t>(written) < bytes.size()) file.failed = true;
  if (written < 0) FailWithErrno(written);
  if (static_cast<std::size_t>(written) < bytes.size()) Fail(MediumFull);
}

}  // namespace lf
