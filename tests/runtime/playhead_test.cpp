// The playhead rules of clips: how a clip arrives on a frame (the four steps), placements and their
// spans, run-time children, synchronous frame actions, the ends of the timeline and wrapping.
#include <gtest/gtest.h>

#include "support/test_support.hpp"

namespace morur::testing {
namespace {

using Lines = std::vector<std::string>;

// ---- arrival order

// Root (3 frames) places `kid` on 2-3 with a setting, and `sib` on 2; Kid places `grand` on its 1-2.
void arrivalFixture(World& w) {
  w.b.symbol("Root", 3, "Scripted");
  w.b.symbol("Kid", 2, "Scripted");
  w.b.symbol("Grand", 1, "Scripted");
  w.b.symbol("Leaf", 1, "Scripted");
  // place() returns the new placement, so the setting is stored with it and reaches each kid built
  // from it.
  w.b.place("Root", "Kid", "kid", 2, 3).settings["colour"] = "red";
  w.b.place("Root", "Leaf", "sib", 2, 2);
  w.b.place("Kid", "Grand", "grand", 1, 2);
  // Stopping here holds the root on frame 1, so the move under test is what brings it to frame 2.
  w.script.on("root", 1, [](Clip& c) { c.stop(); });
  // This callback runs while the kid is being made, before its settings are applied, so the colour
  // is still unset. The frame-1 action below reads the same field once it is red.
  w.script.created(
      "kid", [&w](Clip& c) { w.script.note("kid colour at creation " + c.field("colour").describe()); });
  w.script.on("kid", 1, [&w](Clip& c) {
    // By the time a frame action runs, the children of that frame are built and on the stage, so
    // an action can use them straight away.
    w.script.note("kid colour " + c.field("colour").describe() + ", grand on screen " +
                  (c.child("grand").onStage() ? "yes" : "no"));
  });
}

TEST(Arrival, EveryWayOfArrivingRunsTheFourStepsInOrder) {
  const Lines want = {"created kid",
                      "kid colour at creation unset",  // settings come after created()
                      "created grand",                 // then its own frame-1 children
                      "created sib",
                      "arrived kid",  // arrival notices in tree order
                      "arrived grand",
                      "arrived sib",
                      "grand frame 1",  // frame-1 actions, children before parents
                      "kid frame 1",
                      "kid colour red, grand on screen yes",
                      "sib frame 1",
                      "root frame 2"};  // then the arriving clip's own action
  struct Case {
    const char* how;
    std::function<void(World&)> move;
  };
  // Each entry goes from frame 1 to frame 2 by another route, and all are held to the one list
  // above.
  const Case cases[] = {
      {"stopAt", [](World& w) { w.root().stopAt(2); }},
      {"playFrom", [](World& w) { w.root().playFrom(2); }},
      {"stopAt label", [](World& w) { w.root().stopAt(std::string("two")); }},
      {"stepForward", [](World& w) { w.root().stepForward(); }},
      {"a tick of a playing clip", [](World& w) { w.root().play(), w.ticks(1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    World w;
    arrivalFixture(w);
    // The label is added for every case, though one uses it, and has no effect on the others.
    w.b.label("Root", "two", 2);
    w.start();
    // take() hands over the record and empties it, so the next check sees just what the move
    // caused. Kid and sib are missing here because their spans begin on frame 2.
    EXPECT_EQ(w.script.take(), (Lines{"created root", "arrived root", "root frame 1"}));
    c.move(w);
    EXPECT_EQ(w.script.take(), want);
  }
}

TEST(Arrival, LeavingPlacementsGoBeforeNewOnesAreBuilt) {
  World w;
  w.b.symbol("Root", 2, "Scripted");
  w.b.symbol("Leaf", 1, "Scripted");
  w.b.place("Root", "Leaf", "old", 1, 1);
  w.b.place("Root", "Leaf", "new", 2, 2);
  w.script.on("root", 1, [](Clip& c) { c.stop(); });
  w.start();
  w.script.take();
  // The two spans do not meet, so this single move both removes a child and builds one. The
  // removal has to be recorded first.
  w.root().stopAt(2);
  EXPECT_EQ(w.script.take(),
            (Lines{"left old", "created new", "arrived new", "new frame 1", "root frame 2"}));
}

// ---- placements and spans

TEST(Placement, WithinItsSpanAChildIsOneInstanceThatKeepsItsState) {
  struct Case {
    const char* what;
    std::vector<int> moves;  // root frames visited after frame 1
    bool sameInstance;
  };
  // Frame 4 lies between the two placements and has no kid. The last case jumps from frame 1 to 5
  // without landing there, and still gets a new instance, since the placement is what counts and
  // not the name.
  const Case cases[] = {
      {"next frame in the span", {2}, true},
      {"jump to the end of the span", {3}, true},
      {"back within the span", {3, 2}, true},
      {"out of the span and back", {4, 1}, false},
      {"onto a second placement of the same name", {5}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.b.symbol("Root", 5);
    w.b.symbol("Kid", 3);
    w.b.place("Root", "Kid", "kid", 1, 3);
    w.b.place("Root", "Kid", "kid", 5, 5);
    w.start();
    w.root().stop();
    Clip& kid = w.clipAt("kid");
    // A weak pointer does not keep the first kid alive. Once that kid is gone lock() gives null,
    // so a new node that happens to reuse its address is not taken for it.
    std::weak_ptr<Node> first = kid.weak_from_this();
    kid.setField("mark", 7);
    // Frame 3 and the stopped state differ from what a new clip has, frame 1 and playing, so kept
    // state can be told from a fresh start.
    kid.stopAt(3);
    // The kid reference may no longer be valid after these moves, which is why the child is looked
    // up again by name.
    for (int f : c.moves) w.root().stopAt(f);
    Node* now = w.root().findChild("kid");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now == first.lock().get(), c.sameInstance);
    Clip* k = now->asClip();
    EXPECT_EQ(k->field("mark").describe(), c.sameInstance ? "7" : "unset");
    EXPECT_EQ(k->currentFrame(), c.sameInstance ? 3 : 1);
    // No tick passes in this test, so a new instance is still on frame 1 although it is playing.
    EXPECT_EQ(k->isPlaying(), !c.sameInstance);
  }
}

std::string childNames(const Node& n) {
  std::string out;
  // The names come in child order, lowest first, so a node listed later is drawn above those
  // before it.
  for (const auto& c : n.children()) out += (out.empty() ? "" : ",") + c->name();
  return out;
}

// On frame 2, c leaves and b arrives. Adding b at the end of the list would give a,r,b, but placed
// children go below those added by code, so the result is a,b,r.
TEST(Placement, RunTimeChildrenAreUntouchedByFrameChangesAndStayAboveNewPlacements) {
  World w;
  w.b.symbol("Root", 3);
  w.b.placeBox("Root", "a", 1, 3, 0, 0, 10, 10);
  w.b.placeBox("Root", "b", 2, 3, 0, 0, 10, 10);
  w.b.placeBox("Root", "c", 1, 1, 0, 0, 10, 10);
  w.start();
  w.root().stop();
  auto r = std::make_shared<Node>(*w.stage);
  r->setName("r");
  r->setPosition(40, 50);
  w.root().addChild(r);
  EXPECT_EQ(childNames(w.root()), "a,c,r");
  struct Step {
    int frame;
    const char* children;
  };
  // The steps go forward, stay within the spans, go back and go forward again, so b and c are each
  // built anew while r is in the list.
  for (Step s : {Step{2, "a,b,r"}, Step{3, "a,b,r"}, Step{1, "a,c,r"}, Step{2, "a,b,r"}}) {
    SCOPED_TRACE(s.frame);
    w.root().stopAt(s.frame);
    EXPECT_EQ(childNames(w.root()), s.children);
    EXPECT_EQ(w.root().findChild("r"), r.get());
    EXPECT_EQ(r->x, 40);
    EXPECT_EQ(r->y, 50);
  }
}

TEST(Placement, OnlyAnimatedPlacementsFollowTheirKeyframes) {
  // `still` has one keyframe; `held` and `tweened` have keyframes at 1 (x 0) and 3 (x 200).
  World w;
  w.b.symbol("Root", 3);
  w.b.placeBox("Root", "still", 1, 3, 10, 0, 10, 10);
  for (const char* name : {"held", "tweened"}) {
    Placement& p = w.b.placeBox("Root", name, 1, 3, 0, 0, 10, 10);
    // This is a copy, not a reference, because the push_back below may move the keyframes in
    // memory.
    Keyframe end = p.keys[0];
    end.frame = 3;
    end.x = 200;
    // The flag is set after the copy was taken, so it applies to the stretch from frame 1 to 3 and
    // not to the end keyframe.
    p.keys[0].tween = std::string(name) == "tweened";
    p.keys.push_back(end);
  }
  w.start();
  w.root().stop();
  // The value 55 matches no keyframe, so it shows which placements are set again by a frame change
  // and which keep what code gave them.
  for (const char* name : {"still", "held", "tweened"})
    w.at(name).setPosition(55, 5);  // code moves all three
  struct Case {
    int frame;
    double still, held, tweened;
  };
  // On frame 2 the tweened node is halfway, 0 + 200 * (2 - 1) / (3 - 1) = 100. The held one
  // returns to 0 even though no keyframe starts on that frame, and still stays at 55 throughout.
  for (Case c : {Case{2, 55, 0, 100}, Case{3, 55, 200, 200}, Case{1, 55, 0, 0}}) {
    SCOPED_TRACE(c.frame);
    w.root().stopAt(c.frame);
    EXPECT_EQ(w.at("still").x, c.still);
    EXPECT_EQ(w.at("still").y, 5);
    EXPECT_EQ(w.at("held").x, c.held);
    EXPECT_EQ(w.at("tweened").x, c.tweened);
  }
}

// ---- frame actions are synchronous; the later instruction wins

TEST(Playhead, FrameActionsRunInsideTheMoveAndTheLaterInstructionWins) {
  struct Case {
    const char* what;
    std::function<void(Script&)> actions;
    std::function<void(Clip&)> handler;
    int frame;
    bool playing;
    Lines record;
  };
  // Whatever runs last decides whether the clip plays. In the first case stopAt(2) stops the clip
  // and then runs the action of frame 2, which calls play(), so it ends up playing. With
  // playFrom(2) followed by stop(), the handler's own stop comes after the action and wins.
  const Case cases[] = {
      {"stopAt a frame whose action plays",
       [](Script& s) { s.on("k", 2, [](Clip& c) { c.play(); }); },
       [](Clip& k) { k.stopAt(2); },
       2,
       true,
       {"k frame 2"}},
      {"playFrom a frame whose action stops",
       [](Script& s) { s.on("k", 2, [](Clip& c) { c.stop(); }); },
       [](Clip& k) { k.playFrom(2); },
       2,
       false,
       {"k frame 2"}},
      {"two moves in one handler run two actions",
       [](Script&) {},
       [](Clip& k) { k.stopAt(2), k.stopAt(3); },
       3,
       false,
       {"k frame 2", "k frame 3"}},
      {"a move back and forth runs each action",
       [](Script&) {},
       [](Clip& k) { k.stopAt(2), k.stopAt(1), k.stopAt(2); },
       2,
       false,
       {"k frame 2", "k frame 1", "k frame 2"}},
      {"an action that moves on runs the next action at once",
       [](Script& s) { s.on("k", 2, [](Clip& c) { c.stopAt(3); }); },
       [](Clip& k) { k.stopAt(2); },
       3,
       false,
       {"k frame 2", "k frame 3"}},
      {"the handler's stop after the move wins",
       [](Script&) {},
       [](Clip& k) { k.playFrom(2), k.stop(); },
       2,
       false,
       {"k frame 2"}},
      {"step forward then back",
       [](Script&) {},
       [](Clip& k) { k.stepForward(), k.stepBack(); },
       1,
       false,
       {"k frame 2", "k frame 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.b.symbol("Root", 1);
    w.b.symbol("K", 3, "Scripted");
    w.b.place("Root", "K", "k", 1, 1);
    // Without this stop the clip would start out playing. It also runs again in the cases that
    // return to frame 1.
    w.script.on("k", 1, [](Clip& k) { k.stop(); });
    // The case's actions are registered before start(), and the setup record is cleared after it,
    // so just the handler's effects are compared.
    c.actions(w.script);
    w.start();
    w.script.take();
    // No tick follows this call, so every recorded action must have run before the handler
    // returned.
    c.handler(w.clipAt("k"));
    EXPECT_EQ(w.script.take(), c.record);
    EXPECT_EQ(w.clipAt("k").currentFrame(), c.frame);
    EXPECT_EQ(w.clipAt("k").isPlaying(), c.playing);
  }
}

TEST(Playhead, MovesThatLandOnTheFrameShownOrPastAnEndRunNothing) {
  struct Case {
    const char* what;
    int from;
    bool playingBefore;
    std::function<void(Clip&)> move;
    int frame;
    bool playing;
  };
  // An action runs on arriving at a different frame. Out-of-range numbers are first brought into
  // 1-3, so 99 from frame 3 and 0 from frame 1 both land on the frame already shown. The playing
  // state still changes as the call asks.
  const Case cases[] = {
      {"stopAt the frame shown", 2, true, [](Clip& k) { k.stopAt(2); }, 2, false},
      {"stopAt the label of the frame shown", 2, true, [](Clip& k) { k.stopAt(std::string("mid")); }, 2,
       false},
      {"playFrom the frame shown", 2, false, [](Clip& k) { k.playFrom(2); }, 2, true},
      {"stepForward on the last frame", 3, true, [](Clip& k) { k.stepForward(); }, 3, false},
      {"stepBack on frame 1", 1, true, [](Clip& k) { k.stepBack(); }, 1, false},
      {"play and stop", 2, false, [](Clip& k) { k.play(), k.stop(), k.play(); }, 2, true},
      {"a frame number past the end goes to the last frame", 3, false, [](Clip& k) { k.stopAt(99); }, 3,
       false},
      {"a frame number below 1 goes to frame 1", 1, false, [](Clip& k) { k.playFrom(0); }, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.b.symbol("Root", 1);
    w.b.symbol("K", 3, "Scripted");
    w.b.label("K", "mid", 2);
    w.b.place("Root", "K", "k", 1, 1);
    w.start();
    Clip& k = w.clipAt("k");
    // The clip is playing after start(), since nothing stops it on frame 1. This call sets both
    // the frame and the stopped state, so play() below is needed for the cases that begin playing.
    k.stopAt(c.from);
    if (c.playingBefore) k.play();
    // Going to the starting frame may itself have run an action, so its record is dropped first.
    w.script.take();
    c.move(k);
    EXPECT_EQ(w.script.take(), Lines{});
    EXPECT_EQ(k.currentFrame(), c.frame);
    EXPECT_EQ(k.isPlaying(), c.playing);
  }
}

// ---- playing, wrapping, new clips

TEST(Playhead, APlayingClipWrapsFromItsLastFrameToFrame1) {
  World w;
  // The root has no recording class here, so no line of its own appears among those of k.
  w.b.symbol("Root", 1);
  w.b.symbol("K", 3, "Scripted");
  w.b.symbol("Leaf", 1, "Scripted");
  w.b.place("Root", "K", "k", 1, 1);
  w.b.place("K", "Leaf", "first", 1, 1);
  w.b.place("K", "Leaf", "third", 3, 3);
  w.start();
  EXPECT_EQ(w.script.take(), (Lines{"created k", "created first", "arrived k", "arrived first",
                                    "first frame 1", "k frame 1"}));
  // One entry for each tick. The third is the wrap from frame 3 to 1, which follows the usual
  // arrival order: the leaving child goes, the new one is built, and then the frame-1 actions run.
  // The fourth shows that the clip plays on after it.
  const Lines perTick[] = {
      {"left first", "k frame 2"},
      {"created third", "arrived third", "third frame 1", "k frame 3"},
      {"left third", "created first", "arrived first", "first frame 1", "k frame 1"},  // fresh instance
      {"left first", "k frame 2"},
  };
  for (const auto& want : perTick) {
    w.ticks(1);
    EXPECT_EQ(w.script.take(), want);
  }
}

TEST(Playhead, ANewClipPlaysUnlessItsFrame1ActionStopsIt) {
  struct Case {
    const char* what;
    bool stopsOnFrame1;
    int frames;
    int frameAfterTwoTicks;
    bool playing;
    Lines actionsInTicks;
  };
  // A one-frame clip keeps reporting that it plays, but each tick leaves it on the frame already
  // shown, so its action does not run again.
  const Case cases[] = {
      {"plays on by itself", false, 3, 3, true, {"k frame 2", "k frame 3"}},
      {"its frame 1 stops it", true, 3, 1, false, {}},
      {"a one-frame clip plays but runs nothing per tick", false, 1, 1, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.b.symbol("Root", 1);
    w.b.symbol("K", c.frames, "Scripted");
    w.b.place("Root", "K", "k", 1, 1);
    if (c.stopsOnFrame1) w.script.on("k", 1, [](Clip& k) { k.stop(); });
    w.start();
    w.script.take();
    // Two ticks take an unstopped clip from frame 1 to 3, its last frame, without reaching the
    // wrap.
    w.ticks(2);
    EXPECT_EQ(w.script.take(), c.actionsInTicks);
    EXPECT_EQ(w.clipAt("k").currentFrame(), c.frameAfterTwoTicks);
    EXPECT_EQ(w.clipAt("k").isPlaying(), c.playing);
  }
}

TEST(Playhead, AnInstanceMadeByCodeRunsItsFrame1ActionsWhenFirstAdded) {
  World w;
  w.b.symbol("Root", 1);
  w.b.symbol("Pop", 3, "Scripted");
  w.b.symbol("Leaf", 1, "Scripted");
  w.b.place("Pop", "Leaf", "inner", 1, 3);
  w.script.on("pop", 1, [](Clip& c) { c.stop(); });
  w.start();
  w.script.take();
  // The callback must be in place before instantiate(), which calls it. From then on the clip is
  // recorded as pop, and the frame-1 action registered under that name applies to it.
  w.script.created("", [](Clip& c) { c.setName("pop"); });  // an instance made by code has no name yet
  std::shared_ptr<Clip> pop = w.stage->instantiate(*w.b.lib.find("Pop"));
  // Making the instance builds its frame-1 children at once, but nothing has arrived and no frame
  // action has run, because it is not on the stage yet.
  EXPECT_EQ(w.script.take(), (Lines{"created ", "created inner"}));
  EXPECT_EQ(pop->currentFrame(), 1);
  EXPECT_FALSE(pop->onStage());
  w.root().addChild(pop);
  EXPECT_EQ(w.script.take(), (Lines{"arrived pop", "arrived inner", "inner frame 1", "pop frame 1"}));
  // A new clip plays by default, so being stopped proves that its frame-1 action really ran.
  EXPECT_FALSE(pop->isPlaying());
  w.root().removeChild(*pop);
  // The pop pointer kept the clip alive while it had no parent. It returns with arrival notices
  // for itself and its child, but without a second run of the frame-1 actions.
  w.root().addChild(pop);  // only the first time
  EXPECT_EQ(w.script.take(), (Lines{"left pop", "left inner", "arrived pop", "arrived inner"}));
  // Later frame moves run their actions as usual after the clip has been taken off and put back.
  pop->stopAt(2);
  EXPECT_EQ(w.script.take(), Lines{"pop frame 2"});
}

}  // namespace
}  // namespace morur::testing
