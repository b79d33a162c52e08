/*
 * The current frame is the overlay's state: frame 1 rests closed, the back frame arms the button,
 * and both that button and close() lead to kAfterUseFrame.
 */
#include "widgets/help_overlay.hpp"

namespace morur {

int HelpOverlay::backFrame(const RoleSettings& settings) {
  auto it = settings.find("backFrame");
  int frame = it == settings.end() ? 0 : static_cast<int>(it->second.toNumber());
  // A missing setting gives 0 and so 2; with 1, frameAction's closed branch would win and the
  // button never be attached.
  return frame >= 2 ? frame : 2;
}

HelpOverlay::HelpOverlay(Stage& stage, const SymbolDef& def, const RoleSettings& settings)
    : Clip(stage, def), backFrame_(backFrame(settings)) {
  modal = true;  // while open, the keyboard focus stays on its buttons
  auto it = settings.find("stopsThere");
  stopsThere_ = it != settings.end() && it->second.toBool();
}

void HelpOverlay::frameAction(int frame) {
  if (frame == 1) {
    stop();
  } else if (frame == backFrame_) {
    if (stopsThere_) stop();
    child("bazgasht").onClick(this, "bazgasht", [this] { stopAt(kAfterUseFrame); });
  }
}

void HelpOverlay::close() {
  if (isOpen()) stopAt(kAfterUseFrame);
}

}  // namespace morur
