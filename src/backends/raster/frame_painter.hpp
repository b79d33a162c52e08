// FramePainter: the software path. Paints the stage's frame (its draw list, bottom first) into a
// cairo image surface of any size: the stage letterboxed into it (black bars, a white stage), each
// graphic rasterised at the density it is shown at and kept in a cache until it changes, placed
// with its node's transform and opacity (plain upright rectangles are filled directly).
// `paint` draws the whole frame (screenshots, the golden-image tests); `paintChanges` draws only
// the damaged region onto a target that still holds the last frame this painter drew into it (the
// window's surface), and gives the region so that the caller shows only those pixels.
// Depends on: cairo, rasterizer, raster_cache, letterbox, runtime draw_list, damage and stage.
#pragma once

#include <cairo.h>

#include <memory>

#include "backends/raster/frame_items.hpp"
#include "backends/raster/rasterizer.hpp"
#include "runtime/damage.hpp"
#include "runtime/stage.hpp"

namespace morur {

class FramePainter {
 public:
  explicit FramePainter(Rasterizer& rasterizer) : rasterizer_(rasterizer) {}

  // Paints the current frame of `stage` over the whole of `target` (an image surface).
  void paint(Stage& stage, cairo_surface_t* target);
  // Paints what changed since the last frame painted into `target`, which must still hold it; the
  // whole frame when there is none (the first, another target or size, after `invalidate`).
  // Returns the region painted (empty: the target already shows this frame).
  const DamageRegion& paintChanges(Stage& stage, cairo_surface_t* target);
  // The next `paintChanges` paints the whole frame.
  void invalidate() { damage_.invalidate(); }
  // True when an animation in the last painted frame will show another frame later.
  bool moving() const { return items_.moving(); }
  // Nodes with a cached raster, and the distinct rasters they share.
  size_t cachedImages() const { return items_.cachedImages(); }
  size_t distinctImages() const { return items_.distinctImages(); }

 private:
  struct Painted {
    std::shared_ptr<RasterImage> image;
    std::shared_ptr<cairo_surface_t> surface;
    double originX = 0, originY = 0, density = 1;
    PixelBox ink;
    bool drawable() const { return surface != nullptr; }
  };
  // Builds the draw list, looks every raster up (making the stale ones) and compares with the last
  // frame painted into `target`.
  void prepare(Stage& stage, cairo_surface_t* target);
  void draw(cairo_surface_t* target, const DamageRegion& region);

  Rasterizer& rasterizer_;
  FrameItems<Painted> items_;
  DamageTracker damage_;
  DamageRegion whole_{true, {}};
  const void* lastTarget_ = nullptr;
  Rect stageArea_;
};

}  // namespace morur
