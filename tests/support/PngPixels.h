// A PNG decoded to its pixels (libpng's simplified reader), for comparing
// pictures pixel for pixel and reading the colour at a point.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace lf::test {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, row by row; empty when the PNG could not be read
  // The colour at (x, y) as 0xRRGGBB.
  std::uint32_t at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  }
  friend bool operator==(const Pixels&, const Pixels&) = default;
};

// The colours seen in the cell at (row, column) of a picture drawn in cells
// of `width` x `height` pixels, rows and columns counted from 1, sorted.
inline std::vector<std::uint32_t> CellColours(const Pixels& picture, int row, int column, int width = 8,
                                              int height = 16) {
  std::vector<std::uint32_t> seen;
  for (int y = (row - 1) * height; y < row * height; ++y)
    for (int x = (column - 1) * width; x < column * width; ++x)
      if (std::find(seen.begin(), seen.end(), picture.at(x, y)) == seen.end()) seen.push_back(picture.at(x, y));
  std::sort(seen.begin(), seen.end());
  return seen;
}

inline Pixels DecodePng(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  image.format = PNG_FORMAT_RGB;
  Pixels pixels;
  pixels.width = static_cast<int>(image.width);
  pixels.height = static_cast<int>(image.height);
  pixels.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  return pixels;
}

}  // namespace lf::test
