// The leave confirmation: yes steps the root back exactly one page however often it asked (one
// member silencing every sound first), the root moving before the confirmation closes; no only
// closes; page 1 does not move.
#include <gtest/gtest.h>

#include "book/roles.hpp"
#include "support/real_app.hpp"
#include "widgets/leave_confirm.hpp"
#include "widgets/popup_fixture.hpp"

namespace morur::testing {
namespace {

TEST(LeaveConfirm, YesStepsBackExactlyOnePageAndClosesAfterTheRootMoved) {
  struct Case {
    const char* member;
    int stopAllCalls;
  };
  for (const Case c : {Case{"tarksdsd_43", 1}, Case{"tarksdsdcopy_115", 0}}) {
    SCOPED_TRACE(c.member);
    PopupWorld w;
    w.leaveConfirm(c.member, 40, 42);
    w.probe(41);
    w.startOn(42);
    Clip* tark = w.popup("tark");
    for (int ask = 0; ask < 5; ++ask) {  // the buttons stay in place, so frame 2 attaches to them again
      tark->stopAt(2);
      tark->stopAt(1);
    }
    tark->stopAt(2);
    w.mixer.sounds = {"chime"};
    w.click("tark.bale");
    EXPECT_EQ(w.page(), 41);
    ASSERT_EQ(w.popup("tark"), tark);
    EXPECT_EQ(tark->currentFrame(), 1);
    EXPECT_FALSE(tark->isPlaying());
    // On arrival the confirmation was still asking: the root moves first, then it closes.
    ASSERT_EQ(w.probed.size(), 1u);
    EXPECT_EQ(w.probed[0], "page 41: gavab missing, tark 2, stop-all " + std::to_string(c.stopAllCalls) +
                               ", sounds " + std::to_string(1 - c.stopAllCalls));
  }
}

TEST(LeaveConfirm, NoOnlyCloses) {
  for (const auto& cls : classesOfRole(RealApp::content()->tables, LeaveConfirm::kRole)) {
    SCOPED_TRACE(cls);
    PopupWorld w;
    w.leaveConfirm(cls, 40, 42);
    w.startOn(42);
    Clip& tark = *w.popup("tark");
    tark.stopAt(2);
    w.mixer.sounds = {"chime"};
    w.click("tark.kheir");
    EXPECT_EQ(tark.currentFrame(), 1);
    EXPECT_EQ(w.page(), 42);
    EXPECT_EQ(w.mixer.stopAllCalls, 0);
    EXPECT_EQ(w.mixer.sounds.size(), 1u);
  }
}

TEST(LeaveConfirm, YesOnTheFirstPageClosesWithoutMoving) {
  PopupWorld w;
  w.leaveConfirm("tarksdsdcopy_115", 1, 1);
  w.startOn(1);
  Clip& tark = *w.popup("tark");
  tark.stopAt(2);
  w.click("tark.bale");
  EXPECT_EQ(w.page(), 1);
  EXPECT_EQ(tark.currentFrame(), 1);
}

TEST(LeaveConfirm, AConfirmationNotPlacedOnThePreviousPageIsLeftBehind) {
  // Only page 42 holds it: the root moves back, the confirmation leaves with page 42, and its last
  // step (close) runs on it harmlessly before the click ends.
  PopupWorld w;
  w.leaveConfirm("tarksdsd_43", 42, 42);
  w.startOn(42);
  std::shared_ptr<Node> tark = w.popup("tark")->shared_from_this();
  tark->asClip()->stopAt(2);
  w.click("tark.bale");
  EXPECT_EQ(w.page(), 41);
  EXPECT_EQ(w.popup("tark"), nullptr);
  EXPECT_EQ(tark->asClip()->currentFrame(), 1);
  w.root().stepForward();
  ASSERT_NE(w.popup("tark"), nullptr);
  EXPECT_EQ(w.popup("tark")->currentFrame(), 1) << "showing page 42 again builds a closed one";
}

}  // namespace
}  // namespace morur::testing
