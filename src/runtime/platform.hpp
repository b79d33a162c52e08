// The platform contract: what a backend (a window, the headless driver, a browser one day) gives
// the runtime. The runtime and the app see only these interfaces.
// Depends on: graphic (for loaded animations). Calls come on the runtime's thread, except that an
// AnimationLoader may finish on any thread (the stage moves the result to its own).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/graphic.hpp"

namespace morur {

namespace keys {
inline constexpr int kBack = 4;  // the device Back key (Escape on a desktop)
// Navigation keys (KeyNavigation): the codes every backend maps its keys to.
inline constexpr int kTab = 9;
inline constexpr int kShiftTab = 0x10009;  // Tab with Shift held
inline constexpr int kEnter = 13;
inline constexpr int kSpace = 32;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
}  // namespace keys

class Platform {
 public:
  virtual ~Platform() = default;
  // The processor architecture name the app is told ("ARM" on ARM devices).
  virtual std::string architecture() const = 0;
  // Whether the app runs on a handheld device, where it keeps the screen awake and ends when it is
  // sent to the background or the Back key is pressed. Handheld devices are the ARM ones.
  virtual bool isHandheld() const { return architecture() == kHandheldArchitecture; }

  static constexpr const char* kHandheldArchitecture = "ARM";
  // Keeps the screen awake from now on.
  virtual void keepAwake() = 0;
  // Ends the app at once.
  virtual void exitApp() = 0;
  // Size in bytes of the app's content, and how much of it is present now.
  virtual double contentBytesTotal() = 0;
  virtual double contentBytesLoaded() = 0;
  // The app's debug log (lines for the developer, never shown to the pupil).
  virtual void debugLog(const std::string& line) = 0;
  // Developer trace: faults that the runtime absorbed, load failures, audio trouble.
  virtual void trace(const std::string& line) = 0;
};

class SoundMixer {
 public:
  virtual ~SoundMixer() = default;
  // Starts a sound of the content once (frames start sounds).
  virtual void playSound(const std::string& name) = 0;
  // Music carried by a clip: plays while the clip plays, pauses where it stops and resumes from
  // there. `owner` identifies the carrying clip.
  virtual void setMusic(const void* owner, const std::string& name, bool playing) = 0;
  // The carrying clip has gone: its music ends.
  virtual void releaseMusic(const void* owner) = 0;
  // Silences every sound playing at this moment.
  virtual void stopAll() = 0;
  // What plays now, for queries: sound names, music as "music:NAME".
  virtual std::vector<std::string> playing() const = 0;
  // Lets the mixer end sounds whose time is up (clock seconds).
  virtual void update(double now) { (void)now; }
};

class AnimationLoader {
 public:
  virtual ~AnimationLoader() = default;
  using Done = std::function<void(std::shared_ptr<const AnimationData>, std::string error)>;
  // Reads the animation `stem` of folder "m" ("m/baby1"); calls `done` once, possibly on another
  // thread, with the data or with nullptr and the reason.
  virtual void load(const std::string& path, Done done) = 0;
};

}  // namespace morur
