// The texts of an ERROR.LOG entry the end-to-end tests compare against.
#pragma once

#include <string>
#include <string_view>

namespace lf::test {

// The first line of every entry.
constexpr std::string_view Banner = "-> Lanternforge V.1.00\r\n";

// A number in the entry's and the error screen's number format: a blank, the
// digits, a blank.
inline std::string Number(int value) { return " " + std::to_string(value) + " "; }

}  // namespace lf::test
