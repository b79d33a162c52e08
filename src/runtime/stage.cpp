#include "runtime/stage.hpp"

#include <algorithm>
#include <cmath>

namespace morur {

Stage::Stage(const ContentLibrary& lib, const ClassRegistry& classes, Platform& platform, SoundMixer& mixer,
             AnimationLoader& loader)
    : lib_(lib), classes_(classes), platform_(platform), mixer_(mixer), loader_(loader) {
  stageNode_ = std::make_shared<Node>(*this);
  stageNode_->setName("stage");
  stageNode_->onStage_ = true;
  application_ = std::make_shared<Node>(*this);
  application_->setName("application");
}

Stage::~Stage() {
  timers_.clear();
  tickEntries_.clear();
  if (root_) stageNode_->removeChild(*root_);
}

std::shared_ptr<Clip> Stage::instantiate(const SymbolDef& def) {
  auto clip = classes_.create(*this, def);
  clip->bornTick_ = tickCount_;
  guard("creating " + def.id, [&] { clip->created(); });
  std::vector<std::shared_ptr<Clip>> made;
  std::vector<std::shared_ptr<Node>> arrived;
  clip->buildFirstFrame(made, arrived);
  // Like a placed clip, it runs its frame-1 actions after it arrives: here, when it is first added.
  for (auto& c : made) clip->pendingBirth_.push_back(c);
  return clip;
}

void Stage::start() {
  const SymbolDef* def = lib_.find(lib_.rootSymbol);
  if (!def) throw ContentFault("the content has no root symbol \"" + lib_.rootSymbol + "\"");
  root_ = classes_.create(*this, *def);
  root_->setName("root");
  root_->parent_ = stageNode_.get();
  stageNode_->children_.push_back(root_);
  guard("creating root", [&] { root_->created(); });
  std::vector<std::shared_ptr<Clip>> made;
  std::vector<std::shared_ptr<Node>> arrived;
  root_->buildFirstFrame(made, arrived);
  root_->markOnStage(arrived);
  for (auto& c : made) c->startFrameSounds(1);
  deliverArrivals(arrived);
  Clip::runBirthActions(made);
  markDirty();
}

// ---- frame tick

bool Stage::onTick(HandlerKey key, std::function<void()> fn) {
  if (hasTickListener(key)) return false;
  tickEntries_.push_back(std::make_shared<TickEntry>(TickEntry{std::move(key), std::move(fn), false, true}));
  return true;
}

bool Stage::onTick(Node& owner, std::string name, std::function<void()> fn) {
  dropEntriesOfGoneOwners();
  HandlerKey key{&owner, std::move(name)};
  if (hasTickListener(key)) return false;
  auto e = std::make_shared<TickEntry>(TickEntry{std::move(key), std::move(fn), false, true});
  e->owned = true;
  e->owner = owner.weak_from_this();
  tickEntries_.push_back(std::move(e));
  return true;
}

bool Stage::offTick(const HandlerKey& key) {
  for (auto it = tickEntries_.begin(); it != tickEntries_.end(); ++it) {
    if (!(*it)->oneShot && !(*it)->ownerGone() && (*it)->key == key) {
      (*it)->live = false;
      tickEntries_.erase(it);
      return true;
    }
  }
  return false;
}

bool Stage::hasTickListener(const HandlerKey& key) const {
  return std::any_of(tickEntries_.begin(), tickEntries_.end(),
                     [&](auto& e) { return !e->oneShot && !e->ownerGone() && e->key == key; });
}

void Stage::nextTick(std::function<void()> fn) {
  HandlerKey key{this, "next-tick " + std::to_string(++oneShotSeq_)};
  tickEntries_.push_back(std::make_shared<TickEntry>(TickEntry{std::move(key), std::move(fn), true, true}));
}

void Stage::nextTick(Node& owner, std::function<void()> fn) {
  nextTick(std::move(fn));
  tickEntries_.back()->owned = true;
  tickEntries_.back()->owner = owner.weak_from_this();
}

void Stage::dropEntry(const std::shared_ptr<TickEntry>& e) {
  e->live = false;
  auto it = std::find(tickEntries_.begin(), tickEntries_.end(), e);
  if (it != tickEntries_.end()) tickEntries_.erase(it);
}

void Stage::dropEntriesOfGoneOwners() {
  std::vector<std::shared_ptr<TickEntry>> gone;
  for (auto& e : tickEntries_) {
    if (e->ownerGone()) gone.push_back(e);
  }
  for (auto& e : gone) dropEntry(e);
}

void Stage::tick() {
  ++tickCount_;
  drainPosted();

  auto entries = tickEntries_;  // requests made during this tick go to the next one
  for (auto& e : entries) {
    if (!e->live) continue;
    std::shared_ptr<Node> owner = e->owned ? e->owner.lock() : nullptr;  // alive until fn returns
    if (e->owned && !owner) {
      dropEntry(e);
      continue;
    }
    if (e->oneShot) dropEntry(e);
    guard("tick handler " + e->key.name, [&] { e->fn(); });
  }

  std::vector<std::weak_ptr<Clip>> playing;
  std::vector<Node*> stack{stageNode_.get()};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (Clip* c = n->asClip(); c && c->isPlaying()) {
      playing.push_back(std::static_pointer_cast<Clip>(c->shared_from_this()));
    }
    for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
  }
  for (auto& w : playing) {
    auto c = w.lock();
    if (!c || !c->onStage() || !c->isPlaying() || c->bornTick_ >= tickCount_) continue;
    c->advance();
  }

  mixer_.update(now());
  keyNavigation_.refreshRing();
  if (dirty_) requestRedraw();
}

// ---- time

int64_t Stage::nextTickMicros() const {
  int64_t fps = std::max(1, lib_.frameRate);
  return int64_t(tickCount_ + 1) * 1000000 / fps;
}

int64_t Stage::nextTimerMicros() const {
  int64_t next = INT64_MAX;
  for (const auto& t : timers_) next = std::min(next, t->due());
  return next;
}

static bool anyPlaying(Node& n) {
  if (Clip* c = n.asClip(); c && c->isPlaying()) return true;
  for (const auto& child : n.children()) {
    if (anyPlaying(*child)) return true;
  }
  return false;
}

bool Stage::needsTicks() const {
  if (!tickEntries_.empty()) return true;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    if (!posted_.empty()) return true;
  }
  return anyPlaying(*stageNode_);
}

uint64_t Stage::addTimer(double interval, std::function<void()> fn) {
  auto t = std::make_shared<Timer>();
  t->id = ++timerSeq_;
  t->start = now_;
  t->interval = std::max<int64_t>(1, std::llround(interval * 1e6));
  t->fn = std::move(fn);
  timers_.push_back(t);
  return t->id;
}

void Stage::cancelTimer(uint64_t id) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](auto& t) { return t->id == id; }),
                timers_.end());
}

void Stage::fireTimersUpTo(int64_t t) {
  for (;;) {
    std::shared_ptr<Timer> next;
    for (auto& tm : timers_) {
      if (tm->due() <= t && (!next || tm->due() < next->due())) next = tm;
    }
    if (!next) return;
    now_ = std::max(now_, next->due());
    ++next->fired;
    auto keep = next;
    guard("timer", [&] { keep->fn(); });
  }
}

void Stage::runTimers(int64_t t) {
  fireTimersUpTo(t);
  now_ = std::max(now_, t);
}

void Stage::advanceTo(int64_t t) {
  while (nextTickMicros() <= t) {
    int64_t at = nextTickMicros();
    fireTimersUpTo(at);
    now_ = at;
    tick();
  }
  runTimers(t);
}

// ---- input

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

Node* Stage::hitTarget(Point p) const {
  if (!root_) return nullptr;
  Node* hit = hitIn(*root_, stageNode_->localTransform(), p, nullptr);
  if (!hit) return nullptr;
  // An open popup or overlay holds the screen: its backdrop covers what lies below it, and what
  // lies above it outside it (a page's own buttons drawn over a board that holds the overlay) is
  // held off here.
  const Node* modal = keyNavigation_.openModal();
  if (!modal) return hit;
  for (const Node* n = hit; n; n = n->parent()) {
    if (n == modal || n->staysLive) return hit;
  }
  return nullptr;
}

void Stage::pointerDown(Point p, bool fromKeys) {
  if (!fromKeys) keyNavigation_.pointerPressed();
  pointer_ = p;
  Node* t = hitTarget(p);
  pressed_ = t ? t->weak_from_this() : std::weak_ptr<Node>();
  if (t) {
    PointerEvent e(events::kMouseDown, p.x, p.y);
    t->dispatch(e);
  }
}

void Stage::pointerMove(Point p) {
  pointer_ = p;
  if (auto d = dragged_.lock(); d && d->parent()) {
    Point local = d->parent()->worldTransform().inverted().apply(p);
    d->setPosition(local.x + dragOffset_.x, local.y + dragOffset_.y);
  }
  Node* t = hitTarget(p);
  PointerEvent e(events::kMouseMove, p.x, p.y);
  (t ? t : stageNode_.get())->dispatch(e);
}

void Stage::pointerUp(Point p) {
  pointer_ = p;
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

void Stage::keyDown(int code) {
  bool used = false;
  guard("key navigation", [&] { used = keyNavigation_.handleKey(code); });
  if (used) return;
  KeyEvent e(events::kKeyDown, code);
  application_->dispatch(e);
}

void Stage::pointerLeave() {
  PointerEvent e(events::kMouseLeave, pointer_.x, pointer_.y, false);
  stageNode_->dispatch(e);
}

void Stage::startDrag(Node& n) {
  markDirty();
  dragged_ = n.weak_from_this();
  Point local = n.parent() ? n.parent()->worldTransform().inverted().apply(pointer_) : pointer_;
  dragOffset_ = {n.x - local.x, n.y - local.y};
}

void Stage::stopDrag() {
  if (dragged_.lock()) markDirty();
  dragged_.reset();
}

// A look of the content (`id`'s shape graphic, its rect added to `box`) on `node`, made on first use.
static const Node* lookAround(Stage& stage, std::shared_ptr<Node>& node, const char* id, const Rect& box) {
  const SymbolDef* def = stage.library().find(id);
  const auto* shape = def ? std::get_if<ShapeGraphic>(&def->graphic) : nullptr;
  if (!shape || box.empty()) return nullptr;
  if (!node) node = std::make_shared<Node>(stage);
  ShapeGraphic g = *shape;
  g.box = {box.x + shape->box.x, box.y + shape->box.y, box.w + shape->box.w, box.h + shape->box.h};
  const auto* now = std::get_if<ShapeGraphic>(&node->graphic());
  if (!now || now->box.x != g.box.x || now->box.y != g.box.y || now->box.w != g.box.w ||
      now->box.h != g.box.h) {
    node->setGraphic(g);
  }
  return node.get();
}

const Node* Stage::liftShadow(const Node& n) {
  if (dragged() != &n) return nullptr;
  return lookAround(*this, liftShadow_, "LiftShadow", n.screenBounds());
}

const Node* Stage::spotHighlight(const Node& n) {
  Node* d = dragged();
  if (!d || !n.dropSpot || !n.overlaps(*d)) return nullptr;
  // Only the first spot it overlaps, in tree order, as a drop would take it.
  std::vector<Node*> stack{root_.get()};
  while (!stack.empty()) {
    Node* s = stack.back();
    stack.pop_back();
    if (!s || !s->visible) continue;
    if (s->dropSpot && s->overlaps(*d)) {
      if (s != &n) return nullptr;
      break;
    }
    for (auto it = s->children_.rbegin(); it != s->children_.rend(); ++it) stack.push_back(it->get());
  }
  return lookAround(*this, spotHighlight_, "SpotHighlight", n.screenBounds());
}

void Stage::requestRedraw() {
  if (!render_) return;
  dirty_ = false;
  render_();
}

// ---- services

double Stage::random() {
  std::uniform_real_distribution<double> dist(0.0, 1.0);
  double r = dist(rng_);
  return r >= 1.0 ? std::nextafter(1.0, 0.0) : r;
}

void Stage::load(Node& into, const std::string& path) {
  std::weak_ptr<Node> target = into.weak_from_this();
  loader_.load(path, [this, target, path](std::shared_ptr<const AnimationData> data, std::string error) {
    postToMain([this, target, path, data, error] {
      auto node = target.lock();
      if (!data) {
        trace("animation " + path + " left empty: " + error);
        return;
      }
      if (!node) return;
      node->setGraphic(AnimationGraphic{data, now(), Rect{0, 0, data->width, data->height}});
    });
  });
}

void Stage::postToMain(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(fn));
  }
  if (wake_) wake_();
}

void Stage::drainPosted() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    batch.swap(posted_);
  }
  for (auto& fn : batch) guard("load completion", fn);
}

void Stage::deliverArrivals(const std::vector<std::shared_ptr<Node>>& nodes) {
  for (const auto& n : nodes) {
    if (Clip* c = n->asClip(); c && !c->def().music.empty())
      mixer_.setMusic(c, c->def().music, c->isPlaying());
  }
  for (const auto& n : nodes) {
    if (!n->onStage()) continue;
    Event e(events::kAddedToStage);
    n->dispatch(e);
  }
}

void Stage::deliverLeavings(const std::vector<std::shared_ptr<Node>>& nodes) {
  for (const auto& n : nodes) {
    if (Clip* c = n->asClip(); c && !c->def().music.empty()) mixer_.releaseMusic(c);
    if (dragged_.lock() == n) dragged_.reset();
  }
  for (const auto& n : nodes) {
    Event e(events::kRemovedFromStage);
    n->dispatch(e);
  }
}

}  // namespace morur
