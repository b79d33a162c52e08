// The picture viewer family and its picture holder over a stand-in root: either opening of either
// member, `aks` revealing the picture, `closee` closing the viewer.
#include <gtest/gtest.h>

#include "widgets/overlay_fixture.hpp"
#include "widgets/overlays.hpp"
#include "widgets/picture_viewer.hpp"

namespace morur::testing {
namespace {

constexpr const char* kAnimated = "Symbol6adsasdacopy2_119";
constexpr const char* kQuick = "Symbol6adsasdacopy_62";
constexpr int kPicFrames = 6;

struct Viewer {
  explicit Viewer(const char* cls) {
    // The cast to std::string compares the text, not the pointers. Each length ends on the
    // member's open frame: 44 for the animated one, 2 for the quick one.
    int frames = cls == std::string(kAnimated) ? 44 : 2;
    SymbolDef& v = w.overlay("tasvir", cls, frames, {"aks", "closee"});
    w.b.symbol("Pic", kPicFrames, kPictureHolderClass);
    // The picture starts on frame 2, so it is absent while the viewer rests closed on frame 1.
    w.b.place(v.id, "Pic", "pic", 2, frames, 0, 600);
    w.start();
  }
  Clip& viewer() { return w.clipAt("tasvir"); }
  Clip& pic() { return w.clipAt("tasvir.pic"); }
  OverlayWorld w;
};

TEST(PictureViewer, EitherOpeningOpensEitherMember) {
  struct Case {
    const char* cls;
    bool play;
    int open;
  };
  for (const Case& c : {Case{kAnimated, false, 44}, Case{kAnimated, true, 44}, Case{kQuick, false, 2},
                        Case{kQuick, true, 2}}) {
    SCOPED_TRACE(std::string(c.cls) + (c.play ? " played" : " held") + " from frame 2");
    Viewer v(c.cls);
    EXPECT_EQ(v.viewer().currentFrame(), 1);
    EXPECT_FALSE(v.viewer().isPlaying());
    if (c.play) {
      v.viewer().playFrom(2);
    } else {
      // Even when held on frame 2, the animated member must go on to frame 44 by itself.
      v.viewer().stopAt(2);
    }
    // Frame 44 is 42 ticks from frame 2, so 60 ticks also show that the viewer stays there.
    v.w.ticks(60);
    EXPECT_EQ(v.viewer().currentFrame(), c.open);
    EXPECT_FALSE(v.viewer().isPlaying());
    EXPECT_EQ(v.pic().currentFrame(), 1) << "the picture stays covered until `aks`";
    EXPECT_FALSE(v.pic().isPlaying());
  }
}

TEST(PictureViewer, AksRevealsThePictureEachTimeAndCloseeCloses) {
  for (const char* cls : {kAnimated, kQuick}) {
    SCOPED_TRACE(cls);
    const bool plays = cls == std::string(kAnimated);
    Viewer v(cls);
    v.viewer().stopAt(2);
    v.w.ticks(45);
    // Later rounds find the picture already revealed: the animated member must play it again from
    // frame 2, not leave it on frame 6.
    for (int round = 0; round < 3; ++round) {
      v.w.click("tasvir.aks");
      EXPECT_EQ(v.pic().currentFrame(), 2);
      EXPECT_EQ(v.pic().isPlaying(), plays);
      // Nine ticks are more than the four from frame 2 to frame 6, so a picture that wrapped round
      // instead of resting would be caught.
      v.w.ticks(kPicFrames + 3);
      // A played picture runs its reveal to its last frame and rests there.
      EXPECT_EQ(v.pic().currentFrame(), plays ? kPicFrames : 2);
      EXPECT_FALSE(v.pic().isPlaying());
      EXPECT_EQ(v.viewer().currentFrame(), plays ? 44 : 2) << "`aks` changes only the picture";
    }
    EXPECT_EQ(v.viewer().child("aks").listenerCount(events::kClick), 1u);
    v.w.click("tasvir.closee");
    EXPECT_EQ(v.viewer().currentFrame(), 1);
    EXPECT_FALSE(v.viewer().isPlaying());
    // Closing goes straight to frame 1, where the picture is not placed, so its clip is gone as
    // well.
    EXPECT_EQ(v.viewer().findChild("pic"), nullptr);
  }
}

TEST(PictureViewer, AButtonsMissingPictureEndsAksQuietly) {
  OverlayWorld w;
  // No `pic` is placed, so `aks` finds nothing to reveal; the failed lookup must leave a trace and
  // must not keep `closee` from working.
  w.overlay("tasvir", kQuick, 2, {"aks", "closee"});
  w.start();
  Clip& viewer = w.clipAt("tasvir");
  viewer.stopAt(2);
  w.click("tasvir.aks");
  EXPECT_TRUE(w.traced("no child \"pic\""));
  w.click("tasvir.closee");
  EXPECT_EQ(viewer.currentFrame(), 1) << "closee was attached before aks and still works";
}

}  // namespace
}  // namespace morur::testing
