#include "widgets/answer_popup.hpp"

#include <cmath>

#include "book/navigation.hpp"
#include "runtime/stage.hpp"
#include "widgets/members.hpp"

namespace morur {

namespace {

// A whole number in Persian digits (۰ to ۹); nothing for a value that is no count (unset, NaN, huge).
std::string persianNumber(double v) {
  if (!std::isfinite(v) || std::abs(v) > 1e9) return "";
  std::string ascii = std::to_string(static_cast<long long>(std::trunc(v)));
  std::string out;
  for (char c : ascii) {
    if (c >= '0' && c <= '9') {
      // U+06F0 + digit, in UTF-8: 0xDB 0xB0+digit
      out += static_cast<char>(0xDB);
      out += static_cast<char>(0xB0 + (c - '0'));
    } else {
      out += c;
    }
  }
  return out;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

}  // namespace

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
  addListener(kAnswerChecked, {this, "showOutcome"}, [this](Event&) {
    if (currentFrame() == kResultFrame) showOutcome(field("outcome").toText());
  });
}

void AnswerPopup::frameAction(int frame) {
  if (frame == kClosedFrame) {
    stop();
  } else if (frame == kResultFrame) {
    attach(closeButton());
    showOutcome(kOutcomeChecked);
  } else if (frame == kSolvedFrame) {
    stage().playEffect("solved");
    for (const Button& b : member_->solvedButtons) attach(b);
  }
}

// Keyed by the popup and the button's name: a frame shown again, or a button that stays in place
// across frames, keeps one handler, so one click runs the steps once.
void AnswerPopup::attach(const Button& b) {
  child(std::string(b.name)).onClick(this, std::string(b.name), [this, &b] { run(b); });
}

void AnswerPopup::showOutcome(const std::string& outcome) {
  for (const char* name : kOutcomes) {
    bool shown = outcome == name;
    for (const char* part : {"Title", "Line"}) {
      Node* n = findChild(std::string(name) + part);
      if (!n) continue;
      n->visible = shown;
      if (!shown) continue;
      if (!n->hasField("template")) n->setField("template", n->text());
      std::string text = n->field("template").toText();
      for (const char* number : {"placed", "right", "max", "tries"}) {
        std::string holder = std::string("_") + number;
        if (text.find(holder) != std::string::npos)
          replaceAll(text, holder, persianNumber(field(number).toNumber()));
      }
      n->setText(text);
    }
  }
  stage().markDirty();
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
