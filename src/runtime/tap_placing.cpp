/*
 * Turns taps into drags by holding back one release and supplying it later. A press that started a
 * drag becomes pending, moves widen its recorded travel, and a release that stayed close is taken,
 * which leaves the drag running as held. The next press or a put-back then ends that drag with a
 * move and a release sent to the input. Nodes are kept weakly and compared with the input's
 * dragged node, so a drag that ended some other way no longer counts.
 */
#include "runtime/tap_placing.hpp"

#include <cmath>

#include "runtime/stage.hpp"
#include "runtime/tree_queries.hpp"

namespace morur {

namespace {

// The topmost drop spot whose box holds p.
Node* spotAt(Node& n, Point p) {
  if (!n.visible) return nullptr;
  // Children are searched last to first and before the node itself, so the later sibling wins an
  // overlap and a nested spot wins over the one around it.
  for (auto it = n.children().rbegin(); it != n.children().rend(); ++it) {
    if (Node* s = spotAt(**it, p)) return s;
  }
  return n.dropSpot && n.onStage() && shownAlongPath(n) && n.screenBounds().contains(p) ? &n : nullptr;
}

}  // namespace

Node* TapPlacing::held() const {
  auto h = held_.lock();
  return h && stage_.input().dragged() == h.get() ? h.get() : nullptr;
}

void TapPlacing::releaseAt(Point p) {
  held_.reset();
  stage_.input().move(p);  // the node follows, as in a drag
  stage_.input().up(p);
}

bool TapPlacing::secondTap(Point p) {
  Node* h = held();
  held_.reset();
  if (!h) return false;
  auto keep = h->shared_from_this();
  bool onItself = isWithin(stage_.input().hitTarget(p), *h);
  Node* spot = onItself || !stage_.root() ? nullptr : spotAt(*stage_.root(), p);
  if (spot) {
    // The node's centre onto the spot's centre: the pointer keeps its offset from the node.
    Point to = centreOf(spot->screenBounds()), now = centreOf(h->screenBounds());
    // With the node's centre at (100, 50), the pointer left at (110, 55) and a spot centred on
    // (300, 200), the release comes at (310, 205).
    releaseAt({to.x + heldAt_.x - now.x, to.y + heldAt_.y - now.y});
  } else {
    releaseAt(grabAt_);
  }
  swallow_ = spot || onItself;
  return swallow_;
}

void TapPlacing::pressed(Point p, bool fromKeys, const Node* before) {
  pending_.reset();
  Node* d = stage_.input().dragged();
  if (fromKeys || !d || d == before || !d->draggable) return;
  pending_ = d->weak_from_this();
  pressAt_ = p;
  travelled_ = 0;
}

void TapPlacing::moved(Point p) {
  if (pending_.expired()) return;
  travelled_ = std::max(travelled_, std::hypot(p.x - pressAt_.x, p.y - pressAt_.y));
}

bool TapPlacing::takesRelease(Point p) {
  if (swallow_) {
    swallow_ = false;
    return true;
  }
  auto n = pending_.lock();
  pending_.reset();
  if (!n || stage_.input().dragged() != n.get()) return false;
  // The widest travel counts, not just where the release lands: a press that wandered 20 units and
  // came back is still a drag.
  if (std::max(travelled_, std::hypot(p.x - pressAt_.x, p.y - pressAt_.y)) > kSlop) return false;
  held_ = n;
  grabAt_ = pressAt_;
  heldAt_ = stage_.input().position();
  stage_.markDirty();
  return true;
}

void TapPlacing::putBack() {
  if (!held()) return;
  releaseAt(grabAt_);
}

}  // namespace morur
