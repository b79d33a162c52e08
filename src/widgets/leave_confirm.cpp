#include "widgets/leave_confirm.hpp"

#include "runtime/stage.hpp"
#include "widgets/members.hpp"

namespace morur {

const std::vector<LeaveConfirm::Member>& LeaveConfirm::members() {
  using S = Step;
  static const std::vector<Member> table{
      {"tarksdsd_43", {S::StopAllSounds, S::PreviousPage, S::Close}},
      {"tarksdsdcopy_115", {S::PreviousPage, S::Close}},
  };
  return table;
}

const LeaveConfirm::Member* LeaveConfirm::memberFor(const std::string& className) {
  return findMember(members(), className);
}

LeaveConfirm::LeaveConfirm(Stage& stage, const SymbolDef& def, const Services& services)
    : Clip(stage, def), navigation_(services.navigation), member_(memberFor(def.className)) {
  if (!member_) member_ = &members().front();  // registered under a name outside the table
}

void LeaveConfirm::frameAction(int frame) {
  if (frame == kClosedFrame) {
    stop();
  } else if (frame == kAskingFrame) {
    // Keyed by the confirmation and the button's name, so however often it asked, one click on
    // `bale` moves the root by one page.
    static const std::vector<Step> no{Step::Close};
    child(std::string(kYes)).onClick(this, std::string(kYes), [this] { run(member_->yes); });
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
