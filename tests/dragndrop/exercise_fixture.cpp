/*
 * Builds a small symbol library in memory, starts a stage on it and drives the result through
 * pointer input, so that tests exercise the real page and controller. The constructor first
 * completes the plan, then registers classes, defines symbols, places elements and components,
 * applies the caller's edit and starts the stage; what is placed depends on that order. Afterwards
 * the helpers work on the live elements: a drop is a press, a move in steps and a release, and
 * time passes only as far as a test asks. Reading the log also empties it, so each check sees what
 * happened since the last one.
 */
#include "exercise_fixture.hpp"

#include <gtest/gtest.h>

#include "book/roles.hpp"
#include "dragndrop/dragndrop.hpp"
#include "runtime/stage.hpp"
#include "support/real_app.hpp"

namespace morur::testing {

namespace {

// The step is 15 more than the width, which leaves a gap between neighbours. Slots cover y 100 to
// 180 and cards at home 800 to 880, so the rows never touch.
constexpr double kW = 100, kH = 80, kStep = 115, kLeft = 10, kSlotY = 100, kCardY = 800;

// Clips that stay where they are put: the fixture root and the popup stand-in.
class StillClip : public Clip {
 public:
  using Clip::Clip;

 protected:
  void frameAction(int frame) override {
    // Without this stop the root would play on to frame 2 and lose the page.
    if (frame == 1) stop();
  }
};

}  // namespace

// The order matters: index i here is the card's home place and, by default, its right slot.
std::vector<std::string> defaultCards() {
  return {"aval1", "dovom1", "sevom1", "charom1", "panjom1", "sheshom1"};
}

std::vector<std::string> defaultSlots() {
  return {"haftom1_target", "hashtom1_target",  "nohom1_target",
          "dahom1_target",  "yazdahom1_target", "davazdahom1_target"};
}

ExerciseWorld::ExerciseWorld(ExercisePlan s, bool firstTick) : plan(std::move(s)) {
  // Slots come first because the default cards take their lists from them. A plan with its own
  // slots but no cards needs at least six slots, one for each default name.
  if (plan.slots.empty()) plan.slots = defaultSlots();
  if (plan.cards.empty()) {
    auto names = defaultCards();
    for (size_t i = 0; i < names.size(); ++i) plan.cards.push_back({names[i], {{plan.slots[i]}}, "", ""});
  }
  if (plan.slotComponents.empty()) plan.slotComponents = plan.slots;

  registerDragDropClasses(w.classes, testServices());
  // The page's class plays the exercise page role, as the content's table of classes says.
  if (!plan.pageClass.empty()) {
    // The role is given through the table of classes, and this has to be in place before the stage
    // starts and creates the page.
    w.b.lib.tables[kClassTable] =
        DataTable{kClassTable, "fixture", {"class", "role"}, {{plan.pageClass, ExercisePage::kRole}}};
    assignClasses(w.classes, w.b.lib.tables);
  }
  w.classes.add<StillClip>("Still");
  auto& b = w.b;
  b.symbol("Root", 2, "Still");
  b.symbol("Gavab", 3, "Still");
  b.symbol("Page", 1, plan.pageClass);
  b.symbol("Card", 1);
  b.box("Card", kW, kH);
  b.symbol("Slot", 1);
  b.box("Slot", kW, kH);
  b.symbol("Button", 1);
  b.box("Button", 120, 60);
  b.symbol("Feedback", 1);
  b.place("Feedback", "", "_field", 1, 1).graphic = TextGraphic{"layout text", {0, 0, 600, 50}};
  b.symbol("DragComp", 1, "Drag");
  b.box("DragComp", 10, 10);
  b.symbol("TargetComp", 1, "Target");
  b.box("TargetComp", 10, 10);
  b.symbol("Settings", 1, "Parameters");

  b.place("Root", "Page", "exercise", 1, 1);
  b.place("Root", "Gavab", "gavab", 1, 2);

  for (size_t i = 0; i < plan.slots.size(); ++i) {
    b.place("Page", "Slot", plan.slots[i], 1, 1, kLeft + kStep * double(i), kSlotY);
  }
  for (size_t i = 0; i < plan.cards.size(); ++i) {
    b.place("Page", "Card", plan.cards[i].name, 1, 1, kLeft + kStep * double(i), kCardY);
  }
  b.place("Page", "Feedback", "feedback", 1, 1, 20, 1000);
  if (plan.withSubmit) b.place("Page", "Button", "submit", 1, 1, 100, 1150);
  if (plan.withReset) b.place("Page", "Button", "reset", 1, 1, 400, 1150);

  Placement& settings = b.place("Page", "Settings", "", 1, 1);
  settings.settings = {{"tries", Value(plan.tries)},
                       {"checkCompleted", plan.checkCompleted},
                       {"singleDrop", plan.singleDrop},
                       {"isTweening", plan.isTweening},
                       {"onSubmitFunction", "activitySubmit"},
                       {"onIncompleteFunction", "activityIncomplete"},
                       {"onCorrectFunction", "activityCorrect"},
                       {"onIncorrectFunction", "activityIncorrect"}};
  if (!plan.layoutMessage1.empty()) settings.settings["message1"] = plan.layoutMessage1;

  // A component finds its card by name, not by nesting, so it can be placed anywhere on the page.
  auto placeDrag = [&](const CardPlan& c) {
    Placement& p = b.place("Page", "DragComp", "", 1, 1, 0, 0);
    p.settings = {{"_targetInstanceName", c.name},
                  {"onDragPressFunction", "dragPress"},
                  {"onDragReleaseFunction", "dragRelease"},
                  {"onDragCorrectFunction", "dragCorrect"},
                  {"onDragIncorrectFunction", "dragIncorrect"},
                  {"correctX", c.correctX},
                  {"correctY", c.correctY}};
    // Left out altogether when the card has no list, so that "no list" and "an empty list" stay
    // different.
    if (c.correctTargets) p.settings["correctTargets"] = Value(*c.correctTargets);
  };
  auto placeTarget = [&](const std::string& name) {
    b.place("Page", "TargetComp", "", 1, 1, 0, 0).settings = {{"_targetInstanceName", name}};
  };
  // Copies, so that an extra or reversed component leaves the plan and the row of elements as they
  // are and home(i) still fits card i.
  std::vector<CardPlan> cards = plan.cards;
  std::vector<std::string> slots = plan.slotComponents;
  if (!plan.misspeltCard.empty()) cards.push_back({plan.misspeltCard, std::nullopt, "", ""});
  if (plan.reverseComponents) {
    std::reverse(cards.begin(), cards.end());
    std::reverse(slots.begin(), slots.end());
  }
  for (const auto& c : cards) placeDrag(c);
  for (const auto& t : slots) placeTarget(t);

  // Comes last before the start, so that the edit sees the finished library and can change any of
  // it.
  if (plan.edit) plan.edit(b);
  w.start();
  if (firstTick) w.ticks(1);
}

// Throws std::bad_cast when the element is not an exercise page.
ExercisePage& ExerciseWorld::page() { return dynamic_cast<ExercisePage&>(w.at("exercise")); }

DragDrop& ExerciseWorld::controller() {
  if (!page().myDragDrop) throw std::runtime_error("the page has no controller");
  return *page().myDragDrop;
}

std::string ExerciseWorld::feedback() { return w.at("exercise.feedback._field").text(); }

std::vector<std::string> ExerciseWorld::log() {
  std::vector<std::string> out;
  out.swap(w.platform.log);
  return out;
}

Point ExerciseWorld::centre(const std::string& name) { return centreOf(el(name)); }

// Worked out from the layout, so it does not follow an element that has moved, unlike centre().
// Slot 0 gives (60, 140).
Point ExerciseWorld::slotCentre(int i) { return {kLeft + kStep * i + kW / 2, kSlotY + kH / 2}; }

Point ExerciseWorld::home(int i) const { return {kLeft + kStep * i, kCardY}; }

void ExerciseWorld::press(const std::string& name) { w.stage->input().down(centre(name)); }

// Four moves, so that a drag passes through points on the way: from (60, 840) to (60, 140) y goes
// 665, 490, 315, 140.
void ExerciseWorld::moveTo(Point to) {
  Point from = w.stage->input().position();
  for (int i = 1; i <= 4; ++i) {
    w.stage->input().move({from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
  }
}

void ExerciseWorld::release() { w.stage->input().up(w.stage->input().position()); }

void ExerciseWorld::dropAt(const std::string& card, Point to) {
  press(card);
  moveTo(to);
  release();
}

void ExerciseWorld::drop(const std::string& card, const std::string& to) { dropAt(card, centre(to)); }

// Advances the stage's own clock and does not sleep; 0.25 becomes 250000 microseconds.
void ExerciseWorld::wait(double seconds) {
  w.stage->advanceTo(w.stage->clock().nowMicros() + static_cast<int64_t>(seconds * 1e6));
}

// Needs both listeners: with the mouse-down one alone a card could be picked up but not let go.
bool ExerciseWorld::draggable(const std::string& card) {
  return el(card).listenerCount(events::kMouseDown) > 0 && el(card).listenerCount(events::kMouseUp) > 0;
}

int ExerciseWorld::gavabFrame() { return w.clipAt("gavab").currentFrame(); }

}  // namespace morur::testing
