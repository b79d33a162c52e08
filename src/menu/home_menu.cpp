/*
 * Hooks up the buttons of whichever home page screen is showing and works out where Back leads
 * from it. Entering a frame runs frameAction, whose button handlers go to another frame or hand a
 * lesson page to the navigation. Frames past the chooser are told apart by asking the page book,
 * so the screens, their names and Back follow however many lists it makes.
 */
#include "menu/home_menu.hpp"

#include "runtime/stage.hpp"

namespace morur {

void HomeMenu::frameAction(int frame) {
  using namespace catalogue;
  if (frame == kTitleFrame) {
    stop();
    wire("playb", [this] { stepForward(); });
    wire("darbara", [this] { stopAt(std::string(kAboutLabel)); });
    wire("moshakhasat", [this] { stopAt(std::string(kDetailsLabel)); });
  } else if (frame == kChooserFrame) {
    wire("back", [this] { stopAt(kTitleFrame); });
  } else if (const PageBook::LessonList* list = book_.listOnFrame(frame)) {
    wireList(*list);
  } else if (frame == firstInfoFrame(book_)) {
    wire("back23", [this] { stopAt(kTitleFrame); });
  } else if (frame == secondInfoFrame(book_)) {
    wire("back24", [this] { stopAt(kTitleFrame); });
  }
}

bool HomeMenu::back() {
  const int to = backFrom(book_, currentFrame());
  if (to == 0) return false;
  // A list goes through backToChooser instead of stopAt(to), since the carousel has to turn to the
  // list's subject as well.
  if (const PageBook::LessonList* list = book_.listOnFrame(currentFrame())) {
    backToChooser(*list->subject);
  } else {
    stopAt(to);
  }
  return true;
}

int HomeMenu::backFrom(const PageBook& book, int frame) {
  if (frame == catalogue::kTitleFrame) return 0;
  return book.listOnFrame(frame) ? catalogue::kChooserFrame : catalogue::kTitleFrame;
}

int HomeMenu::depthOf(const PageBook& book, int frame) {
  if (frame == catalogue::kTitleFrame) return 0;
  // A list is two steps away (list, chooser, title), the chooser and the information screens one.
  return backFrom(book, frame) == catalogue::kChooserFrame ? 2 : 1;
}

std::string HomeMenu::screenNameOf(const PageBook& book, int frame, int aboutFrame) {
  using namespace catalogue;
  if (frame == kChooserFrame) return "subjects";
  if (const PageBook::LessonList* list = book.listOnFrame(frame)) {
    std::string name = "subject-" + list->subject->id;
    // The index counts from 0 and the names from 1: index 0 gives "subject-ID", index 1
    // "subject-ID-2".
    return list->index == 0 ? name : name + "-" + std::to_string(list->index + 1);
  }
  if (frame == firstInfoFrame(book) || frame == secondInfoFrame(book)) {
    return frame == aboutFrame ? "about" : "details";
  }
  return "title";
}

int HomeMenu::frameOf(const std::string& name) const {
  // Searches by building each frame's name, so this cannot drift from screenNameOf.
  for (int f = catalogue::kTitleFrame; f <= catalogue::menuFrames(book_); ++f) {
    if (screenName(f) == name) return f;
  }
  return 0;
}

void HomeMenu::wireList(const PageBook::LessonList& list) {
  for (const auto& lesson : list.lessons) {
    int page = lesson.page;
    wire(lesson.name, [this, page] { openLesson(page); });
  }
  const PageBook::Subject* subject = list.subject;
  wire(list.back, [this, subject] { backToChooser(*subject); });
  for (const auto* link : {&list.next, &list.previous}) {
    if (!*link) continue;
    std::string label = (*link)->label;
    wire((*link)->button, [this, label] { stopAt(label); });
  }
}

void HomeMenu::wire(const std::string& button, std::function<void()> fn) {
  child(button).onClick(this, button, std::move(fn));
}

void HomeMenu::openLesson(int page) {
  navigation_.transitionTo(*this, page);
  navigation_.stopAllSounds(*this);
}

void HomeMenu::backToChooser(const PageBook::Subject& subject) {
  // The order matters: arriving on the chooser frame builds the carousel, which the next line then
  // looks up.
  stopAt(catalogue::kChooserFrame);
  clip(catalogue::kCarousel).stopAt(catalogue::letterLabel(subject));
}

}  // namespace morur
