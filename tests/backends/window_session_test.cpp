// The window painting in software into its own surface (SDL's dummy video driver keeps that surface
// in memory): frames drawn where they changed, also after the window is resized, show what a full
// software paint of the same frame shows; the real-time loop presents only frames that changed.
#include "backends/sdl/window_session.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "backends/raster/png_io.hpp"
#include "backends/raster_test_util.hpp"
#include "support/test_support.hpp"

namespace morur::testing {
namespace {

std::shared_ptr<const ContentLibrary> scene() {
  LibBuilder b;
  b.symbol("Root");
  ShapeGraphic card;
  card.box = {0, 0, 200, 120};
  card.radius = 20;
  card.fill = {40, 120, 220, 255};
  b.place("Root", "", "card", 1, 1, 100, 100).graphic = card;
  ShapeGraphic veil;
  veil.box = {0, 0, 500, 300};
  veil.fill = {250, 200, 40, 120};
  veil.radius = 10;
  b.place("Root", "", "veil", 1, 1, 60, 60).graphic = veil;
  b.lib.rootSymbol = "Root";
  b.finish();
  return std::make_shared<const ContentLibrary>(b.lib);
}

RasterImage shown(WindowSession& s, const std::string& file) {
  std::string error;
  EXPECT_TRUE(s.screenshot(file, error)) << error;
  RasterImage img;
  EXPECT_TRUE(readPng(file, img, error)) << error;
  std::remove(file.c_str());
  return img;
}

RasterImage fullPaint(Stage& stage, int w, int h) {
  Rasterizer r("");
  FramePainter painter(r);
  RasterImage img = paintedBy(painter, stage, w, h);
  for (auto& p : img.pixels) p |= 0xFF000000u;
  return img;
}

TEST(WindowSession, PaintsInSoftwareWhereFramesChangedAlsoAfterAResize) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("MORUR_RENDERER", "software", 1);
  SessionSetup setup;
  setup.scripted = true;
  setup.width = 360;
  setup.height = 640;
  setup.classes = [](ClassRegistry&) {};
  std::string error;
  auto session = WindowSession::open(scene(), setup, error);
  unsetenv("MORUR_RENDERER");
  ASSERT_TRUE(session) << error;
  EXPECT_TRUE(session->software());
  session->start();
  Stage& stage = session->stage();
  const std::string file = ::testing::TempDir() + "/morur_session_" + std::to_string(getpid()) + ".png";

  uint64_t before = session->presented();
  session->render();
  EXPECT_EQ(session->presented(), before) << "an unchanged frame is not presented again";
  nodeAt(stage, "card").setPosition(300, 500);  // from under the veil to the open stage
  stage.requestRedraw();
  EXPECT_EQ(session->presented(), before + 1);
  RasterImage moved = shown(*session, file);
  ASSERT_EQ(moved.width, 360);
  ImageDifference d = compareImages(fullPaint(stage, 360, 640), moved, 0);
  EXPECT_TRUE(d.sameSize && d.maxChannel == 0) << d.describe();

  SDL_SetWindowSize(session->window(), 450, 600);  // wider than the stage: bars at the sides
  session->pumpEvents(false);
  nodeAt(stage, "card").setPosition(120, 90);
  stage.requestRedraw();
  RasterImage resized = shown(*session, file);
  ASSERT_EQ(resized.width, 450);
  ASSERT_EQ(resized.height, 600);
  d = compareImages(fullPaint(stage, 450, 600), resized, 0);
  EXPECT_TRUE(d.sameSize && d.maxChannel == 0) << d.describe();
}

// Runs the window's real-time loop for `ms` milliseconds.
void runFor(WindowSession& s, int ms) {
  std::thread quit([ms] {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  });
  s.run();
  quit.join();
}

TEST(WindowSession, TheLoopPresentsOnlyFramesThatChanged) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("MORUR_RENDERER", "software", 1);
  SessionSetup setup;
  setup.width = 360;
  setup.height = 640;
  setup.classes = [](ClassRegistry&) {};
  std::string error;
  auto session = WindowSession::open(scene(), setup, error);
  unsetenv("MORUR_RENDERER");
  ASSERT_TRUE(session) << error;
  session->start();
  Stage& stage = session->stage();
  stage.root()->stop();
  const uint64_t first = session->presented();
  // Nothing plays for 300 ms; then a listener moves the card on every tick, a new frame each time.
  uint64_t ticksThen = 0, presentedThen = 0, timer = 0;
  Node& card = nodeAt(stage, "card");
  timer = stage.clock().addTimer(0.3, [&] {
    ticksThen = stage.clock().tickCount();
    presentedThen = session->presented();
    stage.clock().onTick({&card, "move"}, [&] { card.setPosition(card.x + 1, card.y); });
    stage.clock().cancelTimer(timer);
  });
  runFor(*session, 1000);
  EXPECT_GE(ticksThen, 5u) << "the ticks due while the loop slept ran when it woke";
  EXPECT_EQ(presentedThen, first) << "ticks that change nothing present nothing";
  EXPECT_GE(session->presented(), first + 5) << "a change on each tick presents each tick";
  EXPECT_LE(session->presented() - first, stage.clock().tickCount() - ticksThen + 1);
}

}  // namespace
}  // namespace morur::testing
