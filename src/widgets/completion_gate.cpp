/*
 * Polls the root's flags by looping between frames 1 and 2, then rests on frame 3 and plays the
 * root, at once or after a countdown of ticks.
 */
#include "widgets/completion_gate.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "runtime/stage.hpp"

namespace morur {

void CompletionGate::frameAction(int frame) {
  if (frame == 1) {
    if (!allSet()) return;
    const double hold = hasField("holdSeconds") ? field("holdSeconds").toNumber() : 0;
    if (hold > 0) {
      stopAt(3);
      holdThenPlayRoot(std::max(1, int(std::lround(hold * stage().library().frameRate))));
      return;
    }
    navigation_.playRoot(*this);
    stopAt(3);
  } else if (frame == 2) {
    playFrom(1);
  } else if (frame == 3) {
    stop();
  }
}

void CompletionGate::holdThenPlayRoot(int ticks) {
  // A lambda's by-value captures are const, so the count sits behind a pointer; from 36, the 36th
  // call reaches 0 and plays the root.
  auto left = std::make_shared<int>(ticks);
  stage().clock().onTick(*this, "hold", [this, left] {
    if (--*left > 0) return;
    stage().clock().offTick({this, "hold"});
    navigation_.playRoot(*this);
  });
}

bool CompletionGate::allSet() const {
  for (int k = 1; k <= kFlags; ++k) {
    if (!navigation_.completed(*this, k)) return false;
  }
  return true;
}

}  // namespace morur
