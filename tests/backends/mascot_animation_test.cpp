// The four mascot animations of the content folder "m", as the window draws them: each parses, each
// renders through the animation rasteriser, the mascot fills a good part of the screen while it
// plays, and its last frame keeps it small in the top-right corner, clear of the page.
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

TEST(MascotAnimations, EachRendersAndEndsSmallInTheTopRightCorner) {
  for (const char* stem : {"baby1", "baby2", "baby3", "baby4"}) {
    SCOPED_TRACE(stem);
    auto data = readMascot(stem);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->width, 720);
    EXPECT_EQ(data->height, 1280);
    EXPECT_EQ(data->frameRate, 30);
    const double seconds = (data->outPoint - data->inPoint) / data->frameRate;
    EXPECT_GE(seconds, 3);
    EXPECT_LE(seconds, 6);

    std::vector<std::string> traces;
    AnimationRasterizer raster([&](const std::string& t) { traces.push_back(t); });
    AnimationGraphic anim{data, 0, Rect{0, 0, data->width, data->height}};
    const int frames = raster.frameCount(anim);
    EXPECT_EQ(frames, int(data->outPoint - data->inPoint));

    RasterImage middle = raster.rasterize(anim, 50, 0.5);
    Rect ink = inkBox(middle);
    EXPECT_GT(ink.w, 200) << "the mascot is drawn at full size while it plays";
    EXPECT_GT(ink.h, 200);

    RasterImage last = raster.rasterize(anim, frames - 1, 0.5);
    Rect end = inkBox(last);
    EXPECT_FALSE(end.empty()) << "the mascot stays on the screen";
    EXPECT_GE(end.x, 560) << "in the top-right corner";
    EXPECT_LE(end.y + end.h, 220);
    EXPECT_TRUE(traces.empty()) << traces.front();
  }
}

}  // namespace
}  // namespace morur::testing
