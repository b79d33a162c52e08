// The sound toggle: the steps of its off and on clicks in their order, the music clip `mmm` that
// resumes where it stopped, the difference between the two members' off click, and toggles that
// come into being after the music was switched off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widget_fixture.hpp"

namespace morur::testing {
namespace {

using Sounds = std::vector<std::string>;

struct Member {
  const char* className;
  bool offStopsAll;
};

const Member kMembers[] = {{"sprite419asdasda_48", true}, {"sprite419asdasdacopy_134", false}};

// A root of three pages: the music clip `mmm` on all of them; the toggle `seda` on pages 1 and 2;
// a narrator clip that starts the sound "voice" when it arrives, on page 2; a second toggle `late`
// placed on page 3 only.
struct ToggleWorld : WidgetWorld {
  explicit ToggleWorld(const std::string& className, bool withMusic = true) {
    sound("theme", 24);
    sound("voice", 5);
    b.symbol("Root", 3);
    b.symbol("Music", 720).music = "theme";
    if (withMusic) b.place("Root", "Music", "mmm", 1, 3).mouseEnabled = false;
    toggle("Toggle", className);
    b.place("Root", "Toggle", "seda", 1, 2, 10, 10);
    b.symbol("Narrator", 30).frameSounds[1] = {"voice"};
    b.place("Root", "Narrator", "narrator", 2, 2);
    toggle("LateToggle", className);
    b.place("Root", "LateToggle", "late", 3, 3, 300, 10);
    start();
    root().stop();  // the root rests on its page, as the app's does
  }
  Clip& toggle_() { return clipAt("seda"); }
  std::string status() { return root().field("soundstatus").describe(); }
};

class SoundToggleTest : public ::testing::TestWithParam<Member> {};

TEST_P(SoundToggleTest, OffAndOnMoveTheToggleTheStatusTheEqualizerAndTheMusic) {
  ToggleWorld w(GetParam().className);
  Clip& t = w.toggle_();
  Clip& eq = w.clipAt("seda.equalizer");
  Clip& mmm = w.clipAt("mmm");
  EXPECT_EQ(t.currentFrame(), 1);
  EXPECT_FALSE(t.isPlaying()) << "frame 1 stops the toggle";
  EXPECT_EQ(eq.currentFrame(), 1);
  EXPECT_FALSE(eq.isPlaying()) << "the equalizer holds its picture";
  EXPECT_EQ(w.status(), "unset") << "nothing before the first click";
  EXPECT_EQ(w.playing(), Sounds{"music:theme"});

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    w.click("seda.seda1");
    EXPECT_EQ(t.currentFrame(), 2);
    EXPECT_FALSE(t.isPlaying());
    EXPECT_EQ(w.status(), "off");
    EXPECT_EQ(eq.currentFrame(), 2);
    EXPECT_FALSE(eq.isPlaying());
    EXPECT_FALSE(mmm.isPlaying());
    EXPECT_EQ(w.playing(), Sounds{});
    w.ticks(5);
    EXPECT_EQ(t.currentFrame(), 2) << "a go to frame 2 and stop holds the off state";

    w.click("seda.seda2");
    EXPECT_EQ(t.currentFrame(), 1);
    EXPECT_FALSE(t.isPlaying());
    EXPECT_EQ(w.status(), "on");
    EXPECT_EQ(eq.currentFrame(), 1);
    EXPECT_TRUE(mmm.isPlaying());
    EXPECT_EQ(w.playing(), Sounds{"music:theme"});
  }
}

TEST_P(SoundToggleTest, TheMusicResumesWhereItStopped) {
  ToggleWorld w(GetParam().className);
  Clip& mmm = w.clipAt("mmm");
  w.ticks(60);  // two seconds of music
  const int frameAtOff = mmm.currentFrame();
  w.click("seda.seda1");
  const double position = *w.mixer->musicPosition(&mmm);
  EXPECT_NEAR(position, 2.0, 1e-3);
  w.ticks(90);
  EXPECT_EQ(mmm.currentFrame(), frameAtOff) << "the stopped clip holds its frame";
  EXPECT_NEAR(*w.mixer->musicPosition(&mmm), position, 1e-9) << "the music holds its place";
  w.click("seda.seda2");
  w.ticks(30);
  EXPECT_EQ(mmm.currentFrame(), frameAtOff + 30) << "the clip plays on from its frame, not from frame 1";
  EXPECT_NEAR(*w.mixer->musicPosition(&mmm), position + 1.0, 1e-3);
}

// Narration and effects playing at the moment of the off click stop only with the member whose
// off click stops every sound; sounds it silenced do not come back with the on click.
TEST_P(SoundToggleTest, OnlyOneMemberStopsTheOtherSoundsOnOff) {
  ToggleWorld w(GetParam().className);
  w.root().stopAt(2);  // the narrator arrives and speaks
  ASSERT_EQ(w.playing(), (Sounds{"voice", "music:theme"}));
  w.click("seda.seda1");
  EXPECT_EQ(w.playing(), GetParam().offStopsAll ? Sounds{} : Sounds{"voice"});
  w.click("seda.seda2");
  EXPECT_EQ(w.playing(), GetParam().offStopsAll ? Sounds{"music:theme"} : (Sounds{"voice", "music:theme"}));
}

TEST_P(SoundToggleTest, ATogglePlacedAfterTheMusicWasSwitchedOffStartsInTheOnState) {
  ToggleWorld w(GetParam().className);
  w.click("seda.seda1");
  w.root().stopAt(3);  // `seda` leaves, `late` comes into being
  Clip& late = w.clipAt("late");
  EXPECT_EQ(late.currentFrame(), 1) << "whatever soundstatus holds";
  EXPECT_EQ(w.clipAt("late.equalizer").currentFrame(), 1);
  EXPECT_FALSE(w.clipAt("mmm").isPlaying());
  w.click("late.seda1");  // off again: the music was off already
  EXPECT_EQ(late.currentFrame(), 2);
  EXPECT_EQ(w.status(), "off");
  EXPECT_EQ(w.playing(), Sounds{});
  w.click("late.seda2");
  EXPECT_EQ(w.status(), "on");
  EXPECT_EQ(w.playing(), Sounds{"music:theme"});
}

// Without a music clip the click ends at that step: the toggle, the status and the equalizer have
// moved, and the steps after it (stop all sounds, for the one member) do not run.
TEST_P(SoundToggleTest, WithoutMmmTheClickEndsAtThatStep) {
  ToggleWorld w(GetParam().className, /*withMusic=*/false);
  w.root().stopAt(2);
  w.click("seda.seda1");
  EXPECT_EQ(w.toggle_().currentFrame(), 2);
  EXPECT_EQ(w.status(), "off");
  EXPECT_EQ(w.clipAt("seda.equalizer").currentFrame(), 2);
  EXPECT_EQ(w.playing(), Sounds{"voice"}) << "stop all sounds comes after the music step";
  w.click("seda.seda2");
  EXPECT_EQ(w.toggle_().currentFrame(), 1);
  EXPECT_EQ(w.status(), "on");
}

INSTANTIATE_TEST_SUITE_P(Members, SoundToggleTest, ::testing::ValuesIn(kMembers),
                         [](const auto& info) { return std::string(info.param.className); });

// Two toggles on one page each keep their own state; the music is one.
TEST(SoundToggle, SeveralTogglesKeepTheirOwnStateAndShareTheMusic) {
  WidgetWorld w;
  w.sound("theme", 24);
  w.b.symbol("Root");
  w.b.symbol("Music", 720).music = "theme";
  w.b.place("Root", "Music", "mmm", 1, 1).mouseEnabled = false;
  w.toggle("A", "sprite419asdasda_48");
  w.toggle("B", "sprite419asdasdacopy_134");
  w.b.place("Root", "A", "a", 1, 1, 0, 0);
  w.b.place("Root", "B", "b", 1, 1, 200, 0);
  w.start();
  w.click("a.seda1");
  EXPECT_EQ(w.clipAt("a").currentFrame(), 2);
  EXPECT_EQ(w.clipAt("b").currentFrame(), 1) << "the other toggle does not move";
  EXPECT_EQ(w.clipAt("b.equalizer").currentFrame(), 1);
  EXPECT_FALSE(w.clipAt("mmm").isPlaying());
  w.click("b.seda1");  // b's off: the music is off already
  w.click("b.seda2");  // b's on resumes the music that a switched off
  EXPECT_TRUE(w.clipAt("mmm").isPlaying());
  EXPECT_EQ(w.clipAt("a").currentFrame(), 2) << "a still shows off";
  EXPECT_EQ(w.root().field("soundstatus").describe(), "on") << "the last choice on any toggle";
}

}  // namespace
}  // namespace morur::testing
