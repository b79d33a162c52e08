// Drawing only what changed, on both compositors: a recorded sequence of frames (a move, a hidden
// item, a change under a half-transparent item, a restack, a glide, the mascot animation) drawn
// onto the kept copy of the last frame gives exactly the pixels of a full redraw of each frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "backends/raster/frame_painter.hpp"
#include "backends/raster_test_util.hpp"
#include "backends/sdl/gpu_compositor.hpp"
#include "runtime/animation_file.hpp"
#include "runtime/glide.hpp"
#include "support/test_support.hpp"

namespace morur::testing {
namespace {

// Replays one scripted list of scene edits and compares two pictures after each. Scene builds the
// stage, and sequence() returns the edits as closures over it, to be run in order because each
// starts from the state the earlier ones left. One painter updates its previous picture while a
// second, with its own rasteriser, redraws everything, and differences() must then count zero. The
// first test does this on cairo image surfaces, the second through SDL renderers.
constexpr int kW = 360, kH = 640;

struct Step {
  std::string what;
  std::function<void(Stage&)> change;
  // True demands a partial redraw. False demands nothing about the region, and the pixels are
  // still compared.
  bool partial;  // the frame is drawn only in part
};

struct Scene {
  World w;
  Scene() {
    w.b.symbol("Root");
    ShapeGraphic card;
    card.box = {0, 0, 160, 100};
    card.radius = 18;
    card.fill = {40, 120, 220, 255};
    card.stroke = {10, 30, 60, 255};
    card.strokeWidth = 5;
    // Placed before "veil", so it lies behind it and wholly inside it: x 80 to 240 within 40 to
    // 340, y 400 to 500 within 380 to 540.
    w.b.place("Root", "", "under", 1, 1, 80, 400).graphic = card;
    // The fractional position puts the card's edges between whole pixels.
    w.b.place("Root", "", "card", 1, 1, 61.3, 83.7).graphic = card;
    TextGraphic text;
    text.text = "مرور کن";
    text.box = {0, 0, 300, 60};
    text.size = 36;
    w.b.place("Root", "", "hideme", 1, 1, 300, 700).graphic = text;
    ShapeGraphic veil;  // half-transparent, over "under"
    veil.box = {0, 0, 300, 160};
    veil.radius = 30;
    veil.fill = {250, 200, 40, 128};
    w.b.place("Root", "", "veil", 1, 1, 40, 380).graphic = veil;
    ShapeGraphic bar;
    bar.box = {0, 0, 720, 40};
    bar.fill = {30, 160, 90, 255};
    w.b.place("Root", "", "bar", 1, 1, 0, 1200).graphic = bar;
    w.start();
  }
  Node& at(const char* name) { return nodeAt(*w.stage, name); }
};

std::shared_ptr<const AnimationData> mascot() {
  const std::string path = std::string(MORUR_CONTENT_DIR) + "/m/baby1.json";
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto data = parseAnimation(path, text.str(), error);
  EXPECT_TRUE(data) << error;
  return data;
}

std::vector<Step> sequence(Scene& s) {
  // The closures refer to the caller's Scene, which must outlive the list. The steps that write
  // the plain field `visible` mark the stage dirty themselves.
  std::vector<Step> steps = {
      {"a move", [&](Stage&) { s.at("card").setPosition(250.6, 140.2); }, true},
      {"hidden", [&](Stage& st) { s.at("hideme").visible = false, st.markDirty(); }, true},
      {"changed under a half-transparent item",
       [&](Stage&) {
         // Edits a copy and hands it back through setGraphic; std::get throws if the node holds
         // another kind of graphic.
         ShapeGraphic g = std::get<ShapeGraphic>(s.at("under").graphic());
         g.fill = {200, 40, 40, 255};
         s.at("under").setGraphic(g);
       },
       true},
      {"moved under it", [&](Stage&) { s.at("under").setPosition(120, 420); }, true},
      {"restacked", [&](Stage&) { s.w.stage->root()->addChild(s.at("under").shared_from_this()); }, true},
      {"shown again", [&](Stage& st) { s.at("hideme").visible = true, st.markDirty(); }, true},
  };
  // The card glides from y 140.2, where the first step left it, down to 900, crossing "veil",
  // "under" and the text shown again just before.
  steps.push_back({"a glide starts",
                   [&](Stage& st) { Glide::start(st, s.at("card"), GlideProperty::Y, 900, 0.5); }, false});
  // 20 steps of 25 ms make up the glide's 0.5 seconds, so the last one lands on its end.
  for (int i = 1; i <= 20; ++i) {
    steps.push_back({"glide step " + std::to_string(i),
                     [](Stage& st) { st.advanceTo(st.clock().nowMicros() + 25000); }, true});
  }
  steps.push_back(
      {"the mascot arrives",
       [&](Stage& st) {
         auto data = mascot();
         auto n = std::make_shared<Node>(st);
         n->setName("mascot");
         n->setGraphic(AnimationGraphic{data, st.clock().now(), Rect{0, 0, data->width, data->height}});
         st.root()->addChild(n);
       },
       false});
  // At the mascot's 30 frames a second, 0.1 seconds is 3 frames, hence the label; 40 steps cover 4
  // seconds.
  for (int i = 1; i <= 40; ++i) {
    steps.push_back({"mascot frame " + std::to_string(i * 3),
                     [](Stage& st) { st.advanceTo(st.clock().nowMicros() + 100000); }, false});
  }
  return steps;
}

// Alpha is forced to opaque on both sides, so only colour counts: 0x00FFFFFF equals 0xFFFFFFFF.
// `b` must have at least as many pixels as `a`.
size_t differences(const RasterImage& a, const RasterImage& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    n += (a.pixels[i] | 0xFF000000u) != (b.pixels[i] | 0xFF000000u);
  return n;
}

TEST(DamagePainting, TheSoftwarePathMatchesAFullRedrawFrameByFrame) {
  Scene s;
  Rasterizer r1(""), r2("");
  FramePainter kept(r1), whole(r2);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  EXPECT_TRUE(kept.paintChanges(*s.w.stage, target).full) << "the first frame";
  EXPECT_TRUE(kept.paintChanges(*s.w.stage, target).empty()) << "nothing changed";
  // The picture is dropped; the call takes the second painter through the opening frame too, so
  // both see the same sequence.
  paintedBy(whole, *s.w.stage, kW, kH);
  int partial = 0;
  for (const Step& step : sequence(s)) {
    SCOPED_TRACE(step.what);
    step.change(*s.w.stage);
    const DamageRegion& region = kept.paintChanges(*s.w.stage, target);
    if (step.partial) {
      EXPECT_FALSE(region.full || region.empty());
    }
    partial += !region.full && !region.empty();
    RasterImage got;
    got.width = kW, got.height = kH;
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target));
    got.pixels.assign(data, data + size_t(kW) * kH);
    ASSERT_EQ(differences(paintedBy(whole, *s.w.stage, kW, kH), got), 0u);
  }
  // The list marks 26 steps partial (6 edits and 20 glide steps), so at least 15 of the other 42
  // must be partial as well.
  EXPECT_GT(partial, 40) << "most frames, the mascot's included, are drawn in part";
  cairo_surface_destroy(target);
}

// The renderer draws into the surface, so the surface is declared first and freed last.
struct SoftwareRenderer {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ~SoftwareRenderer() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  RasterImage pixels() const {
    RasterImage img;
    img.width = kW, img.height = kH;
    img.pixels.resize(size_t(kW) * kH);
    // Copied row by row because the surface's pitch may be larger than kW * 4 bytes.
    for (int y = 0; y < kH; ++y) {
      std::memcpy(&img.pixels[size_t(y) * kW], static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                  size_t(kW) * 4);
    }
    return img;
  }
};

TEST(DamagePainting, TheWindowCompositorMatchesAFullRedrawFrameByFrame) {
  Scene s;
  SoftwareRenderer a, b;
  Rasterizer r1(""), r2("");
  {
    // The inner block ends both compositors while their renderers and rasterisers still exist.
    GpuCompositor kept(a.renderer, r1), whole(b.renderer, r2);
    ASSERT_TRUE(kept.draw(*s.w.stage));
    EXPECT_TRUE(kept.keepsFrames());
    EXPECT_FALSE(kept.draw(*s.w.stage)) << "nothing changed";
    int partial = 0;
    for (const Step& step : sequence(s)) {
      SCOPED_TRACE(step.what);
      step.change(*s.w.stage);
      bool drawn = kept.draw(*s.w.stage);
      const DamageRegion& region = kept.damage();
      if (step.partial) {
        EXPECT_TRUE(drawn && !region.full);
      }
      // A step that drew nothing is not counted as partial.
      partial += drawn && !region.full;
      whole.draw(*s.w.stage, true);
      ASSERT_EQ(differences(b.pixels(), a.pixels()), 0u);
    }
    EXPECT_GT(partial, 40);
  }
}

}  // namespace
}  // namespace morur::testing
