// Sound: the stage's way to the mixer. Short effects the app starts from code (a drop, a submit, a
// solved exercise) go through the effect switch, which the sound toggle turns off and on; frames'
// own sounds and the music carried by clips go to the mixer unswitched.
// Depends on: platform (SoundMixer), clip (its music). Single-threaded.
#pragma once

#include <string>

#include "runtime/platform.hpp"

namespace morur {

class Clip;

class Sound {
 public:
  explicit Sound(SoundMixer& mixer) : mixer_(mixer) {}

  SoundMixer& mixer() { return mixer_; }
  // Starts the effect `name` unless effects are switched off.
  void playEffect(const std::string& name) {
    if (effectsOn_) mixer_.playSound(name);
  }
  void setEffectsOn(bool on) { effectsOn_ = on; }
  bool effectsOn() const { return effectsOn_; }

  // A clip that carries music came onto the screen (its music plays while it plays) or left it.
  void clipArrived(Clip& clip);
  void clipLeft(Clip& clip);

 private:
  SoundMixer& mixer_;
  bool effectsOn_ = true;
};

}  // namespace morur
