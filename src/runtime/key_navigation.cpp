/*
 * Turns navigation keys into moves of a focus and into pointer presses, moves and releases on the
 * stage's input. A key first settles what earlier events left behind: a drag that has ended is
 * forgotten, and modal nodes that opened or closed are followed. Then it acts, and the ring is
 * brought up to date last. Buttons, drop spots and open modal nodes are read afresh from the tree
 * each time they are needed, and the focused and carried nodes are held weakly, so a removed node
 * counts as none.
 */
#include "runtime/key_navigation.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/platform.hpp"
#include "runtime/stage.hpp"
#include "runtime/tree_queries.hpp"

namespace morur {

KeyNavigation::KeyNavigation(Stage& stage) : stage_(stage) {}

// Without a look from content: a 6-unit blue line 8 units outside the focused box.
ShapeGraphic KeyNavigation::defaultRingLook() {
  ShapeGraphic s;
  s.box = {-8, -8, 16, 16};
  s.radius = 20;
  s.stroke = {0x1D, 0x4E, 0xD8, 255};
  s.strokeWidth = 6;
  return s;
}

Rect KeyNavigation::screen() const {
  const ContentLibrary& lib = stage_.library();
  Affine toScreen = stage_.stageNode().localTransform();
  Point a = toScreen.apply({0, 0}), b = toScreen.apply({lib.stageWidth, lib.stageHeight});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool KeyNavigation::reachable(const Node& n) const {
  if (!n.onStage() || !shownAlongPath(n)) return false;
  Rect b = n.screenBounds();
  if (b.empty() || !screen().contains(centreOf(b))) return false;  // a pointer cannot go off the screen
  // The hit may be the node itself or something inside it; a node covered by another at its centre
  // is refused, since a press there would land on the cover.
  return isWithin(stage_.input().hitTarget(centreOf(b)), n);
}

std::vector<Node*> KeyNavigation::inReadingOrder(std::vector<Node*> nodes) const {
  struct Item {
    Node* node;
    Rect box;
  };
  std::vector<Item> items;
  for (Node* n : nodes) items.push_back({n, n->screenBounds()});
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return centreOf(a.box).y < centreOf(b.box).y; });
  // Rows: a node whose centre lies within the first node of the current row's height joins it.
  std::vector<Node*> out;
  size_t i = 0;
  while (i < items.size()) {
    // Centres are measured against the row's first node, not their neighbour, so a staircase of
    // nodes does not run together into one row. With a first box from 100 to 180, a centre at 170
    // joins the row and one at 185 starts the next.
    const Rect& first = items[i].box;
    size_t j = i + 1;
    while (j < items.size() && centreOf(items[j].box).y < first.bottom()) ++j;
    std::stable_sort(items.begin() + long(i), items.begin() + long(j), [this](const Item& a, const Item& b) {
      double ax = centreOf(a.box).x, bx = centreOf(b.box).x;
      return rightToLeft_ ? ax > bx : ax < bx;
    });
    for (size_t k = i; k < j; ++k) out.push_back(items[k].node);
    i = j;
  }
  return out;
}

static void collect(Node& n, bool (*pick)(const Node&), std::vector<Node*>& out) {
  if (!n.visible) return;
  if (pick(n)) out.push_back(&n);
  // Parents come before their children and siblings keep tree order; openModal() reads the list
  // backwards and so meets the topmost node first, an inner modal node before the one around it.
  for (const auto& c : n.children()) collect(*c, pick, out);
}

static bool isButton(const Node& n) { return n.buttonMode; }

bool KeyNavigation::isOpen(const Node& modal) const {
  if (!modal.onStage() || !shownAlongPath(modal)) return false;
  // Open while one of its buttons lies on the screen: a closed popup shows none, and an overlay put
  // away below the screen keeps its buttons out of sight.
  const Rect on = screen();
  std::vector<Node*> buttons;
  collect(const_cast<Node&>(modal), isButton, buttons);
  return std::any_of(buttons.begin(), buttons.end(), [&](const Node* n) {
    Rect box = n->screenBounds();
    return !box.empty() && on.contains(centreOf(box));
  });
}

Node* KeyNavigation::openModal() const {
  std::vector<Node*> modals;
  if (Node* root = stage_.root())
    collect(
        *root, [](const Node& n) { return n.modal; }, modals);
  for (auto it = modals.rbegin(); it != modals.rend(); ++it) {
    if (isOpen(**it)) return *it;
  }
  return nullptr;
}

void KeyNavigation::followModals() {
  if (held_.empty() && focus_.expired()) return;  // nothing to put aside or give back
  // A stack: closed nodes come off the top until one still open is met. If A opened over focus f1
  // and B over f2, and both have closed, the focus becomes f2, then f1.
  while (!held_.empty()) {
    auto m = held_.back().modal.lock();
    if (m && isOpen(*m)) break;
    focus_ = held_.back().before;  // closed: the focus goes back (to none when that node is gone)
    held_.pop_back();
  }
  Node* top = openModal();
  if (top && (held_.empty() || held_.back().modal.lock().get() != top)) {
    held_.push_back({top->weak_from_this(), focus_});
    if (!isWithin(focus_.lock().get(), *top)) focus_.reset();
  }
}

std::vector<Node*> KeyNavigation::focusable() const {
  std::vector<Node*> all, out;
  Node* top = openModal();
  if (Node* from = top ? top : stage_.root()) collect(*from, isButton, all);
  for (Node* n : all) {
    if (reachable(*n)) out.push_back(n);
  }
  return inReadingOrder(out);
}

std::vector<Node*> KeyNavigation::dropSpots() const {
  std::vector<Node*> all;
  // No pointer test here, unlike focusable(): a spot lying under the carried node must still
  // count.
  if (Node* root = stage_.root())
    collect(
        *root, [](const Node& n) { return n.dropSpot && n.onStage(); }, all);
  return inReadingOrder(all);
}

Node* KeyNavigation::focused() const {
  auto f = focus_.lock();
  if (!f || !f->onStage()) return nullptr;
  // A carried node skips the tests below, since it moves with the pointer and may lie anywhere.
  if (f == carried_.lock()) return f.get();
  if (Node* top = openModal(); top && !isWithin(f.get(), *top)) return nullptr;
  return reachable(*f) ? f.get() : nullptr;
}

Node* KeyNavigation::carried() const {
  auto c = carried_.lock();
  if (!c || stage_.input().dragged() != c.get()) return nullptr;
  return c.get();
}

Node* KeyNavigation::carriedOver() const {
  Node* c = carried();
  if (!c || spot_ < 0) return nullptr;
  auto spots = dropSpots();
  return size_t(spot_) < spots.size() ? spots[size_t(spot_)] : nullptr;
}

std::string KeyNavigation::describe() const {
  if (Node* over = carriedOver()) return over->path();
  if (Node* f = focused()) return f->path();
  return "none";
}

void KeyNavigation::focusOn(Node& n) {
  auto list = focusable();
  if (std::find(list.begin(), list.end(), &n) == list.end()) return;
  focus_ = n.weak_from_this();
  refreshRing();
}

void KeyNavigation::pointerPressed() {
  focus_.reset();
  carried_.reset();
  // Forgetting the held modal nodes too keeps a later close from bringing the old focus back.
  held_.clear();
  refreshRing();
}

bool KeyNavigation::handleKey(int code) {
  if (!carried()) carried_.reset();
  if (!carried()) followModals();
  bool used = true;
  if (carried()) {
    // On a right-to-left screen Left goes ahead and is caught by the first test, which leaves
    // Right to mean back in the second.
    int ahead = rightToLeft_ ? keys::kLeft : keys::kRight;
    if (code == keys::kTab || code == keys::kDown || code == ahead) {
      moveCarried(1);
    } else if (code == keys::kShiftTab || code == keys::kUp || code == keys::kLeft || code == keys::kRight) {
      moveCarried(-1);
    } else if (code == keys::kEnter || code == keys::kSpace) {
      dropCarried(false);
    } else if (code == keys::kBack) {
      dropCarried(true);
    } else {
      used = false;
    }
  } else if (code == keys::kTab || code == keys::kDown) {
    moveFocus(1);
  } else if (code == keys::kShiftTab || code == keys::kUp) {
    moveFocus(-1);
  } else if (code == keys::kEnter || code == keys::kSpace) {
    used = focused() != nullptr;
    if (used) press();
  } else {
    used = false;
  }
  refreshRing();
  return used;
}

void KeyNavigation::moveFocus(int step) {
  auto list = focusable();
  if (list.empty()) {
    focus_.reset();
    return;
  }
  Node* now = focused();
  auto it = std::find(list.begin(), list.end(), now);
  long n = long(list.size());
  long at;
  if (it == list.end()) {
    at = step > 0 ? 0 : n - 1;
  } else {
    // Adding n keeps the sum from going negative: with 5 buttons, a step back from index 0 gives
    // (0 - 1 + 5) % 5 = 4, the last.
    at = ((it - list.begin()) + step + n) % n;
  }
  focus_ = list[size_t(at)]->weak_from_this();
}

void KeyNavigation::press() {
  Node* f = focused();
  if (!f) return;
  // Handlers run by the press may remove the node, so it is kept alive; its centre is taken
  // beforehand so that press and release use the same point.
  auto keep = f->shared_from_this();
  Point c = centreOf(f->screenBounds());
  stage_.input().down(c, true);
  if (Node* d = stage_.input().dragged()) {
    carried_ = d->weak_from_this();
    focus_ = carried_;
    pickedAt_ = c;
    spot_ = -1;
    return;
  }
  stage_.input().up(c);
}

void KeyNavigation::moveCarried(int step) {
  auto spots = dropSpots();
  // Positions: -1 (where it was picked up), then each spot.
  long n = long(spots.size()) + 1;
  // With 3 spots n is 4: ahead from spot 2 gives (3 + 1 + 4) % 4 = 0, the pick-up point, and back
  // from there gives (0 - 1 + 4) % 4 = 3, spot 2 again.
  long at = ((spot_ + 1) + step + n) % n;
  spot_ = int(at) - 1;
  Point to = spot_ < 0 ? pickedAt_ : centreOf(spots[size_t(spot_)]->screenBounds());
  stage_.input().move(to);
}

void KeyNavigation::dropCarried(bool back) {
  auto keep = carried_.lock();
  if (back) {
    spot_ = -1;
    stage_.input().move(pickedAt_);
  }
  // Cleared before the release, so handlers run by it find nothing carried; keep holds the node
  // until they are done.
  carried_.reset();
  spot_ = -1;
  stage_.input().up(stage_.input().position());
}

void KeyNavigation::refreshRing() {
  if (!carried()) followModals();
  Node* f = focused();
  if (!ring_) {
    if (!f) return;
    ring_ = std::make_shared<Node>(stage_);
    // The ring's box spans the focused node's centre, where reachable() tests and press() strikes,
    // so it takes no mouse input.
    ring_->mouseEnabled = false;
    ring_->mouseChildren = false;
    stage_.stageNode().addChild(ring_);
  }
  Node* target = f;  // a carried card keeps the ring; the slot under it shows the drag's highlight
  if (!target) {
    if (ring_->visible) {
      ring_->visible = false;
      stage_.markDirty();
    }
    return;
  }
  ShapeGraphic look = ringLook_;
  Rect b = target->screenBounds();
  Rect box{b.x + look.box.x, b.y + look.box.y, b.w + look.box.w, b.h + look.box.h};
  const auto* now = std::get_if<ShapeGraphic>(&ring_->graphic());
  bool same = now && ring_->visible && now->box.x == box.x && now->box.y == box.y && now->box.w == box.w &&
              now->box.h == box.h;
  // This runs before each render; without the early return an unmoved ring would mark the stage
  // dirty every time.
  if (same) return;
  look.box = box;
  ring_->setGraphic(look);
  ring_->visible = true;
  stage_.markDirty();
}

}  // namespace morur
