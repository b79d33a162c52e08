// Every lesson list's next, previous and back buttons, and the subject the chooser shows after back.
#include <gtest/gtest.h>

#include "menu/catalogue.hpp"
#include "menu/menu_fixture.hpp"
#include "menu/subject_carousel.hpp"

namespace morur::testing {
namespace {

// Looks a list up by its label and returns a reference into the shared book. An unknown label
// throws, which gtest reports as a failure of the running test with the label in the message.
const PageBook::LessonList& listLabelled(const std::string& label) {
  for (const auto& l : realBook().lists()) {
    if (l.label == label) return l;
  }
  throw std::runtime_error("no list " + label);
}

TEST(MenuLessonLists, NextAndPreviousStayWithinTheSubject) {
  MenuApp app;
  for (const auto& list : realBook().lists()) {
    SCOPED_TRACE(list.label);
    // The array holds pointers to the two optional links, so one body serves both and the pointer
    // itself later tells the direction.
    for (const auto* link : {&list.next, &list.previous}) {
      if (!*link) continue;
      // Set again for each link, because the click on the previous one has moved the menu to
      // another list.
      app.clip("menu").stopAt(list.label);
      app.click("menu." + (*link)->button);
      const auto& target = listLabelled((*link)->label);
      EXPECT_EQ(app.frame("menu"), target.frame);
      EXPECT_EQ(target.subject, list.subject);
      // From index 1, next must lead to index 2 and previous to index 0.
      EXPECT_EQ(target.index, list.index + (link == &list.next ? 1 : -1));
      EXPECT_FALSE(app.clip("menu").isPlaying());
    }
    // The first list has no previous button, the last no next button.
    bool last = list.frame == realBook().lastListFrame() ||
                realBook().listOnFrame(list.frame + 1)->subject != list.subject;
    EXPECT_EQ(!list.previous, list.index == 0);
    // The last list frame is tested first in `last`, so the lookup of the following frame is not
    // dereferenced there.
    EXPECT_EQ(!list.next, last);
  }
}

TEST(MenuLessonLists, BackShowsTheChooserTurnedToTheListsSubject) {
  MenuApp app;
  for (const auto& list : realBook().lists()) {
    SCOPED_TRACE(list.label);
    app.clip("menu").stopAt(list.label);
    app.click("menu." + list.back);
    ASSERT_EQ(app.frame("menu"), 2);
    Clip& carousel = app.clip("menu.entekhabedars");
    EXPECT_FALSE(carousel.isPlaying());
    const auto* stop = SubjectCarousel::stopOn(carousel.currentFrame());
    // A frame that is no stop gives null, so this must end the test before the subject is read.
    ASSERT_NE(stop, nullptr) << "frame " << carousel.currentFrame();
    EXPECT_EQ(stop->subject, list.subject->id);
    // The stop's buttons work: the subject button opens the subject's first list.
    app.click("menu.entekhabedars." + std::string(list.subject->id));
    // A subject's id serves both as the name of its button and as the label of its first list.
    EXPECT_EQ(app.clip("menu").currentLabel(), std::string(list.subject->id));
  }
}

// Ejtemai is the case where the carousel rests on frame 45, which has no next button. Its before
// button then plays five ticks, from frame 45 to 50.
TEST(MenuLessonLists, BackFromEjtemaiStopsTheCarouselOnItsTurningPoint) {
  MenuApp app;
  app.clip("menu").stopAt("ejtemai1");
  app.click("menu.back20");
  EXPECT_EQ(app.frame("menu.entekhabedars"), 45);
  EXPECT_EQ(app.find("menu.entekhabedars.nextejtemai"), nullptr);
  app.click("menu.entekhabedars.beforeejtemaee");
  EXPECT_EQ(app.ticksUntilStopped("menu.entekhabedars"), 5);
  EXPECT_EQ(app.frame("menu.entekhabedars"), 50);
}

}  // namespace
}  // namespace morur::testing
