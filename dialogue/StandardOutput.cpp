// The one way results reach standard output.
#include "dialogue/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lf {

// A full device or a closed pipe may only show at the flush, so the flush is
// part of the write; errno is taken before anything else can change it.
bool PrintOnStandardOutput(std::string_view text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  const bool flushed = std::fflush(stdout) == 0;
  if (written && flushed && !std::ferror(stdout)) return true;
  const int reason = errno;
  if (reason != 0) {
    std::fprintf(stderr, "lanternforge: cannot write to standard output: %s\n", std::strerror(reason));
  } else {
    std::fputs("lanternforge: cannot write to standard output\n", stderr);
  }
  return false;
}

}  // namespace lf
