// Shape rasteriser: rectangles (with rounded corners) and ellipses, filled and stroked, with cairo.
// Depends on: raster_canvas. The stroke is centred on the outline, so the image reaches half the
// stroke width beyond the shape's box.
#pragma once

#include "backends/raster/raster_image.hpp"
#include "runtime/graphic.hpp"

namespace morur {

RasterImage rasterizeShape(const ShapeGraphic& shape, double density);

}  // namespace morur
