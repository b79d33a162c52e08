// The software painter and its cache: the stage letterboxed into any output size, graphics placed
// with their node's transform and opacity, copies kept until the graphic, the frame or the density
// changes, and screenshots written at the stage's size.
#include <gtest/gtest.h>
#include <unistd.h>

#include "backends/raster/frame_painter.hpp"
#include "backends/raster/letterbox.hpp"
#include "backends/raster/png_io.hpp"
#include "backends/raster/screenshot.hpp"
#include "backends/raster_test_util.hpp"
#include "support/test_support.hpp"

namespace morur::testing {
namespace {

TEST(Letterbox, FitsCentresAndMapsBack) {
  struct Case {
    double pw, ph, scale, x, y;
  } cases[] = {
      {720, 1280, 1, 0, 0},       // same size
      {540, 960, 0.75, 0, 0},     // smaller, same shape
      {1080, 1280, 1, 180, 0},    // wide: bars left and right
      {720, 1600, 1, 0, 160},     // tall: bars above and below
      {2160, 1920, 1.5, 540, 0},  // a tablet on its side
  };
  for (const auto& c : cases) {
    Letterbox b = fitStage(720, 1280, c.pw, c.ph);
    EXPECT_DOUBLE_EQ(b.scale, c.scale) << c.pw << "x" << c.ph;
    EXPECT_DOUBLE_EQ(b.x, c.x);
    EXPECT_DOUBLE_EQ(b.y, c.y);
    Point p = b.toStage(b.toPixels().apply({100, 200}));
    EXPECT_NEAR(p.x, 100, 1e-9);
    EXPECT_NEAR(p.y, 200, 1e-9);
  }
  // A rotated, scaled node needs the density of its larger axis.
  EXPECT_DOUBLE_EQ(densityFor(Affine::fromParts(0, 0, 2, 0.5, 30)), 2);
}

struct Item {
  std::shared_ptr<Node> node;
  DrawItem item() const { return DrawItem{node.get(), &node->graphic(), {}, 1, node->graphicVersion()}; }
};

TEST(RasterCache, KeepsCopiesUntilTheyChange) {
  World w;
  w.b.symbol("Root");
  w.start();
  auto n = std::make_shared<Node>(*w.stage);
  n->setText("hello");
  Item it{n};
  RasterCache<int> cache;
  bool stale = false;
  auto look = [&](int frame, double density) {
    cache.beginFrame();
    auto& e = cache.lookup(it.item(), frame, density, stale);
    if (stale) e.payload = 1;
    return e.density;
  };
  look(-1, 1);
  EXPECT_TRUE(stale) << "first use";
  look(-1, 1);
  EXPECT_FALSE(stale) << "nothing changed";
  n->setText("changed");
  look(-1, 1);
  EXPECT_TRUE(stale) << "the graphic's version changed";
  look(3, 1);
  EXPECT_TRUE(stale) << "another animation frame";
  look(3, 2);
  EXPECT_TRUE(stale) << "a density far from the copy's";

  // A scale in motion keeps a close copy; once it settles the copy is made exactly.
  look(3, 2.1);
  EXPECT_FALSE(stale);
  EXPECT_DOUBLE_EQ(look(3, 2.2), 2);
  EXPECT_FALSE(stale);
  EXPECT_DOUBLE_EQ(look(3, 2.2), 2.2);
  EXPECT_TRUE(stale) << "settled at a new density";

  // Nodes not drawn in a frame are let go; a new node at a reused address is not mistaken.
  cache.beginFrame();
  cache.sweep();
  EXPECT_EQ(cache.size(), 0u);
  look(-1, 1);
  it.node.reset();
  n.reset();
  it.node = std::make_shared<Node>(*w.stage);
  it.node->setText("hello");
  look(-1, 1);
  EXPECT_TRUE(stale);
}

// A stage of 100x200 with a red square at (10,20), a half-transparent blue one rotated by 90
// degrees about its corner at (90,100), and a green one inside a parent at half opacity.
struct Scene {
  World w;
  Scene() {
    w.b.lib.stageWidth = 100;
    w.b.lib.stageHeight = 200;
    w.b.symbol("Root");
    ShapeGraphic red;
    red.box = {0, 0, 20, 20};
    red.fill = {255, 0, 0, 255};
    w.b.place("Root", "", "red", 1, 1, 10, 20).graphic = red;
    ShapeGraphic blue = red;
    blue.fill = {0, 0, 255, 128};
    Placement& b = w.b.place("Root", "", "blue", 1, 1, 90, 100);
    b.graphic = blue;
    b.keys[0].rotation = 90;
    w.b.symbol("Holder");
    ShapeGraphic green = red;
    green.fill = {0, 255, 0, 255};
    w.b.place("Holder", "", "green", 1, 1, 0, 0).graphic = green;
    w.b.place("Root", "Holder", "holder", 1, 1, 40, 150).keys[0].alpha = 0.5;
    w.start();
  }
};

TEST(FramePainter, LetterboxesAndPlacesGraphics) {
  Scene s;
  Rasterizer r(s.w.b.lib.dir);
  FramePainter painter(r);
  // 300x400 pixels: the stage at scale 2, with 50-pixel bars left and right.
  RasterImage img = paintedBy(painter, *s.w.stage, 300, 400);
  auto at = [&](double sx, double sy) { return pixelAt(img, int(50 + sx * 2), int(sy * 2)); };

  EXPECT_EQ(pixelAt(img, 10, 200), 0xFF000000u) << "left bar";
  EXPECT_EQ(pixelAt(img, 290, 200), 0xFF000000u) << "right bar";
  EXPECT_EQ(at(5, 5), 0xFFFFFFFFu) << "the empty stage is white";
  EXPECT_EQ(at(20, 30), 0xFFFF0000u) << "red square";
  // Rotated 90 degrees clockwise about (90,100): it covers x 70..90, y 100..120.
  uint32_t blue = at(80, 110);
  EXPECT_NEAR(channel(blue, 0), 255, 1);
  EXPECT_NEAR(channel(blue, 16), 127, 2) << "half blue over white";
  EXPECT_EQ(at(95, 110), 0xFFFFFFFFu) << "nothing on the unrotated side";
  uint32_t green = at(50, 160);
  EXPECT_NEAR(channel(green, 8), 255, 1);
  EXPECT_NEAR(channel(green, 16), 127, 2) << "the parent's opacity applies";
  EXPECT_FALSE(painter.moving());
  EXPECT_EQ(painter.cachedImages(), 1u)
      << "only the turned square is rasterised; upright plain ones are filled";
}

TEST(Screenshot, WritesTheStageAtItsSizeOrAnyOther) {
  Scene s;
  std::string dir = ::testing::TempDir();
  std::string file = dir + "/morur_shot_" + std::to_string(getpid()) + ".png", error;
  ASSERT_TRUE(writeScreenshot(*s.w.stage, file, error)) << error;
  RasterImage img;
  ASSERT_TRUE(readPng(file, img, error)) << error;
  EXPECT_EQ(img.width, 100);
  EXPECT_EQ(img.height, 200);
  EXPECT_EQ(pixelAt(img, 20, 30), 0xFFFF0000u);
  ASSERT_TRUE(writeScreenshot(*s.w.stage, 50, 50, file, error)) << error;
  ASSERT_TRUE(readPng(file, img, error));
  EXPECT_EQ(img.width, 50);
  std::remove(file.c_str());

  // A failed write says why. (sysfs refuses a new file even to root.)
  const std::pair<std::string, std::string> failures[] = {
      {"/nonexistent-dir/x.png", "cannot write /nonexistent-dir/x.png: no such folder /nonexistent-dir"},
      {dir, "cannot write " + dir + ": " + dir + " is a folder"},
      {"/dev/full", "cannot write /dev/full: no space left on the device"},
      {"/sys/x.png", "cannot write /sys/x.png: no permission to write /sys/x.png"},
  };
  for (const auto& [target, reason] : failures) {
    EXPECT_FALSE(writeScreenshot(*s.w.stage, target, error)) << target;
    EXPECT_EQ(error, reason);
  }
}

}  // namespace
}  // namespace morur::testing
