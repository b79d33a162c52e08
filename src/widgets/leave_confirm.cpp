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
    leave_ = nullptr;
  } else if (frame == kAskingFrame) {
    showQuestion();
    // Keyed by the confirmation and the button's name, so however often it asked, one click on
    // `bale` moves the root by one page.
    child(std::string(kYes)).onClick(this, std::string(kYes), [this] { run(yes_); });
    child(std::string(kNo)).onClick(this, std::string(kNo), [this] { close(); });
  }
}

void LeaveConfirm::askToLeave(std::function<void()> leave) {
  leave_ = std::move(leave);
  if (isOpen()) {
    showQuestion();
  } else {
    stopAt(kAskingFrame);
  }
}

void LeaveConfirm::showQuestion() {
  for (const char* part : {"Title", "Line"}) {
    if (Node* n = findChild(std::string("previous") + part)) n->visible = !leave_;
    if (Node* n = findChild(std::string("list") + part)) n->visible = bool(leave_);
  }
  stage().markDirty();
}

void LeaveConfirm::close() {
  if (isOpen()) run({Step::Close});
}

void LeaveConfirm::run(const std::vector<Step>& steps) {
  for (Step s : steps) {
    switch (s) {
      case Step::StopAllSounds:
        navigation_.stopAllSounds(*this);
        break;
      case Step::PreviousPage:
        if (leave_) {
          auto leave = leave_;  // closing forgets it
          leave();
        } else {
          navigation_.stepBack(*this);  // nothing at page 1
        }
        break;
      case Step::Close:
        stopAt(kClosedFrame);
        break;
    }
  }
}

}  // namespace morur
