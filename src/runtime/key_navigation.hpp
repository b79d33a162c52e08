// KeyNavigation: the whole screen by keyboard or switch. A focus moves through the buttons on the
// screen in reading order (rows top to bottom, right to left within a row on a right-to-left screen);
// Enter or Space presses the focused node exactly as a pointer would, at its centre. When that press
// starts pointer-follow dragging, the node is carried: the arrows and Tab move it from drop spot to
// drop spot (the pointer moves there, so it follows as in a drag), Enter or Space releases it where
// it is, and Escape (the Back key) carries it back to where it was picked up and releases it there.
// So a carried node goes through the same press, move and release handling as one dragged by hand.
// While a modal node (a popup or an overlay, `Node::modal`) is open, that is shows a button on the
// screen, the focus moves only through the buttons within the topmost one; when it opens the focus
// is put aside (the next Tab lands on its first button), and when it closes the focus goes back to
// the node that had it before.
// A visible ring marks the focus (a carried node keeps it; the drop spot under it is highlighted as
// under any dragged node); its look, a shape whose rect is added to the focused box, comes from
// content through the app.
// Depends on: node, stage, platform (key codes). Single-threaded, owned by the stage.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/geometry.hpp"
#include "runtime/graphic.hpp"

namespace morur {

class Node;
class Stage;

class KeyNavigation {
 public:
  explicit KeyNavigation(Stage& stage);

  // Handles a navigation key; false when the key is not one it uses now (the application gets it).
  bool handleKey(int code);
  // A real pointer press: the keyboard focus and its ring go away until the next navigation key.
  void pointerPressed();

  // The focused node, while it is still on the screen and reachable; nullptr for none.
  Node* focused() const;
  Node* carried() const;
  // The drop spot the carried node is over (nullptr when it is over none).
  Node* carriedOver() const;
  // "exercise.aval1", the spot under a carried node, or "none".
  std::string describe() const;

  // Whether screens read right to left (rows from the right); asked at each move of the focus.
  void setRightToLeft(bool on) { rightToLeft_ = on; }
  bool rightToLeft() const { return rightToLeft_; }

  // The nodes the focus moves through, in reading order: the buttons of the open modal node, if any.
  std::vector<Node*> focusable() const;
  // The topmost open modal node (later in tree order is drawn above), nullptr for none.
  Node* openModal() const;
  // The drop spots a carried node moves through, in reading order.
  std::vector<Node*> dropSpots() const;

  // The ring's look: a shape whose rect is added to the focused node's box.
  void setRingLook(const ShapeGraphic& look) { ringLook_ = look; }
  // Puts the ring on the focused node (or hides it); the stage calls this before each render.
  void refreshRing();
  // Gives the focus to `n` (a screen reader moved its own focus there); nothing when the focus
  // could not stop on it now.
  void focusOn(Node& n);

  // The order the focus and a screen reader go through `nodes`: rows top to bottom, and within a
  // row in the reading direction.
  std::vector<Node*> inReadingOrder(std::vector<Node*> nodes) const;
  // Whether the pointer could reach `n` at its centre now, on the screen (a focus stop must be).
  bool reachable(const Node& n) const;

 private:
  void moveFocus(int step);
  void press();
  void moveCarried(int step);
  void dropCarried(bool back);
  Rect screen() const;  // the stage's rect in screen coordinates
  bool isOpen(const Node& modal) const;
  // Keeps the held focus in step with the modal nodes that opened or closed since the last look.
  void followModals();

  Stage& stage_;
  std::weak_ptr<Node> focus_;
  std::weak_ptr<Node> carried_;
  Point pickedAt_;
  int spot_ = -1;  // index into dropSpots(), -1: where it was picked up
  bool rightToLeft_ = true;
  std::shared_ptr<Node> ring_;
  ShapeGraphic ringLook_ = defaultRingLook();
  static ShapeGraphic defaultRingLook();
  struct Held {
    std::weak_ptr<Node> modal;
    std::weak_ptr<Node> before;  // the focus when it opened, given back when it closes
  };
  std::vector<Held> held_;  // the open modal nodes seen so far, the topmost last
};

}  // namespace morur
