/*
 * Loops between frames 1 and 2 until all flags are set, then plays the root and rests on frame 3.
 */
#include "widgets/completion_gate.hpp"

#include <string>

#include "runtime/stage.hpp"

namespace morur {

void CompletionGate::frameAction(int frame) {
  if (frame == 1) {
    // Without a stop here the clip runs on to frame 2 and polls again.
    if (!allSet()) return;
    navigation_.playRoot(*this);
    stopAt(3);
  } else if (frame == 2) {
    playFrom(1);
  } else if (frame == 3) {
    stop();
  }
}

bool CompletionGate::allSet() const {
  for (int k = 1; k <= kFlags; ++k) {
    if (!navigation_.completed(*this, k)) return false;
  }
  return true;
}

}  // namespace morur
