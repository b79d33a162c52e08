/*
 * Draws the stage through an SDL renderer and repaints only damaged areas. draw() fits the stage
 * to the output, passes upload() to the item list to turn raster images into textures, and
 * compares the items' looks to find the damage. drawArea() then repaints each damaged area, with
 * place() putting the textures under their transforms. Where render targets work, the picture is
 * kept in frame_ between draws; otherwise the whole output counts as damaged each time. Released
 * textures go to a pool for reuse.
 */
#include "backends/sdl/gpu_compositor.hpp"

#include <algorithm>
#include <cmath>

namespace morur {

GpuCompositor::GpuCompositor(SDL_Renderer* renderer, Rasterizer& rasterizer)
    : renderer_(renderer), rasterizer_(rasterizer) {
  SDL_RendererInfo info;
  // A renderer may report 0 for its limits; the default then stays. The smaller limit serves for
  // both sides.
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 &&
      info.max_texture_height > 0) {
    maxTexture_ = std::min(info.max_texture_width, info.max_texture_height);
  }
  // Premultiplied pixels: result = source + destination * (1 - source alpha), for colour and alpha.
  SDL_BlendMode premul = SDL_ComposeCustomBlendMode(
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  // Whether a renderer takes a custom blend mode shows only when it is set on a texture, so a 1 by
  // 1 texture tries it. If that fails, upload() converts the pixels to straight alpha.
  if (SDL_Texture* probe =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
    if (SDL_SetTextureBlendMode(probe, premul) == 0) {
      premultiplied_ = true;
      blend_ = premul;
    }
    SDL_DestroyTexture(probe);
  }
}

// The pool goes last, so textures released by the items can still return to it and are destroyed
// with it.
GpuCompositor::~GpuCompositor() {
  frame_.reset();
  frame_items_.clear();
  pool_.reset();
}

GpuCompositor::Pool::~Pool() {
  for (auto& [t, b] : free) SDL_DestroyTexture(t);
}

SDL_Texture* GpuCompositor::Pool::take(int w, int h) {
  for (auto it = free.begin(); it != free.end(); ++it) {
    int tw = 0, th = 0;
    SDL_QueryTexture(it->first, nullptr, nullptr, &tw, &th);
    // Only an exact size will do: upload() fills the whole texture and place() draws all of it.
    if (tw == w && th == h) {
      SDL_Texture* t = it->first;
      bytes -= it->second;
      free.erase(it);
      return t;
    }
  }
  return nullptr;
}

void GpuCompositor::Pool::give(SDL_Texture* t) {
  int w = 0, h = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  size_t b = size_t(w) * size_t(h) * 4;
  // A texture above the whole budget would push out everything else and then itself, so it is
  // destroyed at once.
  if (b > kPoolBytes) {
    SDL_DestroyTexture(t);
    return;
  }
  free.emplace_back(t, b);
  bytes += b;
  while (bytes > kPoolBytes) {  // the oldest go first
    SDL_DestroyTexture(free.front().first);
    bytes -= free.front().second;
    free.erase(free.begin());
  }
}

GpuCompositor::Texture GpuCompositor::upload(const RasterImage& image) {
  Texture t;
  // An empty or oversized image yields a Texture whose pointer is null.
  if (image.empty() || image.width > maxTexture_ || image.height > maxTexture_) return t;
  SDL_Texture* tex = pool_->take(image.width, image.height);
  if (!tex) {
    tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width,
                            image.height);
  }
  if (!tex) return t;
  const uint32_t* pixels = image.pixels.data();
  if (!premultiplied_) {
    scratch_.resize(image.pixels.size());
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      uint32_t p = image.pixels[i];
      uint32_t a = p >> 24;
      // Alpha 0 would divide by zero and has no colour to recover; at 255 both forms are equal.
      if (a == 0 || a == 255) {
        scratch_[i] = a == 0 ? 0 : p;
        continue;
      }
      auto un = [&](int shift) {
        // Rounded division by alpha: a stored 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128.
        // The cap keeps a channel larger than its alpha from spilling into the next one.
        return std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a) << shift;
      };
      scratch_[i] = (a << 24) | un(16) | un(8) | un(0);
    }
    pixels = scratch_.data();
  }
  SDL_UpdateTexture(tex, nullptr, pixels, image.width * 4);
  SDL_SetTextureBlendMode(tex, blend_);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  // The deleter holds the pool weakly, so a texture that outlives the compositor's pool is
  // destroyed directly.
  t.texture = std::shared_ptr<SDL_Texture>(tex, [pool = std::weak_ptr<Pool>(pool_)](SDL_Texture* x) {
    if (auto p = pool.lock()) {
      p->give(x);
    } else {
      SDL_DestroyTexture(x);
    }
  });
  t.width = image.width;
  t.height = image.height;
  t.originX = image.originX;
  t.originY = image.originY;
  t.density = image.density;
  t.ink = inkBounds(image);
  return t;
}

void GpuCompositor::place(const Texture& t, const Affine& m, double alpha) {
  SDL_Texture* tex = t.texture.get();
  Uint8 a = Uint8(std::clamp(std::lround(alpha * 255), 0L, 255L));
  if (a == 0) return;
  // Premultiplied colour must fade together with alpha, so both get the same factor: alpha 0.5
  // gives 128 for each. With straight alpha the blending does that scaling itself.
  Uint8 c = premultiplied_ ? a : 255;
  SDL_SetTextureColorMod(tex, c, c, c);
  SDL_SetTextureAlphaMod(tex, a);

  // sx is the length of the image's x axis after the transform, and (cs, sn) its direction; a
  // collapsed axis leaves nothing to draw.
  double sx = std::hypot(m.a, m.b);
  if (sx < 1e-9) return;
  double cs = m.a / sx, sn = m.b / sx;
  // The second column in the rotated frame: (skew, scale y).
  double skew = m.c * cs + m.d * sn, sy = -m.c * sn + m.d * cs;
  // Without noticeable skew the transform is a rotation, a scale and perhaps a flip, which a
  // rectangle copy can draw.
  if (std::abs(skew) <= 1e-3 * std::abs(sy) + 1e-6) {
    double h = t.height * std::abs(sy);
    SDL_FRect dst{float(m.tx), float(m.ty), float(t.width * sx), float(h)};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    if (sy < 0) {
      // A vertical flip inside the rectangle, then the rectangle moved so the image's top edge
      // stays where the transform puts it.
      flip = SDL_FLIP_VERTICAL;
      // For an unrotated image 10 high with sy = -2, h is 20 and the rectangle starts at ty - 20;
      // flipped inside it, the image's top edge lies at ty.
      dst.x = float(m.tx + sn * h);
      dst.y = float(m.ty - cs * h);
    }
    double angle = std::atan2(sn, cs) * 180.0 / M_PI;
    // Turning about the rectangle's own corner keeps that corner at dst.x, dst.y, whatever the
    // angle.
    SDL_FPoint centre{0, 0};
    if (std::abs(angle) < 1e-6 && flip == SDL_FLIP_NONE) {
      SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
    } else {
      SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, angle, &centre, flip);
    }
    return;
  }
  // A sheared image needs two triangles. SDL_RenderGeometry ignores the texture's colour and alpha
  // modulation, so the vertices carry the same factors.
  SDL_Color col{c, c, c, a};
  auto vertex = [&](double u, double v) {
    Point p = m.apply({u * t.width, v * t.height});
    return SDL_Vertex{SDL_FPoint{float(p.x), float(p.y)}, col, SDL_FPoint{float(u), float(v)}};
  };
  SDL_Vertex quad[4] = {vertex(0, 0), vertex(1, 0), vertex(1, 1), vertex(0, 1)};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, tex, quad, 4, indices, 6);
}

// Blacks out the area, then paints white and the items only where it overlaps the stage, so
// graphics reaching past the stage never show in the bars.
void GpuCompositor::drawArea(const Rect& area) {
  SDL_Rect clip{int(area.x), int(area.y), int(area.w), int(area.h)};
  SDL_RenderSetClipRect(renderer_, &clip);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderFillRect(renderer_, &clip);
  Rect inside{std::max(area.x, stageArea_.x), std::max(area.y, stageArea_.y), 0, 0};
  inside.w = std::min(area.right(), stageArea_.right()) - inside.x;
  inside.h = std::min(area.bottom(), stageArea_.bottom()) - inside.y;
  if (inside.empty()) return;
  SDL_Rect stageClip{int(inside.x), int(inside.y), int(inside.w), int(inside.h)};
  SDL_RenderSetClipRect(renderer_, &stageClip);
  SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
  SDL_RenderFillRect(renderer_, &stageClip);
  for (const auto& r : frame_items_.ready()) {
    if (!r.box.intersects(inside)) continue;
    if (r.solid) {
      // A plain rectangle needs no texture.
      SDL_SetRenderDrawBlendMode(renderer_, r.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, r.color.r, r.color.g, r.color.b, r.color.a);
      SDL_FRect f{float(r.box.x), float(r.box.y), float(r.box.w), float(r.box.h)};
      SDL_RenderFillRectF(renderer_, &f);
      continue;
    }
    place(*r.payload, r.placement, r.alpha);
  }
}

// Returns false when nothing is damaged, with the output left undrawn. Textures are prepared
// before the damage is compared, since the comparison uses the prepared items' looks.
bool GpuCompositor::draw(Stage& stage, bool force) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const ContentLibrary& lib = stage.library();
  const Letterbox layout = fitStage(lib.stageWidth, lib.stageHeight, w, h);
  stageArea_ = layout.pixelRect();

  frame_items_.prepare(stage, layout.toPixels(), rasterizer_,
                       [&](const RasterImage& image) { return upload(image); });

  keepFrames_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
  if (keepFrames_ && (!frame_ || frameW_ != w || frameH_ != h) && w > 0 && h > 0) {
    frame_.reset();
    // A new target texture holds no earlier picture, so every part of it has to be drawn.
    damage_.invalidate();
    if (SDL_Texture* t =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h)) {
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
      frame_ = std::shared_ptr<SDL_Texture>(t, SDL_DestroyTexture);
      frameW_ = w, frameH_ = h;
    }
  }
  // If the texture could not be created, this draw goes straight to the output.
  keepFrames_ = keepFrames_ && frame_;
  // Without a kept frame, the output's old pixels cannot be relied on, so partial repainting is
  // not possible.
  if (force || !keepFrames_) damage_.invalidate();
  const DamageRegion& region = damage_.compare(frame_items_.looks(), w, h);
  if (region.empty()) return false;

  if (keepFrames_) SDL_SetRenderTarget(renderer_, frame_.get());
  for (const Rect& area : region.areas({0, 0, double(w), double(h)})) drawArea(area);
  // Lifts the last area's clip while its target is still set.
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (keepFrames_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    // The whole frame is copied even after a small repair, because the output may not hold the
    // previous picture.
    SDL_RenderCopy(renderer_, frame_.get(), nullptr, nullptr);
  }
  return true;
}

}  // namespace morur
