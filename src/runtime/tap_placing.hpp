// TapPlacing: a card placed with two taps instead of a drag. A tap (a press and a release close
// together) on a card (`Node::draggable`) that the press picked up leaves it lifted where it is, as a
// card carried by keys; the pointer then moves without it. The next tap on a drop spot carries it
// there: the pointer moves to the spot (the node's centre onto the spot's centre) and is released,
// so the app handles it exactly as a drag by hand. The next tap on the node itself puts it back
// (the release comes where it was picked up); a tap anywhere else puts it back too and then goes on
// as a press of what lies there. Presses made by the key navigation are never taps.
// Depends on: stage, node. Single-threaded, owned by the stage.
#pragma once

#include <memory>

#include "runtime/geometry.hpp"

namespace morur {

class Node;
class Stage;

class TapPlacing {
 public:
  // How far (stage units) a press may travel and still be a tap.
  static constexpr double kSlop = 16;

  explicit TapPlacing(Stage& stage) : stage_(stage) {}

  // A real press at p, before it reaches the tree: true when it was a second tap that placed the
  // held node or put it back (the press, and its release, go no further).
  bool secondTap(Point p);
  // After a press has reached the tree: whether it picked a node up (`before`: the node dragged
  // before it).
  void pressed(Point p, bool fromKeys, const Node* before);
  void moved(Point p);
  // Before a release reaches the tree: true when it is taken (the first tap: the node stays
  // lifted; or the release of a press that placed it).
  bool takesRelease(Point p);
  // The node lifted between two taps (it stays where it is while the pointer moves), or nullptr.
  Node* held() const;
  // Puts the held node back where it was picked up (the Back key).
  void putBack();

 private:
  void releaseAt(Point p);

  Stage& stage_;
  std::weak_ptr<Node> pending_;  // picked up by the press under way
  Point pressAt_;
  double travelled_ = 0;
  std::weak_ptr<Node> held_;
  Point grabAt_, heldAt_;  // where it was pressed, and where the pointer left it standing
  bool swallow_ = false;
};

}  // namespace morur
