// The order of the run and the one place where its two ways off the normal
// path end: a Failure goes to the error trap, a Stop gives its exit status.
#include <new>

#include "console/Failure.h"
#include "dialogue/Dialogue.h"
#include "errortrap/ErrorTrap.h"

namespace lf {

namespace {

// Each step once, in this order; none leads back to an earlier one.
void Dialogue(Console& console, TextFiles& files, RunState& state) {
  OpeningScreen(console, state);
  state.menuType = MenuTypeChoice(console, state);
  state.count = CountEntry(console, state, state.menuType);
  LabelEntry(console, state, state.count);
  FileNameEntry(console, files, state);
  SaveSequence(console, files, state);
}

// The trap is entered once; a Stop that arrives while it runs still ends the
// run with the Stop's status.
int Trap(Console& console, TextFiles& files, int errorCode, const RunState& state) {
  try {
    ErrorTrap(console, files, errorCode, state.errorAddress);
  } catch (const Stop& stop) {
    return stop.exitStatus;
  }
  return ErrorTrapStatus;
}

}  // namespace

int Program(Console& console, TextFiles& files, RunState& state) {
  try {
    Dialogue(console, files, state);
    return SavedStatus;
  } catch (const Failure& failure) {
    state.errorCode = failure.errorCode;
    return Trap(console, files, failure.errorCode, state);
  } catch (const std::bad_alloc&) {
    state.errorCode = OutOfMemory;
    return Trap(console, files, OutOfMemory, state);
  } catch (const Stop& stop) {
    return stop.exitStatus;
  }
}

}  // namespace lf
