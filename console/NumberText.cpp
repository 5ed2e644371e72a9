#include "console/NumberText.h"

#include <cstdio>
#include <new>

#include "console/Failure.h"

namespace lf {

std::string NumberText(std::int16_t value) {
  try {
    const int number = value;
    char text[8];
    std::snprintf(text, sizeof text, "%c%d ", number < 0 ? '-' : ' ', number < 0 ? -number : number);
    return text;
  } catch (const std::bad_alloc&) {
    Fail(OutOfMemory);
  }
}

}  // namespace lf
