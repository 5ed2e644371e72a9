// The rows of MenuOutputTable that tests name, pinned to the table's options
// here, so that a row moved or inserted fails the build, not a test.
#pragma once

#include <cstddef>
#include <string_view>

#include "menufile/MenuOutputs.h"

namespace lf::test {

inline constexpr std::size_t AsciiRow = 0;
inline constexpr std::size_t AnsiRow = 1;
inline constexpr std::size_t Utf8Row = 2;
inline constexpr std::size_t PngRow = 3;
inline constexpr std::size_t HtmlRow = 4;
inline constexpr std::size_t PlainRow = 5;

static_assert(std::string_view(MenuOutputTable[AsciiRow].option) == "ascii");
static_assert(std::string_view(MenuOutputTable[AnsiRow].option) == "ansi");
static_assert(std::string_view(MenuOutputTable[Utf8Row].option) == "utf8");
static_assert(std::string_view(MenuOutputTable[PngRow].option) == "png");
static_assert(std::string_view(MenuOutputTable[HtmlRow].option) == "html");
static_assert(std::string_view(MenuOutputTable[PlainRow].option) == "plain");

}  // namespace lf::test
