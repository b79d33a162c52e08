// Glides: quadratic ease-out of a node's position on timers against elapsed time.
#include "runtime/glide.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/test_support.hpp"

namespace morur::testing {
namespace {

// Runs glides on a single card and compares its position with values worked out by hand. The
// constructor puts the card at 100, 40 on a one-frame root and starts the stage. A test then
// starts its glides and advances the stage clock itself, which fires the timers that move the
// card. `card` is a plain pointer, so it must not be used once the node may be gone.
struct GlideWorld {
  World w;
  Node* card = nullptr;
  GlideWorld() {
    w.b.symbol("Root", 1);
    w.b.symbol("Card", 1);
    w.b.box("Card", 50, 50);
    w.b.place("Root", "Card", "card", 1, 1, 100, 40);
    w.start();
    card = &w.at("card");
  }
  void advance(double seconds) {
    w.stage->advanceTo(w.stage->clock().nowMicros() + std::llround(seconds * 1e6));
  }
};

TEST(Glide, TwentyUpdatesOverHalfASecondOnTheEaseOutCurveTheLastExact) {
  for (GlideProperty prop : {GlideProperty::X, GlideProperty::Y}) {
    SCOPED_TRACE(prop == GlideProperty::X ? "x" : "y");
    GlideWorld g;
    const double from = prop == GlideProperty::X ? 100 : 40, to = 300;
    std::vector<double> values;  // the property at each update
    int finished = 0;
    auto glide = Glide::start(*g.w.stage, *g.card, prop, to, 0.5, 40, [&] {
      ++finished;
      EXPECT_EQ(prop == GlideProperty::X ? g.card->x : g.card->y, to);  // told after the last update
    });
    // Half a second at 40 updates a second is 20 updates, one every 25000 microseconds. Steps 21
    // to 24 run past the end to show that nothing moves afterwards.
    for (int k = 1; k <= 24; ++k) {
      g.w.stage->advanceTo(k * 25000);
      values.push_back(prop == GlideProperty::X ? g.card->x : g.card->y);
    }
    ASSERT_EQ(values.size(), 24u);
    for (int k = 1; k <= 20; ++k) {
      SCOPED_TRACE(k);
      double u = k / 20.0;
      // For example, at k = 10, u is 0.5 and the curve gives 0.75, so x going from 100 to 300
      // stands at 250.
      double want = from + (to - from) * (2 * u - u * u);
      if (k < 20) {
        EXPECT_NEAR(values[k - 1], want, 1e-9);
        EXPECT_NE(values[k - 1], to);
      } else {
        EXPECT_EQ(values[k - 1], to);  // exactly, not nearly
      }
    }
    for (int k = 21; k <= 24; ++k) EXPECT_EQ(values[k - 1], to);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(glide->done());
    EXPECT_FALSE(g.w.stage->clock().hasTimers());
    // The other coordinate is untouched.
    EXPECT_EQ(prop == GlideProperty::X ? g.card->y : g.card->x, prop == GlideProperty::X ? 40 : 100);
  }
}

TEST(Glide, ValuesFollowElapsedTimeBetweenTicks) {
  // Updates fall at 25 ms steps whatever the frame rate; a long jump of the clock fires each in turn.
  GlideWorld g;
  std::vector<std::pair<int64_t, double>> seen;
  g.w.stage->clock().onTick({&g, "t"}, [] {});
  Glide::start(*g.w.stage, *g.card, GlideProperty::X, 200, 0.1, 40);
  // Added after the glide, so at each shared 25 ms instant it must read x after the glide's
  // update; the expected values depend on that order.
  g.w.stage->clock().addTimer(0.025, [&] { seen.push_back({g.w.stage->clock().nowMicros(), g.card->x}); });
  g.advance(0.1);
  ASSERT_EQ(seen.size(), 4u);
  // Four updates at u = 0.25, 0.5, 0.75 and 1 give 143.75, 175, 193.75 and exactly 200.
  const double want[] = {100 + 100 * (0.5 - 0.0625), 100 + 100 * 0.75, 100 + 100 * (1.5 - 0.5625), 200};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(seen[i].first, int64_t(i + 1) * 25000);
    EXPECT_NEAR(seen[i].second, want[i], 1e-9);
  }
}

TEST(Glide, OfTwoGlidesOnOneNodeTheOneEndingLastWins) {
  struct Case {
    const char* what;
    double secondStartsAfter, secondDuration;
    double finalX;
  };
  // The first glide ends at 0.5 s. In the first case the second ends at 0.2 + 0.5 = 0.7 s and
  // leaves 50; in the other it ends at 0.1 + 0.2 = 0.3 s, so the first has the last word with 300.
  const Case cases[] = {
      {"the later one ends last", 0.2, 0.5, 50},
      {"the earlier one ends last", 0.1, 0.2, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GlideWorld g;
    std::vector<std::string> finished;
    Glide::start(*g.w.stage, *g.card, GlideProperty::X, 300, 0.5, 40, [&] { finished.push_back("first"); });
    g.advance(c.secondStartsAfter);
    Glide::start(*g.w.stage, *g.card, GlideProperty::X, 50, c.secondDuration, 40,
                 [&] { finished.push_back("second"); });
    g.advance(1);
    EXPECT_EQ(g.card->x, c.finalX);
    EXPECT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished.back(), c.finalX == 50 ? "second" : "first");
  }
}

TEST(Glide, AGlideOutlivesItsNodeAndTheStageWithoutHarm) {
  {
    GlideWorld g;
    int finished = 0;
    Glide::start(*g.w.stage, *g.card, GlideProperty::X, 300, 0.5, 40, [&] { ++finished; });
    g.advance(0.1);
    g.w.root().removeChild(*g.card);  // the node goes while the glide runs
    // The glide must still reach its end and report once, although its node has left the tree.
    g.card = nullptr;
    g.advance(1);
    EXPECT_EQ(finished, 1);
  }
  {
    GlideWorld g;  // the stage ends while a glide runs: nothing may be left behind
    Glide::start(*g.w.stage, *g.card, GlideProperty::X, 300, 0.5, 40);
    g.advance(0.1);
  }
}

}  // namespace
}  // namespace morur::testing
