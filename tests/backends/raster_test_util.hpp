// Helpers for the raster tests: reading pixels of premultiplied images and where the ink lies.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "backends/raster/frame_painter.hpp"
#include "backends/raster/raster_image.hpp"
#include "runtime/geometry.hpp"

namespace morur::testing {

// What `painter` draws of `stage` into a w x h image.
inline RasterImage paintedBy(FramePainter& painter, Stage& stage, int w, int h) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  painter.paint(stage, surface);
  RasterImage img;
  img.width = w;
  img.height = h;
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
  img.pixels.assign(data, data + size_t(w) * h);
  cairo_surface_destroy(surface);
  return img;
}

inline uint32_t pixelAt(const RasterImage& img, int x, int y) {
  return img.pixels[size_t(y) * img.width + x];
}
inline int alphaAt(const RasterImage& img, int x, int y) { return int(pixelAt(img, x, y) >> 24); }
inline int channel(uint32_t p, int shift) { return int((p >> shift) & 0xFF); }

// The box of the pixels with some ink (alpha above `threshold`), in node units.
inline Rect inkBox(const RasterImage& img, int threshold = 16) {
  int l = img.width, t = img.height, r = -1, b = -1;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      if (alphaAt(img, x, y) > threshold) {
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
      }
    }
  }
  if (r < 0) return {};
  return {img.originX + l / img.density, img.originY + t / img.density, (r - l + 1) / img.density,
          (b - t + 1) / img.density};
}

}  // namespace morur::testing
