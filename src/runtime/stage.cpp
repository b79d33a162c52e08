#include "runtime/stage.hpp"

namespace morur {

Stage::Stage(const ContentLibrary& lib, const ClassRegistry& classes, Platform& platform, SoundMixer& mixer,
             AnimationLoader& loader)
    : lib_(lib),
      classes_(classes),
      platform_(platform),
      guard_(platform),
      clock_(guard_, lib.frameRate),
      sound_(mixer),
      loading_(loader, clock_, guard_, platform) {
  stageNode_ = std::make_shared<Node>(*this);
  stageNode_->setName("stage");
  stageNode_->onStage_ = true;
  application_ = std::make_shared<Node>(*this);
  application_->setName("application");
}

Stage::~Stage() {
  clock_.clear();
  if (root_) stageNode_->removeChild(*root_);
}

std::shared_ptr<Clip> Stage::instantiate(const SymbolDef& def) {
  auto clip = classes_.create(*this, def);
  clip->bornTick_ = clock_.tickCount();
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
  // Linked by hand, because addChild would send the arrival notices before the first frame is
  // built. The order below matters: build, mark, start sounds, send notices, then run the frame-1
  // actions.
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

// ---- the loop

void Stage::tick() {
  clock_.countTick();
  loading_.drain();
  clock_.runTickCallbacks();
  advancePlayingClips();
  // (The semantics tree is brought up to date here, once the clips have moved, before the render.)
  sound_.mixer().update(clock_.now());
  keyNavigation_.refreshRing();
  if (dirty_) requestRedraw();
}

// Every playing clip on the screen advances one frame, over a snapshot in tree order; clips made
// during this tick do not.
void Stage::advancePlayingClips() {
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
    if (!c || !c->onStage() || !c->isPlaying() || c->bornTick_ >= clock_.tickCount()) continue;
    c->advance();
  }
}

void Stage::advanceTo(int64_t t) {
  clock_.advanceTo(t, [this] { tick(); });
}

// Whether anything of n's subtree is drawn: a visible node with a graphic.
static bool drawsAnything(Node& n) {
  if (!n.visible) return false;
  if (!std::holds_alternative<std::monostate>(n.graphic())) return true;
  for (const auto& child : n.children()) {
    if (drawsAnything(*child)) return true;
  }
  return false;
}

// How often the playing clips of n's subtree need the host: 0 at every tick, R times a second (the
// fastest of their rates), -1 when none moves. `rate` is the draw rate n inherits. A playing clip
// that draws nothing (hidden, or only a carrier of music) is never seen move: its frames only need
// to run not long after they fall due.
static int playingRate(Node& n, int rate) {
  if (n.drawRate > 0) rate = rate > 0 ? std::min(rate, n.drawRate) : n.drawRate;
  int fastest = -1;
  // A clip of one frame that plays stays where it is.
  if (Clip* c = n.asClip(); c && c->isPlaying() && c->totalFrames() > 1) {
    fastest = rate > 0 ? rate : drawsAnything(n) ? 0 : Stage::kUnseenClipRate;
  }
  for (const auto& child : n.children()) {
    if (fastest == 0) break;
    int r = playingRate(*child, rate);
    if (r >= 0) fastest = fastest < 0 ? r : (r == 0 || fastest == 0 ? 0 : std::max(fastest, r));
  }
  return fastest;
}

int64_t Stage::nextDueMicros() const {
  int64_t due = clock_.nextTimerMicros();
  int rate = clock_.hasTickCallbacks() || loading_.pending() ? 0 : playingRate(*stageNode_, 0);
  if (rate < 0) return due;
  int64_t tick = clock_.nextTickMicros();
  if (rate > 0) {
    // The first tick at or after the next step of the rate.
    int64_t step = 1000000 / rate;
    int64_t boundary = (clock_.nowMicros() / step + 1) * step;
    int64_t fps = std::max(1, lib_.frameRate);
    int64_t k = (boundary * fps + 999999) / 1000000;
    tick = std::max(tick, k * 1000000 / fps);
  }
  return std::min(due, tick);
}

// ---- keys and the frame

void Stage::keyDown(int code) {
  if (code == keys::kBack && taps_.held()) {  // Escape puts a card lifted by a tap back
    guard("putting back", [&] { taps_.putBack(); });
    return;
  }
  bool used = false;
  guard("key navigation", [&] { used = keyNavigation_.handleKey(code); });
  if (used) return;
  KeyEvent e(events::kKeyDown, code);
  application_->dispatch(e);
}

void Stage::requestRedraw() {
  if (!render_) return;
  // Cleared before rendering, so a change made while rendering asks for another pass. Without a
  // renderer the flag stays set.
  dirty_ = false;
  render_();
}

// ---- arrivals and leavings

void Stage::deliverArrivals(const std::vector<std::shared_ptr<Node>>& nodes) {
  for (const auto& n : nodes) {
    if (Clip* c = n->asClip()) sound_.clipArrived(*c);
  }
  for (const auto& n : nodes) {
    if (!n->onStage()) continue;
    Event e(events::kAddedToStage);
    n->dispatch(e);
  }
}

void Stage::deliverLeavings(const std::vector<std::shared_ptr<Node>>& nodes) {
  for (const auto& n : nodes) {
    if (Clip* c = n->asClip()) sound_.clipLeft(*c);
    input_.forget(*n);
  }
  for (const auto& n : nodes) {
    Event e(events::kRemovedFromStage);
    n->dispatch(e);
  }
}

}  // namespace morur
