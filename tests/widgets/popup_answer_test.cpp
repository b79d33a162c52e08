// The answer popup: the result frame and its close button, the solved frame of each member (on to the
// next page exactly once, with or without silencing the sounds first; a plain close; a close that
// resets the twelve markers), the page book's ends and the missing-child cases of the reset.
#include <gtest/gtest.h>

#include "app/app_root.hpp"
#include "book/roles.hpp"
#include "support/real_app.hpp"
#include "widgets/answer_popup.hpp"
#include "widgets/popup_fixture.hpp"

namespace morur::testing {
namespace {

constexpr int kPage = 40;

TEST(AnswerPopup, ResultFrameClosesOnB1AndOpensAgainOnTheNextSubmit) {
  for (const auto& cls : classesOfRole(RealApp::content()->tables, AnswerPopup::kRole)) {
    SCOPED_TRACE(cls);
    PopupWorld w;
    w.answerPopup(cls, kPage, kPage);
    w.startOn(kPage);
    Clip& gavab = *w.popup("gavab");
    EXPECT_EQ(gavab.currentFrame(), 1);
    EXPECT_FALSE(gavab.isPlaying()) << "a popup comes into being closed";
    for (int submit = 0; submit < 3; ++submit) {
      gavab.stopAt(AnswerPopup::kResultFrame);  // what the page's submit hook does
      w.click("gavab.b1");
      EXPECT_EQ(gavab.currentFrame(), 1);
      EXPECT_FALSE(gavab.isPlaying());
    }
    EXPECT_EQ(w.page(), kPage);
    EXPECT_EQ(w.mixer.stopAllCalls, 0);
  }
}

// Frame 3 attaches its buttons each time it is shown; a solved popup reopened many times (a submit
// after a reset goes back through frame 2) must still move the root by one page per click.
TEST(AnswerPopup, NextStepsForwardExactlyOnceHoweverOftenThePopupWasSolved) {
  struct Case {
    const char* member;
    int stopAllCalls;  // at the moment the next page arrives
  };
  for (const Case c : {Case{"gavab_174", 1}, Case{"gavabcopy_155", 0}}) {
    SCOPED_TRACE(c.member);
    PopupWorld w;
    w.answerPopup(c.member, kPage, kPage + 1);  // one instance across two exercise pages
    w.probe(kPage + 1);
    w.probe(kPage + 2);
    w.startOn(kPage);
    Clip* gavab = w.popup("gavab");
    for (int solve = 0; solve < 4; ++solve) {
      gavab->stopAt(2);
      gavab->stopAt(3);
    }
    w.mixer.sounds = {"chime"};
    w.click("gavab.b3");
    EXPECT_EQ(w.page(), kPage + 1);
    ASSERT_EQ(w.popup("gavab"), gavab) << "the same popup spans both pages";
    EXPECT_EQ(gavab->currentFrame(), 1);
    // The popup closed before the root moved; the member says whether the sounds stopped first.
    EXPECT_EQ(w.probed.back(), "page 41: gavab 1, tark missing, stop-all " + std::to_string(c.stopAllCalls) +
                                   ", sounds " + std::to_string(1 - c.stopAllCalls));

    // The next exercise is solved with the same popup: again exactly one page.
    gavab->stopAt(2);
    gavab->stopAt(3);
    gavab->stopAt(2);
    gavab->stopAt(3);
    w.click("gavab.b3");
    EXPECT_EQ(w.page(), kPage + 2);
    EXPECT_EQ(w.probed.size(), 2u);
    EXPECT_EQ(w.mixer.stopAllCalls, 2 * c.stopAllCalls);
  }
}

TEST(AnswerPopup, NextOnTheLastLessonShowsTheHomePageAndOnTheHomePageOnlyCloses) {
  PopupWorld w;
  w.answerPopup("gavab_174", 151, 152);
  w.startOn(151);
  Clip& gavab = *w.popup("gavab");
  gavab.stopAt(2);
  gavab.stopAt(3);
  w.click("gavab.b3");
  EXPECT_EQ(w.page(), 152);
  EXPECT_EQ(gavab.currentFrame(), 1);

  gavab.stopAt(2);
  gavab.stopAt(3);
  w.click("gavab.b3");
  EXPECT_EQ(w.page(), 152) << "the root does not move past its last page";
  EXPECT_EQ(gavab.currentFrame(), 1);
  EXPECT_EQ(w.mixer.stopAllCalls, 2);
}

TEST(AnswerPopup, CloseOnlyMemberLeavesTheRootWhereItIs) {
  PopupWorld w;
  w.answerPopup("gavabcopy7_218", kPage, kPage, /*solvedOnlyOnFrame3=*/true);
  w.startOn(kPage);
  Clip& gavab = *w.popup("gavab");
  for (const char* close : {"gavab.bazgasht11", "gavab.b1"}) {
    SCOPED_TRACE(close);
    gavab.stopAt(2);
    gavab.stopAt(3);
    w.click(close);  // b1 still carries the handler frame 2 gave it
    EXPECT_EQ(gavab.currentFrame(), 1);
    EXPECT_EQ(w.page(), kPage);
  }
  EXPECT_EQ(w.mixer.stopAllCalls, 0);
}

TEST(AnswerPopup, SolvedFrameReachedWithoutTheResultFrameHasNoLiveClose) {
  // b1's handler comes from frame 2; a popup sent straight to frame 3 offers only its own buttons.
  PopupWorld w;
  w.answerPopup("gavab_174", kPage, kPage);
  w.startOn(kPage);
  Clip& gavab = *w.popup("gavab");
  gavab.stopAt(3);
  w.click("gavab.b1");
  EXPECT_EQ(gavab.currentFrame(), 3);
}

struct ResetCase {
  const char* what;
  bool withItems;
  int brokenItem;
  const char* after;  // the markers after the click
};

class AnswerPopupReset : public ::testing::TestWithParam<ResetCase> {};

TEST_P(AnswerPopupReset, B2ClosesThenPutsTheMarkersBackInOrder) {
  const ResetCase& c = GetParam();
  PopupWorld w;
  w.answerPopup("gavabcopy_155", kPage, kPage);
  if (c.withItems) w.items(kPage, kPage, c.brokenItem);
  w.startOn(kPage);
  for (int i = 1; i <= 12; ++i) {
    if (Node* m = w.root().findPath("asli.MOR" + std::to_string(i) + ".c12_mc.MOR1")) m->asClip()->stopAt(2);
  }
  Clip& gavab = *w.popup("gavab");
  gavab.stopAt(2);
  gavab.stopAt(3);
  w.mixer.sounds = {"chime"};
  w.click("gavab.b2");
  EXPECT_EQ(gavab.currentFrame(), 1) << "the popup closes before the reset, so it stays closed";
  EXPECT_EQ(w.page(), kPage);
  EXPECT_EQ(w.mixer.stopAllCalls, 0);
  EXPECT_EQ(w.mixer.sounds.size(), 1u);
  if (c.withItems) {
    EXPECT_EQ(w.markerFrames(), c.after);
  }
  if (!c.withItems || c.brokenItem) {
    EXPECT_FALSE(w.platform.traces.empty()) << "a trace line for the developer";
  }
  EXPECT_TRUE(w.platform.log.empty()) << "nothing in the debug log";
}

INSTANTIATE_TEST_SUITE_P(Cases, AnswerPopupReset,
                         ::testing::Values(ResetCase{"all twelve", true, 0, "1,1,1,1,1,1,1,1,1,1,1,1"},
                                           ResetCase{"MOR5 without c12_mc", true, 5,
                                                     "1,1,1,1,-,2,2,2,2,2,2,2"},
                                           ResetCase{"no asli on the page", false, 0, ""}),
                         [](const auto& info) {
                           std::string n = info.param.what;
                           for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

TEST(StarMarker, TapLightsTheStarUntilTheResetPutsItBack) {
  PopupWorld w;
  w.answerPopup("gavabcopy_155", kPage, kPage);
  w.items(kPage, kPage, 0, "StarMarker", 4);
  w.startOn(kPage);
  w.ticks(3);
  EXPECT_EQ(w.markerFrames(), "1,1,1,1,1,1,1,1,1,1,1,1") << "a marker rests on frame 1";
  w.click("asli.MOR3.c12_mc.MOR1");
  w.click("asli.MOR7.c12_mc.MOR1");
  w.ticks(10);
  EXPECT_EQ(w.markerFrames(), "1,1,4,1,1,1,4,1,1,1,1,1") << "a tapped star plays on and rests lit";
  w.click("asli.MOR3.c12_mc.MOR1");
  w.ticks(5);
  EXPECT_EQ(w.markerFrames(), "1,1,4,1,1,1,4,1,1,1,1,1") << "a lit star stays lit";

  Clip& gavab = *w.popup("gavab");
  gavab.stopAt(2);
  gavab.stopAt(3);
  w.click("gavab.b2");
  w.ticks(5);
  EXPECT_EQ(w.markerFrames(), "1,1,1,1,1,1,1,1,1,1,1,1");
  w.click("asli.MOR3.c12_mc.MOR1");
  w.ticks(10);
  EXPECT_EQ(w.markerFrames(), "1,1,4,1,1,1,1,1,1,1,1,1") << "a reset star can be lit again";
}

}  // namespace
}  // namespace morur::testing
