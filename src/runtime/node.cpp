/*
 * Keeps the display tree and carries events through it. Children are shared pointers and parents
 * raw back pointers, so linking and unlinking always set both sides. A tree change finishes its
 * links and on-stage flags for the whole subtree and gathers the affected nodes before the stage
 * sends any notice, so handlers see a settled tree. Setters and tree changes call touch(), which
 * asks the stage for a redraw. dispatch() runs listeners from the node outward, each through the
 * stage's guard.
 */
#include "runtime/node.hpp"

#include <algorithm>

#include "runtime/clip.hpp"
#include "runtime/missing_child.hpp"
#include "runtime/stage.hpp"

namespace morur {

Node::Node(Stage& stage) : stage_(&stage) {}

// A child held elsewhere can outlive this node; clearing its raw back pointer keeps later walks up
// the tree from reaching freed memory.
Node::~Node() {
  for (auto& c : children_) c->parent_ = nullptr;
}

std::string Node::path() const {
  if (stage_->root() == this) return "root";
  std::string out = name_.empty() ? "?" : name_;
  // The walk stops below the root, so b3 inside gavab gives "gavab.b3". In a detached tree it runs
  // to the topmost ancestor, and an unnamed step shows as "?".
  for (Node* p = parent_; p && p != stage_->root() && p != &stage_->stageNode(); p = p->parent_) {
    out = (p->name_.empty() ? "?" : p->name_) + "." + out;
  }
  return out;
}

Node* Node::findChild(const std::string& name) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
  }
  return nullptr;
}

Node& Node::child(const std::string& name) const {
  Node* c = findChild(name);
  if (!c) throw MissingChild(path(), name);
  return *c;
}

Clip& Node::clip(const std::string& name) const {
  Clip* c = child(name).asClip();
  if (!c) throw MissingChild(path(), name + " (as a clip)");
  return *c;
}

Node* Node::findPath(const std::string& dotted) {
  Node* n = this;
  size_t start = 0;
  // The bound admits start == size so that "a." reaches the empty-part test and gives nullptr, as
  // "" and "a..b" do.
  while (n && start <= dotted.size()) {
    size_t dot = dotted.find('.', start);
    std::string part = dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (part.empty()) return nullptr;
    n = n->findChild(part);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return n;
}

void Node::addChild(std::shared_ptr<Node> child) { addChildAt(std::move(child), children_.size()); }

void Node::addChildAt(std::shared_ptr<Node> child, size_t index) {
  if (!child) return;
  // Leaves the old parent first, with its leaving notices if it was on the stage. The index is
  // therefore counted without the child: moving within one parent from 0 to 2 in a list of three
  // puts it last.
  if (child->parent_) child->parent_->removeChild(*child);
  child->parent_ = this;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), child);
  touch();
  if (onStage_) {
    std::vector<std::shared_ptr<Node>> arrived;
    child->markOnStage(arrived);
    stage_->deliverArrivals(arrived);
  }
  // Comes after the arrival notices, and also when this node is itself off the stage.
  if (Clip* c = child->asClip()) c->runPendingBirth();
}

void Node::removeChild(Node& child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == &child; });
  if (it == children_.end()) return;
  std::shared_ptr<Node> keep = *it;  // alive until this returns, and longer when a handler holds it
  children_.erase(it);
  keep->parent_ = nullptr;
  touch();
  // The parent link is already cut, so a leaving notice can bubble no higher than the removed
  // child; the old parent does not hear it.
  if (keep->onStage_) {
    std::vector<std::shared_ptr<Node>> left;
    keep->markOffStage(left);
    stage_->deliverLeavings(left);
  }
}

void Node::bringToFront(Node& child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == &child; });
  // A child already on top costs no redraw. Reordering never takes the child off the stage, so no
  // notices are sent.
  if (it == children_.end() || it + 1 == children_.end()) return;
  std::shared_ptr<Node> keep = *it;
  children_.erase(it);
  children_.push_back(keep);
  touch();
}

size_t Node::indexOf(const Node& child) const {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == &child) return i;
  }
  // The child count means "not found".
  return children_.size();
}

void Node::markOnStage(std::vector<std::shared_ptr<Node>>& arrived) {
  if (onStage_) return;
  onStage_ = true;
  // Parents are listed before their children, which is the order the notices go out in.
  arrived.push_back(shared_from_this());
  for (auto& c : children_) c->markOnStage(arrived);
}

void Node::markOffStage(std::vector<std::shared_ptr<Node>>& left) {
  if (!onStage_) return;
  onStage_ = false;
  left.push_back(shared_from_this());
  for (auto& c : children_) c->markOffStage(left);
}

void Node::touch() {
  if (onStage_ || parent_) stage_->markDirty();
}

Affine Node::worldTransform() const {
  Affine m = localTransform();
  // Applies the innermost transform first: x 10 inside a parent at x 100 with scale 2 lands at 10
  // * 2 + 100 = 120.
  for (Node* p = parent_; p; p = p->parent_) m = m.then(p->localTransform());
  return m;
}

void Node::setPosition(double nx, double ny) {
  if (nx == x && ny == y) return;
  x = nx;
  y = ny;
  touch();
}

void Node::setGraphic(Graphic g) {
  graphic_ = std::move(g);
  // Goes up on each call, even for an equal graphic. Edits made through the mutable graphic() do
  // not raise it.
  ++graphicVersion_;
  touch();
}

std::string Node::text() const {
  if (auto* t = std::get_if<TextGraphic>(&graphic_)) return t->text;
  return "";
}

void Node::setText(const std::string& t) {
  auto* tg = std::get_if<TextGraphic>(&graphic_);
  bool replaced = !tg;
  if (replaced) {
    graphic_ = TextGraphic{};
    tg = std::get_if<TextGraphic>(&graphic_);
  }
  // A freshly made text graphic counts as a change even if its text already equals t, because the
  // former graphic is gone.
  if (!replaced && tg->text == t) return;
  tg->text = t;
  ++graphicVersion_;
  touch();
}

static Rect subtreeBounds(const Node& n, const Affine& m) {
  Rect r = m.mapRect(graphicBox(n.graphic()));
  for (const auto& c : n.children()) {
    // Visibility is tested for descendants only, so a hidden node still reports its own box when
    // asked directly.
    if (!c->visible) continue;
    r = r.united(subtreeBounds(*c, c->localTransform().then(m)));
  }
  return r;
}

Rect Node::screenBounds() const { return subtreeBounds(*this, worldTransform()); }

Value Node::field(const std::string& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? Value() : it->second;
}

bool Node::addListener(const std::string& type, HandlerKey key, Handler fn) {
  auto& list = listeners_[type];
  for (auto& l : list) {
    // The first handler under a key stays; a second one is refused, not swapped in.
    if (l->key == key) return false;
  }
  list.push_back(std::make_shared<Listener>(Listener{std::move(key), std::move(fn), true}));
  return true;
}

bool Node::removeListener(const std::string& type, const HandlerKey& key) {
  auto it = listeners_.find(type);
  if (it == listeners_.end()) return false;
  auto& list = it->second;
  for (auto li = list.begin(); li != list.end(); ++li) {
    if ((*li)->key == key) {
      (*li)->live = false;  // a dispatch under way skips it from now on
      list.erase(li);
      return true;
    }
  }
  return false;
}

bool Node::hasListener(const std::string& type, const HandlerKey& key) const {
  auto it = listeners_.find(type);
  if (it == listeners_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](auto& l) { return l->key == key; });
}

size_t Node::listenerCount(const std::string& type) const {
  auto it = listeners_.find(type);
  return it == listeners_.end() ? 0 : it->second.size();
}

bool Node::onClick(const void* owner, std::string name, std::function<void()> fn) {
  return addListener(events::kClick, HandlerKey{owner, std::move(name)},
                     [fn = std::move(fn)](Event&) { fn(); });
}

void Node::dispatch(Event& e) {
  // Shared pointers fix the route in advance: a handler that moves or removes nodes changes
  // neither who receives this event nor their lifetime during it.
  std::vector<std::shared_ptr<Node>> path;
  path.push_back(shared_from_this());
  if (e.bubbles) {
    for (Node* p = parent_; p; p = p->parent_) path.push_back(p->shared_from_this());
  }
  e.target = this;
  // The listeners of the whole path are taken before the first runs: one added during this dispatch,
  // on any node of the path, waits for the next one; one removed before its turn does not run.
  std::vector<std::pair<Node*, std::vector<std::shared_ptr<Listener>>>> snapshot;
  for (auto& n : path) {
    auto it = n->listeners_.find(e.type);
    if (it != n->listeners_.end() && !it->second.empty()) snapshot.emplace_back(n.get(), it->second);
  }
  for (auto& [n, listeners] : snapshot) {
    for (auto& l : listeners) {
      if (!l->live) continue;
      e.currentTarget = n;
      // Each listener has its own guard call, so a content fault in one leaves the others to run.
      stage_->guard(e.type + " handler on " + n->path(), [&] { l->fn(e); });
    }
  }
  e.currentTarget = nullptr;
}

}  // namespace morur
