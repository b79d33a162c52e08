// The closing animations, which close the overlay that holds them, and the two small animations:
// the endless loop of 59 frames and the animation that plays 45 frames once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widget_fixture.hpp"

namespace morur::testing {
namespace {

struct Closing {
  const char* className;
  int closingFrame;
};

const Closing kClosings[] = {{"Symbol34copy2_76", 19}, {"Symbol45_12", 80}};

class ClosingAnimationTest : public ::testing::TestWithParam<Closing> {};

// An overlay (a help overlay member: frame 1 closed, frame 2 open) holds the closing animation on
// its open frames; opened, it stays open until the animation shows its closing frame.
TEST_P(ClosingAnimationTest, ClosesTheOverlayThatHoldsItOnItsClosingFrame) {
  const Closing c = GetParam();
  WidgetWorld w;
  w.b.symbol("Root");
  w.b.symbol("Overlay", 16, "Symbol10adasdacopy_71");
  w.b.symbol("Closing", 100, c.className);
  w.button("Back");
  w.b.place("Overlay", "Back", "bazgasht", 2, 16);
  w.b.place("Overlay", "Closing", "closing", 2, 16);
  w.b.place("Root", "Overlay", "help", 1, 1);
  w.start();
  Clip& overlay = w.clipAt("help");
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE("opening " + std::to_string(opening));
    overlay.stopAt(2);
    ASSERT_EQ(w.clipAt("help.closing").currentFrame(), 1);
    w.ticks(c.closingFrame - 2);
    EXPECT_EQ(overlay.currentFrame(), 2) << "still open one frame before";
    EXPECT_EQ(w.clipAt("help.closing").currentFrame(), c.closingFrame - 1);
    w.ticks(1);
    EXPECT_EQ(overlay.currentFrame(), 1) << "closed";
    EXPECT_FALSE(overlay.isPlaying());
    EXPECT_EQ(overlay.findChild("closing"), nullptr) << "frame 1 does not hold the animation";
  }
}

INSTANTIATE_TEST_SUITE_P(Members, ClosingAnimationTest, ::testing::ValuesIn(kClosings),
                         [](const auto& info) { return std::string(info.param.className); });

TEST(SmallAnimations, TheLoopRepeatsItsFirst59FramesForever) {
  WidgetWorld w;
  w.b.symbol("Root");
  w.b.symbol("Loop", 70, "Symbol33111_35");  // frames after 59 are never shown
  w.b.place("Root", "Loop", "loop", 1, 1);
  w.start();
  Clip& loop = w.clipAt("loop");
  std::vector<int> shown;
  for (int t = 0; t < 3 * 59; ++t) {
    w.ticks(1);
    shown.push_back(loop.currentFrame());
    ASSERT_LE(loop.currentFrame(), 59) << "tick " << t;
  }
  EXPECT_EQ(shown[56], 58);
  EXPECT_EQ(shown[57], 1) << "arriving on 59 goes back to frame 1 at once";
  EXPECT_EQ(shown[58], 2);
  EXPECT_TRUE(loop.isPlaying());
}

TEST(SmallAnimations, ThePaperPlaysOnceHoldsOnFrame45AndPlaysAgainFromFrame1) {
  WidgetWorld w;
  w.b.symbol("Root");
  w.b.symbol("Part");
  w.b.symbol("Paper", 60, "w7_504");
  w.b.place("Paper", "Part", "main", 1, 60);
  w.b.place("Paper", "Part", "paper", 1, 60);
  w.b.place("Root", "Paper", "note", 1, 1);
  w.start();
  Clip& note = w.clipAt("note");
  w.ticks(44);
  EXPECT_EQ(note.currentFrame(), 45);
  EXPECT_FALSE(note.isPlaying());
  w.ticks(30);
  EXPECT_EQ(note.currentFrame(), 45) << "it holds the last frame it plays";
  note.stopAt(1);  // frame 1's action plays it again, over the stop
  EXPECT_TRUE(note.isPlaying());
  w.ticks(44);
  EXPECT_EQ(note.currentFrame(), 45);
  EXPECT_FALSE(note.isPlaying());
  EXPECT_TRUE(w.at("note.main").onStage() && w.at("note.paper").onStage());
}

}  // namespace
}  // namespace morur::testing
