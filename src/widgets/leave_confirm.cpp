#include "widgets/leave_confirm.hpp"

#include "runtime/stage.hpp"

namespace morur {

LeaveConfirm::LeaveConfirm(Stage& stage, const SymbolDef& def, const RoleSettings& settings,
                           const Services& services)
    : Clip(stage, def), navigation_(services.navigation) {
  modal = true;  // while asking, the keyboard focus stays on its buttons
  auto it = settings.find("stopsSounds");
  if (it != settings.end() && it->second.toBool()) yes_.push_back(Step::StopAllSounds);
  yes_.push_back(Step::PreviousPage);
  yes_.push_back(Step::Close);
}

void LeaveConfirm::frameAction(int frame) {
  if (frame == kClosedFrame) {
    stop();
  } else if (frame == kAskingFrame) {
    // Keyed by the confirmation and the button's name, so however often it asked, one click on
    // `bale` moves the root by one page.
    static const std::vector<Step> no{Step::Close};
    child(std::string(kYes)).onClick(this, std::string(kYes), [this] { run(yes_); });
    child(std::string(kNo)).onClick(this, std::string(kNo), [this] { run(no); });
  }
}

void LeaveConfirm::run(const std::vector<Step>& steps) {
  for (Step s : steps) {
    switch (s) {
      case Step::StopAllSounds:
        navigation_.stopAllSounds(*this);
        break;
      case Step::PreviousPage:
        navigation_.stepBack(*this);  // nothing at page 1
        break;
      case Step::Close:
        stopAt(kClosedFrame);
        break;
    }
  }
}

}  // namespace morur
