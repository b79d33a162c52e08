// Stage: runs one display tree. It owns the stage node (above the root clip), the frame tick with
// its listeners and next-tick one-shots, the clock and timers, pointer input with hit testing and
// pointer-follow dragging, the guard every handler runs through, and the platform services.
// Depends on: clip, class_registry, platform, symbol. Single-threaded: everything here runs on the
// runtime's thread; postToMain is the one entry that other threads may use.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "runtime/class_registry.hpp"
#include "runtime/clip.hpp"
#include "runtime/key_navigation.hpp"
#include "runtime/missing_child.hpp"
#include "runtime/platform.hpp"
#include "runtime/semantics.hpp"
#include "runtime/symbol.hpp"
#include "runtime/tap_placing.hpp"

namespace morur {

class Stage {
 public:
  Stage(const ContentLibrary& lib, const ClassRegistry& classes, Platform& platform, SoundMixer& mixer,
        AnimationLoader& loader);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // Builds the root clip from the library's root symbol and shows its frame 1 (running its action).
  void start();

  const ContentLibrary& library() const { return lib_; }
  const ClassRegistry& classes() const { return classes_; }
  Clip* root() const { return root_.get(); }
  Node& stageNode() { return *stageNode_; }
  // A new instance of a symbol at its frame 1 with its frame-1 children, not yet attached (used for
  // run-time children). Its frame-1 actions, children before parents, run when it is first added
  // to a parent, after its arrival notices, as for a placed clip.
  std::shared_ptr<Clip> instantiate(const SymbolDef& def);

  // ---- frame tick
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
  // One frame tick: due load completions; tick listeners and one-shots registered before the tick;
  // every playing clip on the screen advances one frame (clips made during this tick do not);
  // a render when anything changed.
  void tick();
  uint64_t tickCount() const { return tickCount_; }
  // A number no earlier call on this stage returned: it tells apart handler keys of objects that
  // may come to live at the address of one that went before.
  uint64_t nextSerial() { return ++serial_; }

  // ---- time (microseconds on one monotonic clock)
  int64_t nowMicros() const { return now_; }
  double now() const { return double(now_) / 1e6; }
  // When the next frame tick falls due.
  int64_t nextTickMicros() const;
  // When the next timer falls due (INT64_MAX: no timer).
  int64_t nextTimerMicros() const;
  // Whether a tick would do anything: tick listeners or one-shots, completions waiting, or a
  // playing clip on the screen. When not, a backend on real time may sleep until the next timer
  // or event instead of ticking (the ticks it then runs at once change nothing).
  bool needsTicks() const;
  // Moves the clock forward to `t`, firing timers and ticks as they fall due, in time order (a timer
  // due at the same moment as a tick fires first).
  void advanceTo(int64_t t);
  // A repeating timer every `interval` seconds from now; returns its id.
  uint64_t addTimer(double interval, std::function<void()> fn);
  void cancelTimer(uint64_t id);
  bool hasTimers() const { return !timers_.empty(); }
  // Fires the timers due by `t` (the window calls this with real time).
  void runTimers(int64_t t);

  // ---- input (stage coordinates)
  // A press; `fromKeys` when the keyboard focus presses (a real press takes the focus away).
  void pointerDown(Point p, bool fromKeys = false);
  void pointerMove(Point p);
  void pointerUp(Point p);
  void pointerLeave();
  // A screen reader's activation of `n`: a press and a release at its centre, as a tap (so a card
  // is lifted and a drop spot takes the card lifted before); the keyboard focus stays on it.
  void activate(Node& n);
  Point pointer() const { return pointer_; }
  // The node that takes a pointer event at p (nullptr: none).
  Node* hitTarget(Point p) const;
  // Pointer-follow dragging of one node at a time, keeping its offset from the pointer.
  void startDrag(Node& n);
  void stopDrag();
  Node* dragged() const { return dragged_.lock().get(); }
  // How a drag looks; only the drawing changes, positions, bounds and hit tests stay the nodes' own.
  // The dragged node is drawn lifted: kLiftScale times its size about its centre, over a shadow (the
  // content's `LiftShadow` graphic, its rect added to the node's box). The first drop spot it
  // overlaps is drawn highlighted (`SpotHighlight`, the same way round the spot's box), above the
  // spot and below what lies over it.
  static constexpr double kLiftScale = 1.05;
  // The shadow to draw under `n` while it is dragged (screen coordinates), else nullptr.
  const Node* liftShadow(const Node& n);
  // The highlight to draw over the drop spot `n` while a dragged node lies over it, else nullptr.
  const Node* spotHighlight(const Node& n);
  // A key press: the navigation keys move the focus or a carried node (KeyNavigation); every other
  // key, and a navigation key it does not use now, goes to the application object as "keyDown".
  void keyDown(int code);
  KeyNavigation& keyNavigation() { return keyNavigation_; }
  TapPlacing& tapPlacing() { return tapPlacing_; }
  // What a screen reader is told of the screen; hosts call its update() after a frame that drew.
  SemanticsTree& semantics() { return semantics_; }
  // Redraw at once instead of at the next tick.
  void requestRedraw();
  void setRenderer(std::function<void()> render) { render_ = std::move(render); }
  bool dirty() const { return dirty_; }
  void markDirty() { dirty_ = true; }

  // ---- guard: runs fn; a content fault ends it at the failing step with a trace line only.
  template <class F>
  void guard(const std::string& where, F&& fn) {
    try {
      fn();
    } catch (const ContentFault& e) {
      trace("stopped " + where + ": " + e.what());
    }
  }

  // ---- services
  Platform& platform() { return platform_; }
  SoundMixer& mixer() { return mixer_; }
  // Short effects the app starts from code (a drop, a submit, a solved exercise). The sound switch
  // turns them off and on; frames' own sounds and the music are the mixer's.
  void playEffect(const std::string& name) {
    if (effectsOn_) mixer_.playSound(name);
  }
  void setEffectsOn(bool on) { effectsOn_ = on; }
  bool effectsOn() const { return effectsOn_; }
  void debugLog(const std::string& line) { platform_.debugLog(line); }
  void trace(const std::string& line) { platform_.trace(line); }
  // A uniform number in [0, 1) from the runtime's random source.
  double random();
  void seed(uint64_t s) { rng_.seed(s); }
  // Starts loading an animation of the content ("m/baby1") into `into`; it fills in on a later tick.
  void load(Node& into, const std::string& path);
  // The application object: lifecycle and key events ("activate", "deactivate", "keyDown").
  Node& application() { return *application_; }
  // Thread-safe: runs fn on the runtime's thread at the start of the next tick.
  void postToMain(std::function<void()> fn);
  // Called, on the posting thread, after each postToMain: a sleeping loop wakes up for it.
  void setWake(std::function<void()> wake) { wake_ = std::move(wake); }

  // Arrival and leaving notices for nodes that came onto or left the screen (tree order).
  void deliverArrivals(const std::vector<std::shared_ptr<Node>>& nodes);
  void deliverLeavings(const std::vector<std::shared_ptr<Node>>& nodes);

 private:
  void fireTimersUpTo(int64_t t);
  void drainPosted();

  const ContentLibrary& lib_;
  const ClassRegistry& classes_;
  Platform& platform_;
  SoundMixer& mixer_;
  AnimationLoader& loader_;
  std::shared_ptr<Node> stageNode_;
  std::shared_ptr<Node> application_;
  std::shared_ptr<Clip> root_;

  struct TickEntry {
    HandlerKey key;
    std::function<void()> fn;
    bool oneShot = false;
    bool live = true;
    bool owned = false;  // tied to `owner`: dropped once it is gone
    std::weak_ptr<Node> owner;
    bool ownerGone() const { return owned && owner.expired(); }
  };
  void dropEntry(const std::shared_ptr<TickEntry>& e);
  void dropEntriesOfGoneOwners();
  std::vector<std::shared_ptr<TickEntry>> tickEntries_;
  uint64_t oneShotSeq_ = 0;
  uint64_t tickCount_ = 0;
  uint64_t serial_ = 0;

  int64_t now_ = 0;
  struct Timer {
    uint64_t id;
    int64_t start, interval;
    int64_t fired = 0;  // how many times
    std::function<void()> fn;
    int64_t due() const { return start + interval * (fired + 1); }
  };
  std::vector<std::shared_ptr<Timer>> timers_;
  uint64_t timerSeq_ = 0;

  Point pointer_;
  std::weak_ptr<Node> pressed_;
  std::weak_ptr<Node> dragged_;
  Point dragOffset_;
  std::shared_ptr<Node> liftShadow_, spotHighlight_;

  std::function<void()> render_;
  bool dirty_ = true;
  bool effectsOn_ = true;
  KeyNavigation keyNavigation_{*this};
  TapPlacing tapPlacing_{*this};
  SemanticsTree semantics_{*this};

  std::mt19937_64 rng_{1};
  mutable std::mutex postedMutex_;
  std::deque<std::function<void()>> posted_;
  std::function<void()> wake_;
};

}  // namespace morur
