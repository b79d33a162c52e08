// Handlers: the guard that ends a handler at a step addressing missing content, nodes removed while
// their own handler runs, and handler identity (attaching twice adds nothing).
#include <gtest/gtest.h>

#include "runtime/glide.hpp"
#include "support/test_support.hpp"

namespace morur::testing {
namespace {

using Lines = std::vector<std::string>;

// Root (2 frames, stopped) with a button `btn` and a clip `k` (2 frames, stopped) on both frames.
void handlerFixture(World& w) {
  // Both frames of the root hold the same children, so moving between them keeps the button and
  // the clip. Tests add their own handlers on top of this.
  w.b.symbol("Root", 2, "Scripted");
  w.b.symbol("Btn", 1);
  w.b.box("Btn", 100, 100);
  w.b.symbol("K", 2, "Scripted");
  w.b.place("Root", "Btn", "btn", 1, 2, 10, 10);
  w.b.place("Root", "K", "k", 1, 2);
  // An inline picture and not a clip, which is what the failure "a child that is not a clip"
  // needs.
  w.b.placeBox("Root", "plain", 1, 2, 500, 500, 10, 10);
  w.b.label("K", "real", 2);
  // Without these stops a tick would also move the playheads, and a frame 2 action could run
  // without being triggered.
  w.script.on("root", 1, [](Clip& c) { c.stop(); });
  w.script.on("k", 1, [](Clip& c) { c.stop(); });
}

// Tries every failure in every place, 7 places by 4 failures, each in a fresh world so that the
// steps and trace lines of one pair can't leak into the next.
TEST(Guard, AFaultingStepEndsOnlyItsHandlerAndLeavesATraceLine) {
  struct Failure {
    const char* what;
    std::function<void(World&)> step;
    const char* traced;
  };
  // Each step asks for something the fixture lacks: `k` has the label "real" but not "nolabel".
  // `traced` is only a part of the expected trace line, so the rest of its wording may change.
  const Failure failures[] = {
      {"a missing child", [](World& w) { w.root().child("nope"); }, "no child \"nope\""},
      {"a child that is not a clip", [](World& w) { w.root().clip("plain"); }, "plain (as a clip)"},
      {"a missing label, stopAt", [](World& w) { w.clipAt("k").stopAt(std::string("nolabel")); }, "nolabel"},
      {"a missing label, playFrom", [](World& w) { w.clipAt("k").playFrom(std::string("nolabel")); },
       "nolabel"},
  };
  // Each place runs `body` and, after it in the same round, `other`.
  struct Place {
    const char* where;
    // Receives `body`, which faults halfway, and then `other`, which must still run. `trigger`
    // starts the one round in which both are due.
    std::function<void(World&, std::function<void()>, std::function<void()>)> install;
    std::function<void(World&)> trigger;
  };
  const Place places[] = {
      {"click handler",
       [](World& w, auto body, auto other) {
         w.at("btn").onClick(&w, "first", body);
         w.at("btn").onClick(&w, "second", other);
       },
       [](World& w) { w.click("btn"); }},
      {"frame action inside an outer frame action",
       [](World& w, auto body, auto other) {
         w.script.on("k", 2, [body](Clip&) { body(); });
         // Moving `k` to frame 2 runs `body` inside this action. The fault must end only the inner
         // action, so control comes back here and `other` still runs.
         w.script.on("root", 2, [other](Clip& r) { r.clip("k").stopAt(2), other(); });
       },
       [](World& w) { w.root().stopAt(2); }},
      {"tick listener",
       [](World& w, auto body, auto other) {
         w.stage->clock().onTick({&w, "first"}, body);
         w.stage->clock().onTick({&w, "second"}, other);
       },
       [](World& w) { w.ticks(1); }},
      {"next-tick one-shot",
       [](World& w, auto body, auto other) {
         w.stage->clock().nextTick(body);
         w.stage->clock().nextTick(other);
       },
       [](World& w) { w.ticks(1); }},
      {"timer",
       [](World& w, auto body, auto other) {
         // Both timers fall due at the same instant, 10000 microseconds on, so a single advance of
         // the clock has to run the second after the first has faulted.
         w.stage->clock().addTimer(0.01, body);
         w.stage->clock().addTimer(0.01, other);
       },
       [](World& w) { w.stage->advanceTo(w.stage->clock().nowMicros() + 10000); }},
      {"arrival notice",
       [](World& w, auto body, auto other) {
         w.at("btn").addListener(events::kAddedToStage, {&w, "first"}, [body](Event&) { body(); });
         w.at("btn").addListener(events::kAddedToStage, {&w, "second"}, [other](Event&) { other(); });
       },
       [](World& w) {
         // Holds the button while it has no parent; otherwise removing it could release it before
         // it is added again. Adding it back is what sends the arrival notice.
         auto btn = w.at("btn").shared_from_this();
         w.root().removeChild(*btn);
         w.root().addChild(btn);
       }},
      {"glide finished notice",
       [](World& w, auto body, auto other) {
         // At 40 updates a second, 0.05 s is two updates, so both glides finish at 50000
         // microseconds. They move different coordinates and so don't compete.
         Glide::start(*w.stage, w.at("btn"), GlideProperty::X, 50, 0.05, 40, body);
         Glide::start(*w.stage, w.at("btn"), GlideProperty::Y, 50, 0.05, 40, other);
       },
       [](World& w) { w.stage->advanceTo(w.stage->clock().nowMicros() + 50000); }},
  };
  for (const auto& place : places) {
    for (const auto& failure : failures) {
      SCOPED_TRACE(std::string(place.where) + ", " + failure.what);
      World w;
      handlerFixture(w);
      w.start();
      Lines steps;
      place.install(
          w,
          [&] {
            steps.push_back("before");
            failure.step(w);
            steps.push_back("after");
          },
          [&] { steps.push_back("other"); });
      place.trigger(w);
      // No "after" shows that the fault ended its handler at the failing step; "other" shows that
      // the round went on.
      EXPECT_EQ(steps, (Lines{"before", "other"}));
      ASSERT_EQ(w.platform.traces.size(), 1u);
      EXPECT_NE(w.platform.traces[0].find(failure.traced), std::string::npos) << w.platform.traces[0];
      EXPECT_TRUE(w.platform.log.empty());  // the pupil-facing debug log is not the place
    }
  }
}

// ---- removal while running: every case touches the removed node after its removal (ASan checks it).

TEST(Removal, ANodeRemovedDuringItsOwnHandlerLivesUntilTheHandlerReturns) {
  struct Case {
    const char* what;
    // Installs a handler on `victim` that takes it off the screen, then touches it.
    std::function<void(World&, Node& victim, std::function<void(Node&)> touch)> install;
    std::function<void(World&)> trigger;
  };
  // `k` is placed on frame 1 of the root only, so sending the root to frame 2 takes it off the
  // screen. The first case installs nothing because the frame 2 action registered below does the
  // work.
  const Case cases[] = {
      {"a frame action moving its parent off the span holding it",
       [](World&, Node&, auto) {},  // k's frame 2 action, written below for every case
       [](World& w) { w.clipAt("k").stopAt(2); }},
      {"a click handler",
       [](World& w, Node& victim, auto touch) {
         // The handlers capture the node by reference, not by shared pointer. An owning capture
         // would keep it alive by itself and defeat the check that it is released.
         victim.onClick(&w, "away", [&w, &victim, touch] {
           w.root().stopAt(2);
           touch(victim);
         });
       },
       [](World& w) { w.click("k"); }},
      {"a tick listener of the node",
       [](World& w, Node& victim, auto touch) {
         // This form ties the listener to the node itself, whereas the fixture-style key with an
         // owner and a name does not name a node.
         w.stage->clock().onTick(victim, "away", [&w, &victim, touch] {
           w.root().stopAt(2);
           touch(victim);
         });
       },
       [](World& w) { w.ticks(1); }},
      {"a next-tick one-shot of the node",
       [](World& w, Node& victim, auto touch) {
         w.stage->clock().nextTick(victim, [&w, &victim, touch] {
           w.root().stopAt(2);
           touch(victim);
         });
       },
       [](World& w) { w.ticks(1); }},
      {"a leaving notice of the node",
       [](World& w, Node& victim, auto touch) {
         victim.addListener(events::kRemovedFromStage, {&w, "gone"},
                            [&victim, touch](Event&) { touch(victim); });
       },
       [](World& w) { w.root().stopAt(2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.b.symbol("Root", 2);
    w.b.symbol("K", 2, "Scripted");
    w.b.box("K", 50, 50);
    w.b.place("Root", "K", "k", 1, 1);
    Lines touched;
    // Writes to the node and reads it back after its removal, so memory released too early would
    // be touched here. The line it records also shows that the node is already off the stage.
    auto touch = [&touched](Node& n) {
      n.setField("after", 1);
      n.setPosition(3, 4);
      n.setText("still here");
      touched.push_back(n.name() + " on screen " + (n.onStage() ? "yes" : "no") + ", field " +
                        n.field("after").describe() + ", text " + n.text());
    };
    w.script.on("k", 1, [](Clip& k) { k.stop(); });
    w.script.on("k", 2, [&w, touch](Clip& k) {
      w.root().stopAt(2);
      touch(k);
    });
    w.start();
    // The root has two frames and no stop action. If it kept playing, a tick could move it to
    // frame 2 by itself and remove `k` outside the handler under test.
    w.root().stop();
    // Watches the node without owning it, so that its release can be observed.
    std::weak_ptr<Node> weak = w.at("k").weak_from_this();
    c.install(w, w.at("k"), touch);
    c.trigger(w);
    EXPECT_EQ(touched, Lines{"k on screen no, field 1, text still here"});
    EXPECT_EQ(w.root().findChild("k"), nullptr);
    EXPECT_TRUE(weak.expired());  // and it is released once the handler has returned
    EXPECT_TRUE(w.platform.traces.empty());
  }
}

TEST(Removal, CallbacksTiedToANodeThatIsGoneDoNotRun) {
  World w;
  w.b.symbol("Root", 1);
  w.start();
  Lines ran;
  // The node is never added to the tree, so `n` is the test's only hold on it. Neither callback
  // may run after the reset, though two ticks give both the chance.
  auto n = std::make_shared<Node>(*w.stage);
  w.stage->clock().nextTick(*n, [&] { ran.push_back("one-shot"); });
  w.stage->clock().onTick(*n, "each", [&] { ran.push_back("listener"); });
  n.reset();
  w.ticks(2);
  EXPECT_EQ(ran, Lines{});
}

TEST(Removal, AReleaseWhoseMouseUpHandlerTakesTheTargetAwayGivesNoClick) {
  World w;
  handlerFixture(w);
  w.start();
  Lines ran;
  // The press and the release hit the same button, which would normally make a click. Removing the
  // button between the mouse-up and the click must cancel the click.
  w.at("btn").addListener(events::kMouseUp, {&w, "up"}, [&](Event&) {
    ran.push_back("up");
    w.root().removeChild(w.at("btn"));
  });
  w.at("btn").onClick(&w, "click", [&] { ran.push_back("click"); });
  Point p = w.centre("btn");
  w.stage->input().down(p);
  w.stage->input().up(p);
  EXPECT_EQ(ran, Lines{"up"});
}

// ---- handler identity

TEST(Handlers, AttachingTheSameHandlerTwiceAddsNothing) {
  struct Case {
    const char* what;
    HandlerKey first, second;
    int runsPerClick;
  };
  // Only the addresses of these two matter: they serve as distinct owners in the handler keys.
  int ownerA = 0, ownerB = 0;
  const Case cases[] = {
      {"same owner and name", {&ownerA, "go"}, {&ownerA, "go"}, 1},
      {"same name, another owner", {&ownerA, "go"}, {&ownerB, "go"}, 2},
      {"same owner, another name", {&ownerA, "go"}, {&ownerA, "back"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    handlerFixture(w);
    w.start();
    int runs = 0;
    Node& btn = w.at("btn");
    EXPECT_TRUE(btn.onClick(c.first.owner, c.first.name, [&] { ++runs; }));
    // Attaching returns true only when the key is new. The same owner and name gives false and one
    // run per click; a change in either gives true and two runs.
    EXPECT_EQ(btn.onClick(c.second.owner, c.second.name, [&] { ++runs; }), c.runsPerClick == 2);
    EXPECT_EQ(btn.listenerCount(events::kClick), size_t(c.runsPerClick));
    w.click("btn");
    EXPECT_EQ(runs, c.runsPerClick);
  }
}

TEST(Handlers, AFrameActionAttachingOnEveryArrivalStillRunsOncePerClick) {
  World w;
  handlerFixture(w);
  int runs = 0;
  w.script.on("root", 1, [&](Clip& r) {
    r.stop();
    r.child("btn").onClick(&r, "count", [&] { ++runs; });
  });
  w.start();
  // With the start, frame 1 is reached three times, so the action tries to attach three times. The
  // owner is the same root each time, so only the first attempt adds a handler.
  for (int f : {2, 1, 2, 1}) w.root().stopAt(f);
  w.click("btn");
  EXPECT_EQ(runs, 1);
  // Removal takes the same owner and name as attaching; a second click then leaves the count at 1.
  EXPECT_TRUE(w.at("btn").removeListener(events::kClick, {&w.root(), "count"}));
  w.click("btn");
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace morur::testing
