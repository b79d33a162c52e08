// RasterCache: one rasterised copy per node on the screen, kept until the node's graphic changes
// (its version), its animation frame changes, or it needs another density. While a node's scale is
// changing from frame to frame, a copy within a quarter of the wanted density is kept, so a scaling
// glide does not rasterise on every frame; once the scale settles the copy is made again at the
// exact density. Entries of nodes not drawn in a frame are dropped at its end.
// SharedRasters lets nodes whose graphics draw the same pixels share one copy (the same picture on
// consecutive pages, six cards with one face), so a page change does not rasterise them again.
// Depends on: draw_list. `Payload` is what a painter keeps per copy (pixels, a texture).
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "runtime/draw_list.hpp"

namespace morur {

template <class Payload>
class RasterCache {
 public:
  struct Entry {
    std::weak_ptr<const Node> node;
    uint64_t version = 0;
    int frame = -1;
    double density = 0;  // the density the payload was made at
    double wanted = 0;   // the density asked for last time
    uint64_t usedIn = 0;
    bool filled = false;
    Payload payload{};
  };

  // The entry for a draw item. `stale` tells the caller to make the payload again at
  // entry.density (already set to the wanted density).
  Entry& lookup(const DrawItem& item, int frame, double wanted, bool& stale) {
    Entry& e = entries_[item.node];
    if (e.node.lock().get() != item.node) e = Entry{item.node->weak_from_this()};
    stale = !e.filled || e.version != item.version || e.frame != frame;
    if (!stale && std::abs(e.density - wanted) > 1e-9) {
      double ratio = wanted / e.density;
      bool scaling = std::abs(e.wanted - wanted) > 1e-9;
      stale = !(scaling && ratio > 0.8 && ratio < 1.25);
    }
    if (stale) {
      e.version = item.version;
      e.frame = frame;
      e.density = wanted;
      e.filled = true;
      e.payload = Payload{};
    }
    e.wanted = wanted;
    e.usedIn = generation_;
    return e;
  }

  // Starts a frame; entries looked up from now on count as drawn in it.
  void beginFrame() { ++generation_; }
  // Drops the entries not drawn in the current frame.
  void sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
      it = it->second.usedIn == generation_ ? std::next(it) : entries_.erase(it);
    }
  }
  void clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  template <class F>
  void forEach(F&& f) const {
    for (const auto& [node, e] : entries_) f(e);
  }

 private:
  std::unordered_map<const Node*, Entry> entries_;
  uint64_t generation_ = 1;
};

// The identity of what a graphic draws at a density and animation frame: graphics with equal keys
// draw the same pixels.
std::string rasterKey(const Graphic& g, double density, int frame);

template <class Payload>
class SharedRasters {
 public:
  // The copy for `key`, made with `make()` when no node holds one.
  template <class Make>
  std::shared_ptr<Payload> get(const std::string& key, Make&& make) {
    auto& slot = copies_[key];
    if (auto p = slot.lock()) return p;
    auto p = std::make_shared<Payload>(make());
    slot = p;
    return p;
  }
  // Forgets the copies no node holds any more.
  void sweep() {
    for (auto it = copies_.begin(); it != copies_.end();)
      it = it->second.expired() ? copies_.erase(it) : std::next(it);
  }
  size_t size() const { return copies_.size(); }

 private:
  std::unordered_map<std::string, std::weak_ptr<Payload>> copies_;
};

}  // namespace morur
