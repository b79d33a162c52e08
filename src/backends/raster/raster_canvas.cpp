/*
 * Provides a cairo context that draws in the box's units onto an image of whole pixels. The
 * surface borrows the image's memory, so take closes context and surface before it moves the image
 * out; a second take gives an empty image.
 */
#include "backends/raster/raster_canvas.hpp"

#include <algorithm>
#include <cmath>

namespace morur {

RasterCanvas::RasterCanvas(const Rect& box, double density) {
  // The negated comparison also rejects a density that is not a number.
  if (box.empty() || !(density > 0) || !std::isfinite(density)) return;
  double side = std::max(box.w, box.h) * density;
  // A side twice the limit halves the density; the image records the reduced value, so it is still
  // placed at the right size.
  if (side > kMaxRasterSide) density *= kMaxRasterSide / side;
  // Rounding outwards keeps partly covered edge pixels: x 0.3 and width 10 at density 2 span 0.6
  // to 20.6, giving 21 pixels from 0.
  double left = std::floor(box.x * density), top = std::floor(box.y * density);
  double right = std::ceil(box.right() * density), bottom = std::ceil(box.bottom() * density);
  image_.width = std::max(1, int(right - left));
  image_.height = std::max(1, int(bottom - top));
  image_.density = density;
  image_.originX = left / density;
  image_.originY = top / density;
  image_.pixels.assign(size_t(image_.width) * size_t(image_.height), 0u);
  surface_ =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image_.pixels.data()),
                                          CAIRO_FORMAT_ARGB32, image_.width, image_.height, image_.width * 4);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    image_ = {};
    return;
  }
  cr_ = cairo_create(surface_);
  cairo_scale(cr_, density, density);
  cairo_translate(cr_, -image_.originX, -image_.originY);
}

RasterCanvas::~RasterCanvas() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

RasterImage RasterCanvas::take() {
  if (!cr_) return {};
  cairo_destroy(cr_);
  cr_ = nullptr;
  cairo_surface_flush(surface_);
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  return std::move(image_);
}

}  // namespace morur
