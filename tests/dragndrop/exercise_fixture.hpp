// A small exercise fixture: a root showing one exercise page as `exercise` beside a stand-in answer
// popup `gavab` (3 frames), with six cards (drag elements) in a row at the bottom and six slots
// (target elements) in a row at the top, each 100 x 80, and settings chosen per case. Helpers drive
// the pointer and read the feedback, the debug log and element state.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dragndrop/drag_drop.hpp"
#include "dragndrop/exercise_page.hpp"
#include "support/test_support.hpp"

namespace morur::testing {

struct CardPlan {
  std::string name;
  std::optional<std::vector<std::string>> correctTargets;  // nullopt: belongs on no target
  std::string correctX, correctY;
};

struct ExercisePlan {
  std::string tries = "3";
  bool checkCompleted = false;
  bool singleDrop = false;
  bool isTweening = false;
  // Default: cards aval1..sheshom1, card i correct on slot i (haftom1_target..davazdahom1_target).
  std::vector<CardPlan> cards;
  std::vector<std::string> slots;
  // Element names of the Target components, when they differ from `slots` (a misspelt name).
  std::vector<std::string> slotComponents;
  std::string misspeltCard;        // a Drag component whose element name matches nothing
  bool reverseComponents = false;  // components created in the reverse order of the elements
  bool withSubmit = true, withReset = true;
  // Texts the layout gives the feedback fields; the settings component replaces them.
  std::string layoutMessage1;
  std::string pageClass = "dragndrop1_212";
  // Changes the fixture library before the stage starts (symbols "Root", "Page", "Card", "Slot",
  // "Feedback", "DragComp", "TargetComp", "Settings").
  std::function<void(LibBuilder&)> edit;
};

std::vector<std::string> defaultCards();
std::vector<std::string> defaultSlots();

class ExerciseWorld {
 public:
  // Builds the fixture, starts the stage and runs the first tick (the greeting).
  explicit ExerciseWorld(ExercisePlan plan = {}, bool firstTick = true);

  World w;
  ExercisePlan plan;

  ExercisePage& page();
  DragDrop& controller();
  Node& el(const std::string& name) { return w.at("exercise." + name); }
  std::string feedback();
  // The debug lines since the last call.
  std::vector<std::string> log();

  // Presses the centre of a card, moves in steps to the centre of `to` (an element of the page),
  // releases there.
  void drop(const std::string& card, const std::string& to);
  // The same, releasing at a point of the stage.
  void dropAt(const std::string& card, Point to);
  void press(const std::string& name);
  void moveTo(Point p);
  void release();
  Point centre(const std::string& name);
  Point slotCentre(int i);
  void submit() { w.click("exercise.submit"); }
  void reset() { w.click("exercise.reset"); }
  void wait(double seconds);
  // Whether a press on the card would start dragging it.
  bool draggable(const std::string& card);
  bool flag(const std::string& name, const std::string& field) { return el(name).field(field).toBool(); }
  Point pos(const std::string& name) { return {el(name).x, el(name).y}; }
  Point home(int i) const;
  int gavabFrame();
};

}  // namespace morur::testing
