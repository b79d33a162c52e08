// WebPainter: hands the stage's draw list to the page, which paints it with Canvas2D (painter.js).
// A graphic is described to the page once, as JSON under a number of its own, when it first shows or
// after it changed (the page answers with the extent its raster covers and, for an animation, its
// frame count); each frame then sends only numbers: per item the graphic's number, its transform to
// stage coordinates, its opacity, the animation frame shown and the box it covers in canvas pixels,
// and the damaged region (runtime/damage) of the canvas. The page keeps its rasters per number and
// density, and its canvas keeps the last frame: it draws again only inside the region.
// Depends on: runtime (draw list, damage), emscripten (the calls into the page).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/damage.hpp"
#include "runtime/draw_list.hpp"
#include "runtime/stage.hpp"

namespace morur {

// The JSON the page reads for one graphic (kind and fields in stage units).
std::string describeGraphic(const Graphic& g);

class WebPainter {
 public:
  // Paints the stage's frame on the page; true while an animation on it is still moving.
  bool paint(Stage& stage);

 private:
  struct Known {
    std::weak_ptr<const Node> node;
    uint64_t version = 0;
    int id = 0;
    Rect extent;     // what its raster covers, in node units
    int frames = 0;  // an animation's frame count
  };
  const Known& known(const DrawItem& item);
  std::unordered_map<const Node*, Known> known_;
  std::vector<DrawItem> items_;
  std::vector<DamageItem> looks_;
  std::vector<double> frame_, rects_;
  DamageTracker damage_;
  int nextId_ = 1;
};

}  // namespace morur
