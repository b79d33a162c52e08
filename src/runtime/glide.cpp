#include "runtime/glide.hpp"

#include <algorithm>

namespace morur {

std::shared_ptr<Glide> Glide::start(Stage& stage, Node& node, GlideProperty prop, double to, double duration,
                                    double updatesPerSecond, std::function<void()> finished) {
  std::shared_ptr<Glide> g(new Glide());
  g->stage_ = &stage;
  g->node_ = node.weak_from_this();
  g->prop_ = prop;
  g->from_ = prop == GlideProperty::X ? node.x : node.y;
  g->to_ = to;
  g->duration_ = duration;
  g->startMicros_ = stage.clock().nowMicros();
  g->finished_ = std::move(finished);
  ++node.gliding;
  // The timer owns the glide; cancelling it from the last update is safe because the stage holds a
  // firing timer until its callback returns.
  g->timer_ = stage.clock().addTimer(1.0 / std::max(1.0, updatesPerSecond), [g] { g->update(); });
  return g;
}

void Glide::update() {
  if (done_) return;
  double elapsed = double(stage_->clock().nowMicros() - startMicros_) / 1e6;
  double u = duration_ <= 0 ? 1.0 : std::clamp(elapsed / duration_, 0.0, 1.0);
  double v = u >= 1.0 ? to_ : from_ + (to_ - from_) * ease(u);
  if (auto n = node_.lock()) {
    if (prop_ == GlideProperty::X) {
      n->setPosition(v, n->y);
    } else {
      n->setPosition(n->x, v);
    }
  }
  if (u < 1.0) return;
  done_ = true;
  if (auto n = node_.lock()) --n->gliding;
  stage_->markDirty();  // a node come to rest is news to the semantics tree, even where it stood
  auto keep = shared_from_this();
  stage_->clock().cancelTimer(timer_);
  if (finished_) stage_->guard("glide finished", finished_);
}

}  // namespace morur
