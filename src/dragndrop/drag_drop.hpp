// DragDrop: the controller of one drag-and-drop exercise on one exercise page. It greets the pupil
// with the number of tries, brings a pressed card to the front and frees the target it lay on,
// accepts, snaps or sends home a dropped card, scores a submit as a turn or as the final check,
// writes the feedback text, calls the page's hook operations by name, moves cards by a 0.5 s eased
// glide or by a jump, and resets the exercise on demand.
// Depends on: runtime (stage, glide), the components (registries, settings, element fields) and the
// exercise page (hook operations). It is never on the screen: the page owns it, and every handler
// it attaches holds it weakly. It tears down when the page leaves the screen.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/event.hpp"
#include "runtime/node.hpp"

namespace morur {

class ExercisePage;
class Parameters;

class DragDrop : public std::enable_shared_from_this<DragDrop> {
 public:
  // Creates the controller for `page`: it asks for init at the next tick and tears down when the
  // page leaves the screen.
  static std::shared_ptr<DragDrop> create(ExercisePage& page);
  DragDrop(const DragDrop&) = delete;
  DragDrop& operator=(const DragDrop&) = delete;

  ExercisePage* const container;
  double triesCount = 0;
  double score = 0;
  bool isCorrect = false;
  bool activityFinished = false;

  // Click of `submit`: refuses an incomplete answer or scores it; nothing once the exercise ended.
  void submitHandler();
  // Click of `reset`, in any state: the greeting, every card home, every target free.
  void resetHandler();

  // For tests: the drag element last pressed, when there is one.
  const std::optional<std::string>& currentDragName() const { return currentDrag_; }

 private:
  explicit DragDrop(ExercisePage& page);
  void start();
  HandlerKey key(const std::string& name) const;
  // An event handler that runs `fn` on the controller while it exists.
  Handler weakly(void (DragDrop::*fn)(Event&));

  void init();
  void addListeners();
  void initDragndrop();
  void showFeedback(const std::string& text);
  void showMessage(const char* field);

  void dragStarted(Event& e);
  void checkifOnTarget(Node& drag);
  void dragReleased(Event& e);
  void checkIfTarget(Node& drag);
  bool isOverlapping(const Node& drag, const Node& target) const;
  void checkTargetIsTaken(Node& drag, Node& target);
  bool checkDragIsCorrect(const Node& drag, const Node& target) const;
  void applyDropHook(Node& drag, Node& target);
  void apply_onDragCorrectFunction(Node& drag, Node& target);
  void apply_onDragIncorrectFunction(Node& drag, Node& target);
  void releaseDrag(Event& e);
  void refresh(Event& e);

  // What the placed cards are worth before a submit is scored (the popup and the sounds tell it).
  struct Placed {
    int placed = 0, right = 0, wrong = 0;
  };
  Placed countPlaced() const;
  void tellPopup(const char* outcome, const Placed& placed);
  // How long a submit's marks show before the wrong cards go home; 0 (the default): no marks.
  double markSeconds() const;
  // After `seconds`: the marks of `marked` go, and the cards of `wrong` still off their slots go home.
  void afterMarks(double seconds, const std::vector<Node*>& marked, const std::vector<Node*>& wrong);

  bool checkIfCompleted() const;
  void checkResults();
  void showTurnResults();
  bool allDragDropped() const;
  void showResults();
  int getMaxScore() const;
  void activityCompleted(Event& e);

  void TweenDrag(Node& drag, double duration, double x, double y);
  void motionFinished(Node& drag);
  void clearListeners(Event& e);

  // Settings and lookups.
  double tries() const;
  bool flag(const char* name) const;
  void callHook(const std::string& name, const std::vector<Node*>& args);
  void setDragging(Node& drag, bool on);
  void moveHome(Node& drag);
  std::vector<Node*> drags() const;
  std::vector<Node*> targets() const;

  std::shared_ptr<Parameters> setup_;
  std::optional<std::string> currentDrag_;
  std::string keySuffix_;
  bool tornDown_ = false;
};

}  // namespace morur
