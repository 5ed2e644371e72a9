// The refusals of the file system, kept as they pass.
#include "console/WatchedFiles.h"

#include <new>

namespace lf {

// Keeping a refusal must not turn into a failure of its own: without memory
// for the record the refusal is simply not kept.
void WatchedFiles::refused(Mode mode, FileRefusal refusal) {
  std::optional<FileRefusal>& first = refusals_[mode == Mode::Output ? 0 : 1];
  if (first) return;
  try {
    first = std::move(refusal);
  } catch (const std::bad_alloc&) {
  }
}

int WatchedFiles::open(const std::string& path, Mode mode) {
  const int handle = files_.open(path, mode);
  if (handle < 0) {
    const auto operation = mode == Mode::Output ? FileRefusal::Operation::Create : FileRefusal::Operation::Open;
    refused(mode, {operation, path, -handle});
    return handle;
  }
  if (mode == Mode::Output) ++created_;
  try {
    opened_.insert_or_assign(handle, Opened{path, mode});
  } catch (const std::bad_alloc&) {
  }
  return handle;
}

long WatchedFiles::write(int handle, const char* bytes, std::size_t count) {
  const long written = files_.write(handle, bytes, count);
  const auto file = opened_.find(handle);
  if (file == opened_.end() || (written >= 0 && static_cast<std::size_t>(written) >= count)) return written;
  FileRefusal refusal{FileRefusal::Operation::Write, file->second.path};
  if (written < 0) {
    refusal.errnoValue = static_cast<int>(-written);
  } else {
    refusal.written = static_cast<std::size_t>(written);
    refusal.asked = count;
  }
  refused(file->second.mode, std::move(refusal));
  return written;
}

int WatchedFiles::close(int handle) {
  const int result = files_.close(handle);
  const auto file = opened_.find(handle);
  if (file == opened_.end()) return result;
  if (result < 0) {
    refused(file->second.mode, {FileRefusal::Operation::Close, file->second.path, -result});
  } else if (file->second.mode == Mode::Output) {
    try {
      kept_.push_back(file->second.path);
    } catch (const std::bad_alloc&) {
    }
  }
  opened_.erase(file);
  return result;
}

int WatchedFiles::settle() {
  const int result = files_.settle();
  if (result < 0 && !kept_.empty()) refused(Mode::Output, {FileRefusal::Operation::Close, kept_.back(), -result});
  return result;
}

// A file given up after a failure: nothing is kept, and what refused it was
// already noted.
int WatchedFiles::discard(int handle) {
  opened_.erase(handle);
  return files_.discard(handle);
}

}  // namespace lf
