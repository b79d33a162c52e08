#include "widgets/answer_popup.hpp"

#include "runtime/stage.hpp"
#include "widgets/members.hpp"

namespace morur {

const std::vector<AnswerPopup::Member>& AnswerPopup::members() {
  using S = Step;
  static const std::vector<Member> table{
      {"gavab_174", {{"b3", {S::StopAllSounds, S::Close, S::NextPage}}}},
      {"gavabcopy7_218", {{"bazgasht11", {S::Close}}}},
      {"gavabcopy_155", {{"b3", {S::Close, S::NextPage}}, {"b2", {S::Close, S::ResetItems}}}},
  };
  return table;
}

const AnswerPopup::Member* AnswerPopup::memberFor(const std::string& className) {
  return findMember(members(), className);
}

const AnswerPopup::Button& AnswerPopup::closeButton() {
  static const Button b1{"b1", {Step::Close}};
  return b1;
}

AnswerPopup::AnswerPopup(Stage& stage, const SymbolDef& def, const Services& services)
    : Clip(stage, def), navigation_(services.navigation), member_(memberFor(def.className)) {
  if (!member_) member_ = &members().front();  // registered under a name outside the table
}

void AnswerPopup::frameAction(int frame) {
  if (frame == kClosedFrame) {
    stop();
  } else if (frame == kResultFrame) {
    attach(closeButton());
  } else if (frame == kSolvedFrame) {
    for (const Button& b : member_->solvedButtons) attach(b);
  }
}

// Keyed by the popup and the button's name: a frame shown again, or a button that stays in place
// across frames, keeps one handler, so one click runs the steps once.
void AnswerPopup::attach(const Button& b) {
  child(std::string(b.name)).onClick(this, std::string(b.name), [this, &b] { run(b); });
}

void AnswerPopup::run(const Button& b) {
  for (Step s : b.steps) {
    switch (s) {
      case Step::StopAllSounds:
        navigation_.stopAllSounds(*this);
        break;
      case Step::Close:
        stopAt(kClosedFrame);
        break;
      case Step::NextPage:
        navigation_.stepForward(*this);  // nothing at the last page
        break;
      case Step::ResetItems:
        resetItems();
        break;
    }
  }
}

void AnswerPopup::resetItems() {
  Node& asli = navigation_.root(*this).child("asli");
  for (int i = 1; i <= kItems; ++i) {
    asli.child("MOR" + std::to_string(i)).child("c12_mc").clip("MOR1").stopAt(1);
  }
}

// ---- StarMarker

void StarMarker::created() { buttonMode = true; }

void StarMarker::frameAction(int frame) {
  if (frame == 1) {
    stop();
    onClick(this, "light", [this] {
      if (currentFrame() == 1) play();
    });
  } else if (frame == totalFrames()) {
    stop();
  }
}

}  // namespace morur
