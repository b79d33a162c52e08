#include "runtime/damage.hpp"

#include <cmath>
#include <limits>

namespace morur {

bool DamageItem::sameLook(const DamageItem& o) const {
  const Affine &m = transform, &n = o.transform;
  return node == o.node && version == o.version && raster == o.raster && frame == o.frame &&
         alpha == o.alpha && m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx &&
         m.ty == n.ty && box.x == o.box.x && box.y == o.box.y && box.w == o.box.w && box.h == o.box.h;
}

bool DamageRegion::meets(const Rect& box) const {
  if (full) return !box.empty();
  for (const Rect& r : rects) {
    if (r.intersects(box)) return true;
  }
  return false;
}

double DamageRegion::area() const {
  double a = 0;
  for (const Rect& r : rects) a += r.w * r.h;
  return a;
}

namespace {

// Boxes that overlap or touch: drawing their union costs no more than drawing both.
bool touching(const Rect& a, const Rect& b) {
  return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

}  // namespace

void DamageTracker::add(Rect box) {
  if (box.empty() || !std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.w) ||
      !std::isfinite(box.h)) {
    if (!box.empty()) region_.full = true;  // a box nobody can bound: draw everything
    return;
  }
  // Whole pixels, two more on each side for filtering and antialiasing, inside the output.
  double l = std::max(0.0, std::floor(box.x) - 2), t = std::max(0.0, std::floor(box.y) - 2);
  double r = std::min(double(width_), std::ceil(box.right()) + 2);
  double b = std::min(double(height_), std::ceil(box.bottom()) + 2);
  if (r <= l || b <= t) return;
  Rect px{l, t, r - l, b - t};
  auto& rects = region_.rects;
  for (size_t i = 0; i < rects.size();) {
    if (touching(rects[i], px)) {
      px = px.united(rects[i]);
      rects.erase(rects.begin() + long(i));
      i = 0;
    } else {
      ++i;
    }
  }
  rects.push_back(px);
  while (rects.size() > kMaxRects) {
    // Merge the two rectangles whose union adds the least area.
    size_t bi = 0, bj = 1;
    double best = std::numeric_limits<double>::max();
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        Rect u = rects[i].united(rects[j]);
        double extra = u.w * u.h - rects[i].w * rects[i].h - rects[j].w * rects[j].h;
        if (extra < best) best = extra, bi = i, bj = j;
      }
    }
    Rect u = rects[bi].united(rects[bj]);
    rects.erase(rects.begin() + long(bj));
    rects.erase(rects.begin() + long(bi));
    rects.push_back(u);
    // The union may now touch others.
    Rect again = rects.back();
    rects.pop_back();
    add(again);
    return;
  }
}

const DamageRegion& DamageTracker::compare(const std::vector<DamageItem>& items, int width, int height) {
  region_ = DamageRegion{};
  bool full = !valid_ || width != width_ || height != height_;
  width_ = width;
  height_ = height;
  if (!full) {
    lastIndex_.clear();
    for (size_t i = 0; i < last_.size(); ++i) lastIndex_.emplace(last_[i].node, i);
    std::vector<bool> kept(last_.size(), false);
    // Items that keep their places keep their order in the list; one that comes after an item that
    // was above it before has changed places with it, and where they overlap it is drawn again.
    size_t highest = 0;
    bool any = false;
    for (const DamageItem& it : items) {
      auto found = lastIndex_.find(it.node);
      if (found == lastIndex_.end() || kept[found->second]) {
        add(it.box);
        continue;
      }
      size_t j = found->second;
      kept[j] = true;
      bool restacked = any && j < highest;
      if (!any || j > highest) highest = j;
      any = true;
      if (restacked || !it.sameLook(last_[j])) {
        add(last_[j].box);
        add(it.box);
      }
    }
    for (size_t j = 0; j < last_.size(); ++j) {
      if (!kept[j]) add(last_[j].box);
    }
    full = region_.full || region_.area() > kFullShare * double(width) * double(height);
  }
  if (full) {
    region_.full = true;
    region_.rects.clear();
  }
  last_ = items;
  valid_ = width > 0 && height > 0;
  return region_;
}

}  // namespace morur
