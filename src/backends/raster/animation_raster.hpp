// Animation rasteriser: frames of the Lottie animations loaded from the content folder "m", drawn
// with rlottie. Each document is handed to rlottie once, as the file's own text (rlottie needs the
// keys in their written order, so the document is never re-serialised), under its path as the key.
// An animation plays once from the moment it was loaded: its frame is the time since then times its
// frame rate, and it holds its last frame afterwards.
// Depends on: rlottie. A document rlottie refuses draws nothing and is reported once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "backends/raster/raster_image.hpp"
#include "runtime/graphic.hpp"

typedef struct Lottie_Animation_S Lottie_Animation;

namespace morur {

class AnimationRasterizer {
 public:
  explicit AnimationRasterizer(std::function<void(const std::string&)> trace);
  ~AnimationRasterizer();
  AnimationRasterizer(const AnimationRasterizer&) = delete;
  AnimationRasterizer& operator=(const AnimationRasterizer&) = delete;

  // The frame shown at clock time `now` (seconds), counted from the animation's first frame.
  int frameAt(const AnimationGraphic& anim, double now);
  // How many frames the animation has (0 when it cannot be drawn).
  int frameCount(const AnimationGraphic& anim);
  RasterImage rasterize(const AnimationGraphic& anim, int frame, double density);

 private:
  Lottie_Animation* animation(const std::shared_ptr<const AnimationData>& data);

  std::function<void(const std::string&)> trace_;
  struct Entry {
    std::weak_ptr<const AnimationData> data;
    Lottie_Animation* animation = nullptr;
  };
  std::map<const AnimationData*, Entry> entries_;
};

}  // namespace morur
