#include "widgets/closing_animation.hpp"

#include <array>

#include "runtime/missing_child.hpp"
#include "widgets/members.hpp"

namespace morur {

namespace {

constexpr std::array<ClosingAnimation::Member, 2> kMembers{{
    {"Symbol34copy2_76", 19},
    {"Symbol45_12", 80},
}};

}  // namespace

std::span<const ClosingAnimation::Member> ClosingAnimation::members() { return kMembers; }

ClosingAnimation::ClosingAnimation(Stage& stage, const SymbolDef& def) : Clip(stage, def) {
  if (const auto* m = findMember(kMembers, def.className)) closingFrame_ = m->closingFrame;
}

void ClosingAnimation::frameAction(int frame) {
  if (frame != closingFrame_) return;
  Clip* holder = parent() ? parent()->asClip() : nullptr;
  if (!holder) throw ContentFault(path() + " has no clip for a holder to close");
  holder->stopAt(1);
}

}  // namespace morur
