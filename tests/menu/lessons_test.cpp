// The lesson buttons: each of the 150 opens its own page through the transition, stops every
// sound in the same click, and a later click before the switch wins.
#include <gtest/gtest.h>

#include "menu/catalogue.hpp"
#include "menu/menu_fixture.hpp"

namespace morur::testing {
namespace {

// The menu on a list frame, reached as the menu's own next buttons would.
void showList(MenuApp& app, const PageBook::LessonList& list) {
  app.clip("menu").stopAt(list.label);
  ASSERT_EQ(app.frame("menu"), list.frame);
}

TEST(MenuLessonButtons, EveryButtonOpensItsPage) {
  MenuApp app;
  for (const auto& list : realBook().lists()) {
    for (const auto& lesson : list.lessons) {
      SCOPED_TRACE(lesson.name);
      app.root().showPage(152);  // a fresh home page
      ASSERT_EQ(app.frame("menu"), 1);
      showList(app, list);
      int stops = app.mixer.stopAllCalls;
      app.click("menu." + lesson.name);
      // In the click: link, the transition started, every sound stopped; the page not yet changed.
      EXPECT_EQ(app.root().link(), lesson.page);
      EXPECT_EQ(app.frame("wh"), 2);
      EXPECT_TRUE(app.clip("wh").isPlaying());
      EXPECT_EQ(app.mixer.stopAllCalls, stops + 1);
      EXPECT_EQ(app.page(), 152);
      app.tick();
      EXPECT_EQ(app.page(), lesson.page);
      EXPECT_EQ(app.find("menu"), nullptr);
      app.tick(12);  // the transition ends and rests
      EXPECT_EQ(app.frame("wh"), 1);
      EXPECT_EQ(app.root().link(), 1);
    }
  }
}

TEST(MenuLessonButtons, StoppingSoundsLeavesTheSoundSettingAlone) {
  MenuApp app;
  app.root().setField("soundstatus", "off");
  showList(app, *realBook().listOnFrame(19));
  app.click("menu.bejtemai1");
  EXPECT_EQ(app.root().field("soundstatus").toText(), "off");
  app.tick();
  EXPECT_EQ(app.page(), 2);
}

TEST(MenuLessonButtons, TheLaterClickBeforeTheSwitchWins) {
  MenuApp app;
  showList(app, *realBook().listOnFrame(10));  // olom: pages 44-49
  app.click("menu.bolom1");
  app.click("menu.bolom6");
  EXPECT_EQ(app.root().link(), 49);
  EXPECT_EQ(app.frame("wh"), 2);
  app.tick();
  EXPECT_EQ(app.page(), 49);
  app.tick();
  EXPECT_EQ(app.page(), 49) << "one page change only";
}

TEST(MenuLessonButtons, OneClickStopsSoundsOnceAfterManyVisits) {
  MenuApp app;
  for (int i = 0; i < 6; ++i) {
    app.click("menu.playb");
    app.click("menu.entekhabedars.farsi");
    app.click("menu.nextfarsi1");
    app.click("menu.pfarsi");
    app.click("menu.back1");
    app.click("menu.back");
  }
  app.click("menu.playb");
  app.click("menu.entekhabedars.farsi");
  int stops = app.mixer.stopAllCalls;
  app.click("menu.bfarsi2");
  EXPECT_EQ(app.mixer.stopAllCalls, stops + 1);
  app.tick();
  EXPECT_EQ(app.page(), 99);
}

}  // namespace
}  // namespace morur::testing
