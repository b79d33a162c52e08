// FrameItems: one frame of the stage made ready to draw, for a compositor whose rasters are kept as
// `Payload` (a cairo surface, an SDL texture, a canvas of the browser's page): the draw list, every
// graphic's raster looked up at the density it is shown at (the stale ones made again, shared
// between nodes that draw the same pixels), where each lands in output pixels, and the items the
// damage tracker compares. Plain upright rectangles need no raster; items that draw nothing are
// left out. Every painter, native or in the browser, builds its frame here.
// A Payload has `originX`, `originY`, `density`, `ink` (the raster's inked pixels) and
// `drawable()`; one that also has `pending()` may not be ready yet (a picture still decoding): while
// it is pending its item is left out and the raster is asked for again on the next frame.
// The rasteriser (`Rasterizer`, or the browser's) has `frameOf(graphic, now)`,
// `moving(graphic, frame)` and `rasterize(graphic, density, frame)`.
// Depends on: raster_cache, letterbox, runtime draw_list, damage and stage.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "backends/raster/letterbox.hpp"
#include "backends/raster/raster_cache.hpp"
#include "runtime/damage.hpp"
#include "runtime/draw_list.hpp"
#include "runtime/stage.hpp"

namespace morur {

template <class Payload>
class FrameItems {
 public:
  // One item of the frame, ready to draw.
  struct Ready {
    bool solid = false;
    Color color;
    Rect box;  // output pixels covered
    Affine placement;
    double alpha = 1;
    std::shared_ptr<const Payload> payload;
  };

  // Builds the frame of `stage` seen through `view` (stage units to output pixels); `make(image)`
  // turns a new raster (handed over as an rvalue) into a payload.
  template <class Raster, class Make>
  void prepare(Stage& stage, const Affine& view, Raster& rasterizer, Make&& make) {
    items_.clear();
    buildDrawList(stage.stageNode(), items_, stage.decorations());
    ready_.clear();
    looks_.clear();
    cache_.beginFrame();
    moving_ = false;
    settling_ = false;
    const double now = stage.clock().now();
    for (const DrawItem& item : items_) {
      const Affine toPx = item.transform.then(view);
      Ready r;
      r.alpha = item.alpha;
      Rect fill;
      int frame = -1;
      if (solidRect(*item.graphic, toPx, item.alpha, fill, r.color)) {
        r.solid = true;
        r.box = fill;
      } else {
        const double density = densityFor(toPx);
        if (!(density > 1e-6)) continue;
        frame = rasterizer.frameOf(*item.graphic, now);
        moving_ = moving_ || rasterizer.moving(*item.graphic, frame);
        bool stale = false;
        auto& entry = cache_.lookup(item, frame, density, stale);
        if (stale) {
          entry.payload = shared_.get(rasterKey(*item.graphic, entry.density, frame), [&] {
            return make(rasterizer.rasterize(*item.graphic, entry.density, frame));
          });
        }
        // A raster of a near density stands in while the scale changes.
        settling_ = settling_ || entry.density != density;
        if constexpr (requires(const Payload& p) { p.pending(); }) {
          if (entry.payload && entry.payload->pending()) {
            entry.payload.reset();
            entry.filled = false;
            continue;
          }
        }
        if (!entry.payload || !entry.payload->drawable()) continue;
        const Payload& p = *entry.payload;
        r.payload = entry.payload;
        r.placement = imagePlacement(toPx, p.originX, p.originY, p.density);
        r.box = r.placement.mapRect({double(p.ink.x), double(p.ink.y), double(p.ink.w), double(p.ink.h)});
      }
      looks_.push_back(DamageItem::of(item, view, frame, r.box, r.payload.get()));
      ready_.push_back(std::move(r));
    }
    cache_.sweep();
    shared_.sweep();
  }

  const std::vector<Ready>& ready() const { return ready_; }
  const std::vector<DamageItem>& looks() const { return looks_; }
  // True when an animation of the frame will show another frame later.
  bool moving() const { return moving_; }
  // True when a raster of another density stood in (the scale changed): the next frame that asks
  // for the same density makes it exact.
  bool settling() const { return settling_; }
  // Nodes with a cached raster, and the distinct rasters they share.
  size_t cachedImages() const { return cache_.size(); }
  size_t distinctImages() const { return shared_.size(); }
  // Lets every raster go (before the device that holds the payloads goes).
  void clear() {
    ready_.clear();
    cache_.clear();
    shared_.sweep();
  }

 private:
  RasterCache<std::shared_ptr<const Payload>> cache_;
  SharedRasters<const Payload> shared_;
  std::vector<DrawItem> items_;
  std::vector<Ready> ready_;
  std::vector<DamageItem> looks_;
  bool moving_ = false;
  bool settling_ = false;
};

}  // namespace morur
