/*
 * Works out one step back, the name and depth of the current screen, and the jump to a named one,
 * reading the root and its display tree afresh on each call. Going back and naming the screen both
 * ask for a pending transition first, because until the switch the root's current frame is still
 * the old page. Only then do open popups count, and after them the page itself. Inside the home
 * page, the steps and names come from the home menu.
 */
#include "app/back_route.hpp"

#include <algorithm>
#include <vector>

#include "book/closable.hpp"
#include "menu/home_menu.hpp"
#include "runtime/stage.hpp"
#include "widgets/leave_confirm.hpp"

namespace morur {

namespace {

constexpr int kLessonDepth = 3;  // title, chooser, list, lesson

bool shownAlongPath(const Node& n) {
  for (const Node* p = &n; p; p = p->parent()) {
    if (!p->visible) return false;
  }
  return true;
}

// The popups and overlays open now, in tree order: the last is drawn above the others.
void collectOpen(Node& n, std::vector<Closable*>& out) {
  // A hidden node hides its whole subtree, so an open popup on the hidden side of a page neither
  // takes Back nor adds depth.
  if (!n.visible) return;
  if (auto* c = dynamic_cast<Closable*>(&n); c && c->isOpen()) out.push_back(c);
  for (const auto& child : n.children()) collectOpen(*child, out);
}

std::vector<Closable*> openThings(const AppRoot& root) {
  std::vector<Closable*> open;
  if (root.onStage() && shownAlongPath(root)) collectOpen(const_cast<AppRoot&>(root), open);
  return open;
}

// The home menu's frame of the lesson list that holds the button of the lesson on `page`.
int listFrameOf(const PageBook& book, int page) {
  for (const auto& list : book.lists()) {
    for (const auto& lesson : list.lessons) {
      if (lesson.page == page) return list.frame;
    }
  }
  return catalogue::kChooserFrame;
}

HomeMenu* homeMenu(const AppRoot& root) { return dynamic_cast<HomeMenu*>(root.findChild("menu")); }

int menuAboutFrame(const AppRoot& root) {
  const HomeMenu* menu = homeMenu(root);
  return menu ? menu->def().labelFrame(HomeMenu::kAboutLabel).value_or(0) : 0;
}

}  // namespace

bool goBack(AppRoot& root) {
  const PageBook& book = root.book();
  const int pending = root.pendingPage();
  // The menu is not on screen yet, so the step is stored in the root and replayed on arrival.
  if (pending == book.homePage()) return root.stepPendingHomeScreenBack();
  if (pending != 0) return false;  // on the way to a lesson: the next screen is not there yet
  const std::vector<Closable*> open = openThings(root);
  if (!open.empty()) {
    open.back()->close();
    return true;
  }
  const int page = root.currentFrame();
  if (book.isLesson(page)) {
    const int list = listFrameOf(book, page);
    // The confirmation may run this after goBack has returned, so the list frame is captured by
    // value; the root, held by reference, must still exist then.
    auto leave = [&root, list] { root.showHomeScreen(list); };
    auto* confirm =
        book.lessonOn(page)->n > 1 ? dynamic_cast<LeaveConfirm*>(root.findChild("tark")) : nullptr;
    if (confirm) {
      confirm->askToLeave(leave);
    } else {
      leave();
    }
    return true;
  }
  if (page == book.homePage()) {
    HomeMenu* menu = homeMenu(root);
    return menu && menu->back();
  }
  return false;
}

Screen currentScreen(const AppRoot& root) {
  const PageBook& book = root.book();
  int page = root.pendingPage();
  const bool arriving = page != 0;
  if (!arriving) page = root.currentFrame();
  Screen s{"start", 0};
  if (book.isLesson(page)) {
    s = {"lesson-" + std::to_string(book.lessonOn(page)->id), kLessonDepth};
  } else if (page == book.homePage()) {
    const HomeMenu* menu = arriving ? nullptr : homeMenu(root);
    const int frame = menu ? menu->currentFrame() : root.pendingHomeScreen();
    s = {HomeMenu::screenNameOf(book, frame, menuAboutFrame(root)), HomeMenu::depthOf(book, frame)};
  }
  // A lesson with one popup open has depth 3 + 1 = 4. During a transition the popups belong to the
  // page being left and are not counted.
  if (!arriving) s.depth += static_cast<int>(openThings(root).size());
  return s;
}

bool openScreen(AppRoot& root, const std::string& name) {
  const PageBook& book = root.book();
  constexpr std::string_view kLesson = "lesson-";
  if (name.rfind(kLesson, 0) == 0) {
    const std::string key = name.substr(kLesson.size());
    // Digits only and at most six of them, so std::stoi can neither throw nor overflow:
    // "lesson-100" gives 100, "lesson-" and "lesson-1x" give false.
    if (key.empty() || key.size() > 6 || key.find_first_not_of("0123456789") != std::string::npos)
      return false;
    const int page = book.pageOf(std::stoi(key));
    if (page == 0 || root.currentFrame() == PageBook::kStartPage) return false;
    root.showPage(page);
    return true;
  }
  if (root.currentFrame() != book.homePage()) return false;
  HomeMenu* menu = homeMenu(root);
  const int frame = menu ? menu->frameOf(name) : 0;
  if (frame == 0) return false;
  menu->stopAt(frame);
  return true;
}

}  // namespace morur
