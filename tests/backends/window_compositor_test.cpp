// The window's compositor against the software painter: the same frame drawn through an SDL
// renderer (here SDL's software renderer on a memory surface, which takes the un-premultiplying
// upload path) matches the painter's pixels, with moves, scales, flips, rotations and opacity.
// The GPU renderer's premultiplied path is compared the same way by scripts/window-test.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "backends/raster/frame_painter.hpp"
#include "backends/raster/png_io.hpp"
#include "backends/raster_test_util.hpp"
#include "backends/sdl/gpu_compositor.hpp"
#include "support/test_support.hpp"

namespace morur::testing {
namespace {

struct Scene {
  World w;
  Scene() {
    w.b.symbol("Root");
    auto add = [&](const char* name, Graphic g, double x, double y, double sx, double sy, double rot,
                   double alpha) {
      Placement& p = w.b.place("Root", "", name, 1, 1, x, y);
      p.graphic = std::move(g);
      p.keys[0].scaleX = sx;
      p.keys[0].scaleY = sy;
      p.keys[0].rotation = rot;
      p.keys[0].alpha = alpha;
    };
    ShapeGraphic card;
    card.box = {0, 0, 200, 120};
    card.radius = 24;
    card.fill = {40, 120, 220, 255};
    card.stroke = {10, 30, 60, 255};
    card.strokeWidth = 6;
    add("card", card, 60, 80, 1, 1, 0, 1);
    add("turned", card, 500, 200, 1, 1, 30, 0.6);
    add("flipped", card, 100, 700, 1.5, -1, 0, 1);
    add("mirrored", card, 600, 800, -1, 1, 0, 0.8);
    ShapeGraphic dot;
    dot.kind = ShapeGraphic::Kind::Ellipse;
    dot.box = {-50, -50, 100, 100};
    dot.fill = {250, 160, 30, 200};
    add("dot", dot, 360, 1000, 2, 1, 45, 1);
    ShapeGraphic panel;  // plain rectangles: filled without a texture
    panel.box = {0, 0, 300, 100};
    panel.fill = {30, 160, 90, 255};
    add("panel", panel, 20, 1100, 1, 1, 0, 0.5);
    add("bar", panel, 380, 1150, 1, 0.3, 0, 1);
    TextGraphic fa;
    fa.text = "درس‌هایت را مرور کن";
    fa.box = {0, 0, 600, 80};
    fa.size = 40;
    fa.color = {120, 40, 20, 255};
    add("title", fa, 60, 420, 1, 1, 0, 1);
    TextGraphic en;
    en.text = "Revise, 150 lessons";
    en.box = {0, 0, 400, 60};
    en.size = 30;
    en.align = TextGraphic::Align::Center;
    add("sub", en, 160, 540, 1, 1, -10, 0.7);
    w.start();
  }
};

RasterImage painted(Stage& stage, int w, int h) {
  Rasterizer r("");
  FramePainter painter(r);
  return paintedBy(painter, stage, w, h);
}

RasterImage composited(Stage& stage, int w, int h, size_t* textures = nullptr, bool twice = false) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  RasterImage img;
  {
    Rasterizer r("");
    GpuCompositor c(renderer, r);
    EXPECT_FALSE(c.premultiplied()) << "SDL's software renderer has no custom blend modes";
    c.draw(stage);
    if (twice) c.draw(stage);
    if (textures) *textures = c.textures();
    SDL_RenderPresent(renderer);
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
      std::memcpy(&img.pixels[size_t(y) * w], static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                  size_t(w) * 4);
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  for (auto& p : img.pixels) p |= 0xFF000000u;
  return img;
}

// Pixels away from any edge (their 5x5 neighbourhood in `ref` is flat) that differ by more than
// `tolerance` in some channel: colour and opacity errors show here, edge sampling does not.
size_t interiorDifferences(const RasterImage& ref, const RasterImage& other, int tolerance) {
  auto dist = [](uint32_t p, uint32_t q) {
    int worst = 0;
    for (int sh = 0; sh < 32; sh += 8) worst = std::max(worst, std::abs(channel(p, sh) - channel(q, sh)));
    return worst;
  };
  size_t bad = 0;
  for (int y = 2; y + 2 < ref.height; ++y) {
    for (int x = 2; x + 2 < ref.width; ++x) {
      uint32_t p = pixelAt(ref, x, y);
      bool flat = true;
      for (int dy = -2; dy <= 2 && flat; ++dy) {
        for (int dx = -2; dx <= 2 && flat; ++dx) flat = dist(p, pixelAt(ref, x + dx, y + dy)) <= 2;
      }
      if (flat && dist(p, pixelAt(other, x, y)) > tolerance) ++bad;
    }
  }
  return bad;
}

TEST(WindowCompositor, MatchesTheSoftwarePainter) {
  Scene s;
  for (auto [w, h] : {std::pair{360, 640}, std::pair{800, 900}}) {
    RasterImage soft = painted(*s.w.stage, w, h), gpu = composited(*s.w.stage, w, h);
    // SDL's software renderer puts rectangles on whole pixels and rotates without smoothing, so
    // edges differ; away from edges colours and opacity must be the same, and no shape may stand
    // anywhere else.
    ImageDifference d = compareImages(soft, gpu, 64, 1);
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + ": " + d.describe());
    EXPECT_TRUE(d.sameSize);
    EXPECT_LT(d.differingShare, 0.001);
    EXPECT_EQ(interiorDifferences(soft, gpu, 4), 0u);
    if (HasFailure()) {
      std::string e;
      writePng(soft, ::testing::TempDir() + "/compositor_soft.png", e);
      writePng(gpu, ::testing::TempDir() + "/compositor_gpu.png", e);
    }
  }
}

TEST(WindowCompositor, GraphicsThatDrawTheSamePixelsShareATexture) {
  Scene s;
  size_t textures = 0;
  composited(*s.w.stage, 360, 640, &textures, true);
  // Seven graphics: the card drawn at the same density three times (moved, turned, mirrored) is
  // one texture; the card scaled by 1.5 is another.
  EXPECT_EQ(textures, 5u);
}

TEST(WindowCompositor, ARefilledTextureShowsTheNewPixels) {
  Scene s;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 360, 640, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    Rasterizer r("");
    GpuCompositor c(renderer, r);
    auto cardPixel = [&] {
      c.draw(*s.w.stage);
      SDL_RenderPresent(renderer);
      // The flipped card covers x 100..400, y 580..700 on the stage; its middle is pixel (125, 320).
      return *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + 320 * surface->pitch +
                                          125 * 4);
    };
    EXPECT_EQ(cardPixel() & 0xFFFFFF, 0x2878DCu);
    // A new colour for the card that has a texture of its own: its old texture goes back to the
    // pool and is refilled with the new raster of the same size.
    Node& card = s.w.at("flipped");
    ShapeGraphic g = std::get<ShapeGraphic>(card.graphic());
    g.fill = {200, 20, 20, 255};
    card.setGraphic(g);
    EXPECT_EQ(cardPixel() & 0xFFFFFF, 0xC81414u);
    EXPECT_EQ(c.textures(), 5u);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

TEST(WindowCompositor, AnUnchangedFrameIsNotDrawnAgain) {
  Scene s;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 360, 640, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    Rasterizer r("");
    GpuCompositor c(renderer, r);
    EXPECT_TRUE(c.draw(*s.w.stage));
    EXPECT_FALSE(c.draw(*s.w.stage)) << "nothing changed";
    EXPECT_TRUE(c.draw(*s.w.stage, true)) << "forced (the window lost its contents)";
    s.w.at("card").setPosition(61, 80);
    EXPECT_TRUE(c.draw(*s.w.stage)) << "a node moved";
    s.w.at("title").setText("مرور");
    EXPECT_TRUE(c.draw(*s.w.stage)) << "a text changed";
    EXPECT_FALSE(c.draw(*s.w.stage));
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace morur::testing
