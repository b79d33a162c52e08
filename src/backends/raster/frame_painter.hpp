// FramePainter: the software path. Paints the stage's frame (its draw list, bottom first) into a
// cairo image surface of any size: the stage letterboxed into it (black bars, a white stage), each
// graphic rasterised at the density it is shown at and kept in a cache until it changes, placed
// with its node's transform and opacity (plain upright rectangles are filled directly).
// Screenshots and the golden-image tests use this.
// Depends on: cairo, rasterizer, raster_cache, letterbox, runtime draw_list and stage.
#pragma once

#include <cairo.h>

#include <memory>

#include "backends/raster/raster_cache.hpp"
#include "backends/raster/rasterizer.hpp"
#include "runtime/stage.hpp"

namespace morur {

class FramePainter {
 public:
  explicit FramePainter(Rasterizer& rasterizer) : rasterizer_(rasterizer) {}

  // Paints the current frame of `stage` over the whole of `target` (an image surface).
  void paint(Stage& stage, cairo_surface_t* target);
  // True when an animation in the last painted frame will show another frame later.
  bool moving() const { return moving_; }
  // Nodes with a cached raster, and the distinct rasters they share.
  size_t cachedImages() const { return cache_.size(); }
  size_t distinctImages() const { return shared_.size(); }

 private:
  struct Painted {
    std::shared_ptr<RasterImage> image;
    std::shared_ptr<cairo_surface_t> surface;
  };
  Rasterizer& rasterizer_;
  RasterCache<std::shared_ptr<const Painted>> cache_;
  SharedRasters<const Painted> shared_;
  std::vector<DrawItem> items_;
  bool moving_ = false;
};

}  // namespace morur
