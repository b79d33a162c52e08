// Golden images: whole screens of the real content rendered headless through the software path
// and compared with the PNGs in tests/golden/. A pixel differs when one of its channels is off by
// more than kChannelTolerance and no pixel within one pixel of it in the other image is closer (so
// that an antialiased edge one pixel over does not count); a screen fails when more than
// kDifferingShare of its pixels differ. Fonts must be the installed Noto fonts.
// Re-bless after an intended change of the content or the renderer: scripts/bless-golden.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/app.hpp"
#include "backends/headless/headless_host.hpp"
#include "backends/raster/png_io.hpp"
#include "backends/raster/screenshot.hpp"
#include "runtime/content_loader.hpp"
#include "support/real_app.hpp"

namespace morur::testing {
namespace {

constexpr int kChannelTolerance = 32;
constexpr double kDifferingShare = 0.003;

// The family the font map really gives for a requested family.
std::string resolvedFamily(const char* family) {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* ctx = pango_font_map_create_context(map);
  PangoFontDescription* want = pango_font_description_from_string(family);
  PangoFont* font = pango_font_map_load_font(map, ctx, want);
  std::string got;
  if (font) {
    PangoFontDescription* d = pango_font_describe(font);
    got = pango_font_description_get_family(d);
    pango_font_description_free(d);
    g_object_unref(font);
  }
  pango_font_description_free(want);
  g_object_unref(ctx);
  return got;
}

struct Screen {
  const char* name;
  const char* script;
};

class Golden : public ::testing::TestWithParam<Screen> {};

TEST(GoldenFonts, TheNotoFontsAreInstalled) {
  for (const char* f : {"Noto Sans Arabic", "Noto Sans"}) {
    EXPECT_EQ(resolvedFamily(f), f) << "the golden images need " << f << " (Debian package fonts-noto-core)";
  }
}

TEST_P(Golden, ScreenMatches) {
  const Screen& screen = GetParam();
  for (const char* f : {"Noto Sans Arabic", "Noto Sans"}) {
    if (resolvedFamily(f) != f) GTEST_SKIP() << f << " is not installed (see GoldenFonts)";
  }
  const LoadResult& content = RealApp::load();
  ASSERT_TRUE(content.library) << (content.errors.empty() ? "no library" : content.errors[0].text());

  std::string actual = (std::filesystem::path(::testing::TempDir()) /
                        ("golden_" + std::string(screen.name) + "_" + std::to_string(getpid()) + ".png"))
                           .string();
  std::ostringstream out, err;
  HeadlessHost host(
      content.library, {}, out, nullptr,
      [](Stage& stage, const std::string& file, std::string& e) { return writeScreenshot(stage, file, e); });
  host.start();
  std::istringstream script(std::string(screen.script) + "screenshot " + actual + "\n");
  ASSERT_EQ(runScenario(script, out, err, host), 0) << err.str();

  std::string golden = std::string(MORUR_TEST_DIR) + "/golden/" + screen.name + ".png";
  if (const char* bless = std::getenv("MORUR_BLESS"); bless && std::string(bless) == "1") {
    std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(actual);
    GTEST_SKIP() << "blessed " << golden;
  }
  RasterImage want, got;
  std::string error;
  ASSERT_TRUE(readPng(golden, want, error)) << error << " (make it with scripts/bless-golden)";
  ASSERT_TRUE(readPng(actual, got, error)) << error;
  ImageDifference d = compareImages(want, got, kChannelTolerance, 1);
  EXPECT_TRUE(d.sameSize && d.differingShare <= kDifferingShare)
      << screen.name << ": " << d.describe() << "\n  expected " << golden << "\n  actual   " << actual
      << "\n  if the change is intended, run scripts/bless-golden";
  if (!HasFailure()) std::filesystem::remove(actual);
}

INSTANTIATE_TEST_SUITE_P(Screens, Golden,
                         ::testing::Values(
                             // The start page with half the content present: bar and percentage.
                             Screen{"start", "bytes 1 2\ntick\n"},
                             // The home page, shown on the first tick.
                             Screen{"home", "tick\n"},
                             // The first lesson page with its chrome.
                             Screen{"lesson", "tick\npage 2\ntick 2\n"}),
                         [](const ::testing::TestParamInfo<Screen>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace morur::testing
