// The subject carousel: a full turn forward and back with the frame reached and the ticks each turn
// takes, every before button, the subject buttons at both stops, and the turning frames.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string_view>

#include "menu/menu_fixture.hpp"
#include "menu/subject_carousel.hpp"

namespace morur::testing {
namespace {

const std::string kCarousel = "menu.entekhabedars";

struct CarouselApp : MenuApp {
  CarouselApp() { click("menu.playb"); }
  Clip& carousel() { return clip(kCarousel); }
  // Clicks a button of the carousel and lets the turn run out; returns the ticks it took.
  int turn(const std::string& button) {
    click(kCarousel + "." + button);
    return carousel().isPlaying() ? ticksUntilStopped(kCarousel) : 0;
  }
};

TEST(MenuCarousel, NextTurnsThroughTheForwardHalf) {
  struct Step {
    const char* button;
    int frame, ticks;
    const char* subject;
  };
  const Step steps[] = {
      {"nextfarsi", 5, 4, "olom"},
      {"nextolom", 10, 5, "arabi"},
      {"nextarabi", 15, 5, "riazi"},
      {"nextriazi", 20, 5, "tarikh"},
      {"nexttarikh", 25, 5, "joghrafia"},
      {"nextjoghrafia", 30, 5, "english"},
      {"nextenglish", 35, 5, "karvafanavari"},
      {"nextkarvafanavari", 40, 5, "hedie"},
      {"nexthedie", 45, 5, "ejtemai"},
  };
  CarouselApp app;
  EXPECT_EQ(app.carousel().currentFrame(), 1);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.button);
    EXPECT_EQ(app.turn(s.button), s.ticks);
    EXPECT_EQ(app.carousel().currentFrame(), s.frame);
    EXPECT_NE(app.find(kCarousel + "." + s.subject), nullptr);
  }
}

// The subject before each one in the carousel's order.
const std::map<std::string, std::string> kBefore = {
    {"olom", "farsi"},
    {"arabi", "olom"},
    {"riazi", "arabi"},
    {"tarikh", "riazi"},
    {"joghrafia", "tarikh"},
    {"english", "joghrafia"},
    {"karvafanavari", "english"},
    {"hedie", "karvafanavari"},
    {"ejtemai", "hedie"},
};

// Clicks the button of the stop on `frame` and returns the subject of the stop the turn ends on.
std::string turnFrom(int frame, std::string_view button, int& ticks) {
  CarouselApp app;
  app.carousel().stopAt(frame);
  ticks = app.turn(std::string(button));
  const auto* reached = SubjectCarousel::stopOn(app.carousel().currentFrame());
  return reached ? std::string(reached->subject) : "(a turning frame)";
}

TEST(MenuCarousel, EveryBeforeButtonBringsUpTheSubjectBefore) {
  for (const auto& stop : SubjectCarousel::stops()) {
    if (stop.before.kind == SubjectCarousel::Move::Kind::None) continue;
    SCOPED_TRACE(std::string(stop.before.button));
    int ticks = 0;
    EXPECT_EQ(turnFrom(stop.frame, stop.before.button, ticks), kBefore.at(std::string(stop.subject)));
    EXPECT_GT(ticks, 0) << "a real turn, not a jump";
    EXPECT_LE(ticks, 5);
  }
}

// On either half, next brings up the subject after: a turn back and a turn on return to where the
// pupil was (farsi, next, next, before, next shows arabi again, not farsi).
TEST(MenuCarousel, EveryNextButtonBringsUpTheSubjectAfter) {
  for (const auto& stop : SubjectCarousel::stops()) {
    if (stop.next.kind == SubjectCarousel::Move::Kind::None) continue;
    SCOPED_TRACE(std::string(stop.next.button));
    std::string after;
    for (const auto& [subject, before] : kBefore) {
      if (before == stop.subject) after = subject;
    }
    int ticks = 0;
    EXPECT_EQ(turnFrom(stop.frame, stop.next.button, ticks), after);
    EXPECT_GT(ticks, 0);
    EXPECT_LE(ticks, 5);
  }
  CarouselApp app;
  for (const char* b : {"nextfarsi", "nextolom", "beforearabi"}) app.turn(b);
  ASSERT_NE(app.find(kCarousel + ".nextolom1"), nullptr);
  app.turn("nextolom1");
  EXPECT_NE(app.find(kCarousel + ".arabi"), nullptr);
}

TEST(MenuCarousel, TheFirstStopHasNoBeforeButtonAndTheLastNoNext) {
  CarouselApp app;
  EXPECT_NE(app.find(kCarousel + ".nextfarsi"), nullptr);
  EXPECT_EQ(app.find(kCarousel + ".beforefarsi"), nullptr);
  app.carousel().stopAt(90);
  EXPECT_NE(app.find(kCarousel + ".nextfarsi1"), nullptr);
  EXPECT_EQ(app.find(kCarousel + ".beforefarsi1"), nullptr);
}

TEST(MenuCarousel, ASubjectButtonOpensTheSameListAtEitherStop) {
  for (const auto& stop : SubjectCarousel::stops()) {
    SCOPED_TRACE(stop.frame);
    CarouselApp app;
    app.carousel().stopAt(stop.frame);
    app.click(kCarousel + "." + std::string(stop.subject));
    EXPECT_EQ(app.clip("menu").currentLabel(), std::string(stop.subject));
    EXPECT_FALSE(app.clip("menu").isPlaying());
    EXPECT_EQ(app.find(kCarousel), nullptr);
  }
}

TEST(MenuCarousel, TurningFramesMoveTheCardsAndOfferNoButtons) {
  CarouselApp app;
  app.turn("nextfarsi");
  app.click(kCarousel + ".nextolom");
  ASSERT_TRUE(app.carousel().isPlaying());
  std::optional<double> lastX;
  for (int f = 6; f <= 9; ++f) {
    app.tick();
    ASSERT_EQ(app.carousel().currentFrame(), f);
    for (const char* b : {"olom", "arabi", "nextolom", "beforeolom", "nextarabi"}) {
      EXPECT_EQ(app.find(kCarousel + "." + b), nullptr) << b << " on frame " << f;
    }
    // The arriving card moves on every frame.
    std::optional<double> x;
    for (const auto& c : app.carousel().children()) {
      if (c->asClip() && c->asClip()->def().id == "SubjectCardarabi") x = c->x;
    }
    ASSERT_TRUE(x) << "the arriving card is on frame " << f;
    EXPECT_NE(x, lastX);
    lastX = x;
  }
}

TEST(MenuCarousel, AStopsButtonsActOnceHoweverOftenItIsReached) {
  CarouselApp app;
  for (int i = 0; i < 5; ++i) {
    app.turn("nextfarsi");   // to olom, frame 5
    app.turn("beforeolom");  // back to farsi, frame 90
    app.turn("nextfarsi1");  // through the label "farsi" to olom again
    app.turn("beforeolom");
    app.carousel().stopAt(1);
  }
  app.turn("nextfarsi");
  EXPECT_EQ(app.carousel().currentFrame(), 5);
  // A doubled play would not show; a doubled go-to-and-play would, as the second jump restarts it.
  EXPECT_EQ(app.turn("beforeolom"), 4);
  EXPECT_EQ(app.carousel().currentFrame(), 90);
}

}  // namespace
}  // namespace morur::testing
