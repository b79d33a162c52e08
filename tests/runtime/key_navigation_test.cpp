// Key navigation: the focus order (rows, right to left or left to right, only what the pointer could
// reach), Enter as the pointer's press and release, keys it does not use reaching the application,
// a node carried from drop spot to drop spot through the pointer's own press, move and release, and
// the focus held within an open popup.
#include <gtest/gtest.h>

#include "support/test_support.hpp"

namespace morur::testing {
namespace {

using Lines = std::vector<std::string>;

// Buttons (stage coordinates): a 0-100 and b 200-300 on the first row (b a little lower, still the
// same row), c 100-200 on the second, under 200 a `covered` button under a cover and a hidden one.
void buttonsFixture(World& w, void (*more)(LibBuilder&) = nullptr) {
  auto& b = w.b;
  b.symbol("Root", 1);
  b.symbol("Btn", 1);
  b.box("Btn", 100, 80);
  b.place("Root", "Btn", "a", 1, 1, 0, 0);
  b.place("Root", "Btn", "b", 1, 1, 200, 20);
  b.place("Root", "Btn", "c", 1, 1, 100, 200);
  b.place("Root", "Btn", "covered", 1, 1, 300, 200);
  b.place("Root", "Btn", "cover", 1, 1, 300, 200);
  b.place("Root", "Btn", "hidden", 1, 1, 0, 400).visible = false;
  if (more) more(b);
  w.start();
  for (const char* n : {"a", "b", "c", "covered", "hidden"}) w.at(n).buttonMode = true;
}

std::vector<std::string> tabs(World& w, int code, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    w.stage->keyDown(code);
    out.push_back(w.stage->keyNavigation().describe());
  }
  return out;
}

TEST(KeyNavigation, TheFocusGoesThroughReachableButtonsInReadingOrder) {
  struct Case {
    bool rightToLeft;
    int key;
    Lines order;
  };
  const Case cases[] = {
      {true, keys::kTab, {"b", "a", "c", "b"}},
      {false, keys::kTab, {"a", "b", "c", "a"}},
      {true, keys::kDown, {"b", "a", "c", "b"}},
      {true, keys::kShiftTab, {"c", "a", "b", "c"}},  // with no focus the last one takes it
      {true, keys::kUp, {"c", "a", "b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rightToLeft ? "rtl " : "ltr ") + std::to_string(c.key));
    World w;
    buttonsFixture(w);
    w.stage->keyNavigation().setRightToLeft(c.rightToLeft);
    EXPECT_EQ(w.stage->keyNavigation().describe(), "none");
    EXPECT_EQ(tabs(w, c.key, 4), c.order);
  }
}

TEST(KeyNavigation, EnterAndSpacePressTheFocusedButtonAndOtherKeysReachTheApplication) {
  World w;
  buttonsFixture(w);
  Lines seen;
  w.at("b").onClick(&w, "b", [&] { seen.push_back("click b"); });
  w.stage->application().addListener(events::kKeyDown, {&w, "app"}, [&](Event& e) {
    seen.push_back("app " + std::to_string(static_cast<KeyEvent&>(e).keyCode));
  });
  w.stage->keyDown(keys::kEnter);  // nothing has the focus yet: the application gets it
  w.stage->keyDown(keys::kTab);
  w.stage->keyDown(keys::kEnter);
  w.stage->keyDown(keys::kSpace);
  w.stage->keyDown(keys::kLeft);  // nothing carried: for the application
  w.stage->keyDown(keys::kBack);
  EXPECT_EQ(seen, (Lines{"app 13", "click b", "click b", "app 37", "app 4"}));
  EXPECT_EQ(w.stage->keyNavigation().describe(), "b");
  w.stage->input().down({50, 40});  // a real press takes the focus away
  w.stage->input().up({50, 40});
  EXPECT_EQ(w.stage->keyNavigation().describe(), "none");
}

// The buttons above under two popups placed after them (so drawn above): `pop` with p1 and p2 on
// one row, `top` with t1; and `away`, a modal node shown but with its button below the screen.
void popupsFixture(World& w) {
  buttonsFixture(w, [](LibBuilder& b) {
    b.symbol("Pop", 1);
    b.place("Pop", "Btn", "p1", 1, 1, 0, 600);
    b.place("Pop", "Btn", "p2", 1, 1, 200, 600);
    b.symbol("Top", 1);
    b.place("Top", "Btn", "t1", 1, 1, 300, 800);
    b.symbol("Away", 1);
    b.place("Away", "Btn", "w1", 1, 1, 0, 2000);
    b.place("Root", "Pop", "pop", 1, 1, 0, 0);
    b.place("Root", "Top", "top", 1, 1, 0, 0);
    b.place("Root", "Away", "away", 1, 1, 0, 0);
  });
  for (const char* n : {"pop", "top", "away"}) w.at(n).modal = true;
  for (const char* n : {"pop.p1", "pop.p2", "top.t1", "away.w1"}) w.at(n).buttonMode = true;
  w.at("pop").visible = w.at("top").visible = false;
}

TEST(KeyNavigation, AnOpenPopupHoldsTheFocusAndGivesItBackWhenItCloses) {
  World w;
  popupsFixture(w);
  KeyNavigation& nav = w.stage->keyNavigation();
  w.at("pop.p1").onClick(&w, "close", [&] { w.at("pop").visible = false; });
  EXPECT_EQ(tabs(w, keys::kTab, 2), (Lines{"b", "a"})) << "a modal node off the screen holds nothing";

  w.at("pop").visible = true;
  w.ticks(1);
  EXPECT_EQ(nav.openModal(), &w.at("pop"));
  EXPECT_EQ(nav.describe(), "none") << "the page's focus is put aside";
  EXPECT_EQ(tabs(w, keys::kTab, 3), (Lines{"pop.p2", "pop.p1", "pop.p2"}));
  EXPECT_EQ(tabs(w, keys::kShiftTab, 2), (Lines{"pop.p1", "pop.p2"}));

  w.at("top").visible = true;  // one opened from the other lies above it
  EXPECT_EQ(tabs(w, keys::kShiftTab, 2), (Lines{"top.t1", "top.t1"}));
  w.at("top").visible = false;
  w.ticks(1);
  EXPECT_EQ(nav.describe(), "pop.p2");

  w.stage->keyDown(keys::kTab);
  w.stage->keyDown(keys::kEnter);  // p1 closes its popup within the key's own press
  EXPECT_EQ(nav.openModal(), nullptr);
  EXPECT_EQ(nav.describe(), "a");

  // Closed after the node that had the focus before went away: no focus.
  w.at("pop").visible = true;
  EXPECT_EQ(tabs(w, keys::kTab, 1), (Lines{"pop.p2"}));
  w.root().removeChild(w.at("a"));
  w.at("pop").visible = false;
  w.ticks(1);
  EXPECT_EQ(nav.describe(), "none");
  EXPECT_EQ(tabs(w, keys::kTab, 3), (Lines{"b", "c", "b"})) << "no stop on a button below the screen";
}

// A card that starts pointer-follow dragging when pressed and reports its releases, and two spots.
struct CarryWorld : World {
  Lines log;
  CarryWorld() {
    b.symbol("Root", 1);
    b.symbol("Card", 1);
    b.box("Card", 100, 60);
    b.symbol("Spot", 1);
    b.box("Spot", 120, 80);
    b.place("Root", "Spot", "s1", 1, 1, 300, 0);
    b.place("Root", "Spot", "s2", 1, 1, 300, 200);
    b.place("Root", "Card", "card", 1, 1, 0, 0);
    start();
    Node& card = at("card");
    card.buttonMode = true;
    at("s1").dropSpot = at("s2").dropSpot = true;
    card.addListener(events::kMouseDown, {this, "down"}, [this](Event&) {
      stage->input().startDrag(at("card"));
      log.push_back("press");
    });
    card.addListener(events::kMouseUp, {this, "up"}, [this](Event& e) {
      auto& p = static_cast<PointerEvent&>(e);
      stage->input().stopDrag();
      log.push_back("release " + formatNumber(p.stageX) + "," + formatNumber(p.stageY));
    });
  }
};

TEST(KeyNavigation, ACarriedNodeMovesFromSpotToSpotAndDropsThroughThePointer) {
  CarryWorld w;
  KeyNavigation& nav = w.stage->keyNavigation();
  w.stage->keyDown(keys::kTab);
  w.stage->keyDown(keys::kEnter);
  EXPECT_EQ(nav.carried(), &w.at("card"));
  EXPECT_EQ(nav.describe(), "card") << "over no spot yet";
  w.stage->keyDown(keys::kDown);
  EXPECT_EQ(nav.describe(), "s1");
  EXPECT_EQ(w.at("card").x, 310) << "the card follows the pointer to the spot's centre";
  w.stage->keyDown(keys::kLeft);  // forward on a right-to-left screen
  EXPECT_EQ(nav.describe(), "s2");
  w.stage->keyDown(keys::kTab);  // round to where it was picked up
  EXPECT_EQ(nav.describe(), "card");
  w.stage->keyDown(keys::kShiftTab);
  EXPECT_EQ(nav.describe(), "s2");
  w.stage->keyDown(keys::kEnter);
  EXPECT_EQ(nav.carried(), nullptr);
  EXPECT_EQ(nav.describe(), "card") << "the focus stays on the dropped card";
  EXPECT_EQ(w.at("card").y, 210);

  // Escape carries it back to where it was picked up and releases it there.
  w.stage->keyDown(keys::kEnter);
  w.stage->keyDown(keys::kDown);
  EXPECT_EQ(nav.describe(), "s1");
  w.stage->keyDown(keys::kBack);
  EXPECT_EQ(nav.carried(), nullptr);
  EXPECT_EQ(w.at("card").y, 210);
  EXPECT_EQ(w.log, (Lines{"press", "release 360,240", "press", "release 360,240"}));
}

}  // namespace
}  // namespace morur::testing
