// Clock: the stage's one monotonic clock (microseconds), its repeating timers, and what runs at each
// frame tick before the clips advance: the tick listeners and the next-tick one-shots. The stage's
// loop moves it forward (Stage::advanceTo); hosts on real time fire its timers between ticks.
// Depends on: guard (every callback runs through it), node (callbacks that belong to a node), event
// (handler keys). Single-threaded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/event.hpp"
#include "runtime/guard.hpp"

namespace morur {

class Node;

class Clock {
 public:
  Clock(Guard& guard, int frameRate);
  ~Clock();
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

  // ---- time
  int64_t nowMicros() const { return now_; }
  double now() const { return double(now_) / 1e6; }
  // Frame ticks counted so far, and when the next one falls due.
  uint64_t tickCount() const { return tickCount_; }
  int64_t nextTickMicros() const;

  // ---- timers
  // A repeating timer every `interval` seconds from now; returns its id.
  uint64_t addTimer(double interval, std::function<void()> fn);
  void cancelTimer(uint64_t id);
  bool hasTimers() const { return !timers_.empty(); }
  // When the next timer falls due (INT64_MAX: no timer).
  int64_t nextTimerMicros() const;
  // Fires the timers due by `t` in time order, then sets the clock to `t` (never backwards).
  void runTimers(int64_t t);
  // Moves the clock to `t`, firing timers and calling `tick` for each frame tick as they fall due,
  // in time order (a timer due at the same moment as a tick fires first).
  void advanceTo(int64_t t, const std::function<void()>& tick);

  // ---- tick listeners and one-shots
  // Listeners run once per tick in registration order; a key already registered adds nothing.
  bool onTick(HandlerKey key, std::function<void()> fn);
  bool offTick(const HandlerKey& key);
  bool hasTickListener(const HandlerKey& key) const;
  // Runs `fn` once at the next tick, after the listeners and one-shots requested before it.
  void nextTick(std::function<void()> fn);
  // The same for callbacks that belong to a node: the key is (&owner, name); the callback runs only
  // while the owner exists, and the owner stays alive until it returns. Once the owner is gone the
  // entry is dropped (and its key is free again).
  bool onTick(Node& owner, std::string name, std::function<void()> fn);
  void nextTick(Node& owner, std::function<void()> fn);
  // Whether a tick has listeners or one-shots to run.
  bool hasTickCallbacks() const { return !tickEntries_.empty(); }

  // The steps of a frame tick that are the clock's: count it; run the listeners and one-shots
  // registered before it (requests made while they run go to the next tick).
  void countTick() { ++tickCount_; }
  void runTickCallbacks();

  // Lets every timer and tick callback go (the stage does this before its tree goes).
  void clear();

 private:
  struct TickEntry {
    HandlerKey key;
    std::function<void()> fn;
    bool oneShot = false;
    bool live = true;
    bool owned = false;  // tied to `owner`: dropped once it is gone
    std::weak_ptr<Node> owner;
    bool ownerGone() const { return owned && owner.expired(); }
  };
  struct Timer {
    uint64_t id;
    int64_t start, interval;
    int64_t fired = 0;  // how many times
    std::function<void()> fn;
    int64_t due() const { return start + interval * (fired + 1); }
  };
  void dropEntry(const std::shared_ptr<TickEntry>& e);
  void dropEntriesOfGoneOwners();
  void fireTimersUpTo(int64_t t);

  Guard& guard_;
  int frameRate_;
  int64_t now_ = 0;
  uint64_t tickCount_ = 0;
  std::vector<std::shared_ptr<TickEntry>> tickEntries_;
  uint64_t oneShotSeq_ = 0;
  std::vector<std::shared_ptr<Timer>> timers_;
  uint64_t timerSeq_ = 0;
};

}  // namespace morur
