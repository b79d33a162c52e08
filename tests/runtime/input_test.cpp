// Pointer input (hit testing, press, release and click, moves, pointer-follow dragging) and the
// bounding-box overlap test.
#include <gtest/gtest.h>

#include "support/test_support.hpp"

namespace morur::testing {
namespace {

using Lines = std::vector<std::string>;

// A root holding one of each kind of node the pointer meets (stage coordinates in the comments).
void hitFixture(World& w) {
  auto& b = w.b;
  b.symbol("Root", 1);
  for (auto [id, size] : {std::pair{"Box200", 200}, {"Box100", 100}, {"Box50", 50}}) {
    b.symbol(id, 1);
    b.box(id, size, size);
  }
  b.symbol("Btn", 1);  // no graphic of its own, only an inline picture
  // The picture is not a clip, so a hit on it has to resolve to the button that holds it.
  b.placeBox("Btn", "face", 1, 1, 0, 0, 100, 100);
  b.symbol("Holder", 1);
  b.place("Holder", "Box100", "inner", 1, 1);
  b.symbol("Pair", 1);
  b.place("Pair", "Box50", "l", 1, 1, 0, 0);
  b.place("Pair", "Box50", "r", 1, 1, 100, 0);
  b.symbol("Tilted", 1);
  // The square turns about its top left corner, not its centre. Its side corners lie 100 × 0.707 =
  // 70.7 to the left and right, and its lowest corner 141.4 below.
  b.place("Tilted", "Box100", "sq", 1, 1).keys[0].rotation = 45;
  b.symbol("Framed", 1);
  b.box("Framed", 100, 100);
  b.place("Framed", "Box50", "kid", 1, 1);

  b.place("Root", "Box200", "base", 1, 1, 0, 0);                        // 0-200 x 0-200
  b.place("Root", "Box100", "glass", 1, 1, 0, 0).mouseEnabled = false;  // lets the pointer through
  b.place("Root", "Box100", "ghost", 1, 1, 100, 100).visible = false;
  b.place("Root", "Btn", "btn", 1, 1, 300, 0);         // 300-400 x 0-100
  b.place("Root", "Box100", "cover", 1, 1, 350, 0);    // 350-450 x 0-100, over btn
  b.place("Root", "Holder", "nested", 1, 1, 0, 300);   // inner: 0-100 x 300-400
  b.place("Root", "Pair", "solid", 1, 1, 300, 300);    // 300-350 and 400-450 x 300-350
  b.place("Root", "Tilted", "tilt", 1, 1, 500, 500);   // a diamond, x 429-571, y 500-641
  b.placeBox("Root", "deco", 1, 1, 600, 0, 100, 100);  // an inline picture on the root
  b.place("Root", "Framed", "frame", 1, 1, 0, 600);    // 0-100 x 600-700
  w.start();
  // Nodes exist only after the start, so flags set by code have to come here, while those set on a
  // placement above belong to the content.
  w.at("frame").mouseEnabled = false;  // by code: its children still take input
  // Both flags are needed for the pointer to pass through to the button. With `mouseEnabled` false
  // alone, a hit on the node's own graphic goes to an ancestor, as `frame` shows.
  w.at("cover").mouseEnabled = w.at("cover").mouseChildren = false;
  w.at("solid").mouseChildren = false;
  w.at("tilt").mouseChildren = false;
}

std::string pathOf(const Node* n) { return n ? n->path() : "none"; }

TEST(HitTest, TheTopmostNodeThatTakesInputIsTheTarget) {
  World w;
  hitFixture(w);
  struct Case {
    Point p;
    const char* target;
    const char* why;
  };
  // The points depend on the fixture's layout. For example, 375, 50 lies in both the button (x
  // 300-400) and the cover (x 350-450), so it tests passing through. The point 440, 510 is within
  // the tilted square's bounds, but at x = 440 the diamond only begins at y = 560. Boxes include
  // their left edge but not their right, so x = 200 misses `base`.
  const Case cases[] = {
      {{50, 50}, "base", "content that takes no input lets the pointer through"},
      {{150, 150}, "base", "a hidden node is not hit"},
      {{320, 50}, "btn", "a graphic-only child resolves to its clip"},
      {{375, 50}, "btn", "mouseEnabled and mouseChildren false by code: the pointer goes through"},
      {{50, 350}, "nested.inner", "the deepest clip under the pointer"},
      {{325, 325}, "solid", "with mouseChildren false the subtree is one target"},
      {{375, 325}, "none", "between the graphics of such a subtree nothing is hit"},
      {{500, 570}, "tilt", "inside a rotated graphic"},
      {{440, 510}, "none", "inside a rotated graphic's box but outside the graphic"},
      {{650, 50}, "root", "an inline picture of the root resolves to the root"},
      {{25, 625}, "frame.kid", "mouseEnabled false alone still lets children take input"},
      {{75, 675}, "root", "its own graphic resolves to the nearest ancestor that takes input"},
      {{200, 50}, "none", "the right edge of a box is outside it"},
      {{700, 1200}, "none", "nothing there"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(pathOf(w.stage->input().hitTarget(c.p)), c.target);
  }
}

TEST(Pointer, AClickIsAPressAndAReleaseOnTheSameTarget) {
  // `nothing` lies outside every node of the fixture, so a press or release there has no target.
  const Point btn{350, 50}, base{150, 150}, nothing{700, 1200};
  struct Case {
    const char* what;
    std::vector<std::pair<char, Point>> steps;  // d = press, m = move, u = release
    Lines record;
  };
  // A click needs the same target, not the same point: pressing at 50, 50 and releasing at 60, 60
  // both hit `base`. Moving away in between doesn't matter, because only the targets of the press
  // and the release count.
  const Case cases[] = {
      {"press and release on a button",
       {{'d', btn}, {'u', btn}},
       {"mouseDown btn", "mouseUp btn", "click btn"}},
      {"released on another node", {{'d', btn}, {'u', base}}, {"mouseDown btn", "mouseUp base"}},
      {"pressed on nothing", {{'d', nothing}, {'u', btn}}, {"mouseUp btn"}},
      {"released on nothing", {{'d', btn}, {'u', nothing}}, {"mouseDown btn"}},
      {"away and back before the release",
       {{'d', btn}, {'m', base}, {'m', btn}, {'u', btn}},
       {"mouseDown btn", "mouseUp btn", "click btn"}},
      {"through a node that lets the pointer pass",
       {{'d', {50, 50}}, {'u', {60, 60}}},
       {"mouseDown base", "mouseUp base", "click base"}},
      {"two clicks",
       {{'d', btn}, {'u', btn}, {'d', btn}, {'u', btn}},
       {"mouseDown btn", "mouseUp btn", "click btn", "mouseDown btn", "mouseUp btn", "click btn"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    hitFixture(w);
    Lines record;
    // Moves are not listened for, so the 'm' steps add no lines to the record.
    for (const char* type : {events::kMouseDown, events::kMouseUp, events::kClick}) {
      // Pointer events bubble, so the stage node hears them all.
      w.stage->stageNode().addListener(
          type, {&w, "r"}, [&record](Event& e) { record.push_back(e.type + " " + e.target->path()); });
    }
    for (auto [kind, p] : c.steps) {
      if (kind == 'd') w.stage->input().down(p);
      if (kind == 'm') w.stage->input().move(p);
      if (kind == 'u') w.stage->input().up(p);
    }
    EXPECT_EQ(record, c.record);
  }
}

TEST(Pointer, MovesAnywhereAndLeavingTheWindowReachTheStage) {
  World w;
  hitFixture(w);
  Lines record;
  for (const char* type : {events::kMouseMove, events::kMouseLeave}) {
    w.stage->stageNode().addListener(type, {&w, "r"}, [&record](Event& e) {
      // The position exists only on the pointer event type. The leave notice must be of that type
      // too, or the cast gives null.
      auto* pe = dynamic_cast<PointerEvent*>(&e);
      record.push_back(e.type + " " + e.target->path() + " " + formatNumber(pe->stageX) + "," +
                       formatNumber(pe->stageY));
    });
  }
  w.stage->input().move({350, 50});
  w.stage->input().move({700, 1200});
  // Leaving carries no position of its own, so the last one, 700, 1200, is reported.
  w.stage->input().leave();
  EXPECT_EQ(record, (Lines{"mouseMove btn 350,50", "mouseMove stage 700,1200", "mouseLeave stage 700,1200"}));
}

// ---- pointer-follow dragging

TEST(Drag, TheDraggedNodeFollowsThePointerKeepingItsOffset) {
  struct Case {
    const char* what;
    double trayX, trayY, trayScale;
  };
  const Case cases[] = {
      {"in an untransformed parent", 0, 0, 1},
      {"in a moved parent", 100, 50, 1},
      {"in a scaled parent", 100, 50, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.b.symbol("Root", 1);
    w.b.symbol("Card", 1);
    w.b.box("Card", 50, 50);
    w.b.symbol("Tray", 1);
    w.b.place("Tray", "Card", "card", 1, 1, 20, 30);
    w.b.place("Tray", "Card", "other", 1, 1, 200, 30);
    // Changes the keyframe before the start, because the nodes are built from it. The scale
    // applies to the tray, so the card's own coordinates are no longer stage coordinates.
    Keyframe& tray = w.b.place("Root", "Tray", "tray", 1, 1, c.trayX, c.trayY).keys[0];
    tray.scaleX = tray.scaleY = c.trayScale;
    w.start();
    Node& card = w.at("tray.card");
    Rect before = card.screenBounds();
    Point press{before.x + 7, before.y + 9};  // not the card's origin: the offset must stay
    w.stage->input().down(press);
    w.stage->input().startDrag(card);
    EXPECT_EQ(w.stage->input().dragged(), &card);
    // Distances are compared on the screen. In the tray scaled by 2, moving the pointer 30 must
    // move the card's own x by only 15, or the card would run ahead of the pointer. Each point is
    // measured from the press, so errors can't build up unseen.
    for (Point p : {Point{press.x + 30, press.y + 10}, Point{press.x + 70, press.y + 40}}) {
      w.stage->input().move(p);
      Rect now = card.screenBounds();
      EXPECT_NEAR(now.x - before.x, p.x - press.x, 1e-9);
      EXPECT_NEAR(now.y - before.y, p.y - press.y, 1e-9);
    }
    w.stage->input().stopDrag();
    Rect stopped = card.screenBounds();
    // A large move after the drag has ended must leave the card where it was dropped.
    w.stage->input().move({press.x + 300, press.y + 300});
    EXPECT_EQ(card.screenBounds().x, stopped.x);
    EXPECT_EQ(w.stage->input().dragged(), nullptr);
  }
}

TEST(Drag, OneNodeAtATimeAndNoneOnceItHasLeftTheScreen) {
  World w;
  w.b.symbol("Root", 2);
  w.b.symbol("Card", 1);
  w.b.box("Card", 50, 50);
  w.b.place("Root", "Card", "a", 1, 2, 0, 0);
  w.b.place("Root", "Card", "b", 1, 1, 100, 0);
  w.start();
  // Keeps the root on frame 1 until the test moves it; only `a` is also placed on frame 2.
  w.root().stop();
  w.stage->input().down({10, 10});
  w.stage->input().startDrag(w.at("a"));
  // Starting a second drag replaces the first. The pointer then moves 10 to the right, which takes
  // `b` from 100 to 110 and leaves `a` at 0.
  w.stage->input().startDrag(w.at("b"));
  w.stage->input().move({20, 10});
  EXPECT_EQ(w.at("a").x, 0);
  EXPECT_EQ(w.at("b").x, 110);
  w.root().stopAt(2);  // b leaves the screen
  EXPECT_EQ(w.stage->input().dragged(), nullptr);
  // The drag of `a` must not resume once `b` has gone, so this move changes nothing.
  w.stage->input().move({40, 10});
  EXPECT_EQ(w.at("a").x, 0);
}

// ---- what a drag looks like: decorations of the draw list

// The painting order of the frame, by node ("shadow" and "lit" for the decorations).
std::string paintOrder(World& w, const DrawDecorations& deco) {
  std::vector<DrawItem> items;
  // The list is in painting order, back to front, so a later name is drawn over an earlier one.
  buildDrawList(w.stage->stageNode(), items, deco);
  std::string out;
  for (const auto& it : items) {
    // The decorations are recognised by address because they are not nodes of the tree; other
    // items go by their own name.
    std::string name = it.node == deco.shadow      ? "shadow"
                       : it.node == deco.highlight ? "lit"
                                                   : it.node->name();
    out += (out.empty() ? "" : ",") + name;
  }
  return out;
}

TEST(DragLooks, TheDraggedNodeIsLiftedOverItsShadowAndTheFirstSpotUnderItIsLit) {
  ShapeGraphic shadow, lit;
  // These boxes are margins around the node and not places on the stage: x shifts the left edge
  // and w adds to the width. A card 40 wide at x = 0 gets a shadow from -4 that is 48 wide.
  shadow.box = {-4, 8, 8, 6};
  lit.box = {-10, -10, 20, 20};
  struct Case {
    const char* what;
    bool drag, withShadow, withHighlight;
    double cardX;
    const char* order;
  };
  // The spots cover x 0-60 and 70-130, and the card is 40 wide. At 40 it spans 40-80 and touches
  // both, at 100 it touches only the second, and at 300 neither. The highlight is painted straight
  // after the spot it marks, and the shadow straight before the card.
  const Case cases[] = {
      {"no drag: the tree's own graphics only", false, true, true, 0, "s1,s2,card"},
      {"over the first spot", true, true, true, 0, "s1,lit,s2,shadow,card"},
      {"over both spots: only the first in tree order", true, true, true, 40, "s1,lit,s2,shadow,card"},
      {"over the second alone", true, true, true, 100, "s1,s2,lit,shadow,card"},
      {"over no spot", true, true, true, 300, "s1,s2,shadow,card"},
      {"no looks given: drawn as it is", true, false, false, 0, "s1,s2,card"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.b.symbol("Root", 1);
    w.b.symbol("Spot", 1);
    w.b.box("Spot", 60, 60);
    w.b.symbol("Card", 1);
    w.b.box("Card", 40, 40);
    w.b.place("Root", "Spot", "s1", 1, 1, 0, 0);
    w.b.place("Root", "Spot", "s2", 1, 1, 70, 0);
    w.b.place("Root", "Card", "card", 1, 1, c.cardX, 10);
    w.start();
    // The highlight looks only at nodes marked as drop spots, so without this no case would show
    // "lit".
    w.at("s1").dropSpot = w.at("s2").dropSpot = true;
    DragLooks looks;
    if (c.withShadow) looks.shadow = shadow;
    if (c.withHighlight) looks.highlight = lit;
    looks.liftScale = 1.5;
    w.stage->input().setLooks(looks);
    Node& card = w.at("card");
    // No press comes first: a drag can be started directly, and the decorations depend only on
    // where the card is.
    if (c.drag) w.stage->input().startDrag(card);
    DrawDecorations deco = w.stage->decorations();
    EXPECT_EQ(paintOrder(w, deco), c.order);
    // Skipped in the cases without a drag or without looks, where there is no shadow to measure.
    if (deco.shadow) {
      Rect b = card.screenBounds();
      Rect s = graphicBox(deco.shadow->graphic());
      EXPECT_EQ(s.x, b.x - 4);
      EXPECT_EQ(s.w, b.w + 8);
      std::vector<DrawItem> items;
      // The dragged card is painted last, so it is the last item. At x = 0 it is drawn 60 wide,
      // from -10 to 50, while its bounds stay 0 to 40.
      buildDrawList(w.stage->stageNode(), items, deco);
      // Lifted about its centre: 1.5 times its size, the same centre; its bounds stay its own.
      Rect drawn = items.back().transform.mapRect(graphicBox(card.graphic()));
      EXPECT_NEAR(drawn.w, b.w * 1.5, 1e-9);
      EXPECT_NEAR(drawn.x + drawn.w / 2, b.x + b.w / 2, 1e-9);
      EXPECT_EQ(card.screenBounds().w, b.w);
    }
  }
}

// ---- bounding-box overlap

std::shared_ptr<Node> boxNode(World& w, Node& parent, double x, double y, double size) {
  // The parent keeps the new node alive, so a caller may ignore the returned pointer. With size 0
  // the box is empty and the node serves as a plain holder for others.
  auto n = std::make_shared<Node>(*w.stage);
  ShapeGraphic g;
  g.box = {0, 0, size, size};
  n->setGraphic(g);
  n->setPosition(x, y);
  parent.addChild(n);
  return n;
}

TEST(Overlap, BoundingBoxesInScreenCoordinatesMustShareAnArea) {
  struct Case {
    const char* what;
    // Makes the two nodes to test under the root.
    std::function<std::pair<std::shared_ptr<Node>, std::shared_ptr<Node>>(World&)> make;
    bool overlap;
  };
  // Sharing an edge or a corner is not an overlap; there must be a common area. The boxes are
  // compared after all transforms, and a node's box includes its visible children.
  const Case cases[] = {
      {"overlapping boxes",
       [](World& w) {
         return std::pair{boxNode(w, w.root(), 0, 0, 100), boxNode(w, w.root(), 50, 50, 100)};
       },
       true},
      {"touching edges",
       [](World& w) {
         return std::pair{boxNode(w, w.root(), 0, 0, 100), boxNode(w, w.root(), 100, 0, 100)};
       },
       false},
      {"touching corners",
       [](World& w) {
         return std::pair{boxNode(w, w.root(), 0, 0, 100), boxNode(w, w.root(), 100, 100, 100)};
       },
       false},
      {"apart",
       [](World& w) {
         return std::pair{boxNode(w, w.root(), 0, 0, 100), boxNode(w, w.root(), 300, 0, 100)};
       },
       false},
      {"nested transforms",
       [](World& w) {
         auto holder = boxNode(w, w.root(), 200, 0, 0);
         auto inner = boxNode(w, *holder, -60, 0, 50);  // screen 140-190
         return std::pair{inner, boxNode(w, w.root(), 180, 0, 50)};
       },
       true},
      {"scaled down until touching",
       [](World& w) {
         // The 100 wide child shrinks to 50 on the screen and ends exactly where the other box
         // begins, so the two only touch.
         auto holder = boxNode(w, w.root(), 0, 0, 0);
         holder->scaleX = holder->scaleY = 0.5;
         return std::pair{boxNode(w, *holder, 0, 0, 100), boxNode(w, w.root(), 50, 0, 50)};
       },
       false},
      {"scaled up into the other",
       [](World& w) {
         // Stretched to 100 × 1.6 = 160, the box reaches 10 past the other's left edge at 150.
         auto a = boxNode(w, w.root(), 0, 0, 100);
         a->scaleX = 1.6;
         return std::pair{a, boxNode(w, w.root(), 150, 0, 50)};
       },
       true},
      {"a hidden child does not count",
       [](World& w) {
         // Counting the child would stretch the box to 150, over the other one that starts at 120;
         // hidden, it leaves the box ending at 50.
         auto a = boxNode(w, w.root(), 0, 0, 50);
         boxNode(w, *a, 100, 0, 50)->visible = false;
         return std::pair{a, boxNode(w, w.root(), 120, 0, 50)};
       },
       false},
      {"a visible child counts",
       [](World& w) {
         auto a = boxNode(w, w.root(), 0, 0, 50);
         boxNode(w, *a, 100, 0, 50);
         return std::pair{a, boxNode(w, w.root(), 120, 0, 50)};
       },
       true},
      {"a rotated node by its box, not its shape",
       [](World& w) {
         // The other box covers x 10-40 and y 120-150. The turned square reaches down only to
         // about y = 81 at x = 40, so the shapes are apart and only the bounding boxes meet.
         auto a = boxNode(w, w.root(), 100, 0, 100);
         a->rotation = 45;  // box x 29.3-100, y 0-141.4; the corner near (35, 130) is empty
         return std::pair{a, boxNode(w, w.root(), 10, 120, 30)};
       },
       true},
      {"a node with no graphic overlaps nothing",
       [](World& w) {
         // The empty box lies on the corner of the other, yet it has no area to share.
         return std::pair{boxNode(w, w.root(), 0, 0, 0), boxNode(w, w.root(), 0, 0, 100)};
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.b.symbol("Root", 1);
    w.start();
    auto [a, b] = c.make(w);
    // Checked both ways round, because the answer must not depend on which node is asked.
    EXPECT_EQ(a->overlaps(*b), c.overlap);
    EXPECT_EQ(b->overlaps(*a), c.overlap);
  }
}

}  // namespace
}  // namespace morur::testing
