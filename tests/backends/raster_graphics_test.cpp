// Shapes, SVG pictures and animation frames rasterised at a density: where the pixels land, the
// premultiplied colours, which frame an animation shows when, and files that do not work.
#include <gtest/gtest.h>

#include <map>

#include "backends/raster/rasterizer.hpp"
#include "backends/raster/shape_raster.hpp"
#include "backends/raster_test_util.hpp"

namespace morur::testing {
namespace {

// Small graphics with known geometry are rasterised, and single pixels are checked where the right
// colour can be worked out by hand. Shapes are first drawn directly through rasterizeShape;
// pictures, animations and empty input then go through Rasterizer, which takes a graphic, a
// density and a frame number. For animations the frame comes from frameOf, and `moving` tells
// whether later frames are still to come. Bad input gives an empty image, and the tests collect
// trace lines to check that each bad file is reported once.
TEST(ShapeRaster, RoundedRectEllipseAndStroke) {
  ShapeGraphic rect;
  rect.box = {10, 20, 100, 50};
  rect.radius = 20;
  rect.fill = {0, 0, 255, 255};
  RasterImage img = rasterizeShape(rect, 2);
  // The size is in pixels, 100 x 50 at density 2, while the origin stays in the graphic's own
  // units.
  EXPECT_EQ(img.width, 200);
  EXPECT_EQ(img.height, 100);
  EXPECT_DOUBLE_EQ(img.originX, 10);
  EXPECT_DOUBLE_EQ(img.originY, 20);
  EXPECT_EQ(pixelAt(img, 100, 50), 0xFF0000FFu) << "inside: opaque blue";
  EXPECT_EQ(alphaAt(img, 1, 1), 0) << "the rounded corner is cut away";

  ShapeGraphic ellipse = rect;
  ellipse.kind = ShapeGraphic::Kind::Ellipse;
  RasterImage e = rasterizeShape(ellipse, 1);
  EXPECT_EQ(alphaAt(e, 50, 25), 255);
  // Measured from the centre (50, 25), this pixel gives about 0.79 + 0.61 = 1.4 in the ellipse
  // equation, and anything above 1 lies outside.
  EXPECT_EQ(alphaAt(e, 5, 5), 0);

  // A centred stroke reaches half its width beyond the box; a translucent fill is premultiplied.
  ShapeGraphic s;
  s.box = {0, 0, 40, 40};
  s.fill = {255, 255, 255, 128};
  s.stroke = {255, 0, 0, 255};
  s.strokeWidth = 6;
  RasterImage st = rasterizeShape(s, 1);
  // Half of the 6 wide stroke lies outside on each side: 40 + 3 + 3 = 46, starting at -3.
  EXPECT_EQ(st.width, 46);
  EXPECT_DOUBLE_EQ(st.originX, -3);
  EXPECT_EQ(pixelAt(st, 1, 20), 0xFFFF0000u);
  // Pixel 23 is at 20 in the box, clear of the stroke. White at alpha 128 is stored as 255 * 128 /
  // 255 = 128 in each colour channel.
  uint32_t mid = pixelAt(st, 23, 23);
  EXPECT_EQ(int(mid >> 24), 128);
  EXPECT_EQ(channel(mid, 16), 128);

  ShapeGraphic none;
  none.box = {0, 0, 10, 10};
  EXPECT_TRUE(rasterizeShape(none, 1).empty()) << "nothing to fill or stroke";
}

const char* kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50">)"
    R"(<rect x="0" y="0" width="50" height="50" fill="#ff0000"/><rect x="50" y="0" width="50" height="50" )"
    R"(fill="#00ff00"/></svg>)";

// <use> nested six deep, ten to a level: it parses, and librsvg refuses to draw it (past 500000
// references) after a second or so of work.
std::string nestedUses() {
  std::string defs = R"(<g id="a0"><rect width="1" height="1"/></g>)";
  // Each level multiplies the references by ten, so the sixth reaches 1,000,000, past the limit,
  // where five levels would stay below it.
  for (int level = 1; level <= 6; ++level) {
    defs += "<g id=\"a" + std::to_string(level) + "\">";
    for (int i = 0; i < 10; ++i) defs += "<use href=\"#a" + std::to_string(level - 1) + "\"/>";
    defs += "</g>";
  }
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><defs>)" + defs +
         R"(</defs><use href="#a6"/></svg>)";
}

TEST(PictureRaster, SvgFillsItsBoxAtTheDensityAndBadFilesDrawNothing) {
  std::map<std::string, std::string> files{
      {"pictures/two.svg", kSvg}, {"pictures/bad.svg", "<svg oops"}, {"pictures/refused.svg", nestedUses()}};
  std::vector<std::string> traces;
  int reads = 0;
  // Files come from the map through the reader callback, and a null result stands for a missing
  // file. `reads` counts the calls, so a document fetched twice would show.
  Rasterizer r(
      "/nowhere",
      [&](const std::string& f) -> std::shared_ptr<const std::string> {
        ++reads;
        auto it = files.find(f);
        return it == files.end() ? nullptr : std::make_shared<const std::string>(it->second);
      },
      [&](const std::string& line) { traces.push_back(line); });

  PictureGraphic p{"pictures/two.svg", {0, 0, 200, 100}};
  // Graphics that are not animated take frame -1, the value frameOf gives for them.
  RasterImage img = r.rasterize(p, 1.5, -1);
  ASSERT_EQ(img.width, 300);
  ASSERT_EQ(img.height, 150);
  // The 100 units of the picture's width fill 300 pixels, so red meets green at pixel 150, and the
  // two samples lie well to either side.
  EXPECT_EQ(pixelAt(img, 40, 75), 0xFFFF0000u);
  EXPECT_EQ(pixelAt(img, 260, 75), 0xFF00FF00u);
  // A new density needs new pixels but not a new parse, so the read count must stay at 1.
  r.rasterize(p, 3, -1);
  EXPECT_EQ(reads, 1) << "a document is parsed once";

  // Refused once, by the parser or by the renderer, a file is not tried again.
  for (const char* f : {"pictures/bad.svg", "pictures/missing.svg", "pictures/refused.svg"}) {
    // Each file is drawn twice, and the second try must be empty without adding a trace. The
    // traces then follow the order of this list.
    EXPECT_TRUE(r.rasterize(PictureGraphic{f, {0, 0, 10, 10}}, 1, -1).empty()) << f;
    EXPECT_TRUE(r.rasterize(PictureGraphic{f, {0, 0, 10, 10}}, 1, -1).empty()) << f;
  }
  ASSERT_EQ(traces.size(), 3u) << "each bad file is reported once";
  EXPECT_NE(traces[0].find("pictures/bad.svg"), std::string::npos);
  EXPECT_NE(traces[1].find("pictures/missing.svg"), std::string::npos);
  EXPECT_NE(traces[2].find("picture pictures/refused.svg not drawn"), std::string::npos) << traces[2];
}

// A 100x100 animation at 10 frames a second with in-point 10 and out-point 20: red on its first
// five frames, blue on the last five. The keys stay in their written order ("ty" first).
const char* kLottie = R"({"v":"5.5.2","fr":10,"ip":10,"op":20,"w":100,"h":100,"layers":[
{"ty":4,"ind":1,"ip":10,"op":15,"st":0,"ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"p":{"a":0,"k":[50,50,0]},
"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]}},"shapes":[{"ty":"rc","d":1,"s":{"a":0,"k":[100,100]},
"p":{"a":0,"k":[0,0]},"r":{"a":0,"k":0}},{"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":{"a":0,"k":100}}]},
{"ty":4,"ind":2,"ip":15,"op":20,"st":0,"ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"p":{"a":0,"k":[50,50,0]},
"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]}},"shapes":[{"ty":"rc","d":1,"s":{"a":0,"k":[100,100]},
"p":{"a":0,"k":[0,0]},"r":{"a":0,"k":0}},{"ty":"fl","c":{"a":0,"k":[0,0,1,1]},"o":{"a":0,"k":100}}]}]})";

// The fields are filled in by hand without parsing, so they must agree with "fr", "ip" and "op" in
// the document. It also lets a broken document get as far as the rasteriser.
std::shared_ptr<AnimationData> lottie(const std::string& doc, const std::string& path) {
  auto d = std::make_shared<AnimationData>();
  d->path = path;
  d->document = doc;
  d->width = d->height = 100;
  d->frameRate = 10;
  d->inPoint = 10;
  d->outPoint = 20;
  return d;
}

TEST(AnimationRaster, FramesFollowTheClockAndHoldTheLastOne) {
  std::vector<std::string> traces;
  Rasterizer r("/nowhere", {}, [&](const std::string& l) { traces.push_back(l); });
  Graphic g = AnimationGraphic{lottie(kLottie, "/content/m/two_colours.json"), 2.0, {0, 0, 100, 100}};
  // Frames count from the in-point, so there are 20 - 10 = 10 of them, 0 to 9. At 2.45 the clock
  // is 0.45 s past the start, which is 4.5 frames and shows frame 4; frame 5 is the file's frame
  // 15, where blue begins. A time before the start shows frame 0 and still counts as moving, while
  // frame 9 does not, because nothing follows it.
  struct Case {
    double now;
    int frame;
    uint32_t colour;
    bool moving;
  } cases[] = {
      {2.0, 0, 0xFFFF0000u, true},  {2.45, 4, 0xFFFF0000u, true}, {2.5, 5, 0xFF0000FFu, true},
      {2.9, 9, 0xFF0000FFu, false}, {60, 9, 0xFF0000FFu, false},  {1.0, 0, 0xFFFF0000u, true},
  };
  for (const auto& c : cases) {
    int f = r.frameOf(g, c.now);
    EXPECT_EQ(f, c.frame) << "at " << c.now;
    EXPECT_EQ(r.moving(g, f), c.moving) << "at " << c.now;
    RasterImage img = r.rasterize(g, 0.5, f);
    ASSERT_EQ(img.width, 50);
    EXPECT_EQ(pixelAt(img, 25, 25), c.colour) << "at " << c.now;
  }
  EXPECT_TRUE(traces.empty());

  Graphic broken =
      AnimationGraphic{lottie("{\"v\":1, not json", "/content/m/broken.json"), 0, {0, 0, 100, 100}};
  // A broken animation still has frame 0 and not -1, but it is not moving, so it does not ask for
  // further frames.
  EXPECT_EQ(r.frameOf(broken, 1), 0);
  EXPECT_FALSE(r.moving(broken, 0));
  EXPECT_TRUE(r.rasterize(broken, 1, 0).empty());
  EXPECT_TRUE(r.rasterize(broken, 1, 0).empty());
  EXPECT_EQ(traces.size(), 1u) << "a document rlottie refuses is reported once";
}

TEST(Rasterizer, EmptyGraphicsAndZeroDensityDrawNothing) {
  Rasterizer r("/nowhere");
  EXPECT_TRUE(r.rasterize(Graphic{}, 1, -1).empty());
  ShapeGraphic s;
  s.box = {0, 0, 10, 10};
  s.fill = {1, 2, 3, 255};
  EXPECT_TRUE(r.rasterize(s, 0, -1).empty());
  // The same shape does draw at density 1, so the empty result above comes from the zero density
  // alone.
  EXPECT_FALSE(r.rasterize(s, 1, -1).empty());
  EXPECT_EQ(r.frameOf(s, 5), -1);
}

}  // namespace
}  // namespace morur::testing
