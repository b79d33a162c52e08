// SoundToggle: the role of the two-state switch of the background music (the content's table of
// classes gives it `sprite419asdasda_48` and `sprite419asdasdacopy_134`). Frame 1 is "sound on" (stop;
// `seda1` turns the sound off), frame 2 is "sound off" (`seda2` turns it on). A click moves the toggle,
// writes the root's `soundstatus`, moves the toggle's own `equalizer` picture and stops or plays the root's
// music clip `mmm`; one class also stops every sound as the last step of its off click: its setting
// `offStopsAll`. Depends on: runtime. A toggle never reads `soundstatus`: it comes into being on frame 1, the
// on state, whatever the music is doing, and several toggles each keep their own state.
#pragma once

#include <span>
#include <string_view>

#include "book/navigation.hpp"
#include "runtime/class_registry.hpp"
#include "runtime/clip.hpp"

namespace morur {

class SoundToggle : public Clip {
 public:
  static constexpr const char* kRole = "SoundToggle";

  static constexpr int kOnFrame = 1;
  static constexpr int kOffFrame = 2;
  // The equalizer's bars move while the music plays and nothing else happens: seen 15 times a
  // second they still read as moving, and a resting screen is drawn half as often as at 30.
  static constexpr int kEqualizerDrawRate = 15;

  // `settings`: offStopsAll (true: the off click ends with stop all sounds).
  SoundToggle(Stage& stage, const SymbolDef& def, const RoleSettings& settings, const Services& services);

 protected:
  void frameAction(int frame) override;

 private:
  void turnOff();
  void turnOn();

  const Navigation& navigation_;
  bool offStopsAll_ = false;
};

// StateClip: a clip whose frames are still states (the toggle's `equalizer` picture): every
// frame's action stops it, so it shows the frame it was sent to until it is sent elsewhere.
class StateClip : public Clip {
 public:
  using Clip::Clip;
  static constexpr const char* kClassName = "StateClip";

 protected:
  void frameAction(int frame) override;
};

}  // namespace morur
