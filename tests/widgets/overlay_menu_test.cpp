// The menu overlay family over a stand-in root: its states along its frames, what each button does
// and in which order, and that a button acts once per click however often the menu was opened.
#include <gtest/gtest.h>

#include <algorithm>

#include "widgets/menu_overlay.hpp"
#include "widgets/overlay_fixture.hpp"

namespace morur::testing {
namespace {

struct Member {
  const char* cls;
  int open;
  std::vector<std::string> buttons;
};

const Member kClassic{"Symbol16asdasd_47", 3, {"khane", "rahnema", "bargard", "bbb"}};
const Member kHistory{"Symbol16asdasdcopy_132", 10, {"marahel", "khane", "rahnema", "bargard"}};
constexpr int kClosingFrames = 5;

class MenuOverlayTest : public ::testing::TestWithParam<Member> {
 protected:
  void SetUp() override {
    w.overlay("menoo", GetParam().cls, GetParam().open + kClosingFrames, GetParam().buttons);
    w.start();
  }
  Clip& menu() { return w.clipAt("menoo"); }
  void openMenu() {
    menu().playFrom(2);
    w.ticks(GetParam().open - 2);
  }
  OverlayWorld w;
};

TEST_P(MenuOverlayTest, OpensPlayingFromFrame2AndHoldsOnItsOpenFrame) {
  const int open = GetParam().open;
  EXPECT_EQ(menu().currentFrame(), 1);
  EXPECT_FALSE(menu().isPlaying()) << "a new menu rests closed";
  menu().playFrom(2);
  std::vector<std::string> expected;
  for (int f = 3; f < open; ++f) expected.push_back(std::to_string(f));
  expected.push_back(std::to_string(open) + " stopped");
  expected.push_back(std::to_string(open) + " stopped");
  EXPECT_EQ(w.frames(menu(), open - 1), expected);
}

TEST_P(MenuOverlayTest, ACloseButtonPlaysTheClosingAnimationBackToFrame1) {
  const int open = GetParam().open;
  for (const char* close : {"bargard", "bbb"}) {
    const auto& buttons = GetParam().buttons;
    if (std::find(buttons.begin(), buttons.end(), close) == buttons.end()) continue;
    SCOPED_TRACE(close);
    openMenu();
    ASSERT_EQ(menu().currentFrame(), open);
    w.click("menoo." + std::string(close));
    EXPECT_TRUE(menu().isPlaying());
    std::vector<std::string> expected;
    for (int f = open + 1; f <= open + kClosingFrames; ++f) expected.push_back(std::to_string(f));
    expected.push_back("1 stopped");
    expected.push_back("1 stopped");
    EXPECT_EQ(w.frames(menu(), kClosingFrames + 2), expected);
  }
}

TEST_P(MenuOverlayTest, HomeAgainRestartsTheOpeningWhetherOpenOrClosing) {
  const int open = GetParam().open;
  openMenu();
  menu().playFrom(2);  // what the page's `home` does
  EXPECT_EQ(menu().currentFrame(), 2);
  EXPECT_TRUE(menu().isPlaying());
  w.ticks(open - 2);
  EXPECT_EQ(menu().currentFrame(), open);
  w.click("menoo.bargard");
  w.ticks(2);
  ASSERT_GT(menu().currentFrame(), open) << "closing";
  menu().playFrom(2);
  w.ticks(open - 2);
  EXPECT_EQ(menu().currentFrame(), open);
  EXPECT_FALSE(menu().isPlaying());
}

TEST_P(MenuOverlayTest, RahnemaPlaysTheRootsHelpFromFrame2AndTheMenuStaysOpen) {
  openMenu();
  w.click("menoo.rahnema");
  Clip& help = w.clipAt("help");
  EXPECT_EQ(help.currentFrame(), 2);
  EXPECT_TRUE(help.isPlaying());
  EXPECT_EQ(menu().currentFrame(), GetParam().open);
  EXPECT_FALSE(menu().isPlaying());
}

TEST_P(MenuOverlayTest, EachButtonActsOncePerClickAfterManyOpenings) {
  // Closed and opened again (fresh buttons), and opened again while open (the same buttons, whose
  // handlers are attached again on each arrival at the open frame).
  for (int round = 0; round < 6; ++round) {
    openMenu();
    if (round % 2 == 0) {
      w.click("menoo.bargard");
      w.ticks(kClosingFrames + 1);
      ASSERT_EQ(menu().currentFrame(), 1);
    }
  }
  openMenu();
  for (const auto& b : GetParam().buttons) {
    EXPECT_EQ(menu().child(b).listenerCount(events::kClick), 1u) << b;
  }
  w.script.take();
  w.click("menoo.khane");
  EXPECT_EQ(w.count("wh frame 2"), 1u);
  w.click("menoo.rahnema");
  EXPECT_EQ(w.count("help frame 2"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Members, MenuOverlayTest, ::testing::Values(kClassic, kHistory),
                         [](const auto& info) { return std::string(info.param.cls); });

// What a navigation button leaves behind in the same click: the root's `link`, the transition
// started from frame 2 (and what it saw when it started), the sounds, and the menu still open.
TEST(MenuOverlayNavigation, ButtonsWriteLinkThenStartTheTransition) {
  struct Case {
    Member member;
    const char* button;
    int page;
    int stopAll;
  };
  const Case cases[] = {
      {kClassic, "khane", 152, 1},
      {kHistory, "khane", 25, 0},
      {kHistory, "marahel", 23, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.member.cls) + " " + c.button);
    OverlayWorld w;
    w.overlay("menoo", c.member.cls, c.member.open + kClosingFrames, c.member.buttons);
    w.start();
    Clip& menu = w.clipAt("menoo");
    menu.playFrom(2);
    w.ticks(c.member.open - 2);
    w.mixer.sounds = {"voice"};
    w.click("menoo." + std::string(c.button));
    EXPECT_EQ(w.root().field("link").toNumber(), c.page);
    Clip& wh = w.clipAt("wh");
    EXPECT_EQ(wh.currentFrame(), 2);
    EXPECT_TRUE(wh.isPlaying());
    // Stop-all comes before the transition; `link` is written before the transition starts.
    EXPECT_EQ(w.whSaw, std::vector<std::string>{"link " + std::to_string(c.page) + ", stop-all calls " +
                                                std::to_string(c.stopAll)});
    EXPECT_EQ(w.mixer.sounds.empty(), c.stopAll == 1) << "sounds go on unless the member stops them";
    EXPECT_EQ(menu.currentFrame(), c.member.open);
    EXPECT_FALSE(menu.isPlaying());
    // A second click before the switch repeats the same steps.
    w.click("menoo." + std::string(c.button));
    EXPECT_EQ(w.whSaw.size(), 1u) << "wh is already on frame 2: going there again runs nothing";
    EXPECT_EQ(w.mixer.stopAllCalls, 2 * c.stopAll);
  }
}

TEST(MenuOverlayFaults, NoHelpOnTheRootEndsRahnemaQuietly) {
  OverlayWorld w;
  w.withHelp = false;
  w.overlay("menoo", kClassic.cls, 8, kClassic.buttons);
  w.start();
  Clip& menu = w.clipAt("menoo");
  menu.playFrom(2);
  w.ticks(1);
  w.click("menoo.rahnema");
  EXPECT_TRUE(w.traced("no child \"help\" in root"));
  EXPECT_EQ(menu.currentFrame(), 3);
  EXPECT_FALSE(menu.isPlaying());
  EXPECT_TRUE(w.platform.log.empty()) << "nothing reaches the debug log";
}

TEST(MenuOverlayFaults, AButtonMissingOnTheOpenFrameStopsTheAttachingThere) {
  OverlayWorld w;
  // `bargard` is missing: `khane` and `rahnema` before it are attached, `bbb` after it is not.
  w.overlay("menoo", kClassic.cls, 8, {"khane", "rahnema", "bbb"});
  w.start();
  Clip& menu = w.clipAt("menoo");
  menu.playFrom(2);
  w.ticks(1);
  EXPECT_EQ(menu.currentFrame(), 3);
  EXPECT_FALSE(menu.isPlaying()) << "the stop comes before the buttons";
  EXPECT_EQ(menu.child("khane").listenerCount(events::kClick), 1u);
  EXPECT_EQ(menu.child("rahnema").listenerCount(events::kClick), 1u);
  EXPECT_EQ(menu.child("bbb").listenerCount(events::kClick), 0u);
  EXPECT_TRUE(w.traced("no child \"bargard\""));
}

}  // namespace
}  // namespace morur::testing
