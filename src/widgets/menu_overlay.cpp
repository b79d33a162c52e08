#include "widgets/menu_overlay.hpp"

#include "runtime/stage.hpp"
#include "widgets/members.hpp"

namespace morur {

const std::vector<MenuOverlay::Member>& MenuOverlay::members() {
  using K = Button::Kind;
  static const std::vector<Member> table{
      {"Symbol16asdasd_47",
       3,
       {{"khane", K::GoToPage, 0, true}, {"rahnema", K::OpenHelp}, {"bargard", K::Close}, {"bbb", K::Close}}},
      {"Symbol16asdasdcopy_132",
       10,
       {{"marahel", K::GoToPage, 23},
        {"khane", K::GoToPage, 25},
        {"rahnema", K::OpenHelp},
        {"bargard", K::Close}}},
  };
  return table;
}

const MenuOverlay::Member* MenuOverlay::memberFor(const std::string& className) {
  return findMember(members(), className);
}

MenuOverlay::MenuOverlay(Stage& stage, const SymbolDef& def, const Services& services)
    : Clip(stage, def),
      navigation_(services.navigation),
      book_(services.book),
      member_(memberFor(def.className)) {
  if (!member_) member_ = &members().front();  // registered under a name outside the table
}

void MenuOverlay::frameAction(int frame) {
  if (frame == 1) {
    stop();
  } else if (frame == member_->openFrame) {
    stop();
    for (const Button& b : member_->buttons) {
      child(std::string(b.name)).onClick(this, std::string(b.name), [this, &b] { act(b); });
    }
  }
}

void MenuOverlay::act(const Button& b) {
  switch (b.kind) {
    case Button::Kind::GoToPage:
      // The page changes one tick later, when the transition clip reaches its switch frame; until
      // then the menu stays open and its buttons stay live.
      if (b.stopSounds) navigation_.stopAllSounds(*this);
      navigation_.transitionTo(*this, b.lesson == 0 ? book_.homePage() : book_.pageOf(b.lesson));
      break;
    case Button::Kind::OpenHelp:
      navigation_.root(*this).clip("help").playFrom(2);
      break;
    case Button::Kind::Close:
      play();  // on through the closing animation, then frame 1 stops it closed
      break;
  }
}

}  // namespace morur
