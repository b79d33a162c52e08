/*
 * Runs a clip's timeline: it keeps the children in step with the current frame, and starts the
 * sounds and code that belong to it. The public moves resolve their target, set the playing state
 * and end in goTo, which removes, updates and builds children before any frame action runs. Newly
 * built clips are gathered in a list on the way, so that their actions run only once the whole new
 * subtree stands. Handlers may move or remove clips in the middle of this, hence the repeated
 * checks of frame and parent.
 */
#include "runtime/clip.hpp"

#include "runtime/missing_child.hpp"
#include "runtime/stage.hpp"

namespace morur {

namespace {

// A placement's keyframe onto its node.
void applyKey(Node& n, const Keyframe& k) {
  n.x = k.x, n.y = k.y, n.scaleX = k.scaleX, n.scaleY = k.scaleY;
  n.rotation = k.rotation, n.alpha = k.alpha;
}

}  // namespace

// The definition is kept by address, so it must outlive the clip.
Clip::Clip(Stage& stage, const SymbolDef& def) : Node(stage), def_(&def) {
  graphic_ = def.graphic;
  fields_ = def.fields;
  buttonMode = def.buttonMode;
  meaning = def.meaning;
}

// Only a label on this very frame counts; a frame after a labelled one gives "".
std::string Clip::currentLabel() const {
  for (const auto& [label, f] : def_->labels) {
    if (f == frame_) return label;
  }
  return "";
}

int Clip::resolve(const FrameRef& f) const {
  // Numbers are clamped, labels are not: in a clip of 90 frames, 0 becomes 1 and 200 becomes 90,
  // while an unknown label throws.
  if (auto* n = std::get_if<int>(&f)) return std::clamp(*n, 1, def_->frames);
  const auto& label = std::get<std::string>(f);
  auto frame = def_->labelFrame(label);
  if (!frame) throw MissingLabel(path(), label);
  return *frame;
}

void Clip::stopAt(const FrameRef& f) {
  // Resolved first, so that an unknown label throws before the playing state has changed.
  int target = resolve(f);
  setPlaying(false);
  goTo(target);
}

void Clip::playFrom(const FrameRef& f) {
  int target = resolve(f);
  // Set before goTo, because the frame action runs inside it and may call stop(), which has to
  // win.
  setPlaying(true);
  goTo(target);
}

void Clip::play() { setPlaying(true); }
void Clip::stop() { setPlaying(false); }

void Clip::stepForward() {
  setPlaying(false);
  if (frame_ < def_->frames) goTo(frame_ + 1);
}

void Clip::stepBack() {
  setPlaying(false);
  if (frame_ > 1) goTo(frame_ - 1);
}

void Clip::advance() {
  if (!playing_) return;
  // Wraps from the last frame to 1; in a clip of one frame goTo sees the same frame and does
  // nothing.
  goTo(frame_ < def_->frames ? frame_ + 1 : 1);
}

void Clip::setPlaying(bool p) {
  if (playing_ == p) return;
  playing_ = p;
  // Reached only when the state really changes, so repeated play() calls do not set the music
  // again.
  if (!def_->music.empty() && onStage_) stage_->sound().mixer().setMusic(this, def_->music, p);
}

void Clip::insertPlaced(size_t index, std::shared_ptr<Node> n) {
  // Above the nearest placed sibling that stands lower in the definition; children added at run
  // time keep their places above.
  size_t pos = 0;
  // With placements 2 and 7 standing, a new 5 looks only at 2 and lands just above it, below 7.
  // This relies on placed_ being ordered by index.
  for (auto it = placed_.begin(); it != placed_.end() && it->first < index; ++it) {
    if (auto sib = it->second.lock(); sib && sib->parent() == this) pos = std::max(pos, indexOf(*sib) + 1);
  }
  n->parent_ = this;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(n));
}

std::shared_ptr<Node> Clip::showAnimation(const std::string& field, const std::string& path) {
  if (auto old = this->field(field).node(); old && old->parent() == this) removeChild(*old);
  auto node = std::make_shared<Node>(*stage_);
  node->mouseEnabled = false;
  node->mouseChildren = false;
  addChild(node);
  setField(field, node);
  stage_->loading().load(*node, path);
  return node;
}

void Clip::buildFirstFrame(std::vector<std::shared_ptr<Clip>>& made,
                           std::vector<std::shared_ptr<Node>>& arrived) {
  frame_ = 1;
  buildFrame(1, made, arrived);
  // Added after its children, so in the list children come before their parent and their frame
  // actions run first.
  made.push_back(std::static_pointer_cast<Clip>(shared_from_this()));
}

void Clip::buildFrame(int f, std::vector<std::shared_ptr<Clip>>& made,
                      std::vector<std::shared_ptr<Node>>& arrived) {
  for (size_t idx : def_->byFrame[static_cast<size_t>(f)]) {
    // A placement that is still standing keeps its node, and with it the state it has gathered.
    if (auto it = placed_.find(idx); it != placed_.end() && !it->second.expired()) continue;
    const Placement& pl = def_->placements[idx];
    std::shared_ptr<Node> node;
    std::shared_ptr<Clip> clip;
    if (pl.def) {
      clip = stage_->classes().create(*stage_, *pl.def);
      clip->bornTick_ = stage_->clock().tickCount();
      node = clip;
    } else {
      node = std::make_shared<Node>(*stage_);
      node->graphic_ = pl.graphic;
      node->mouseEnabled = false;
    }
    node->name_ = pl.name;
    if (pl.meaning.any()) node->meaning = node->meaning.with(pl.meaning);
    applyKey(*node, pl.at(f));
    node->visible = pl.visible;
    if (pl.mouseEnabled) {
      // Content that takes no input lets the pointer through to what lies below.
      node->mouseEnabled = *pl.mouseEnabled;
      node->mouseChildren = *pl.mouseEnabled;
    }
    insertPlaced(idx, node);
    placed_[idx] = node;
    // Runs once the clip has its parent and name, but before its settings and its own children
    // exist; created() can use neither.
    if (clip) stage_->guard("creating " + clip->path(), [&] { clip->created(); });
    for (const auto& [k2, v] : pl.settings) node->fields_[k2] = v;
    if (clip) clip->buildFirstFrame(made, arrived);
    // A new clip is not on stage while its own children are built, so they are left to the mark on
    // the outermost new node.
    if (onStage_) node->markOnStage(arrived);
  }
}

void Clip::goTo(int f) {
  if (f == frame_) return;
  // Handlers called below may drop the last other reference to this clip.
  auto keep = shared_from_this();
  frame_ = f;
  touch();

  // 1. Placements that do not cover the new frame go; those that stay take its keyframe.
  std::vector<std::shared_ptr<Node>> leaving;
  for (auto it = placed_.begin(); it != placed_.end();) {
    auto node = it->second.lock();
    const Placement& pl = def_->placements[it->first];
    // A child that code has taken away loses its entry here, so buildFrame makes a new one if the
    // frame lists its placement.
    if (!node || node->parent() != this) {
      it = placed_.erase(it);
      continue;
    }
    if (!pl.covers(f)) {
      // Collected first and removed after the loop, since a leaving notice may change placed_
      // while it is being walked.
      leaving.push_back(node);
      it = placed_.erase(it);
      continue;
    }
    if (pl.animated()) applyKey(*node, pl.at(f));
    ++it;
  }
  for (auto& n : leaving) removeChild(*n);
  if (frame_ != f) return;  // a leaving notice moved this clip on

  // 2. New placements are built at their frame 1; 3. arrival notices; 4. frame actions.
  std::vector<std::shared_ptr<Clip>> made;
  std::vector<std::shared_ptr<Node>> arrived;
  buildFrame(f, made, arrived);
  for (auto& c : made) c->startFrameSounds(1);
  startFrameSounds(f);
  stage_->deliverArrivals(arrived);
  runBirthActions(made);
  // Last, so the action finds its children already set up; skipped when an arrival or a child's
  // action has moved this clip on.
  if (frame_ == f) runFrameAction(f);
}

void Clip::runFrameAction(int f) {
  auto keep = shared_from_this();
  stage_->guard("frame " + std::to_string(f) + " of " + path(), [&] { frameAction(f); });
}

void Clip::startFrameSounds(int f) {
  if (!onStage_) return;
  if (auto s = def_->frameSounds.find(f); s != def_->frameSounds.end()) {
    for (const auto& name : s->second) stage_->sound().mixer().playSound(name);
  }
}

void Clip::runBirthActions(const std::vector<std::shared_ptr<Clip>>& made) {
  for (auto& c : made) {
    // An earlier action in the list may have moved this clip off frame 1 or removed it; its first
    // action is then dropped.
    if (c->frame_ == 1 && c->parent()) c->runFrameAction(1);
  }
}

void Clip::runPendingBirth() {
  if (pendingBirth_.empty()) return;
  std::vector<std::shared_ptr<Clip>> made;
  for (auto& w : pendingBirth_) {
    if (auto c = w.lock()) made.push_back(std::move(c));
  }
  // Emptied before the actions run, so that clips they add to it are not lost.
  pendingBirth_.clear();
  runBirthActions(made);
}

}  // namespace morur
