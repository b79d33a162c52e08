/*
 * Runs an exercise page: its first frame stops the clip and creates the controller, which then
 * calls back into the page by operation name. One table maps each name to a member function and
 * the number of nodes it needs, and serves the name list, the content checks and the calls alike.
 * Calls are validated before they run under the stage's guard. Submit results take a separate
 * path, as fields and an event on the root's popup.
 */
#include "dragndrop/exercise_page.hpp"

#include <algorithm>
#include <functional>
#include <map>

#include "runtime/stage.hpp"

namespace morur {

namespace {

// `call` indexes its arguments unchecked, so `arity` must cover the highest index it uses: 2 for
// an operation that reads a[1].
struct Operation {
  size_t arity;
  std::function<void(ExercisePage&, const std::vector<Node*>&)> call;
};

const std::map<std::string, Operation>& operations() {
  using P = ExercisePage;
  using A = const std::vector<Node*>&;
  static const std::map<std::string, Operation> ops = {
      {"dragPress", {1, [](P& p, A a) { p.dragPress(*a[0]); }}},
      {"dragRelease", {1, [](P& p, A a) { p.dragRelease(*a[0]); }}},
      {"dragCorrect", {2, [](P& p, A a) { p.dragCorrect(*a[0], *a[1]); }}},
      {"dragIncorrect", {2, [](P& p, A a) { p.dragIncorrect(*a[0], *a[1]); }}},
      {"activityCorrect", {0, [](P& p, A) { p.activityCorrect(); }}},
      {"activityIncorrect", {0, [](P& p, A) { p.activityIncorrect(); }}},
      {"activitySubmit", {0, [](P& p, A) { p.activitySubmit(); }}},
      {"activityIncomplete", {0, [](P& p, A) { p.activityIncomplete(); }}},
  };
  return ops;
}

}  // namespace

const std::vector<std::string>& ExercisePage::operationNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [name, op] : operations()) out.push_back(name);
    return out;
  }();
  return names;
}

bool ExercisePage::isOperation(const std::string& name) { return operations().count(name) != 0; }

void ExercisePage::callOperation(const std::string& name, const std::vector<Node*>& args) {
  auto it = operations().find(name);
  if (it == operations().end()) {
    stage().trace("exercise " + path() + " has no operation \"" + name + "\"");
    return;
  }
  const Operation& op = it->second;
  // Extra arguments are tolerated and ignored, but a null anywhere in the list refuses the call,
  // since the operations dereference their nodes.
  if (args.size() < op.arity || std::any_of(args.begin(), args.end(), [](Node* n) { return !n; })) {
    stage().trace("operation \"" + name + "\" of " + path() + " called without its arguments");
    return;
  }
  // Holds the page until the call returns, even if the operation causes its other owners to let go
  // of it.
  auto keep = shared_from_this();
  stage().guard("operation " + name + " of " + path(), [&] { op.call(*this, args); });
}

void ExercisePage::frameAction(int frame) {
  if (frame != 1) return;
  stop();
  myDragDrop = DragDrop::create(*this);
}

// ---- hook operations

void ExercisePage::dragPress(Node& drag) { stage().debugLog("dragPress " + drag.name()); }

void ExercisePage::dragRelease(Node& drag) { stage().debugLog("dragRelease " + drag.name()); }

void ExercisePage::dragCorrect(Node& drag, Node& target) {
  stage().debugLog(drag.name() + " dragCorrect " + target.name());
}

void ExercisePage::dragIncorrect(Node& drag, Node& target) {
  stage().debugLog(drag.name() + " dragIncorrect " + target.name());
}

void ExercisePage::activityCorrect() {
  stage().debugLog("activityCorrect");
  // The popup stops at frame 3 for a correct answer, whereas activitySubmit stops it at frame 2.
  navigation_.root(*this).clip("gavab").stopAt(3);
}

void ExercisePage::activityIncorrect() { stage().debugLog("activityIncorrect"); }

void ExercisePage::activitySubmit() {
  stage().debugLog("activitySubmit");
  navigation_.root(*this).clip("gavab").stopAt(2);
}

void ExercisePage::activityIncomplete() { stage().debugLog("activityIncomplete"); }

void ExercisePage::answerChecked(const std::string& outcome, int placed, int right, int max,
                                 double triesLeft) {
  // This is no table operation, so callOperation's guard does not cover it; a missing popup is
  // handled by the null test.
  Node* popup = navigation_.root(*this).findChild("gavab");
  if (!popup) return;
  popup->setField("outcome", outcome);
  popup->setField("placed", placed);
  popup->setField("right", right);
  popup->setField("max", max);
  popup->setField("tries", triesLeft);
  // The event goes out after the fields are written, so its listeners read this submit's values
  // and not the previous ones.
  Event e(kAnswerChecked);
  popup->dispatch(e);
}

}  // namespace morur
