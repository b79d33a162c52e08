// Loading: animations of the content loaded off the runtime's thread, and the one queue other
// threads post to. `load` asks the platform's AnimationLoader, which may finish on any thread; the
// result is posted and fills its node at the start of a later tick (a node gone by then is skipped;
// a missing or broken file leaves it empty, with a trace line only).
// Depends on: platform (AnimationLoader), clock (the start time of a loaded animation), guard, node.
// postToMain is the one member other threads may call; everything else runs on the runtime's thread.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "runtime/clock.hpp"
#include "runtime/guard.hpp"
#include "runtime/platform.hpp"

namespace morur {

class Node;

class Loading {
 public:
  Loading(AnimationLoader& loader, Clock& clock, Guard& guard, Platform& platform)
      : loader_(loader), clock_(clock), guard_(guard), platform_(platform) {}

  // Starts loading an animation of the content ("m/baby1") into `into`; it fills in on a later tick.
  void load(Node& into, const std::string& path);
  // Thread-safe: runs fn on the runtime's thread at the start of the next tick.
  void postToMain(std::function<void()> fn);
  // Called, on the posting thread, after each postToMain: a sleeping loop wakes up for it.
  void setWake(std::function<void()> wake) { wake_ = std::move(wake); }
  // Whether posted work waits for the next tick.
  bool pending() const;
  // Runs what was posted so far (the first step of a tick).
  void drain();

 private:
  AnimationLoader& loader_;
  Clock& clock_;
  Guard& guard_;
  Platform& platform_;
  mutable std::mutex postedMutex_;
  std::deque<std::function<void()>> posted_;
  std::function<void()> wake_;
};

}  // namespace morur
