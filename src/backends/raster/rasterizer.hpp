// Rasterizer: turns any graphic of the display tree into a RasterImage at a density (pixels per
// node unit), dispatching to the text, shape, picture and animation rasterisers, which it owns with
// their per-document caches. Also tells which frame an animation shows at a moment.
// Depends on: the rasterisers of this folder. Single-threaded (pango contexts, SVG documents and
// rlottie animations are used from the thread that made the rasteriser).
#pragma once

#include <functional>
#include <string>

#include "backends/raster/animation_raster.hpp"
#include "backends/raster/picture_raster.hpp"
#include "backends/raster/raster_image.hpp"
#include "backends/raster/text_raster.hpp"
#include "runtime/graphic.hpp"

namespace morur {

using TraceFn = std::function<void(const std::string&)>;

class Rasterizer {
 public:
  // `contentDir` locates pictures; `read` serves their bytes (empty: read from the disk).
  Rasterizer(std::string contentDir, AssetReader read = {}, TraceFn trace = {});

  // The animation frame a graphic shows at clock time `now` (-1 for graphics that do not move).
  int frameOf(const Graphic& g, double now);
  // True when the graphic shows `frame` but will show another one later.
  bool moving(const Graphic& g, int frame);
  RasterImage rasterize(const Graphic& g, double density, int frame);

 private:
  TextRasterizer text_;
  PictureRasterizer pictures_;
  AnimationRasterizer animations_;
};

}  // namespace morur
