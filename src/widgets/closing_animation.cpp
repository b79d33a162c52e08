/*
 * Sends the parent clip to frame 1 when the configured closing frame shows; without that setting
 * the frame is 0, which never matches.
 */
#include "widgets/closing_animation.hpp"

#include "runtime/missing_child.hpp"

namespace morur {

int ClosingAnimation::closingFrame(const RoleSettings& settings) {
  auto it = settings.find("closingFrame");
  return it == settings.end() ? 0 : static_cast<int>(it->second.toNumber());
}

ClosingAnimation::ClosingAnimation(Stage& stage, const SymbolDef& def, const RoleSettings& settings)
    : Clip(stage, def), closingFrame_(closingFrame(settings)) {}

void ClosingAnimation::frameAction(int frame) {
  if (frame != closingFrame_) return;
  Clip* holder = parent() ? parent()->asClip() : nullptr;
  if (!holder) throw ContentFault(path() + " has no clip for a holder to close");
  // This can remove the animation itself from its holder, so it comes last.
  holder->stopAt(1);
}

}  // namespace morur
