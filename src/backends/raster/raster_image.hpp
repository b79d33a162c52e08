// RasterImage: one graphic rasterised into premultiplied ARGB pixels (cairo's ARGB32 layout, which is
// SDL's ARGB8888 too), with where its pixel (0,0) lies in the node's own coordinates and how many
// pixels it has per node unit. Rasterisers make these; painters and compositors place them.
// Depends on: the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morur {

struct RasterImage {
  int width = 0, height = 0;        // stride is width * 4 bytes
  std::vector<uint32_t> pixels;     // premultiplied 0xAARRGGBB, row by row
  double originX = 0, originY = 0;  // node coordinates of the image's top-left corner
  double density = 1;               // pixels per node unit

  bool empty() const { return width <= 0 || height <= 0; }
  size_t bytes() const { return pixels.size() * sizeof(uint32_t); }
};

}  // namespace morur
