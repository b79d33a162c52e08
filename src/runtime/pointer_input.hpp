// PointerInput: the pointer on the stage. Presses, moves and releases (stage coordinates) go to the
// topmost node under the pointer that takes input, bubbling to its ancestors; a click is a press and
// a release on the same node. While a modal node (a popup or an overlay) is open, nothing outside
// the topmost one takes the pointer but a node that stays live (`Node::staysLive`). One node at a time may
// follow the pointer (dragging), keeping its offset from it. While a node is dragged, the frame is decorated
// with the drag looks the app gives from content: the node lifted over a shadow, and a highlight on the first
// drop spot it overlaps. Depends on: node, draw_list (decorations), stage (the tree, the frame, the key
// navigation that a real press takes the focus from). Single-threaded, owned by the stage.
#pragma once

#include <memory>
#include <optional>

#include "runtime/draw_list.hpp"
#include "runtime/geometry.hpp"
#include "runtime/graphic.hpp"

namespace morur {

class Node;
class Stage;

// How a drag looks; only the drawing changes, positions, bounds and hit tests stay the nodes' own.
// Each look's rect is added to the box it goes round (the dragged node's, the drop spot's); a look
// left out draws nothing (and without a shadow the node is not lifted).
struct DragLooks {
  std::optional<ShapeGraphic> shadow;     // under the dragged node, which is drawn liftScale times its size
  std::optional<ShapeGraphic> highlight;  // over the first drop spot the dragged node overlaps
  double liftScale = 1;
};

class PointerInput {
 public:
  explicit PointerInput(Stage& stage);
  ~PointerInput();

  // A press; `fromKeys` when the keyboard focus presses (a real press takes the focus away).
  void down(Point p, bool fromKeys = false);
  void move(Point p);
  void up(Point p);
  // The pointer left the window: the stage node hears it.
  void leave();
  // A screen reader's activation of `n`: a press and a release at its centre, as a tap (so a card
  // is lifted and a drop spot takes the card lifted before); the keyboard focus stays on it.
  void activate(Node& n);
  Point position() const { return position_; }
  // The node that takes a pointer event at p (nullptr: none).
  Node* hitTarget(Point p) const;

  // Pointer-follow dragging of one node at a time, keeping its offset from the pointer.
  void startDrag(Node& n);
  void stopDrag();
  Node* dragged() const { return dragged_.lock().get(); }
  // A node left the screen: it is dragged no more.
  void forget(const Node& n);

  void setLooks(DragLooks looks) { looks_ = std::move(looks); }
  const DragLooks& looks() const { return looks_; }
  // The decorations of this frame: the lifted node and its shadow, the highlighted drop spot.
  DrawDecorations decorations();

 private:
  Node* firstSpotUnder(const Node& dragged) const;

  Stage& stage_;
  Point position_;
  std::weak_ptr<Node> pressed_;
  std::weak_ptr<Node> dragged_;
  Point dragOffset_;
  DragLooks looks_;
  std::shared_ptr<Node> shadow_, highlight_;  // the looks in screen coordinates, drawn as decorations
};

}  // namespace morur
