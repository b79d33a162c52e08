/*
 * Picks the rasteriser by the alternative a Graphic holds; a frame number from frameOf() can go
 * straight into rasterize(), which uses it for animations and ignores it otherwise.
 */
#include "backends/raster/rasterizer.hpp"

#include "backends/raster/shape_raster.hpp"

namespace morur {

Rasterizer::Rasterizer(std::string contentDir, AssetReader read, TraceFn trace)
    : pictures_(std::move(contentDir), std::move(read), trace), animations_(trace) {}

int Rasterizer::frameOf(const Graphic& g, double now) {
  if (auto* a = std::get_if<AnimationGraphic>(&g)) return animations_.frameAt(*a, now);
  return -1;
}

// Frames count from 0: with 10 frames, frame 8 still has a successor, while frame 9 is the last
// and gives false.
bool Rasterizer::moving(const Graphic& g, int frame) {
  if (auto* a = std::get_if<AnimationGraphic>(&g)) return frame + 1 < animations_.frameCount(*a);
  return false;
}

RasterImage Rasterizer::rasterize(const Graphic& g, double density, int frame) {
  if (auto* s = std::get_if<ShapeGraphic>(&g)) return rasterizeShape(*s, density);
  if (auto* t = std::get_if<TextGraphic>(&g)) return text_.rasterize(*t, density);
  if (auto* p = std::get_if<PictureGraphic>(&g)) return pictures_.rasterize(*p, density);
  if (auto* a = std::get_if<AnimationGraphic>(&g)) return animations_.rasterize(*a, frame, density);
  return {};
}

}  // namespace morur
