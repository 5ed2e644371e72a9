// The fatal-signal handlers; see FatalSignals.h.
//
// Everything the handler needs is made beforehand, in static storage: the
// settings, the descriptors, the bytes.  The handler itself calls only
// tcsetattr, write, fcntl and RaiseByDefault, which are async-signal-safe,
// and the first fault alone restores: a second one (in another thread, or
// inside the handler) goes straight to the default action.
#include "platform/FatalSignals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "platform/DefaultAction.h"

namespace lf {

namespace {

constexpr std::array<int, 7> FatalSignalNumbers = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

// An alternate stack, so a fault from a stack that overflowed still runs the
// handler.
constexpr std::size_t AlternateStackBytes = 64 * 1024;
alignas(16) char alternateStack[AlternateStackBytes];

struct Restore {
  int in = -1, out = -1;
  termios found{};
  char bytes[64] = {};
  std::size_t length = 0;
  int outFlags = -1;  // the output description's flags to put back, -1 for none
};
Restore restore;
std::atomic<bool> entered{false};
bool armed = false;
std::array<struct sigaction, FatalSignalNumbers.size()> foundActions{};
stack_t foundStack{};

static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnFatalSignal(int number) {
  if (!entered.exchange(true)) {
    tcsetattr(restore.in, TCSANOW, &restore.found);
    [[maybe_unused]] ssize_t written = write(restore.out, restore.bytes, restore.length);  // never blocks
    if (restore.outFlags >= 0) fcntl(restore.out, F_SETFL, restore.outFlags);
  }
  RaiseByDefault(number);
}

}  // namespace

void ArmFatalSignals(int in, int out, const termios& found, std::string_view bytes, int outFlags) {
  if (armed) DisarmFatalSignals();
  restore.in = in;
  restore.out = out;
  restore.found = found;
  restore.outFlags = outFlags;
  restore.length = std::min(bytes.size(), sizeof restore.bytes - 1);
  std::memcpy(restore.bytes, bytes.data(), restore.length);
  entered = false;

  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, &foundStack);

  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int number : FatalSignalNumbers) sigaddset(&action.sa_mask, number);
  for (std::size_t i = 0; i < FatalSignalNumbers.size(); ++i) {
    sigaction(FatalSignalNumbers[i], nullptr, &foundActions[i]);
    if (foundActions[i].sa_handler != SIG_IGN) sigaction(FatalSignalNumbers[i], &action, nullptr);
  }
  armed = true;
}

// The fatal signals are held off while the settings change, so the handler
// never reads half of them.
void UpdateFatalSignals(const termios& found) {
  sigset_t fatal, before;
  sigemptyset(&fatal);
  for (int number : FatalSignalNumbers) sigaddset(&fatal, number);
  pthread_sigmask(SIG_BLOCK, &fatal, &before);
  restore.found = found;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void DisarmFatalSignals() {
  if (!armed) return;
  for (std::size_t i = 0; i < FatalSignalNumbers.size(); ++i) sigaction(FatalSignalNumbers[i], &foundActions[i], nullptr);
  stack_t ours{};
  sigaltstack(nullptr, &ours);
  if (ours.ss_sp == alternateStack) {
    stack_t back = foundStack;
    if (back.ss_flags & SS_DISABLE) back = stack_t{nullptr, SS_DISABLE, 0};
    sigaltstack(&back, nullptr);
  }
  armed = false;
}

}  // namespace lf
