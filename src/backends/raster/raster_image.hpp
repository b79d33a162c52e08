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

// The smallest box, in the image's own pixels, outside which every pixel is fully transparent
// (such pixels leave what is below unchanged, so a painter's damage box needs only this box).
// {x, y, w, h}; w = 0 for an image with no ink at all.
struct PixelBox {
  int x = 0, y = 0, w = 0, h = 0;
};
inline PixelBox inkBounds(const RasterImage& img) {
  int l = img.width, t = img.height, r = -1, b = -1;
  for (int y = 0; y < img.height; ++y) {
    const uint32_t* row = img.pixels.data() + size_t(y) * size_t(img.width);
    int first = 0;
    while (first < img.width && (row[first] >> 24) == 0) ++first;
    if (first == img.width) continue;
    int last = img.width - 1;
    while ((row[last] >> 24) == 0) --last;
    l = first < l ? first : l;
    r = last > r ? last : r;
    if (t > y) t = y;
    b = y;
  }
  if (r < 0) return {};
  return {l, t, r - l + 1, b - t + 1};
}

}  // namespace morur
