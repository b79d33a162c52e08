// WebPainter: the stage's frames on the page's canvas (painter.js). The frame is built by the frame
// step every painter shares (FrameItems): the draw list, each graphic's raster at the density it is
// shown at (made again only when stale, shared between nodes that draw the same pixels), where each
// lands in canvas pixels, and the damaged region (runtime/damage) the tracker computes from them.
// The rasters are the page's: asked for, with the graphic described as JSON, when the step needs a
// new one (the page answers with its number, origin and size, or that it is not ready yet), and let
// go when it no longer does. Each frame then hands the page only numbers: per item a plain
// rectangle to fill or a raster to copy through its placement (web_boundary.hpp), and the region.
// Depends on: raster (frame_items, letterbox, raster_cache), runtime (draw list, damage),
// emscripten (the calls into the page).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/raster/frame_items.hpp"
#include "backends/raster/raster_image.hpp"
#include "runtime/damage.hpp"
#include "runtime/stage.hpp"

namespace morur {

// The JSON the page reads for one graphic (kind and fields in stage units).
std::string describeGraphic(const Graphic& g);

// One raster the page keeps for the module, by number; the page lets it go with its last holder.
class PageRaster {
 public:
  PageRaster() = default;
  PageRaster(PageRaster&& o) noexcept;
  PageRaster& operator=(PageRaster&&) = delete;
  ~PageRaster();

  int id = 0;  // 0: nothing to draw (or not ready)
  double originX = 0, originY = 0, density = 1;
  PixelBox ink;  // the whole raster (the page does not read its pixels back)
  bool waiting = false;

  bool drawable() const { return id != 0; }
  // Not made yet (a picture still decoding, a player loading): asked for again next frame.
  bool pending() const { return waiting; }
};

// The rasteriser the frame step asks: the page makes the rasters.
class PageRasterizer {
 public:
  int frameOf(const Graphic& g, double now);
  bool moving(const Graphic& g, int frame);
  PageRaster rasterize(const Graphic& g, double density, int frame);

 private:
  int frames(const AnimationGraphic& a);
  std::unordered_map<std::string, int> frames_;  // animation file -> its frame count on the page
};

class WebPainter {
 public:
  // Paints the stage's frame on the page; true while an animation on it is still moving or a
  // raster of another density stands in.
  bool paint(Stage& stage);

 private:
  PageRasterizer rasterizer_;
  FrameItems<PageRaster> items_;
  std::vector<double> records_, rects_;
  DamageTracker damage_;
};

}  // namespace morur
