// AppRoot: the root clip, the book of pages (1 the start page with the preloader, then the lessons,
// then the home page; the page book says which page is what). It runs the start page action (lifecycle hooks
// on ARM devices, the preloader), every lesson page's action (chrome buttons, stopping a play, the mascot
// animation), and offers the page book's operations to the rest of the app. Depends on: runtime, the page
// book. Root variables live as fields of the root ("link", "soundstatus", "p1"...).
#pragma once

#include <memory>
#include <string>

#include "book/navigation.hpp"
#include "book/page_book.hpp"
#include "runtime/clip.hpp"
#include "runtime/event.hpp"

namespace morur {

class AppRoot : public Clip {
 public:
  AppRoot(Stage& stage, const SymbolDef& def, const Services& services)
      : Clip(stage, def), book_(services.book) {}

  // The page book. Show and step stop the root; stepping past either end does nothing.
  void showPage(int page) { stopAt(page); }
  void stepBackPage() { stepBack(); }
  void stepForwardPage() { stepForward(); }
  // Writes `page` into `link`, then plays the transition clip `wh` from its frame 2; its frame 3
  // shows page `link` one tick later.
  void startTransition(int page);

  int link() const;

  const PageBook& book() const { return book_; }
  // The page a transition under way is about to show; 0 when none is.
  int pendingPage() const;
  // A transition to the home page that arrives on the menu's frame `menuFrame` (a lesson list, say)
  // instead of its title screen.
  void showHomeScreen(int menuFrame);
  // The menu frame that transition arrives on (0: none under way; the title screen is 1).
  int pendingHomeScreen() const;
  // Back pressed while it is under way: it arrives one screen further back, as if the pupil had
  // pressed Back there. False when it already arrives on the title screen.
  bool stepPendingHomeScreenBack();

 protected:
  void created() override;
  void frameAction(int frame) override;

 private:
  void startPageAction();
  void lessonPageAction(int page);
  void loading();
  void handleActivate();
  void handleDeactivate();
  void handleKeys(const Event& e);
  void arriveHome();
  void releaseMascotsExcept(int page);
  // The click of `darsbtn`, the switch of a page with two sides: from the exercise (its frame 1)
  // to the lesson (frame 2) and back, hiding and showing the root children its field `hides` names.
  void switchSides();
  static constexpr int kExerciseSide = 1, kLessonSide = 2;

  const PageBook& book_;
  // The mascot node added at run time and the page that made it; released when the root leaves it.
  int mascotPage_ = 0;
  std::weak_ptr<Node> mascot_;
  // The menu frame the next arrival on the home page shows (0: its title), and how many Back
  // steps follow there.
  int homeScreen_ = 0, homeBacks_ = 0;
};

// The root of the running app, for code that reaches shared state through it. Throws a content
// fault when the stage's root is not an AppRoot.
AppRoot& appRoot(const Node& anyNode);

// The navigation the app hands the floors above the runtime. Page steps go through the AppRoot;
// the transition, the variables and the shared children through whatever root the stage has, so a
// widget also works on a stage of its own.
class RootNavigation final : public Navigation {
 public:
  Clip& root(const Node& from) const override;
  void transitionTo(const Node& from, int page) const override;
  void showPage(const Node& from, int page) const override { appRoot(from).showPage(page); }
  void stepForward(const Node& from) const override { appRoot(from).stepForwardPage(); }
  void stepBack(const Node& from) const override { appRoot(from).stepBackPage(); }
  void playRoot(const Node& from) const override { root(from).play(); }
  void stopAllSounds(const Node& from) const override;
  int link(const Node& from) const override;
  void setSoundStatus(const Node& from, const std::string& status) const override;
  bool completed(const Node& from, int item) const override;
};

}  // namespace morur
