// The frame tick (its phases and the order of listeners and one-shots) and the clock with its timers.
#include <gtest/gtest.h>

#include "support/test_support.hpp"

namespace morur::testing {
namespace {

using Lines = std::vector<std::string>;

TEST(Tick, ListenersAndOneShotsRunInRegistrationOrderBeforeClipsAdvance) {
  // Root places `a` (with child `a1`) and then `b`; all three play through 3 frames.
  World w;
  w.b.symbol("Root", 1);
  w.b.symbol("K", 3, "Scripted");
  w.b.place("Root", "K", "a", 1, 1);
  w.b.place("Root", "K", "b", 1, 1);
  w.start();
  auto a1 = w.stage->instantiate(*w.b.lib.find("K"));
  a1->setName("a1");
  w.at("a").addChild(a1);
  Script& s = w.script;
  // Discards what was noted while starting and setting up, so the record begins with the first
  // tick.
  s.take();
  Stage& st = *w.stage;
  st.clock().onTick({&w, "L1"}, [&] {
    s.note("L1");
    if (st.clock().tickCount() == 1) {
      st.clock().onTick({&w, "L3"}, [&] { s.note("L3"); });  // made during a tick: from the next one
      st.clock().nextTick([&] { s.note("O3"); });
    }
  });
  st.clock().nextTick([&] { s.note("O1"); });
  st.clock().onTick({&w, "L2"}, [&] { s.note("L2"); });
  st.clock().nextTick([&] { s.note("O2"); });
  w.ticks(1);
  // Listeners and one-shots share one registration order, so O1 runs between L1 and L2. Clips
  // follow when these are done, a parent before its child and the child before the parent's next
  // sibling.
  EXPECT_EQ(s.take(), (Lines{"L1", "O1", "L2", "O2", "a frame 2", "a1 frame 2", "b frame 2"}));
  w.ticks(1);
  // O1 and O2 are used up. L3 and O3, registered while the first tick ran, now take their turns
  // behind L2.
  EXPECT_EQ(s.take(), (Lines{"L1", "L2", "L3", "O3", "a frame 3", "a1 frame 3", "b frame 3"}));
}

TEST(Tick, AListenerRemovedBeforeItsTurnDoesNotRun) {
  struct Case {
    const char* what;
    std::function<void(Stage&, int&)> during;  // what L1 does on the first tick
    Lines firstTick, secondTick;
  };
  // Owner address and name together identify a listener. In the last case `onTick` returns false
  // and the first callback stays: had the empty one replaced it, L2 would be absent from both
  // lists.
  const Case cases[] = {
      {"L1 removes L2",
       [](Stage& s, int& owner) {
         s.clock().offTick({&owner, "L2"});
       },
       {"L1"},
       {"L1"}},
      {"L1 removes itself",
       [](Stage& s, int& owner) {
         s.clock().offTick({&owner, "L1"});
       },
       {"L1", "L2"},
       {"L2"}},
      {"L1 registers L2 again",
       [](Stage& s, int& owner) {
         EXPECT_FALSE(s.clock().onTick({&owner, "L2"}, [] {}));
       },
       {"L1", "L2"},
       {"L1", "L2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.b.symbol("Root", 1);
    w.start();
    int owner = 0;
    Lines ran;
    w.stage->clock().onTick({&owner, "L1"}, [&] {
      ran.push_back("L1");
      // The change is made on the first tick alone, so the second tick shows whether its effect
      // lasts.
      if (w.stage->clock().tickCount() == 1) c.during(*w.stage, owner);
    });
    w.stage->clock().onTick({&owner, "L2"}, [&] { ran.push_back("L2"); });
    w.ticks(1);
    EXPECT_EQ(ran, c.firstTick);
    ran.clear();
    w.ticks(1);
    EXPECT_EQ(ran, c.secondTick);
  }
}

TEST(Tick, ClipsMadeDuringATickFirstAdvanceOnTheNext) {
  struct Case {
    const char* what;
    std::function<void(World&)> make;
  };
  const Case cases[] = {
      {"placed by a frame change in a tick listener", [](World& w) { w.root().stopAt(2); }},
      {"made by code in a tick listener",
       [](World& w) {
         auto k = w.stage->instantiate(*w.b.lib.find("K"));
         k->setName("k");
         w.root().addChild(k);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.b.symbol("Root", 2);
    w.b.symbol("K", 3);
    w.b.place("Root", "K", "k", 2, 2);
    w.start();
    w.root().stop();
    // The one-shot runs before clips advance, so the new clip is already in the tree when that
    // phase of the same tick comes. It must still sit it out: frame 1 after this tick, frame 2
    // after the next.
    w.stage->clock().nextTick([&] { c.make(w); });
    w.ticks(1);
    EXPECT_EQ(w.clipAt("k").currentFrame(), 1);
    w.ticks(1);
    EXPECT_EQ(w.clipAt("k").currentFrame(), 2);
  }
}

TEST(Tick, AClipStoppedBeforeItsTurnInTheTickDoesNotAdvance) {
  World w;
  w.b.symbol("Root", 1);
  w.b.symbol("K", 3, "Scripted");
  w.b.place("Root", "K", "a", 1, 1);
  w.b.place("Root", "K", "b", 1, 1);
  // `a` is placed first and so has its turn first. Its script stops `b` while `b` is still waiting
  // in the same tick; with the placing reversed, `b` would have advanced already.
  w.script.on("a", 2, [&w](Clip&) { w.clipAt("b").stop(); });
  w.start();
  w.ticks(1);
  EXPECT_EQ(w.clipAt("a").currentFrame(), 2);
  EXPECT_EQ(w.clipAt("b").currentFrame(), 1);
}

TEST(Tick, RendersOnlyWhenSomethingChanged) {
  World w;
  w.b.symbol("Root", 1);
  w.b.placeBox("Root", "box", 1, 1, 0, 0, 10, 10);
  w.start();
  int renders = 0;
  w.stage->setRenderer([&] { ++renders; });
  struct Step {
    const char* what;
    std::function<void()> change;
    int rendersAfterTick;
  };
  // The counts are running totals, so a step that draws nothing repeats the number before it. The
  // order of the steps matters, as each starts from the state the last one left.
  const Step steps[] = {
      {"the first frame", [] {}, 1},
      {"nothing changed", [] {}, 1},
      {"a node moved", [&] { w.at("box").setPosition(5, 5); }, 2},
      {"moved to where it is", [&] { w.at("box").setPosition(5, 5); }, 2},
      {"a text changed", [&] { w.at("box").setText("hi"); }, 3},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    w.ticks(1);
    EXPECT_EQ(renders, s.rendersAfterTick);
  }
  w.stage->requestRedraw();  // at once, not at the next tick
  EXPECT_EQ(renders, 4);
}

// A box given an empty text has lost its rectangle: that is a change to draw, and a new graphic
// for the raster caches.
TEST(Tick, ABoxTurnedIntoAnEmptyTextIsDrawnAgain) {
  World w;
  w.b.symbol("Root", 1);
  w.b.placeBox("Root", "box", 1, 1, 0, 0, 10, 10);
  w.start();
  int renders = 0;
  w.stage->setRenderer([&] { ++renders; });
  // Uses up the first frame's draw, so the second render counted below has to come from the text
  // change.
  w.ticks(1);
  Node& box = w.at("box");
  const uint64_t version = box.graphicVersion();
  box.setText("");
  w.ticks(1);
  EXPECT_EQ(renders, 2);
  EXPECT_GT(box.graphicVersion(), version);
  EXPECT_TRUE(std::holds_alternative<TextGraphic>(box.graphic()));
}

// ---- clock and timers

TEST(Clock, AdvancingFiresTimersAndTicksInTimeOrderTimersFirstOnTies) {
  World w;
  w.b.symbol("Root", 1);
  w.b.lib.frameRate = 10;  // ticks at 0.1 s, 0.2 s, ...
  w.start();
  Lines record;
  Stage& s = *w.stage;
  auto stamp = [&](const char* what) {
    record.push_back(std::string(what) + "@" + std::to_string(s.clock().nowMicros()));
  };
  s.clock().onTick({&w, "tick"}, [&] { stamp("tick"); });
  s.clock().addTimer(0.05, [&] { stamp("A"); });
  s.clock().addTimer(0.1, [&] { stamp("B"); });
  s.advanceTo(250000);
  // A falls due five times up to 250000, the end moment included. At 100000 the tie resolves as A,
  // B, then the tick. Inside a callback the clock reads the moment that was due, not the 250000
  // being advanced to.
  EXPECT_EQ(record, (Lines{"A@50000", "A@100000", "B@100000", "tick@100000", "A@150000", "A@200000",
                           "B@200000", "tick@200000", "A@250000"}));
  EXPECT_EQ(s.clock().nowMicros(), 250000);
  EXPECT_EQ(s.clock().tickCount(), 2u);
}

TEST(Clock, TimersRepeatUntilCancelledAndStartFromTheMomentTheyAreAdded) {
  World w;
  w.b.symbol("Root", 1);
  w.b.lib.frameRate = 10;
  w.start();
  Stage& s = *w.stage;
  Lines record;
  // Declared ahead of the callback and captured by reference, because the id is known once
  // `addTimer` returns and the callback needs it to cancel its own timer on the second firing.
  uint64_t self = 0;
  int fired = 0;
  self = s.clock().addTimer(0.03, [&] {
    record.push_back("self@" + std::to_string(s.clock().nowMicros()));
    if (++fired == 2) s.clock().cancelTimer(self);
  });
  s.clock().addTimer(0.04, [&] {
    // This timer repeats and fires again at 80000, where the check keeps it from adding a second
    // `late`. The one added at 40000 counts from then: 55000, 70000, and next 85000, beyond the
    // end.
    if (s.clock().nowMicros() == 40000) {
      s.clock().addTimer(0.015, [&] { record.push_back("late@" + std::to_string(s.clock().nowMicros())); });
    }
  });
  s.advanceTo(80000);
  EXPECT_EQ(record, (Lines{"self@30000", "late@55000", "self@60000", "late@70000"}));
}

TEST(Tick, AStageSaysWhenItNextHasSomethingDue) {
  World w;
  w.b.symbol("Root", 1);
  w.b.symbol("K", 3, "Scripted");
  w.b.box("K", 10, 10);
  w.b.place("Root", "K", "k", 1, 1);
  w.start();
  Stage& st = *w.stage;
  Clock& clock = st.clock();
  // Root is stopped first so that `k` alone accounts for the next tick being due.
  clipAt(st, "root").stop();
  EXPECT_EQ(st.nextDueMicros(), clock.nextTickMicros()) << "k plays";
  clipAt(st, "k").stop();
  EXPECT_EQ(st.nextDueMicros(), INT64_MAX) << "nothing plays, listens or waits";

  st.advanceTo(100000);
  // Counted from 100000 this ends at 350000, between the ticks near 333333 and 366666, so the
  // answer is not rounded to a tick.
  uint64_t id = clock.addTimer(0.25, [] {});
  EXPECT_EQ(st.nextDueMicros(), 350000) << "a timer needs no tick";
  clock.cancelTimer(id);

  int woken = 0;
  // The wake callback runs within `postToMain`, before any tick, so whoever sleeps until the due
  // moment can be told that it has changed.
  st.loading().setWake([&] { ++woken; });
  st.loading().postToMain([] {});
  EXPECT_EQ(woken, 1);
  EXPECT_EQ(st.nextDueMicros(), clock.nextTickMicros()) << "a completion waits for the next tick";
  w.ticks(1);
  EXPECT_EQ(st.nextDueMicros(), INT64_MAX);
  clock.nextTick([] {});
  EXPECT_EQ(st.nextDueMicros(), clock.nextTickMicros()) << "a one-shot";
  w.ticks(1);
  clock.onTick({&w, "L"}, [] {});
  EXPECT_EQ(st.nextDueMicros(), clock.nextTickMicros()) << "a listener";
  clock.offTick({&w, "L"});

  // A clip under a node with a draw rate of 15 at 30 ticks a second: every other tick, on the
  // rate's steps; a listener or another playing clip brings back every tick.
  clipAt(st, "k").drawRate = 15;
  clipAt(st, "k").play();
  std::vector<int64_t> due;
  // Steps lie on multiples of 1/15 s, not 1/15 s after the present moment. From 166666 the first
  // is 3/15 s, 200000, one tick away; the next is 4/15 s, 266666, two ticks further.
  for (int i = 0; i < 4; ++i) {
    due.push_back(st.nextDueMicros());
    st.advanceTo(due.back());
  }
  EXPECT_EQ(due, (std::vector<int64_t>{200000, 266666, 333333, 400000})) << "from 166666, the clock's";
  EXPECT_EQ(st.nextDueMicros(), 466666);
  id = clock.addTimer(0.01, [] {});
  EXPECT_EQ(st.nextDueMicros(), 410000) << "a timer before the step";
  clock.cancelTimer(id);
  clock.onTick({&w, "L"}, [] {});
  EXPECT_EQ(st.nextDueMicros(), clock.nextTickMicros());
  clock.offTick({&w, "L"});
  // With the draw rate cleared, what follows depends on visibility. `k` still plays, but while
  // hidden it does not ask for the next tick, near 433333; showing it again does.
  clipAt(st, "k").drawRate = 0;
  clipAt(st, "k").visible = false;
  EXPECT_EQ(st.nextDueMicros(), 466666) << "a hidden clip is never seen move";
  clipAt(st, "k").visible = true;
  EXPECT_EQ(st.nextDueMicros(), clock.nextTickMicros());
}

}  // namespace
}  // namespace morur::testing
