// HomeMenu (the role of class Symbol22copy_505 in the content's table of classes, placed on the root's home
// page as `menu`): the whole home page. Each frame is one screen: 1 the title, 2 the subject chooser with the
// carousel, from 3 the page book's lesson lists (thirty of them), then the about and details screens
// ("darbare", "moshakhasat"). Depends on: the navigation the app hands it (the root's transition), catalogue.
// The menu never plays: every way into a frame is a go-and-stop or a step forward, so only frame 1's action
// stops it; each action wires its buttons.
// Its screens have names, for the Back key and for hosts that keep a history: "title", "subjects"
// the chooser, "subject-ID" a subject's first list and "subject-ID-K" its K-th, "about" and "details".
#pragma once

#include <functional>
#include <string>

#include "book/navigation.hpp"
#include "menu/catalogue.hpp"
#include "runtime/clip.hpp"

namespace morur {

class HomeMenu : public Clip {
 public:
  HomeMenu(Stage& stage, const SymbolDef& def, const Services& services)
      : Clip(stage, def), navigation_(services.navigation), book_(services.book) {}

  static constexpr const char* kAboutLabel = "darbare";
  static constexpr const char* kDetailsLabel = "moshakhasat";

  // One step back, as the screen's own back button: a list to the chooser (turned to its subject),
  // the chooser and the information screens to the title. False on the title screen.
  bool back();
  // The name of the screen on `frame`; the menu frame of a screen name (0: no screen has it).
  std::string screenName(int frame) const { return screenNameOf(book_, frame, aboutFrame()); }
  int frameOf(const std::string& name) const;

  // The same for a menu not (yet) on the screen: the frame Back leads to from `frame` (0 from the
  // title), how many Back steps lead from `frame` to the title, and the screen's name.
  static int backFrom(const PageBook& book, int frame);
  static int depthOf(const PageBook& book, int frame);
  static std::string screenNameOf(const PageBook& book, int frame, int aboutFrame);

 protected:
  void frameAction(int frame) override;

 private:
  void wireList(const PageBook::LessonList& list);
  void wire(const std::string& button, std::function<void()> fn);
  // A lesson button: the root's transition to the lesson page, then every sound stops.
  void openLesson(int page);
  // A list's back button: the subject chooser, with the carousel turned to the list's subject.
  void backToChooser(const PageBook::Subject& subject);
  int aboutFrame() const { return def().labelFrame(kAboutLabel).value_or(0); }

  const Navigation& navigation_;
  const PageBook& book_;
};

}  // namespace morur
