#include "widgets/sound_toggle.hpp"

#include <array>

#include "runtime/stage.hpp"
#include "widgets/members.hpp"

namespace morur {

namespace {

constexpr std::array<SoundToggle::Member, 2> kMembers{{
    {"sprite419asdasda_48", true},
    {"sprite419asdasdacopy_134", false},
}};

}  // namespace

std::span<const SoundToggle::Member> SoundToggle::members() { return kMembers; }

SoundToggle::SoundToggle(Stage& stage, const SymbolDef& def) : Clip(stage, def) {
  if (const auto* m = findMember(kMembers, def.className)) offStopsAll_ = m->offStopsAll;
}

void SoundToggle::frameAction(int frame) {
  if (frame == kOnFrame) {
    stop();
    child("seda1").onClick(this, "turnOff", [this] { turnOff(); });
  } else if (frame == kOffFrame) {
    child("seda2").onClick(this, "turnOn", [this] { turnOn(); });
  }
}

void SoundToggle::turnOff() {
  stopAt(kOffFrame);
  Clip& root = *stage().root();
  root.setField("soundstatus", "off");
  stage().setEffectsOn(false);
  clip("equalizer").stopAt(kOffFrame);
  root.clip("mmm").stop();
  if (offStopsAll_) stage().mixer().stopAll();
}

void SoundToggle::turnOn() {
  stopAt(kOnFrame);
  Clip& root = *stage().root();
  root.setField("soundstatus", "on");
  stage().setEffectsOn(true);
  clip("equalizer").stopAt(kOnFrame);
  root.clip("mmm").play();
}

void StateClip::frameAction(int) { stop(); }

}  // namespace morur
