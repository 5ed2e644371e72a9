// The number format shared by the screen and the files.
#pragma once

#include <cstdint>
#include <string>

namespace lf {

// The text form of a 16-bit integer: "-" or a blank, the digits without
// leading zeros, and one blank; 5 is " 5 ".  Fails with code 14 when there is
// no memory for the text.
std::string NumberText(std::int16_t value);

}  // namespace lf
