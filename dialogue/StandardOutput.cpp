// The one way results reach standard output, and the lines for the shell.
#include "dialogue/StandardOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "console/Cp437.h"
#include "console/Utf8.h"
#include "platform/PosixTerminal.h"
#include "platform/TerminalEnvironment.h"

namespace lf {

namespace {

std::optional<SteadyTime> shellDeadline;  // set once the terminal is given back
Wait* shellWait = nullptr;                // and the wait the lines wait in

}  // namespace

// A full device or a closed pipe may only show at the flush, so the flush is
// part of the write; errno is taken before anything else can change it.
bool PrintOnStandardOutput(std::string_view text) {
  if (shellDeadline) return TellShell(stdout, text);
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  const bool flushed = std::fflush(stdout) == 0;
  if (written && flushed && !std::ferror(stdout)) return true;
  const int reason = errno;
  SayError(reason != 0 ? std::string("cannot write to standard output: ") + std::strerror(reason)
                       : std::string("cannot write to standard output"));
  return false;
}

std::string ErrorLine(std::string_view what) { return "lanternforge: " + std::string(what) + "\n"; }

// In UTF-8 each character is looked at whole: a C1 control (U+0080-U+009F,
// which terminals that read UTF-8 act on as on the 8-bit controls) is one
// "?", as ls shows one character, and so is each byte that begins no
// well-formed character.
std::string ShownPath(std::string_view path, bool utf8) {
  std::string shown;
  shown.reserve(path.size());
  for (std::size_t i = 0; i < path.size();) {
    const auto byte = static_cast<unsigned char>(path[i]);
    char32_t codepoint = 0;
    const std::size_t length = utf8 && byte >= 0x80 ? DecodeUtf8(path.substr(i), codepoint) : 1;
    const bool control = IsControlByte(byte) || (!utf8 && byte >= 0x80) || length == 0 ||
                         (codepoint >= 0x80 && codepoint <= 0x9F);
    if (control) {
      shown.push_back('?');
    } else {
      shown.append(path.substr(i, length));
    }
    i += length == 0 ? 1 : length;
  }
  return shown;
}

void SayError(std::string_view what) { TellShell(stderr, ErrorLine(ShownPath(what, LocaleIsUtf8()))); }

std::string SourceName(const std::string& path) {
  return path == "-" ? "standard input" : ShownPath(path, LocaleIsUtf8());
}

int SayError(std::string_view what, int status) {
  SayError(what);
  return status;
}

void BoundShellLines(Wait& wait, SteadyTime deadline) {
  shellWait = &wait;
  shellDeadline = deadline;
}

bool TellShell(std::FILE* stream, std::string_view text) {
  const int fd = fileno(stream);
  if (!shellDeadline || fd < 0 || !isatty(fd)) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    return std::fflush(stream) == 0 && written;
  }
  std::fflush(stream);
  return TellTerminalBefore(*shellWait, fd, text, *shellDeadline);
}

}  // namespace lf
