/*
 * Each click moves the toggle to its other frame, then carries the new state to the root's status,
 * the stage's effects, the equalizer picture and the music clip; the frame action attaches the
 * button that leads back.
 */
#include "widgets/sound_toggle.hpp"

#include "runtime/stage.hpp"

namespace morur {

SoundToggle::SoundToggle(Stage& stage, const SymbolDef& def, const RoleSettings& settings,
                         const Services& services)
    : Clip(stage, def), navigation_(services.navigation) {
  staysLive = true;  // an open popup or overlay leaves the music's switch within reach
  if (auto it = settings.find("offStopsAll"); it != settings.end()) offStopsAll_ = it->second.toBool();
}

void SoundToggle::frameAction(int frame) {
  clip("equalizer").drawRate = kEqualizerDrawRate;
  if (frame == kOnFrame) {
    stop();
    child("seda1").onClick(this, "turnOff", [this] { turnOff(); });
  } else if (frame == kOffFrame) {
    // There is no stop() on this frame: the toggle rests here because turnOff arrives through
    // stopAt.
    child("seda2").onClick(this, "turnOn", [this] { turnOn(); });
  }
}

void SoundToggle::turnOff() {
  stopAt(kOffFrame);
  navigation_.setSoundStatus(*this, "off");
  stage().sound().setEffectsOn(false);
  // The equalizer uses the toggle's own frame numbers, 1 for on and 2 for off.
  clip("equalizer").stopAt(kOffFrame);
  navigation_.root(*this).clip("mmm").stop();
  if (offStopsAll_) navigation_.stopAllSounds(*this);
}

void SoundToggle::turnOn() {
  stopAt(kOnFrame);
  navigation_.setSoundStatus(*this, "on");
  stage().sound().setEffectsOn(true);
  clip("equalizer").stopAt(kOnFrame);
  navigation_.root(*this).clip("mmm").play();
}

void StateClip::frameAction(int) { stop(); }

}  // namespace morur
