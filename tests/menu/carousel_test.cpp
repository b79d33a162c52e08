// The subject carousel: a full turn forward and back with the frame reached and the ticks each turn
// takes, every before button, the subject buttons at both stops, and the turning frames.
#include <gtest/gtest.h>

#include <map>
#include <optional>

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

TEST(MenuCarousel, NextTurnsThroughBothHalvesAndStartsAgain) {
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
      {"beforeejtemaee", 50, 5, "hedie"},
      {"nexthedie1", 55, 5, "karvafanavari"},
      {"nextkarvafanavari1", 60, 5, "english"},
      {"nextenglish1", 65, 5, "joghrafia"},
      {"nextjoghrafia1", 70, 5, "tarikh"},
      {"nexttarikh1", 75, 5, "riazi"},
      {"nextriazi1", 80, 5, "arabi"},
      {"nextarabi1", 85, 5, "olom"},
      {"nextolom1", 90, 5, "farsi"},
      // The carousel's label "farsi" stands on the first turning frame: the forward half again.
      {"nextfarsi1", 5, 3, "olom"},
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

TEST(MenuCarousel, EveryBeforeButtonBringsUpTheSubjectBefore) {
  for (const auto& stop : SubjectCarousel::stops()) {
    if (stop.before.kind == SubjectCarousel::Move::Kind::None) continue;
    SCOPED_TRACE(std::string(stop.before.button));
    CarouselApp app;
    app.carousel().stopAt(stop.frame);
    int ticks = app.turn(std::string(stop.before.button));
    const auto* reached = SubjectCarousel::stopOn(app.carousel().currentFrame());
    ASSERT_NE(reached, nullptr);
    EXPECT_EQ(std::string(reached->subject), kBefore.at(std::string(stop.subject)));
    EXPECT_GT(ticks, 0) << "a real turn, not a jump";
    EXPECT_LE(ticks, 5);
  }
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
