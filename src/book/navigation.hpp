// Navigation: what the app lets the floors above the runtime (menu, widgets, the exercise kit) do
// with the root: show a page through the transition clip, step one page, play the root, silence
// every sound, and read or write the root variables (`link`, `soundstatus`, `p1` to `p12`). The app
// implements it and hands it to each behaviour when it registers it, so those floors never include
// an app header and never look for the root's class.
// Depends on: runtime. Every operation takes the node that asks, which names the stage; the
// implementation keeps no state of its own, so one instance serves any number of stages.
#pragma once

#include <string>

#include "runtime/clip.hpp"

namespace morur {

class PageBook;

class Navigation {
 public:
  virtual ~Navigation() = default;

  // The root clip, for the shared children and variables other behaviours reach by name. Throws
  // a content fault when the stage's root is not the app's root.
  virtual Clip& root(const Node& from) const = 0;
  // Writes `page` into `link`, then plays the transition clip `wh` from frame 2; its frame 3 shows
  // page `link` one tick later.
  virtual void transitionTo(const Node& from, int page) const = 0;
  // The root shows `page` at once and stops.
  virtual void showPage(const Node& from, int page) const = 0;
  // One page forward or back, stopped; nothing past either end of the book.
  virtual void stepForward(const Node& from) const = 0;
  virtual void stepBack(const Node& from) const = 0;
  // The root moves on one page per tick until a page that stops it.
  virtual void playRoot(const Node& from) const = 0;
  virtual void stopAllSounds(const Node& from) const = 0;

  // The page the pending transition will show; 1 while none is pending.
  virtual int link(const Node& from) const = 0;
  // "on" or "off", as the sound toggle last left it.
  virtual void setSoundStatus(const Node& from, const std::string& status) const = 0;
  // Whether the completion flag `p<item>` (item 1 to 12) holds 1.
  virtual bool completed(const Node& from, int item) const = 0;
};

// What an exercise tells the root's answer popup `gavab` after each submit: it writes the fields
// `outcome` ("incomplete", "notYet", "notYetUnlimited", "outOfTries" or "right"), `placed`, `right`,
// `max` and `tries` onto the popup and dispatches this event on it.
inline constexpr const char* kAnswerChecked = "answerChecked";

// What the app hands every behaviour it registers: the navigation and the page book.
struct Services {
  const Navigation& navigation;
  const PageBook& book;
};

}  // namespace morur
