// The roads of the home menu's screen flow, on the real content: launch, title, about,
// details, subject chooser, and coming home from a lesson.
#include <gtest/gtest.h>

#include "menu/menu_fixture.hpp"

namespace morur::testing {
namespace {

// Nothing is clicked first, so this checks the state in which the app's own start leaves the menu.
TEST(MenuScreens, LaunchRestsOnTheTitleScreen) {
  MenuApp app;
  EXPECT_EQ(app.page(), 152);
  Clip& menu = app.clip("menu");
  EXPECT_EQ(menu.className(), "Symbol22copy_505");
  EXPECT_EQ(menu.currentFrame(), 1);
  EXPECT_FALSE(menu.isPlaying());
  app.tick(30);
  EXPECT_EQ(app.frame("menu"), 1) << "the menu never plays";
}

// Each road: the clicks from the title screen and the menu frame after each.
struct Road {
  const char* name;
  // Pairs of a button's path and the frame the menu must show once it is clicked.
  std::vector<std::pair<const char*, int>> steps;
};

TEST(MenuScreens, Roads) {
  const Road roads[] = {
      {"start and back", {{"menu.playb", 2}, {"menu.back", 1}}},
      {"about and back", {{"menu.darbara", 33}, {"menu.back23", 1}}},
      {"details and back", {{"menu.moshakhasat", 34}, {"menu.back24", 1}}},
      {"all three in turn",
       {{"menu.darbara", 33},
        {"menu.back23", 1},
        {"menu.playb", 2},
        {"menu.back", 1},
        {"menu.moshakhasat", 34},
        {"menu.back24", 1},
        {"menu.playb", 2}}},
      {"subject, list, back to the chooser, back to the title",
       {{"menu.playb", 2}, {"menu.entekhabedars.farsi", 3}, {"menu.back1", 2}, {"menu.back", 1}}},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    // Each road gets its own app, so it starts from the title screen whatever the road before it
    // left behind.
    MenuApp app;
    for (const auto& [button, frame] : road.steps) {
      // No tick is run between the steps, so the menu has to change its frame within the click
      // itself.
      app.click(button);
      EXPECT_EQ(app.frame("menu"), frame) << "after " << button;
      EXPECT_FALSE(app.clip("menu").isPlaying());
    }
  }
}

// The label need not match the button: darbara leads to the label "darbare". The step back in
// between is needed because moshakhasat is clicked from the title screen.
TEST(MenuScreens, InformationScreensCarryTheirLabels) {
  MenuApp app;
  app.click("menu.darbara");
  EXPECT_EQ(app.clip("menu").currentLabel(), "darbare");
  app.click("menu.back23");
  app.click("menu.moshakhasat");
  EXPECT_EQ(app.clip("menu").currentLabel(), "moshakhasat");
}

// Every visit turns the carousel to frame 5 before leaving. A carousel kept between visits would
// show 5 on the next one, while a newly placed one shows 1.
TEST(MenuScreens, StartAlwaysShowsFarsiOnTheCarousel) {
  MenuApp app;
  for (int visit = 0; visit < 3; ++visit) {
    app.click("menu.playb");
    ASSERT_EQ(app.frame("menu"), 2);
    EXPECT_EQ(app.frame("menu.entekhabedars"), 1);
    EXPECT_FALSE(app.clip("menu.entekhabedars").isPlaying());
    // The next button is looked up first, since the click below depends on it.
    EXPECT_NE(app.find("menu.entekhabedars.nextfarsi"), nullptr);
    app.click("menu.entekhabedars.nextfarsi");
    // The turn takes several ticks, so the frame is read only once the carousel has stopped.
    app.ticksUntilStopped("menu.entekhabedars");
    EXPECT_EQ(app.frame("menu.entekhabedars"), 5);
    app.click("menu.back");
    EXPECT_EQ(app.find("menu.entekhabedars"), nullptr) << "the carousel leaves with frame 2";
  }
}

TEST(MenuScreens, ComingHomeFromALessonShowsTheTitleScreen) {
  MenuApp app;
  app.click("menu.playb");
  app.click("menu.entekhabedars.farsi");
  app.click("menu.nextfarsi1");
  // The clicks lead through frames 2 and 3 to 4, the second farsi list, which holds the button
  // bfarsi7.
  ASSERT_EQ(app.frame("menu"), 4);
  app.click("menu.bfarsi7");
  // The click only starts the transition, and the page changes on the tick after it.
  app.tick();
  ASSERT_EQ(app.page(), 104);
  EXPECT_EQ(app.find("menu"), nullptr);
  app.tick(20);  // the transition finishes
  // The transition to the home page is started directly on the root, without a button of the
  // lesson page.
  app.root().startTransition(152);
  app.tick();
  ASSERT_EQ(app.page(), 152);
  EXPECT_EQ(app.frame("menu"), 1);
  EXPECT_FALSE(app.clip("menu").isPlaying());
  app.click("menu.playb");
  // The new menu must bring a new carousel too, again on its first stop.
  EXPECT_EQ(app.frame("menu.entekhabedars"), 1);
}

// Frames 1 and 2 are entered again and again. If each arrival attached its handlers once more, the
// counts below would grow with the visits.
TEST(MenuScreens, AClickActsOnceAfterManyVisits) {
  MenuApp app;
  for (int i = 0; i < 8; ++i) {
    app.click("menu.darbara");
    app.click("menu.back23");
    app.click("menu.playb");
    app.click("menu.back");
  }
  // A doubled step-forward handler would land on frame 3.
  app.click("menu.playb");
  EXPECT_EQ(app.frame("menu"), 2);
  // All three buttons belong to frame 2, so they can be found only while the menu rests there.
  for (const char* b : {"menu.back", "menu.entekhabedars.farsi", "menu.entekhabedars.nextfarsi"}) {
    EXPECT_EQ(app.find(b)->listenerCount("click"), 1u) << b;
  }
}

}  // namespace
}  // namespace morur::testing
