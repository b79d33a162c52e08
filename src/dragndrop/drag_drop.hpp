// DragDrop: the controller of one drag-and-drop exercise on one exercise page. It greets the pupil
// with the number of tries, brings a pressed card to the front and frees the target it lay on,
// accepts, snaps or sends home a dropped card, scores a submit as a turn or as the final check,
// writes the feedback text, calls the page's hook operations by name, moves cards by a 0.5 s eased
// glide or by a jump, and resets the exercise on demand.
// Depends on: runtime (stage, glide), the components (settings), the exercise its page owns (cards,
// slots, their flags) and the exercise page (hook operations). It is never on the screen: the page
// owns it, and every handler it attaches holds it weakly. It tears down when the page leaves the
// screen.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dragndrop/exercise.hpp"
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

  // The page it runs on.
  ExercisePage& container() const { return *container_; }
  // Submits still scored before the final check (-1: unlimited); the count of correct placements at
  // the end; whether the last scoring found no card on a wrong target; whether the exercise ended.
  double triesCount() const { return triesCount_; }
  double score() const { return score_; }
  bool isCorrect() const { return isCorrect_; }
  bool activityFinished() const { return activityFinished_; }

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

  using Card = Exercise::Card;
  using Slot = Exercise::Slot;

  void dragStarted(Event& e);
  void checkIfOnTarget(Card& drag);
  void dragReleased(Event& e);
  void checkIfTarget(Card& drag);
  bool isOverlapping(const Card& drag, const Slot& target) const;
  void checkTargetIsTaken(Card& drag, Slot& target);
  bool checkDragIsCorrect(const Card& drag, const Slot& target) const;
  void applyDropHook(Card& drag, Slot& target);
  void applyOnDragCorrectFunction(Card& drag, Slot& target);
  void applyOnDragIncorrectFunction(Card& drag, Slot& target);
  void releaseDrag(Event& e);
  void refresh(Event& e);

  // What the placed cards are worth before a submit is scored (the popup and the sounds tell it).
  struct Placed {
    int placed = 0, right = 0, wrong = 0;
  };
  Placed countPlaced() const;
  // Whether the card overlaps a target that is not correct for it.
  bool liesWrong(const Card& drag) const;
  void tellPopup(const char* outcome, const Placed& placed);
  // How long a submit's marks show before the wrong cards go home; 0 (the default): no marks.
  double markSeconds() const;
  void mark(Card& drag, bool right);
  // After `seconds`: the marks of the cards `marked` go, and the cards `wrong` still off their
  // slots go home.
  void afterMarks(double seconds, std::vector<std::string> marked, std::vector<std::string> wrong);

  bool checkIfCompleted() const;
  void checkResults();
  void showTurnResults();
  bool allDragDropped() const;
  void showResults();
  int getMaxScore() const;
  void activityCompleted(Event& e);

  void tweenDrag(Card& drag, double duration, double x, double y);
  void clearListeners(Event& e);

  // Settings and lookups.
  double tries() const;
  bool flag(const char* name) const;
  void callHook(const std::string& name, const std::vector<Node*>& args);
  void setDragging(Card& drag, bool on);
  void moveHome(Card& drag);
  // The card named by a kit event's first argument, or nullptr.
  Card* cardOf(const Event& e);
  Exercise& exercise() const;

  ExercisePage* const container_;
  double triesCount_ = 0;
  double score_ = 0;
  bool isCorrect_ = false;
  bool activityFinished_ = false;
  std::shared_ptr<Parameters> setup_;
  std::optional<std::string> currentDrag_;
  std::string keySuffix_;
  bool tornDown_ = false;
  int resets_ = 0;  // how many resets so far: a submit's delayed move home is dropped after one
};

}  // namespace morur
