#include "runtime/pointer_input.hpp"

#include <vector>

#include "runtime/stage.hpp"

namespace morur {

PointerInput::PointerInput(Stage& stage) : stage_(stage) {}

PointerInput::~PointerInput() = default;

// Whether p falls on n's own graphic (m: n to the screen).
static bool onOwnGraphic(const Node& n, const Affine& m, Point p) {
  Rect g = graphicBox(n.graphic());
  return !g.empty() && m.invertible() && g.contains(m.inverted().apply(p));
}

// Whether p falls on the graphic of n or of one of its visible descendants (m: n to the screen).
static bool onGraphicOf(const Node& n, const Affine& m, Point p) {
  if (onOwnGraphic(n, m, p)) return true;
  for (const auto& c : n.children()) {
    if (c->visible && onGraphicOf(*c, c->localTransform().then(m), p)) return true;
  }
  return false;
}

static Node* hitIn(Node& n, const Affine& parentToScreen, Point p, Node* interactive) {
  if (!n.visible) return nullptr;
  if (!n.mouseEnabled && !n.mouseChildren) return nullptr;
  Affine m = n.localTransform().then(parentToScreen);
  Node* self = n.mouseEnabled ? &n : interactive;
  if (n.mouseChildren) {
    for (auto it = n.children().rbegin(); it != n.children().rend(); ++it) {
      if (Node* h = hitIn(**it, m, p, self)) return h;
    }
  } else if (n.mouseEnabled) {
    // One target for the whole subtree: hit where any of its graphics is, not in the gaps between.
    return onGraphicOf(n, m, p) ? &n : nullptr;
  }
  return onOwnGraphic(n, m, p) ? self : nullptr;
}

Node* PointerInput::hitTarget(Point p) const {
  Node* root = stage_.root();
  if (!root) return nullptr;
  Node* hit = hitIn(*root, stage_.stageNode().localTransform(), p, nullptr);
  if (!hit) return nullptr;
  // An open popup or overlay holds the screen: its backdrop covers what lies below it, and what
  // lies above it outside it (a page's own buttons drawn over a board that holds the overlay) is
  // held off here.
  const Node* modal = stage_.keyNavigation().openModal();
  if (!modal) return hit;
  for (const Node* n = hit; n; n = n->parent()) {
    if (n == modal || n->staysLive) return hit;
  }
  return nullptr;
}

void PointerInput::down(Point p, bool fromKeys) {
  if (!fromKeys) stage_.keyNavigation().pointerPressed();
  if (!fromKeys && stage_.taps().secondTap(p)) return;
  position_ = p;
  Node* t = hitTarget(p);
  pressed_ = t ? t->weak_from_this() : std::weak_ptr<Node>();
  Node* before = dragged();
  if (t) {
    PointerEvent e(events::kMouseDown, p.x, p.y);
    t->dispatch(e);
  }
  stage_.taps().pressed(p, fromKeys, before);
}

void PointerInput::activate(Node& n) {
  auto keep = n.shared_from_this();
  Rect b = n.screenBounds();
  Point c{b.x + b.w / 2, b.y + b.h / 2};
  down(c);
  up(c);
  if (n.onStage()) stage_.keyNavigation().focusOn(n);
}

void PointerInput::move(Point p) {
  position_ = p;
  stage_.taps().moved(p);
  if (auto d = dragged_.lock(); d && d->parent() && !stage_.taps().held()) {
    Point local = d->parent()->worldTransform().inverted().apply(p);
    d->setPosition(local.x + dragOffset_.x, local.y + dragOffset_.y);
  }
  Node* t = hitTarget(p);
  PointerEvent e(events::kMouseMove, p.x, p.y);
  (t ? t : &stage_.stageNode())->dispatch(e);
}

void PointerInput::up(Point p) {
  if (stage_.taps().takesRelease(p)) {
    position_ = p;
    pressed_.reset();
    return;
  }
  position_ = p;
  Node* t = hitTarget(p);
  auto pressed = pressed_.lock();
  pressed_.reset();
  if (!t) return;
  auto keep = t->shared_from_this();
  PointerEvent up(events::kMouseUp, p.x, p.y);
  t->dispatch(up);
  if (pressed.get() == t && t->onStage()) {  // not when the release's own handlers took it away
    PointerEvent click(events::kClick, p.x, p.y);
    t->dispatch(click);
  }
}

void PointerInput::leave() {
  if (stage_.taps().held()) return;  // a card lifted by a tap waits for the next tap, not the pointer
  PointerEvent e(events::kMouseLeave, position_.x, position_.y, false);
  stage_.stageNode().dispatch(e);
}

void PointerInput::startDrag(Node& n) {
  stage_.markDirty();
  dragged_ = n.weak_from_this();
  Point local = n.parent() ? n.parent()->worldTransform().inverted().apply(position_) : position_;
  dragOffset_ = {n.x - local.x, n.y - local.y};
}

void PointerInput::stopDrag() {
  if (dragged_.lock()) stage_.markDirty();
  dragged_.reset();
}

void PointerInput::forget(const Node& n) {
  if (dragged_.lock().get() == &n) dragged_.reset();
}

// ---- decorations

// `look` round `box` (its rect added to the box) on `node`, made on first use; false for an empty box.
static bool lookAround(Stage& stage, std::shared_ptr<Node>& node, const ShapeGraphic& look, const Rect& box) {
  if (box.empty()) return false;
  if (!node) node = std::make_shared<Node>(stage);
  ShapeGraphic g = look;
  g.box = {box.x + look.box.x, box.y + look.box.y, box.w + look.box.w, box.h + look.box.h};
  const auto* now = std::get_if<ShapeGraphic>(&node->graphic());
  if (!now || now->box.x != g.box.x || now->box.y != g.box.y || now->box.w != g.box.w ||
      now->box.h != g.box.h) {
    node->setGraphic(g);
  }
  return true;
}

// The first visible drop spot in tree order that `dragged` overlaps, as a drop would take it.
Node* PointerInput::firstSpotUnder(const Node& dragged) const {
  std::vector<Node*> stack{stage_.root()};
  while (!stack.empty()) {
    Node* s = stack.back();
    stack.pop_back();
    if (!s || !s->visible) continue;
    if (s->dropSpot && s->overlaps(dragged)) return s;
    for (auto it = s->children().rbegin(); it != s->children().rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

DrawDecorations PointerInput::decorations() {
  DrawDecorations d;
  Node* n = dragged();
  if (!n) return d;
  if (looks_.shadow && lookAround(stage_, shadow_, *looks_.shadow, n->screenBounds())) {
    d.lifted = n;
    d.liftScale = looks_.liftScale;
    d.shadow = shadow_.get();
  }
  if (looks_.highlight) {
    Node* spot = firstSpotUnder(*n);
    if (spot && lookAround(stage_, highlight_, *looks_.highlight, spot->screenBounds())) {
      d.spot = spot;
      d.highlight = highlight_.get();
    }
  }
  return d;
}

}  // namespace morur
