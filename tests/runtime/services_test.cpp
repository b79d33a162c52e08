// The stage's services: loading animations into nodes, the random source, frame sounds and clip
// music, and the conversions of Value.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "support/test_support.hpp"

namespace morur::testing {
namespace {

using Lines = std::vector<std::string>;

// Builds the data a loader hands back, sized `w` by `h`. The path stays the same whatever a test
// asks for, so no check here relies on it.
std::shared_ptr<const AnimationData> animation(double w, double h) {
  auto d = std::make_shared<AnimationData>();
  d->path = "m/baby1.json";
  d->width = w;
  d->height = h;
  return d;
}

// ---- loading

TEST(Load, ALoadFillsItsNodeOnALaterTick) {
  struct Case {
    const char* what;
    const char* path;
    bool requestInTick;  // asked for by a tick listener rather than between ticks
    bool filled;
  };
  const Case cases[] = {
      {"a file that is there", "m/baby1", false, true},
      {"asked for during a tick", "m/baby1", true, true},
      {"a missing file", "m/nothing", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.b.symbol("Root", 1);
    w.loader.files["m/baby1"] = animation(300, 400);
    w.start();
    auto holder = std::make_shared<Node>(*w.stage);
    w.root().addChild(holder);
    // A request made inside a tick is not filled by that same tick, so both branches must leave
    // the node empty at the first check below.
    if (c.requestInTick) {
      w.stage->clock().nextTick([&] { w.stage->loading().load(*holder, c.path); });
      w.ticks(1);
    } else {
      w.stage->loading().load(*holder, c.path);
    }
    EXPECT_TRUE(std::holds_alternative<std::monostate>(holder->graphic()));  // never at once
    w.stage->advanceTo(w.stage->clock().nowMicros() + 1000);                 // timers alone do not finish it
    EXPECT_TRUE(std::holds_alternative<std::monostate>(holder->graphic()));
    w.ticks(1);
    auto* g = std::get_if<AnimationGraphic>(&holder->graphic());
    EXPECT_EQ(g != nullptr, c.filled);
    if (g) {
      EXPECT_EQ(g->data, w.loader.files["m/baby1"]);
      EXPECT_EQ(g->startTime, w.stage->clock().now());  // it starts playing when it arrives
      EXPECT_EQ(holder->screenBounds().w, 300);
      EXPECT_EQ(holder->screenBounds().h, 400);
      EXPECT_TRUE(w.platform.traces.empty());
    } else {
      ASSERT_EQ(w.platform.traces.size(), 1u);
      EXPECT_NE(w.platform.traces[0].find(c.path), std::string::npos);
      EXPECT_TRUE(holder->children().empty());
    }
    EXPECT_TRUE(w.platform.log.empty());
  }
}

// A loader that finishes on a thread of its own, as the window's does.
class ThreadLoader : public AnimationLoader {
 public:
  // Keeps the callback instead of answering, so the test chooses the moment and the thread of the
  // completion. There is one slot: a second load would replace the first callback.
  void load(const std::string&, Done done) override { pending = std::move(done); }
  Done pending;
};

// The stage is wired by hand because it needs this loader in place of World's. What its
// constructor takes is declared ahead of it and so is destroyed after it.
TEST(Load, ACompletionFromAnotherThreadArrivesOnTheNextTick) {
  LibBuilder b;
  b.symbol("Root", 1);
  b.lib.rootSymbol = "Root";
  b.finish();
  ClassRegistry classes;
  RecordingPlatform platform;
  RecordingMixer mixer;
  ThreadLoader loader;
  Stage stage(b.lib, classes, platform, mixer, loader);
  stage.start();
  auto holder = std::make_shared<Node>(stage);
  stage.root()->addChild(holder);
  stage.loading().load(*holder, "m/khab");
  std::thread worker([&] { loader.pending(animation(10, 20), ""); });
  // Joining first means the completion has been handed over before the node is checked. The node
  // is then empty because completions wait for a tick, not because the thread was slow.
  worker.join();
  EXPECT_TRUE(std::holds_alternative<std::monostate>(holder->graphic()));
  stage.advanceTo(stage.clock().nextTickMicros());
  EXPECT_TRUE(std::holds_alternative<AnimationGraphic>(holder->graphic()));
}

TEST(Load, ANodeGoneBeforeTheCompletionIsLeftAlone) {
  World w;
  w.b.symbol("Root", 1);
  w.loader.files["m/baby1"] = animation(300, 400);
  w.start();
  auto holder = std::make_shared<Node>(*w.stage);
  w.stage->loading().load(*holder, "m/baby1");
  // The node was never added to the tree, so this drops the test's reference while the load is
  // still pending. The next tick must then neither fill a node nor write a trace.
  holder.reset();
  w.ticks(1);
  EXPECT_TRUE(w.platform.traces.empty());
}

// ---- random source

TEST(Random, UniformInZeroToOneAndReproducibleWithASeed) {
  // Each call draws in a World of its own, so two unseeded calls start from the same state and can
  // be compared number for number.
  auto draw = [](std::optional<uint64_t> seed, int n) {
    World w;
    w.b.symbol("Root", 1);
    w.start();
    if (seed) w.stage->random().seed(*seed);
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(w.stage->random().next());
    return out;
  };
  auto many = draw(std::nullopt, 20000);
  double lo = 1, hi = 0, sum = 0;
  int buckets[10] = {};
  for (double r : many) {
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    lo = std::min(lo, r), hi = std::max(hi, r), sum += r;
    // A value of 0.37 lands in bucket 3. The two checks above must stay ahead of this line,
    // because 1.0 would index bucket 10, past the end of the array.
    ++buckets[int(r * 10)];
  }
  EXPECT_LT(lo, 0.001);
  EXPECT_GT(hi, 0.999);
  EXPECT_NEAR(sum / many.size(), 0.5, 0.02);
  // A bucket expects 2000 of the 20000 draws with a standard deviation of about 42, so a fair
  // source stays well within 200. The unseeded sequence repeats, so the result does not change
  // between runs.
  for (int n : buckets) EXPECT_NEAR(n, 2000, 200);
  EXPECT_EQ(draw(std::nullopt, 5), draw(std::nullopt, 5));  // the same run gives the same numbers
  EXPECT_EQ(draw(42, 5), draw(42, 5));
  EXPECT_NE(draw(42, 5), draw(43, 5));
}

// ---- sounds and music

TEST(Sound, FramesStartTheirSoundsWhenAClipArrivesOnThem) {
  struct Case {
    const char* what;
    std::function<void(World&)> move;
    Lines sounds;
  };
  // In the first case `pop` is placed on frame 2, and its frame-1 sound comes before Root's own
  // `ding`. In the last, Root jumps from 1 to 3 without sounding frame 2, and the tick takes it
  // from its last frame round to 1.
  const Case cases[] = {
      {"the clip's own frame and a new clip's frame 1",
       [](World& w) { w.root().stopAt(2); },
       {"pop", "ding"}},
      {"the frame already shown", [](World& w) { w.root().stopAt(1); }, {}},
      {"a clip off the screen", [](World& w) { w.stage->instantiate(*w.b.lib.find("Root"))->stopAt(2); }, {}},
      {"wrapping to frame 1", [](World& w) { w.root().stopAt(3), w.root().play(), w.ticks(1); }, {"start"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.b.symbol("Root", 3);
    w.b.symbol("Pop", 2);
    w.b.lib.symbols["Root"]->frameSounds[1] = {"start"};
    w.b.lib.symbols["Root"]->frameSounds[2] = {"ding"};
    w.b.lib.symbols["Pop"]->frameSounds[1] = {"pop"};  // a new clip starts its frame-1 sound too
    w.b.place("Root", "Pop", "pop", 2, 2);
    w.start();
    EXPECT_EQ(w.mixer.sounds, Lines{"start"});
    w.root().stop();
    w.mixer.sounds.clear();
    c.move(w);
    EXPECT_EQ(w.mixer.sounds, c.sounds);
  }
}

TEST(Sound, MusicCarriedByAClipPlaysWhileItPlays) {
  World w;
  w.b.symbol("Root", 2);
  w.b.symbol("Mmm", 2);
  w.b.lib.symbols["Mmm"]->music = "theme";
  w.b.place("Root", "Mmm", "mmm", 1, 1);
  w.start();
  w.root().stop();
  Clip& mmm = w.clipAt("mmm");
  // The mixer keys music by the clip's address. This copy serves purely as a key, so it can still
  // be looked up after the clip has left, when `mmm` must no longer be used.
  const void* owner = &mmm;
  struct Step {
    const char* what;
    std::function<void()> act;
    Lines playing;
  };
  const Step steps[] = {
      {"it arrived playing", [] {}, {"music:theme"}},
      {"stopped", [&] { mmm.stop(); }, {}},
      {"played again", [&] { mmm.play(); }, {"music:theme"}},
      {"stopAt pauses it", [&] { mmm.stopAt(2); }, {}},
      {"stop all silences it", [&] { mmm.play(), w.mixer.stopAll(); }, {}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(w.mixer.playing(), s.playing);
  }
  // Silenced is not forgotten: after `stopAll` nothing plays, yet the clip's entry stays until the
  // clip itself leaves.
  EXPECT_EQ(w.mixer.music.count(owner), 1u);
  w.root().stopAt(2);  // the carrying clip leaves: its music ends
  EXPECT_EQ(w.mixer.music.count(owner), 0u);
}

// ---- Value conversions

TEST(Value, ConversionsToNumberTruthAndText) {
  const double nan = std::nan("");
  struct Case {
    const char* what;
    Value v;
    double number;
    bool truth;
    const char* text;
    const char* described;
  };
  // `toText` and `describe` differ here for the unset value alone. `toNumber` accepts surrounding
  // spaces and a leading plus, which `parseDecimal` refuses, but it still takes the text whole or
  // not at all: `12px` gives NaN, not 12.
  const Case cases[] = {
      {"a number", Value(12.5), 12.5, true, "12.5", "12.5"},
      {"zero", Value(0), 0, false, "0", "0"},
      {"a negative whole number", Value(-3), -3, true, "-3", "-3"},
      {"true", Value(true), 1, true, "true", "true"},
      {"false", Value(false), 0, false, "false", "false"},
      {"numeric text", Value("42"), 42, true, "42", "42"},
      {"numeric text with spaces", Value("  7.25 \t"), 7.25, true, "  7.25 \t", "  7.25 \t"},
      {"numeric text with a plus sign", Value("+3"), 3, true, "+3", "+3"},
      {"numeric text with an exponent", Value("1e3"), 1000, true, "1e3", "1e3"},
      {"non-numeric text", Value("seven"), nan, true, "seven", "seven"},
      {"text with a number first", Value("12px"), nan, true, "12px", "12px"},
      {"empty text", Value(""), nan, false, "", ""},
      {"blank text", Value("   "), nan, true, "   ", "   "},
      {"a list", Value(Value::List{"a", "b"}), nan, true, "a,b", "a,b"},
      {"an empty list", Value(Value::List{}), nan, false, "none", "none"},
      {"unset", Value(), nan, false, "", "unset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // NaN is unequal to itself, so an equality check could never pass for these rows.
    if (std::isnan(c.number)) {
      EXPECT_TRUE(std::isnan(c.v.toNumber()));
    } else {
      EXPECT_EQ(c.v.toNumber(), c.number);
    }
    EXPECT_EQ(c.v.toBool(), c.truth);
    EXPECT_EQ(c.v.toText(), c.text);
    EXPECT_EQ(c.v.describe(), c.described);
  }
}

TEST(Value, ANodeReferenceDoesNotKeepItsNodeAlive) {
  World w;
  w.b.symbol("Root", 1);
  w.start();
  auto n = std::make_shared<Node>(*w.stage);
  n->setName("card");
  w.root().addChild(n);
  Value v(n);
  EXPECT_EQ(v.node(), n);
  EXPECT_TRUE(v.toBool());
  EXPECT_EQ(v.describe(), "card");
  EXPECT_EQ(v, Value(n));
  // Both owners, the tree and the local pointer, must let go before the node is destroyed. The
  // Value then reads as no node: false, NaN and the text `none`.
  w.root().removeChild(*n);
  n.reset();
  EXPECT_EQ(v.node(), nullptr);
  EXPECT_FALSE(v.toBool());
  EXPECT_EQ(v.describe(), "none");
  EXPECT_TRUE(std::isnan(v.toNumber()));
}

TEST(Value, NumbersPrintInTheirShortestDecimalForm) {
  // Shortest means the fewest digits that still read back as the same double, so 0.1 + 0.2 cannot
  // be cut to 0.3. Negative zero loses its sign, and 1e21 is already large enough to take an
  // exponent.
  const std::pair<double, const char*> cases[] = {
      {1, "1"},
      {0.5, "0.5"},
      {340.5, "340.5"},
      {-1, "-1"},
      {-0.0, "0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1e+21"},
      {std::nan(""), "nan"},
      {1.0 / 3, "0.3333333333333333"},
      // No exponent for everyday magnitudes: a large tick count or a tiny share stays readable.
      {100000, "100000"},
      {1e6, "1000000"},
      {0.0001, "0.0001"},
      {-2.5e-7, "-0.00000025"},
  };
  for (auto [n, text] : cases) EXPECT_EQ(formatNumber(n), text) << n;
}

}  // namespace
}  // namespace morur::testing
