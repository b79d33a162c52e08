// Text rasteriser: direction, alignment relative to the direction, wrapping at the box width,
// vertical centring, and the same line breaks at every density.
#include <gtest/gtest.h>

#include "backends/raster/text_raster.hpp"
#include "backends/raster_test_util.hpp"

namespace morur::testing {
namespace {

const char* kPersian = "درس‌هایت را مرور کن";
const char* kEnglish = "Revise your lessons";

TEST(TextDirection, TheFirstLetterWithADirectionDecidesAuto) {
  struct Case {
    const char* text;
    TextGraphic::Direction dir;
    bool rtl;
  } cases[] = {
      {kPersian, TextGraphic::Direction::Auto, true},
      {kEnglish, TextGraphic::Direction::Auto, false},
      {"۱۲۳", TextGraphic::Direction::Auto, true},  // Persian digits are Arabic script
      // The first letter with a direction decides, isolates skipped.
      {"Lesson \u2068درس\u2069", TextGraphic::Direction::Auto, false},
      {"• classmate (هم‌کلاسی): a student", TextGraphic::Direction::Auto, false},
      {"• \u2068DNA\u2069 مادهٔ وراثتی است", TextGraphic::Direction::Auto, true},
      {"123 درس", TextGraphic::Direction::Auto, true},
      {"\u2068x = ۴\u2069", TextGraphic::Direction::Auto, true},  // a formula alone: its script
      {"123 %", TextGraphic::Direction::Auto, false},
      {kEnglish, TextGraphic::Direction::Rtl, true},
      {kPersian, TextGraphic::Direction::Ltr, false},
      {"\xff\xfe broken", TextGraphic::Direction::Auto, false},  // malformed UTF-8 is not a crash
  };
  for (const auto& c : cases) {
    TextGraphic t;
    t.text = c.text;
    t.direction = c.dir;
    EXPECT_EQ(isRightToLeft(t), c.rtl) << c.text;
  }
  TextGraphic fa;
  fa.text = kPersian;
  EXPECT_EQ(fontFamiliesFor(fa).rfind("Noto Sans Arabic", 0), 0u);
  TextGraphic en;
  en.text = kEnglish;
  EXPECT_EQ(fontFamiliesFor(en).rfind("Noto Sans,", 0), 0u);
  en.text = "• kitchen (آشپزخانه)";
  EXPECT_EQ(fontFamiliesFor(en).rfind("Noto Sans,", 0), 0u);
}

TEST(TextRaster, AlignmentFollowsTheDirection) {
  // Start is the right edge for Persian and the left edge for English; End the other one.
  struct Case {
    const char* text;
    TextGraphic::Align align;
    int side;  // -1 left, 0 centre, 1 right
  } cases[] = {
      {kPersian, TextGraphic::Align::Start, 1},  {kPersian, TextGraphic::Align::End, -1},
      {kPersian, TextGraphic::Align::Center, 0}, {kEnglish, TextGraphic::Align::Start, -1},
      {kEnglish, TextGraphic::Align::End, 1},    {kEnglish, TextGraphic::Align::Center, 0},
  };
  TextRasterizer r;
  for (const auto& c : cases) {
    TextGraphic t;
    t.text = c.text;
    t.box = {0, 0, 600, 60};
    t.size = 24;
    t.align = c.align;
    RasterImage img = r.rasterize(t, 1);
    Rect ink = inkBox(img);
    ASSERT_FALSE(ink.empty()) << c.text;
    double leftGap = ink.x - t.box.x, rightGap = t.box.right() - ink.right();
    SCOPED_TRACE(std::string(c.text) + " gaps " + std::to_string(leftGap) + " " + std::to_string(rightGap));
    if (c.side == 1) {
      EXPECT_LT(rightGap, 8);
    } else if (c.side == -1) {
      EXPECT_LT(leftGap, 8);
    } else {
      EXPECT_NEAR(leftGap, rightGap, 4);
    }
  }
}

TEST(TextRaster, WrapsAtTheBoxWidthAndCentresVertically) {
  TextRasterizer r;
  TextGraphic t;
  t.text =
      "ده کتاب درسی، ۱۵۰ درس برای مرور، با تمرین‌های کشیدن و "
      "رها "
      "کردن";
  t.box = {10, 20, 200, 300};
  t.size = 24;
  RasterImage img = r.rasterize(t, 1);
  Rect ink = inkBox(img);
  EXPECT_GE(ink.x, t.box.x - 1);
  EXPECT_LE(ink.right(), t.box.right() + 1);
  EXPECT_GT(ink.h, 3 * 24) << "a long sentence in a narrow box takes several lines";
  double above = ink.y - t.box.y, below = t.box.bottom() - ink.bottom();
  EXPECT_NEAR(above, below, 24) << "the lines stand in the middle of the box";

  t.vcenter = false;
  Rect top = inkBox(r.rasterize(t, 1));
  EXPECT_LT(top.y - t.box.y, 20) << "without centring the lines start at the top";

  // A word longer than the box is broken inside the word rather than overflowing it.
  TextGraphic word;
  word.text = "Supercalifragilisticexpialidocious";
  word.box = {0, 0, 120, 200};
  word.size = 24;
  Rect w = inkBox(r.rasterize(word, 1));
  EXPECT_LE(w.right(), 121);
  EXPECT_GT(w.h, 40);
}

TEST(TextRaster, SameLinesAtEveryDensityAndOverflowIsKept) {
  TextRasterizer r;
  TextGraphic t;
  t.text = "درس‌هایت را مرور کن، هر روز کمی بیشتر";
  t.box = {0, 0, 180, 40};  // too short for its lines: they overflow above and below
  t.size = 22;
  RasterImage one = r.rasterize(t, 1), three = r.rasterize(t, 3);
  Rect a = inkBox(one), b = inkBox(three);
  EXPECT_NEAR(a.h, b.h, 2) << "the same lines at both densities";
  EXPECT_NEAR(a.w, b.w, 2);
  EXPECT_LT(a.y, t.box.y) << "overflowing lines are drawn, not cut off";
  EXPECT_GT(a.bottom(), t.box.bottom());
  EXPECT_NEAR(three.density, 3, 1e-9);
}

TEST(TextRaster, ColourIsPremultipliedAndEmptyTextDrawsNothing) {
  TextRasterizer r;
  TextGraphic t;
  t.text = "IIII";
  t.bold = true;
  t.box = {0, 0, 300, 120};
  t.size = 90;
  t.color = {255, 0, 0, 128};
  RasterImage img = r.rasterize(t, 1);
  int solid = 0;
  for (uint32_t p : img.pixels) {
    int a = int(p >> 24), red = channel(p, 16);
    EXPECT_LE(red, a) << "premultiplied: no channel above alpha";
    if (a > 120) {
      ++solid;
      EXPECT_NEAR(red, a, 2);
    }
  }
  EXPECT_GT(solid, 100);
  t.text = "";
  EXPECT_TRUE(r.rasterize(t, 1).empty());
}

}  // namespace
}  // namespace morur::testing
