#include "widgets/help_overlay.hpp"

#include "widgets/members.hpp"

namespace morur {

const std::vector<HelpOverlay::Member>& HelpOverlay::members() {
  static const std::vector<Member> table{
      {"Symbol10adasdacopy_71", 2, false},
      {"Symbol10adasdacopy2_128", 15, true},
  };
  return table;
}

const HelpOverlay::Member* HelpOverlay::memberFor(const std::string& className) {
  return findMember(members(), className);
}

HelpOverlay::HelpOverlay(Stage& stage, const SymbolDef& def)
    : Clip(stage, def), member_(memberFor(def.className)) {
  if (!member_) member_ = &members().front();
}

void HelpOverlay::frameAction(int frame) {
  if (frame == 1) {
    stop();
  } else if (frame == member_->backFrame) {
    if (member_->stopsThere) stop();
    child("bazgasht").onClick(this, "bazgasht", [this] { stopAt(kAfterUseFrame); });
  }
}

}  // namespace morur
