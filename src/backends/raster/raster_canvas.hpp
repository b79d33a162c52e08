// RasterCanvas: a cairo image surface and context over a new RasterImage covering a box of node
// coordinates at a density, set up so that drawing uses node units. Shared by the rasterisers.
// Depends on: cairo, raster_image. The image is complete once the canvas is released (take()).
#pragma once

#include <cairo.h>

#include "backends/raster/raster_image.hpp"
#include "runtime/geometry.hpp"

namespace morur {

// The largest side of a raster in pixels; bigger graphics are rasterised at a lower density.
inline constexpr int kMaxRasterSide = 8192;

class RasterCanvas {
 public:
  // A transparent image covering `box` (node units) at `density` pixels per unit, rounded out to
  // whole pixels. An empty box or a zero density gives a canvas without a surface (ok() is false).
  RasterCanvas(const Rect& box, double density);
  ~RasterCanvas();
  RasterCanvas(const RasterCanvas&) = delete;
  RasterCanvas& operator=(const RasterCanvas&) = delete;

  bool ok() const { return cr_ != nullptr; }
  // Drawing context: user space is node units.
  cairo_t* cr() const { return cr_; }
  // Finishes drawing and hands the pixels over.
  RasterImage take();

 private:
  RasterImage image_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

}  // namespace morur
