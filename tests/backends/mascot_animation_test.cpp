// The four mascot animations of the content folder "m", as the window draws them: each parses, each
// renders through the animation rasteriser, the mascot is in place within a third of a second, and
// every frame keeps it in the bottom strip between the help and back buttons, where no popup or
// overlay puts a button or a text (tests/backends/content_fit_test.cpp checks that on every page).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "backends/raster/animation_raster.hpp"
#include "backends/raster_test_util.hpp"
#include "runtime/animation_file.hpp"

namespace morur::testing {
namespace {

std::shared_ptr<const AnimationData> readMascot(const std::string& stem) {
  const std::string path = std::string(MORUR_CONTENT_DIR) + "/m/" + stem + ".json";
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto data = parseAnimation(path, text.str(), error);
  EXPECT_TRUE(data) << error;
  return data;
}

TEST(MascotAnimations, EachEntersQuicklyAndStaysInTheBottomStrip) {
  for (const char* stem : {"baby1", "baby2", "baby3", "baby4"}) {
    SCOPED_TRACE(stem);
    auto data = readMascot(stem);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->width, 720);
    EXPECT_EQ(data->height, 1280);
    EXPECT_EQ(data->frameRate, 30);
    const double seconds = (data->outPoint - data->inPoint) / data->frameRate;
    EXPECT_GE(seconds, 2);
    EXPECT_LE(seconds, 4);

    std::vector<std::string> traces;
    AnimationRasterizer raster([&](const std::string& t) { traces.push_back(t); });
    AnimationGraphic anim{data, 0, Rect{0, 0, data->width, data->height}};
    const int frames = raster.frameCount(anim);
    EXPECT_EQ(frames, int(data->outPoint - data->inPoint));

    for (int f = 0; f < frames; ++f) {
      Rect ink = inkBox(raster.rasterize(anim, f, 0.5));
      SCOPED_TRACE("frame " + std::to_string(f));
      if (f >= 10) {
        EXPECT_GE(ink.h, 50) << "the mascot stands in full view after its short entrance";
      }
      if (ink.empty()) continue;
      EXPECT_GE(ink.y, 1216) << "below the help overlay's back button";
      EXPECT_GE(ink.x, 472) << "right of the help button";
      EXPECT_LE(ink.x + ink.w, 588) << "left of the back button";
    }
    EXPECT_TRUE(traces.empty()) << traces.front();
  }
}

}  // namespace
}  // namespace morur::testing
