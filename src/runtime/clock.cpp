/*
 * Moves one microsecond clock forward and fires repeating timers and frame ticks in order of their
 * due times. advanceTo steps from tick to tick, letting fireTimersUpTo run the due timers before
 * each; the function it is given must call countTick, because the next tick time comes from
 * tickCount_ and the loop would otherwise not end. Callbacks go through the guard and may add or
 * remove entries, so both passes hold shared pointers, not iterators.
 */
#include "runtime/clock.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "runtime/node.hpp"

namespace morur {

Clock::Clock(Guard& guard, int frameRate) : guard_(guard), frameRate_(std::max(1, frameRate)) {}

Clock::~Clock() { clear(); }

void Clock::clear() {
  timers_.clear();
  tickEntries_.clear();
}

// ---- time and timers

int64_t Clock::nextTickMicros() const { return int64_t(tickCount_ + 1) * 1000000 / frameRate_; }

int64_t Clock::nextTimerMicros() const {
  int64_t next = INT64_MAX;
  for (const auto& t : timers_) next = std::min(next, t->due());
  return next;
}

uint64_t Clock::addTimer(double interval, std::function<void()> fn) {
  auto t = std::make_shared<Timer>();
  t->id = ++timerSeq_;
  t->start = now_;
  // At least 1 microsecond: with an interval of 0, due() would stay at start and fireTimersUpTo
  // would not return.
  t->interval = std::max<int64_t>(1, std::llround(interval * 1e6));
  t->fn = std::move(fn);
  timers_.push_back(t);
  return t->id;
}

void Clock::cancelTimer(uint64_t id) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](auto& t) { return t->id == id; }),
                timers_.end());
}

// Searches the list afresh after each callback, which may have changed it. Equal due times go to
// the timer added first. A late timer catches up one firing at a time: started at 0 with an
// interval of 100000, it fires at 100000, 200000 and 300000 when t is 350000.
void Clock::fireTimersUpTo(int64_t t) {
  for (;;) {
    std::shared_ptr<Timer> next;
    for (auto& tm : timers_) {
      if (tm->due() <= t && (!next || tm->due() < next->due())) next = tm;
    }
    if (!next) return;
    now_ = std::max(now_, next->due());
    ++next->fired;
    auto keep = next;
    guard_.run("timer", [&] { keep->fn(); });
  }
}

void Clock::runTimers(int64_t t) {
  fireTimersUpTo(t);
  now_ = std::max(now_, t);
}

// Tick times come from the count, so rounding does not add up: at 30 frames a second they are
// 33333, 66666 and 100000.
void Clock::advanceTo(int64_t t, const std::function<void()>& tick) {
  while (nextTickMicros() <= t) {
    int64_t at = nextTickMicros();
    fireTimersUpTo(at);
    now_ = at;
    tick();
  }
  runTimers(t);
}

// ---- tick listeners and one-shots

bool Clock::onTick(HandlerKey key, std::function<void()> fn) {
  if (hasTickListener(key)) return false;
  tickEntries_.push_back(std::make_shared<TickEntry>(TickEntry{std::move(key), std::move(fn), false, true}));
  return true;
}

bool Clock::onTick(Node& owner, std::string name, std::function<void()> fn) {
  dropEntriesOfGoneOwners();
  HandlerKey key{&owner, std::move(name)};
  if (hasTickListener(key)) return false;
  auto e = std::make_shared<TickEntry>(TickEntry{std::move(key), std::move(fn), false, true});
  e->owned = true;
  // The owner must already be held by a shared_ptr; otherwise this pointer is empty and the entry
  // counts as gone at once.
  e->owner = owner.weak_from_this();
  tickEntries_.push_back(std::move(e));
  return true;
}

// Clears live as well as erasing, because runTickCallbacks walks a copy of the list and would
// still call a listener removed during the same tick.
bool Clock::offTick(const HandlerKey& key) {
  for (auto it = tickEntries_.begin(); it != tickEntries_.end(); ++it) {
    if (!(*it)->oneShot && !(*it)->ownerGone() && (*it)->key == key) {
      (*it)->live = false;
      tickEntries_.erase(it);
      return true;
    }
  }
  return false;
}

bool Clock::hasTickListener(const HandlerKey& key) const {
  return std::any_of(tickEntries_.begin(), tickEntries_.end(),
                     [&](auto& e) { return !e->oneShot && !e->ownerGone() && e->key == key; });
}

void Clock::nextTick(std::function<void()> fn) {
  HandlerKey key{this, "next-tick " + std::to_string(++oneShotSeq_)};
  tickEntries_.push_back(std::make_shared<TickEntry>(TickEntry{std::move(key), std::move(fn), true, true}));
}

void Clock::nextTick(Node& owner, std::function<void()> fn) {
  nextTick(std::move(fn));
  tickEntries_.back()->owned = true;
  tickEntries_.back()->owner = owner.weak_from_this();
}

void Clock::dropEntry(const std::shared_ptr<TickEntry>& e) {
  e->live = false;
  auto it = std::find(tickEntries_.begin(), tickEntries_.end(), e);
  if (it != tickEntries_.end()) tickEntries_.erase(it);
}

void Clock::dropEntriesOfGoneOwners() {
  std::vector<std::shared_ptr<TickEntry>> gone;
  for (auto& e : tickEntries_) {
    if (e->ownerGone()) gone.push_back(e);
  }
  for (auto& e : gone) dropEntry(e);
}

void Clock::runTickCallbacks() {
  auto entries = tickEntries_;  // requests made during this tick go to the next one
  for (auto& e : entries) {
    if (!e->live) continue;
    std::shared_ptr<Node> owner = e->owned ? e->owner.lock() : nullptr;  // alive until fn returns
    if (e->owned && !owner) {
      dropEntry(e);
      continue;
    }
    if (e->oneShot) dropEntry(e);
    guard_.run("tick handler " + e->key.name, [&] { e->fn(); });
  }
}

}  // namespace morur
