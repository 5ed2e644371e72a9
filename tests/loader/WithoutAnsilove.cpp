// A machine without libansilove, for the tests: preloaded into the program
// (LD_PRELOAD), it sends the loader to look for any libansilove in a
// directory that does not exist, so that the program meets the loader's own
// refusal and its own reason, as on a machine where the package is missing.
// Every other library is loaded as usual.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

extern "C" void* dlopen(const char* file, int mode) {
  using Open = void* (*)(const char*, int);
  static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
  static char missing[4096];
  if (file != nullptr && std::strncmp(file, "libansilove", 11) == 0) {
    std::snprintf(missing, sizeof missing, "%s/%s", LF_MISSING_DIRECTORY, file);
    file = missing;
  }
  return next(file, mode);
}
