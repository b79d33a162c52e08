#include "app/app_root.hpp"

#include <algorithm>
#include <cmath>

#include "app/back_route.hpp"
#include "menu/home_menu.hpp"
#include "runtime/missing_child.hpp"
#include "runtime/platform.hpp"
#include "runtime/stage.hpp"
#include "runtime/whole_number.hpp"

namespace morur {

AppRoot& appRoot(const Node& anyNode) {
  auto* root = dynamic_cast<AppRoot*>(anyNode.stage().root());
  if (!root) throw ContentFault("the root clip is not an AppRoot");
  return *root;
}

Clip& RootNavigation::root(const Node& from) const {
  Clip* root = from.stage().root();
  if (!root) throw ContentFault("the stage has no root clip");
  return *root;
}

void RootNavigation::transitionTo(const Node& from, int page) const {
  Clip& r = root(from);
  r.setField("link", page);
  r.clip("wh").playFrom(2);
}

void RootNavigation::stopAllSounds(const Node& from) const { from.stage().sound().mixer().stopAll(); }

int RootNavigation::link(const Node& from) const {
  return static_cast<int>(root(from).field("link").toNumber());
}

void RootNavigation::setSoundStatus(const Node& from, const std::string& status) const {
  root(from).setField("soundstatus", status);
}

bool RootNavigation::completed(const Node& from, int item) const {
  return root(from).field("p" + std::to_string(item)).toNumber() == 1;
}

void AppRoot::created() { setField("link", 1); }

// A link that is no whole number (NaN, a fraction, 1e300) leaves the page as it is.
int AppRoot::link() const { return wholeNumber(field("link").toNumber()).value_or(currentFrame()); }

void AppRoot::startTransition(int page) {
  setField("link", page);
  clip("wh").playFrom(2);
}

int AppRoot::pendingPage() const {
  // Between the start (frame 2) and the switch (frame 3); afterwards the animation only finishes.
  const Clip* wh = findChild("wh") ? findChild("wh")->asClip() : nullptr;
  return wh && wh->currentFrame() < 3 && link() != 1 ? link() : 0;
}

void AppRoot::showHomeScreen(int menuFrame) {
  startTransition(book_.homePage());
  homeScreen_ = menuFrame;
  homeBacks_ = 0;
}

int AppRoot::pendingHomeScreen() const {
  if (pendingPage() != book_.homePage()) return 0;
  int frame = std::max(homeScreen_, catalogue::kTitleFrame);
  for (int i = 0; i < homeBacks_; ++i) frame = HomeMenu::backFrom(book_, frame);
  return frame;
}

bool AppRoot::stepPendingHomeScreenBack() {
  if (HomeMenu::backFrom(book_, pendingHomeScreen()) == 0) return false;
  ++homeBacks_;
  return true;
}

void AppRoot::arriveHome() {
  const int frame = homeScreen_, backs = homeBacks_;
  homeScreen_ = homeBacks_ = 0;
  if (frame == 0) return;
  auto& menu = dynamic_cast<HomeMenu&>(clip("menu"));
  menu.stopAt(frame);
  for (int i = 0; i < backs; ++i) menu.back();  // the way a pupil goes back from there
}

void AppRoot::frameAction(int frame) {
  releaseMascotsExcept(frame);
  // The keyboard reads every screen right to left, but the English lessons left to right.
  const PageBook::Lesson* lesson = book_.lessonOn(frame);
  stage().keyNavigation().setRightToLeft(!(lesson && lesson->subject && lesson->subject->id == "english"));
  if (frame == PageBook::kStartPage) {
    startPageAction();
  } else if (book_.isLesson(frame)) {
    lessonPageAction(frame);
  }
  if (frame == book_.homePage()) {
    arriveHome();
  } else {
    homeScreen_ = homeBacks_ = 0;
  }
}

// ---- start page: lifecycle hooks and the preloader

void AppRoot::startPageAction() {
  Stage& s = stage();
  if (s.platform().isHandheld()) {
    // Registered with the application object under stable keys, so a second showing of page 1
    // adds nothing; the handlers hold the root weakly.
    std::weak_ptr<Node> self = weak_from_this();
    auto via = [self](void (AppRoot::*fn)()) {
      return [self, fn](Event&) {
        if (auto r = std::static_pointer_cast<AppRoot>(self.lock())) ((*r).*fn)();
      };
    };
    Node& app = s.application();
    bool first = app.addListener(events::kActivate, {this, "handleActivate"}, via(&AppRoot::handleActivate));
    app.addListener(events::kDeactivate, {this, "handleDeactivate"}, via(&AppRoot::handleDeactivate));
    app.addListener(events::kKeyDown, {this, "handleKeys"}, [self](Event& e) {
      if (auto r = std::static_pointer_cast<AppRoot>(self.lock())) r->handleKeys(e);
    });
    // The launch counts as the first activation.
    if (first) handleActivate();
  } else {
    // Elsewhere the Back key walks back the way the pupil came (back_route.hpp).
    std::weak_ptr<Node> self = weak_from_this();
    s.application().addListener(events::kKeyDown, {this, "goBack"}, [self](Event& e) {
      auto* key = dynamic_cast<const KeyEvent*>(&e);
      auto r = std::static_pointer_cast<AppRoot>(self.lock());
      if (r && key && key->keyCode == keys::kBack) goBack(*r);
    });
  }
  stop();
  s.clock().onTick({this, "loading"}, [this] { loading(); });
}

// The preloader runs on every tick from the app's first one, so a fault here would be among the
// first an app meets: it is a plain result, not an exception thrown through the tick's handler.
// Without its bar and counter (a script moved to another page while the content was loading) the
// preloader stops, and with it the way to the home page.
void AppRoot::loading() {
  Node* bar = findChild("bar_mc");
  Node* counter = findChild("loader_txt");
  if (!bar || !counter) {
    stage().trace(std::string("stopped the preloader: no child \"") + (bar ? "loader_txt" : "bar_mc") +
                  "\" in " + path());
    stage().clock().offTick({this, "loading"});
    return;
  }
  Platform& p = stage().platform();
  double total = p.contentBytesTotal();
  double loaded = p.contentBytesLoaded();
  // Empty content counts as complete; more than the total (a platform fault) as well.
  bool complete = total <= 0 || loaded >= total;
  double fraction = complete ? 1.0 : std::max(0.0, loaded / total);
  bar->scaleX = fraction;
  stage().markDirty();
  counter->setText(formatNumber(std::floor(fraction * 100)) + "%");
  if (complete) {
    showPage(book_.homePage());
    stage().clock().offTick({this, "loading"});
  }
}

void AppRoot::handleActivate() { stage().platform().keepAwake(); }

void AppRoot::handleDeactivate() { stage().platform().exitApp(); }

void AppRoot::handleKeys(const Event& e) {
  auto* key = dynamic_cast<const KeyEvent*>(&e);
  if (key && key->keyCode == keys::kBack) stage().platform().exitApp();
}

// ---- lesson pages

void AppRoot::lessonPageAction(int page) {
  const PageBook::Lesson& lesson = *book_.lessonOn(page);
  if (lesson.n > 1) {
    child("ghabl").onClick(this, "ghabl", [this] { clip("tark").stopAt(2); });
  }
  if (lesson.stops) stop();
  if (!lesson.mascotFile.empty()) {
    // A new node on top of everything the root shows, at its origin and unscaled. It lets the
    // pointer through, so it never blocks the page's buttons.
    const std::string& slot = lesson.mascotSlot;
    auto node = showAnimation(slot, "m/" + lesson.mascotFile);
    node->setName(slot);
    mascotPage_ = page;
    mascot_ = node;
  }
  child("home").onClick(this, "home", [this] { clip("menoo").playFrom(2); });
  child("alamt").onClick(this, "alamt", [this] { clip("help").stopAt(2); });
  if (page < lesson.subject->last) {
    // The same step as the solved popup's next: one page on, however often the page was shown.
    child("baadi").onClick(this, "baadi", [this] { stepForwardPage(); });
  }
  if (Node* sides = findChild("darsbtn")) sides->onClick(this, "darsbtn", [this] { switchSides(); });
}

void AppRoot::switchSides() {
  Clip& sides = clip("darsbtn");
  bool showLesson = sides.currentFrame() == kExerciseSide;
  sides.stopAt(showLesson ? kLessonSide : kExerciseSide);
  // Hidden, the other side keeps its state (cards placed, tries left) and takes no input.
  const Value hides = sides.field("hides");
  for (const std::string& name : hides.list()) {
    if (Node* n = findChild(name)) n->visible = !showLesson;
  }
  stage().markDirty();
}

void AppRoot::releaseMascotsExcept(int page) {
  if (page == mascotPage_) return;
  if (auto n = mascot_.lock(); n && n->parent() == this) removeChild(*n);
  mascot_.reset();
  mascotPage_ = 0;
}

}  // namespace morur
