#include "widgets/picture_viewer.hpp"

namespace morur {

int PictureViewer::openFrame(const RoleSettings& settings) {
  auto it = settings.find("openFrame");
  int frame = it == settings.end() ? 0 : static_cast<int>(it->second.toNumber());
  return frame >= 2 ? frame : 2;
}

PictureViewer::PictureViewer(Stage& stage, const SymbolDef& def, const RoleSettings& settings)
    : Clip(stage, def), openFrame_(openFrame(settings)) {
  modal = true;  // while open, the keyboard focus stays on its buttons
  auto it = settings.find("picturePlays");
  picturePlays_ = it != settings.end() && it->second.toBool();
}

void PictureViewer::frameAction(int frame) {
  if (frame == 1) {
    stop();
    return;
  }
  if (frame == 2 && openFrame_ != 2) {
    play();  // the opening animation runs on to the open frame, however the viewer was sent here
    return;
  }
  if (frame != openFrame_) return;
  stop();
  child("closee").onClick(this, "closee", [this] { close(); });
  child("aks").onClick(this, "aks", [this] {
    Clip& pic = clip("pic");
    if (picturePlays_) {
      pic.playFrom(2);
    } else {
      pic.stopAt(2);
    }
  });
}

void PictureViewer::close() {
  if (isOpen()) stopAt(1);
}

void PictureHolder::frameAction(int frame) {
  if (frame == 1 || frame == totalFrames()) stop();
}

}  // namespace morur
