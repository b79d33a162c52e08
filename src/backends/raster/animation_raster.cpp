/*
 * Turns a Lottie animation and a clock time into pixels through rlottie. The private lookup parses
 * a document on first use and caches its handle by the document's address; the public methods go
 * through it, so the cache changes even when only a frame count is asked for. Callers get a frame
 * number from the time, then pass it to the rasterising step with a density.
 */
#include "backends/raster/animation_raster.hpp"

#include <rlottie_capi.h>

#include <algorithm>
#include <cmath>

#include "backends/raster/raster_canvas.hpp"

namespace morur {

AnimationRasterizer::AnimationRasterizer(std::function<void(const std::string&)> trace)
    : trace_(std::move(trace)) {}

AnimationRasterizer::~AnimationRasterizer() {
  for (auto& [key, e] : entries_) {
    if (e.animation) lottie_animation_destroy(e.animation);
  }
}

Lottie_Animation* AnimationRasterizer::animation(const std::shared_ptr<const AnimationData>& data) {
  auto it = entries_.find(data.get());
  if (it != entries_.end()) {
    // The same address may have been reused by another document once the first one was freed.
    if (!it->second.data.expired()) return it->second.animation;
    if (it->second.animation) lottie_animation_destroy(it->second.animation);
    entries_.erase(it);
  }
  // Documents that are gone are let go at the same time.
  for (auto e = entries_.begin(); e != entries_.end();) {
    // Entries hold weak pointers, so the cache keeps no document alive; a dead document's handle
    // stays until the next lookup that misses.
    if (e->second.data.expired()) {
      if (e->second.animation) lottie_animation_destroy(e->second.animation);
      e = entries_.erase(e);
    } else {
      ++e;
    }
  }
  Entry entry;
  entry.data = data;
  entry.animation = lottie_animation_from_data(data->document.c_str(), data->path.c_str(), "");
  if (!entry.animation && trace_) trace_("animation " + data->path + " cannot be drawn");
  // A null handle is stored too, so a refused document is neither parsed nor reported again while
  // it lives.
  auto inserted = entries_.emplace(data.get(), std::move(entry)).first;
  return inserted->second.animation;
}

int AnimationRasterizer::frameCount(const AnimationGraphic& anim) {
  if (!anim.data) return 0;
  Lottie_Animation* a = animation(anim.data);
  if (!a) return 0;
  return int(lottie_animation_get_totalframe(a));
}

int AnimationRasterizer::frameAt(const AnimationGraphic& anim, double now) {
  int count = frameCount(anim);
  if (count <= 0) return 0;
  double rate = anim.data->frameRate > 0 ? anim.data->frameRate : 30;
  // The small addition absorbs rounding: 0.29 s at rate 100 gives 28.999999999999996, which would
  // floor to 28 instead of 29.
  double f = std::floor((now - anim.startTime) * rate + 1e-6);
  return int(std::clamp(f, 0.0, double(count - 1)));
}

RasterImage AnimationRasterizer::rasterize(const AnimationGraphic& anim, int frame, double density) {
  if (!anim.data || anim.box.empty() || !(density > 0)) return {};
  Lottie_Animation* a = animation(anim.data);
  if (!a) return {};
  double side = std::max(anim.box.w, anim.box.h) * density;
  // Scaling density, not the sides, keeps the proportions: a longer side at twice the limit halves
  // it.
  if (side > kMaxRasterSide) density *= kMaxRasterSide / side;
  RasterImage img;
  img.width = std::max(1, int(std::lround(anim.box.w * density)));
  img.height = std::max(1, int(std::lround(anim.box.h * density)));
  img.density = density;
  img.originX = anim.box.x;
  img.originY = anim.box.y;
  img.pixels.assign(size_t(img.width) * size_t(img.height), 0u);
  // rlottie counts frames from the animation's in-point.
  lottie_animation_render(a, size_t(std::max(0, frame)), img.pixels.data(), size_t(img.width),
                          size_t(img.height), size_t(img.width) * 4);
  return img;
}

}  // namespace morur
