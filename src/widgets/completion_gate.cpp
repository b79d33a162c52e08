#include "widgets/completion_gate.hpp"

#include <string>

#include "runtime/stage.hpp"

namespace morur {

void CompletionGate::frameAction(int frame) {
  if (frame == 1) {
    if (!allSet()) return;
    stage().root()->play();
    stopAt(3);
  } else if (frame == 2) {
    playFrom(1);
  } else if (frame == 3) {
    stop();
  }
}

bool CompletionGate::allSet() const {
  const Clip& root = *stage().root();
  for (int k = 1; k <= kFlags; ++k) {
    if (root.field("p" + std::to_string(k)).toNumber() != 1) return false;
  }
  return true;
}

}  // namespace morur
