// Glide: a value animation of one numeric property of a node (its horizontal or vertical position)
// with a quadratic ease-out over a duration in elapsed seconds, updated at a settable rate on the
// stage's clock; the last update sets the end value exactly, then the finished notice runs.
// Depends on: stage. Its timer keeps a glide alive until it ends (or the stage goes); a later glide
// on the same property does not stop an earlier one.
#pragma once

#include <functional>
#include <memory>

#include "runtime/stage.hpp"

namespace morur {

enum class GlideProperty { X, Y };

class Glide : public std::enable_shared_from_this<Glide> {
 public:
  // Starts at once from the property's current value; `finished` runs after the last update.
  static std::shared_ptr<Glide> start(Stage& stage, Node& node, GlideProperty prop, double to,
                                      double duration, double updatesPerSecond = 40,
                                      std::function<void()> finished = {});
  // Quadratic ease-out: the share of the way covered at u = elapsed / duration (0..1).
  static double ease(double u) { return 2 * u - u * u; }
  bool done() const { return done_; }

 private:
  Glide() = default;
  void update();

  Stage* stage_ = nullptr;
  std::weak_ptr<Node> node_;
  GlideProperty prop_ = GlideProperty::X;
  double from_ = 0, to_ = 0, duration_ = 0;
  int64_t startMicros_ = 0;
  uint64_t timer_ = 0;
  bool done_ = false;
  std::function<void()> finished_;
};

}  // namespace morur
