/*
 * Each clip acts only on fixed frames and runs freely between them.
 */
#include "widgets/small_animations.hpp"

namespace morur {

void EndlessLoop::frameAction(int frame) {
  if (frame == kLastFrame) playFrom(1);
}

void PlayOnce::frameAction(int frame) {
  if (frame == 1) play();
  if (frame == kLastFrame) stop();
}

}  // namespace morur
