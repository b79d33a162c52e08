#include "widgets/picture_viewer.hpp"

#include "widgets/members.hpp"

namespace morur {

const std::vector<PictureViewer::Member>& PictureViewer::members() {
  static const std::vector<Member> table{
      {"Symbol6adsasdacopy2_119", 44, true},
      {"Symbol6adsasdacopy_62", 2, false},
  };
  return table;
}

const PictureViewer::Member* PictureViewer::memberFor(const std::string& className) {
  return findMember(members(), className);
}

PictureViewer::PictureViewer(Stage& stage, const SymbolDef& def)
    : Clip(stage, def), member_(memberFor(def.className)) {
  if (!member_) member_ = &members().front();
}

void PictureViewer::frameAction(int frame) {
  if (frame == 1) {
    stop();
    return;
  }
  if (frame == 2 && member_->openFrame != 2) {
    play();  // the opening animation runs on to the open frame, however the viewer was sent here
    return;
  }
  if (frame != member_->openFrame) return;
  stop();
  child("closee").onClick(this, "closee", [this] { stopAt(1); });
  child("aks").onClick(this, "aks", [this] {
    Clip& pic = clip("pic");
    if (member_->picturePlays) {
      pic.playFrom(2);
    } else {
      pic.stopAt(2);
    }
  });
}

void PictureHolder::frameAction(int frame) {
  if (frame == 1 || frame == totalFrames()) stop();
}

}  // namespace morur
