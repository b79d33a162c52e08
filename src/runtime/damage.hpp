// Damage: what changed on the screen since the last frame presented, so that a painter redraws only
// there. A painter describes each frame as the items of its draw list, in painting order, each with
// what decides its pixels (node, graphic version, transform, opacity, animation frame) and the box
// it covers in output pixels; the tracker compares them with the previous frame's and gives the
// damaged region: the old and the new boxes of every item that moved, changed, appeared,
// disappeared or changed places in the stacking order. A painter then draws, inside each rectangle
// of the region, the background and every item that meets it, onto its kept copy of the last frame.
// Depends on: draw_list, geometry. Used by every backend's painter (software, GPU, canvas).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/draw_list.hpp"
#include "runtime/geometry.hpp"

namespace morur {

// One item of a frame as the tracker compares it.
struct DamageItem {
  const Node* node = nullptr;
  uint64_t version = 0;  // the graphic's version
  Affine transform;      // to output pixels
  double alpha = 1;
  int frame = -1;                // the animation frame shown (-1: not an animation)
  Rect box;                      // what it covers, in output pixels (antialiased edges included)
  const void* raster = nullptr;  // the painter's raster drawn for it: another one is another look

  static DamageItem of(const DrawItem& item, const Affine& view, int frame, const Rect& box,
                       const void* raster = nullptr) {
    return {item.node, item.version, item.transform.then(view), item.alpha, frame, box, raster};
  }
  bool sameLook(const DamageItem& o) const;
};

// Whole-pixel rectangles inside the output; `full` when everything is to be drawn again.
struct DamageRegion {
  bool full = false;
  std::vector<Rect> rects;
  bool empty() const { return !full && rects.empty(); }
  // The rectangles to draw: the region's own, or the whole output when full.
  std::vector<Rect> areas(const Rect& output) const { return full ? std::vector<Rect>{output} : rects; }
  bool meets(const Rect& box) const;
  double area() const;
};

class DamageTracker {
 public:
  // At most this many separate rectangles: beyond it the nearest ones are merged.
  static constexpr size_t kMaxRects = 8;
  // A region covering more than this share of the output is drawn as a full frame.
  static constexpr double kFullShare = 0.7;

  // Compares this frame (`items`, in painting order, in an output of `width` x `height` pixels)
  // with the one given last and keeps it for the next comparison. The first frame, a frame after
  // `invalidate`, and a frame of another output size are full.
  const DamageRegion& compare(const std::vector<DamageItem>& items, int width, int height);
  // The next frame is drawn whole (the kept copy was lost or is no longer trusted).
  void invalidate() { valid_ = false; }
  const DamageRegion& region() const { return region_; }

 private:
  void add(Rect box);

  std::vector<DamageItem> last_;
  std::unordered_map<const Node*, size_t> lastIndex_;
  bool valid_ = false;
  int width_ = 0, height_ = 0;
  DamageRegion region_;
};

}  // namespace morur
