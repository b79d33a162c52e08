// The headless sound model: sounds last their content duration on the clock, music follows its
// clip and keeps its place, stop-all silences what plays at that moment.
#include "backends/headless/headless_mixer.hpp"

#include <gtest/gtest.h>

namespace morur {
namespace {

using Names = std::vector<std::string>;

struct MixerFixture : ::testing::Test {
  MixerFixture() {
    lib.sounds["ding"] = {"ding", "sounds/ding.ogg", 0.5};
    lib.sounds["voice"] = {"voice", "sounds/voice.ogg", 2};
    lib.sounds["bgm"] = {"bgm", "sounds/bgm.ogg", 10};
    lib.sounds["theme"] = {"theme", "sounds/theme.ogg", 30};
    mixer.setClock([this] { return now; });
  }
  void at(double t) {
    now = t;
    mixer.update(t);
  }
  ContentLibrary lib;
  Names traces;
  double now = 0;
  HeadlessMixer mixer{lib, [this](const std::string& line) { traces.push_back(line); }};
  int a = 0, b = 0;  // two music owners
};

TEST_F(MixerFixture, SoundsEndWhenTheClockReachesTheirDuration) {
  mixer.playSound("voice");
  at(0.25);
  mixer.playSound("ding");
  mixer.playSound("ding");  // started twice: heard twice
  EXPECT_EQ(mixer.playing(), (Names{"voice", "ding", "ding"}));
  at(0.74);
  EXPECT_EQ(mixer.playing(), (Names{"voice", "ding", "ding"}));
  at(0.75);
  EXPECT_EQ(mixer.playing(), (Names{"voice"}));
  at(2);
  EXPECT_EQ(mixer.playing(), Names{});
  EXPECT_TRUE(traces.empty());
}

TEST_F(MixerFixture, UnknownNamesPlayNothingAndLeaveATrace) {
  mixer.playSound("nosuch");
  mixer.setMusic(&a, "nomusic", true);
  EXPECT_EQ(mixer.playing(), Names{});
  EXPECT_FALSE(mixer.musicPosition(&a));
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_NE(traces[0].find("nosuch"), std::string::npos);
  EXPECT_NE(traces[1].find("nomusic"), std::string::npos);
}

TEST_F(MixerFixture, MusicPausesWhereItsClipStopsAndResumesFromThere) {
  mixer.setMusic(&a, "bgm", true);
  at(3);
  mixer.setMusic(&a, "bgm", false);
  EXPECT_EQ(mixer.playing(), Names{});
  at(7);
  EXPECT_DOUBLE_EQ(*mixer.musicPosition(&a), 3);
  mixer.setMusic(&a, "bgm", true);
  at(8.5);
  EXPECT_DOUBLE_EQ(*mixer.musicPosition(&a), 4.5);
  at(15);  // loops over its 10 seconds
  EXPECT_DOUBLE_EQ(*mixer.musicPosition(&a), 1);
  EXPECT_EQ(mixer.playing(), (Names{"music:bgm"}));
  mixer.releaseMusic(&a);
  EXPECT_EQ(mixer.playing(), Names{});
  EXPECT_FALSE(mixer.musicPosition(&a));
}

TEST_F(MixerFixture, ANewTuneOnTheSameClipStartsFromItsBeginning) {
  mixer.setMusic(&a, "bgm", true);
  at(4);
  mixer.setMusic(&a, "theme", true);
  at(5);
  EXPECT_DOUBLE_EQ(*mixer.musicPosition(&a), 1);
  EXPECT_EQ(mixer.playing(), (Names{"music:theme"}));
}

TEST_F(MixerFixture, StopAllSilencesEverythingPlayingThen) {
  mixer.setMusic(&a, "bgm", true);
  mixer.setMusic(&b, "theme", true);
  mixer.playSound("voice");
  at(1);
  mixer.setMusic(&b, "theme", false);  // this clip stops: its music stays paused
  mixer.stopAll();
  EXPECT_EQ(mixer.playing(), Names{});
  mixer.playSound("ding");  // later sounds play as usual
  EXPECT_EQ(mixer.playing(), (Names{"ding"}));
  // Music whose clip still plays comes back at the next update, from where it was silenced; the
  // silenced voice does not.
  at(1.25);
  EXPECT_EQ(mixer.playing(), (Names{"ding", "music:bgm"}));
  EXPECT_DOUBLE_EQ(*mixer.musicPosition(&a), 1);
  at(3);
  EXPECT_DOUBLE_EQ(*mixer.musicPosition(&a), 2.75);
  EXPECT_DOUBLE_EQ(*mixer.musicPosition(&b), 1);
}

TEST_F(MixerFixture, PlayingListsSoundsThenMusicInStartOrder) {
  mixer.setMusic(&a, "bgm", true);
  mixer.setMusic(&b, "theme", true);
  mixer.playSound("voice");
  mixer.playSound("ding");
  EXPECT_EQ(mixer.playing(), (Names{"voice", "ding", "music:bgm", "music:theme"}));
  mixer.setMusic(&a, "bgm", false);
  mixer.setMusic(&a, "bgm", true);  // restarted last
  EXPECT_EQ(mixer.playing(), (Names{"voice", "ding", "music:theme", "music:bgm"}));
}

}  // namespace
}  // namespace morur
