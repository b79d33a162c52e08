// The help overlay family over a stand-in root: both openings of both members, the back button
// `bazgasht` and the state after use on frame 16.
#include <gtest/gtest.h>

#include "widgets/help_overlay.hpp"
#include "widgets/overlay_fixture.hpp"

namespace morur::testing {
namespace {

constexpr const char* kHoldsOn2 = "Symbol10adasdacopy_71";
constexpr const char* kPlaysTo15 = "Symbol10adasdacopy2_128";

struct Opening {
  const char* cls;
  bool play;  // go to frame 2 and play (the menu's `rahnema`), or stop (the page's `alamt`)
  int ticks;  // ticks after the opening
  int frame;  // where it is then
  bool playing;
  bool backWorks;  // a click on `bazgasht` there sends it to frame 16
};

class HelpOpeningTest : public ::testing::TestWithParam<Opening> {};

TEST_P(HelpOpeningTest, ResultOfTheOpening) {
  const Opening& o = GetParam();
  OverlayWorld w;
  w.withHelp = false;  // the overlay under test is the root's `help`
  w.overlay("help", o.cls, 16, {"bazgasht"}, 2, 15);
  w.start();
  Clip& help = w.clipAt("help");
  ASSERT_EQ(help.currentFrame(), 1);
  ASSERT_FALSE(help.isPlaying());
  if (o.play) {
    help.playFrom(2);
  } else {
    help.stopAt(2);
  }
  w.ticks(o.ticks);
  EXPECT_EQ(help.currentFrame(), o.frame);
  EXPECT_EQ(help.isPlaying(), o.playing);
  if (!help.findChild("bazgasht")) {
    EXPECT_FALSE(o.backWorks);
    return;
  }
  w.click("help.bazgasht");
  EXPECT_EQ(help.currentFrame(), o.backWorks ? 16 : o.frame);
  if (o.backWorks) {
    EXPECT_FALSE(help.isPlaying());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Members, HelpOpeningTest,
    ::testing::Values(
        // The page's `alamt`: held on frame 2, back button live.
        Opening{kHoldsOn2, false, 20, 2, false, true},
        // The menu's `rahnema`: back button attached on frame 2, then it plays on; clicked on the way...
        Opening{kHoldsOn2, true, 6, 8, true, true},
        // ... or not: past frame 16 it wraps to frame 1 and stops, closed.
        Opening{kHoldsOn2, true, 15, 1, false, false},
        // Playing from frame 2 opens it onto frame 15, where it stops with its back button live.
        Opening{kPlaysTo15, true, 13, 15, false, true}, Opening{kPlaysTo15, true, 40, 15, false, true},
        // Held on frame 2 it never reaches frame 15, so nothing attaches the back button.
        Opening{kPlaysTo15, false, 20, 2, false, false}),
    [](const auto& info) {
      const Opening& o = info.param;
      return std::string(o.cls == std::string(kHoldsOn2) ? "HoldsOn2" : "PlaysTo15") +
             (o.play ? "Played" : "Held") + "After" + std::to_string(o.ticks);
    });

TEST(HelpOverlay, ReopeningLeavesTheStateAfterUseAndTheBackButtonActsOncePerClick) {
  for (const char* cls : {kHoldsOn2, kPlaysTo15}) {
    SCOPED_TRACE(cls);
    OverlayWorld w;
    w.withHelp = false;
    w.overlay("help", cls, 16, {"bazgasht"}, 2, 16);  // a back button that stays on frame 16 too
    w.start();
    Clip& help = w.clipAt("help");
    Node* back = nullptr;
    for (int round = 0; round < 5; ++round) {
      help.playFrom(2);
      w.ticks(13);
      if (cls == std::string(kHoldsOn2)) help.stopAt(2);
      back = &help.child("bazgasht");
      w.click("help.bazgasht");
      EXPECT_EQ(help.currentFrame(), 16);
      EXPECT_FALSE(help.isPlaying());
      w.ticks(3);
      EXPECT_EQ(help.currentFrame(), 16) << "nothing leaves frame 16 by itself";
    }
    EXPECT_EQ(back->listenerCount(events::kClick), 1u);
  }
}

}  // namespace
}  // namespace morur::testing
