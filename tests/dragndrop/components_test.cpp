// Setting up an exercise: the components write their settings onto the elements, fill the shared
// registries in creation order and turn dragging on; the settings component's texts replace the
// layout's; faults in the layout write the fixed debug lines; the kit event copies itself whole.
#include "dragndrop/components.hpp"

#include <gtest/gtest.h>

#include "dragndrop/drag_drop_events.hpp"
#include "exercise_fixture.hpp"

namespace morur::testing {
namespace {

using Lines = std::vector<std::string>;

TEST(ExerciseSetup, ElementsCarryTheirSettingsAndAreDraggable) {
  ExercisePlan plan;
  plan.cards = {{"aval1", {{"haftom1_target", "hashtom1_target"}}, "12", "34"},
                {"dovom1", std::nullopt, "", ""}};
  ExerciseWorld x(plan, false);
  Node& a = x.el("aval1");
  EXPECT_EQ(a.field("correctTargets"), Value(Value::List{"haftom1_target", "hashtom1_target"}));
  EXPECT_EQ(a.field("onDragPressFunction").toText(), "dragPress");
  EXPECT_EQ(a.field("onDragCorrectFunction").toText(), "dragCorrect");
  EXPECT_EQ(a.field("hasTarget"), Value(false));
  EXPECT_EQ(a.field("correctX").toText(), "12");
  EXPECT_EQ(a.field("xpos"), Value(10.0));
  EXPECT_EQ(a.field("ypos"), Value(800.0));
  EXPECT_TRUE(a.buttonMode);
  auto* comp = dynamic_cast<Drag*>(a.field("comp").node().get());
  ASSERT_NE(comp, nullptr);
  EXPECT_EQ(comp->element(), &a);
  EXPECT_FALSE(comp->visible);
  // A card without a list is registered and draggable like the others.
  EXPECT_FALSE(x.el("dovom1").field("correctTargets").isSet());
  EXPECT_TRUE(x.draggable("dovom1"));
  EXPECT_EQ(x.page().exercise().drags(), (Lines{"aval1", "dovom1"}));
  EXPECT_EQ(x.el("haftom1_target").field("hasDrag"), Value(false));
}

TEST(ExerciseSetup, RegistryOrderIsComponentCreationOrder) {
  ExercisePlan plan;
  plan.reverseComponents = true;
  ExerciseWorld x(plan);
  EXPECT_EQ(x.page().exercise().drags(),
            (Lines{"sheshom1", "panjom1", "charom1", "sevom1", "dovom1", "aval1"}));
  EXPECT_EQ(x.page().exercise().targets().front(), "davazdahom1_target");
  EXPECT_EQ(x.page().exercise().targets().back(), "haftom1_target");
}

TEST(ExerciseSetup, FixedTextsReplaceTheLayoutsAndTheGreetingWaitsForTheFirstTick) {
  ExercisePlan plan;
  plan.layoutMessage1 = "a layout text";
  ExerciseWorld x(plan, false);
  EXPECT_EQ(x.feedback(), "layout text");
  EXPECT_EQ(x.page().myDragDrop != nullptr, true);
  x.w.ticks(1);
  EXPECT_EQ(x.feedback(), "Good luck! you have 3 tries.");
  auto setup = x.page().exercise().settings();
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(setup->parent(), &x.page());
  EXPECT_FALSE(setup->visible);
  EXPECT_EQ(setup->field("message1").toText(), "Please complete the activity!");
  EXPECT_EQ(setup->field("message42").toText(),
            "You have _score answers correct, here are the correct answers!");
  EXPECT_EQ(Parameters::messages().size(), 10u);
}

// Each page keeps its own registries: a second exercise built while the first runs (a second stage
// in the same process) leaves the first one's cards, slots and settings alone.
TEST(ExerciseSetup, TwoExercisesAtOnceKeepTheirOwnRegistries) {
  ExerciseWorld first;
  ExercisePlan two;
  two.cards = {{"haftom1", {{"haftom1_target"}}, "", ""}, {"hashtom1", {{"hashtom1_target"}}, "", ""}};
  two.tries = "1";
  ExerciseWorld second(two);
  EXPECT_EQ(first.page().exercise().drags().size(), 6u);
  EXPECT_EQ(second.page().exercise().drags(), (Lines{"haftom1", "hashtom1"}));
  EXPECT_EQ(first.page().exercise().settings()->parent(), &first.page());
  EXPECT_EQ(second.page().exercise().settings()->parent(), &second.page());
  first.drop("aval1", "haftom1_target");
  first.submit();
  EXPECT_EQ(first.feedback(), "You have 2 tries left!") << "the first exercise's own six cards and tries";
  EXPECT_EQ(second.feedback(), "Good luck! you have 1 try.");
}

TEST(ExerciseSetup, ComponentsNamingNoElementWriteTheirLinesAndStayVisible) {
  ExercisePlan plan;
  plan.misspeltCard = "avl1";
  plan.slotComponents = defaultSlots();
  plan.slotComponents[2] = "nohom_target";
  ExerciseWorld x(plan);
  Lines log = x.log();
  EXPECT_EQ(
      std::count(log.begin(), log.end(), "A drag component is not correctly associated with a drag element"),
      1);
  EXPECT_EQ(std::count(log.begin(), log.end(),
                       "A target component is not associated correctly with a target element"),
            1);
  EXPECT_EQ(x.page().exercise().drags().size(), 6u);
  EXPECT_EQ(x.page().exercise().targets().size(), 5u);
  EXPECT_FALSE(x.el("nohom1_target").hasField("hasDrag"));
  int visibleComponents = 0;
  for (const auto& c : x.page().children()) {
    if ((dynamic_cast<Drag*>(c.get()) || dynamic_cast<Target*>(c.get())) && c->visible) ++visibleComponents;
  }
  EXPECT_EQ(visibleComponents, 2);
  // The exercise runs with the others: a card dropped on the unregistered slot lies on no target.
  x.drop("sevom1", "nohom1_target");
  EXPECT_EQ(x.log(), (Lines{"dragPress sevom1", "dragRelease sevom1"}));
  EXPECT_EQ(x.pos("sevom1").x, x.home(2).x);
}

TEST(ExerciseSetup, KitEventCloneKeepsKindFlagsAndArguments) {
  DragDropEvents e(DragDropEvents::DRAG_RELEASED, true, true, {"aval1"});
  auto copy = e.clone();
  auto* k = dynamic_cast<DragDropEvents*>(copy.get());
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->type, "drag_released");
  EXPECT_TRUE(k->bubbles);
  EXPECT_TRUE(k->cancelable);
  EXPECT_EQ(k->arg, (Lines{"aval1"}));
  EXPECT_STREQ(DragDropEvents::DND_FINISHED, "dnd_finished");
}

TEST(ExerciseSetup, MissingButtonsWriteTheirLinesAndDraggingStillWorks) {
  ExercisePlan plan;
  plan.withSubmit = false;
  plan.withReset = false;
  ExerciseWorld x(plan);
  EXPECT_EQ(x.log(),
            (Lines{"No submit has been button detected on the stage (compulsory), instance name \"submit\"",
                   "No reset has been button detected on the stage (optional), instance name \"reset\""}));
  x.drop("aval1", "haftom1_target");
  EXPECT_EQ(x.log(), (Lines{"dragPress aval1", "dragRelease aval1", "aval1 dragCorrect haftom1_target"}));
}

}  // namespace
}  // namespace morur::testing
