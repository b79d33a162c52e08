// GpuCompositor: draws the stage's frame with an SDL renderer (the GPU one in the window): the
// stage letterboxed into the renderer's real output pixels, each graphic rasterised once at the
// density it is shown at and kept as one texture until it changes, then placed with its node's
// transform (SDL_RenderCopyExF for moves, scales, flips and rotations; SDL_RenderGeometry for the
// rare skewed transform) and opacity. Nodes whose graphics draw the same pixels share a texture;
// plain upright rectangles are filled directly, without one.
// Textures hold the rasterisers' premultiplied pixels as they are, with a premultiplied blend mode,
// where the renderer supports custom blend modes; elsewhere (the software renderer) the pixels are
// un-premultiplied on upload and drawn with ordinary alpha blending. Textures no longer used are
// kept in a small pool and refilled for the next raster of the same size (an animation's next
// frame, the next page's background) instead of being made again.
// Where the renderer has render targets, frames are drawn into a kept copy of the last frame (a
// target texture): only the damaged region is drawn again, clipped to it, and the copy is then put
// on the screen; without them every frame is drawn whole.
// Depends on: SDL2, the rasterisers, runtime draw_list and stage.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "backends/raster/frame_items.hpp"
#include "backends/raster/letterbox.hpp"
#include "backends/raster/rasterizer.hpp"
#include "runtime/damage.hpp"
#include "runtime/stage.hpp"

namespace morur {

class GpuCompositor {
 public:
  GpuCompositor(SDL_Renderer* renderer, Rasterizer& rasterizer);
  ~GpuCompositor();
  GpuCompositor(const GpuCompositor&) = delete;
  GpuCompositor& operator=(const GpuCompositor&) = delete;

  // Draws the current frame into the renderer's target (the caller presents it). Returns false,
  // drawing nothing, when the frame would show exactly what the last one drawn showed (the same
  // graphics, versions, transforms, opacities and animation frames at the same output size), unless
  // `force` (the window's contents were lost, a read-back needs the pixels), which draws it whole.
  bool draw(Stage& stage, bool force = false);
  // The region the last `draw` drew again (full when it drew everything).
  const DamageRegion& damage() const { return damage_.region(); }
  // Whether frames are kept in a target texture and drawn only where they changed.
  bool keepsFrames() const { return keepFrames_; }
  // The kept copy of the last frame drawn (null when frames are not kept).
  SDL_Texture* frameTexture() const { return keepFrames_ ? frame_.get() : nullptr; }
  // True when an animation in the last frame drawn will show another frame later.
  bool moving() const { return frame_items_.moving(); }
  // Forgets every texture (after the renderer lost them).
  void dropTextures() {
    frame_.reset();
    damage_.invalidate();
    frame_items_.clear();
    pool_ = std::make_shared<Pool>();
  }
  bool premultiplied() const { return premultiplied_; }
  // Distinct textures in use (nodes that draw the same pixels share one).
  size_t textures() const { return frame_items_.distinctImages(); }

 private:
  struct Texture {
    std::shared_ptr<SDL_Texture> texture;
    int width = 0, height = 0;
    double originX = 0, originY = 0, density = 1;
    PixelBox ink;  // where its pixels are not fully transparent
    bool drawable() const { return texture != nullptr; }
  };
  // Unused textures by size, refilled instead of made anew; at most kPoolBytes of them.
  struct Pool {
    static constexpr size_t kPoolBytes = 16u << 20;
    std::vector<std::pair<SDL_Texture*, size_t>> free;
    size_t bytes = 0;
    ~Pool();
    SDL_Texture* take(int w, int h);
    void give(SDL_Texture* t);
  };
  Texture upload(const RasterImage& image);
  void place(const Texture& t, const Affine& m, double alpha);
  void drawArea(const Rect& area);

  SDL_Renderer* renderer_;
  Rasterizer& rasterizer_;
  SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
  bool premultiplied_ = false;
  int maxTexture_ = 4096;
  std::shared_ptr<Pool> pool_ = std::make_shared<Pool>();
  FrameItems<Texture> frame_items_;
  DamageTracker damage_;
  Rect stageArea_;
  bool keepFrames_ = false;
  std::shared_ptr<SDL_Texture> frame_;  // the kept copy of the last frame
  int frameW_ = 0, frameH_ = 0;
  std::vector<uint32_t> scratch_;
};

}  // namespace morur
