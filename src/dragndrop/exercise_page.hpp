// ExercisePage: the role of the 45 exercise page classes (the content's table `classes` names them).
// Each holds one drag-and-drop exercise laid out
// from elements and components; its first-frame action creates the page's controller, and it offers
// the eight hook operations the controller calls by name. Two of them drive the root's answer popup
// `gavab`. The members differ only in their layout content.
// Depends on: runtime (clip, stage), DragDrop. Each hook runs through the runtime's guard, so a
// missing `gavab` ends that hook quietly and the controller goes on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "book/navigation.hpp"
#include "dragndrop/drag_drop.hpp"
#include "dragndrop/exercise.hpp"
#include "runtime/class_registry.hpp"
#include "runtime/clip.hpp"

namespace morur {

class ExercisePage : public Clip {
 public:
  // The role the content's table of classes gives the 45 exercise page classes.
  static constexpr const char* kRole = "ExercisePage";

  ExercisePage(Stage& stage, const SymbolDef& def, const RoleSettings&, const Services& services)
      : Clip(stage, def), navigation_(services.navigation) {}
  // The names of the hook operations, as settings name them.
  static const std::vector<std::string>& operationNames();
  static bool isOperation(const std::string& name);

  // Calls the hook operation `name` with `args` (drag element, then target element, as the hook
  // takes them). An unknown name, or too few arguments, writes a trace line and does nothing.
  void callOperation(const std::string& name, const std::vector<Node*>& args);

  // The page's controller, from its first-frame action on.
  std::shared_ptr<DragDrop> myDragDrop;
  // The page's cards, slots, settings component and registries.
  Exercise& exercise() { return exercise_; }

  // ---- hook operations
  void dragPress(Node& drag);
  void dragRelease(Node& drag);
  void dragCorrect(Node& drag, Node& target);
  void dragIncorrect(Node& drag, Node& target);
  void activityCorrect();
  void activityIncorrect();
  void activitySubmit();
  void activityIncomplete();

  // After each submit: tells the root's answer popup how it went (kAnswerChecked), when there is one.
  void answerChecked(const std::string& outcome, int placed, int right, int max, double triesLeft);

 protected:
  void frameAction(int frame) override;

 private:
  const Navigation& navigation_;
  Exercise exercise_;
};

}  // namespace morur
