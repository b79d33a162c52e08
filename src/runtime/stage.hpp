// Stage: runs one display tree. It owns the stage node (above the root clip) and the application
// object, builds the root, runs the frame tick, and composes the parts that do the rest, each with
// one job: the clock (time, timers, tick listeners), the pointer input (hit testing, dragging and
// its looks), the key navigation, the sound (effects and their switch, clips' music), the loading
// (animations, posting from other threads) and the random source. It hands each part to whoever
// needs it; the guard every handler runs through is its own.
// Depends on: clip, class_registry, platform, symbol and the parts' headers. Single-threaded:
// everything here runs on the runtime's thread; loading().postToMain is the one entry that other
// threads may use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/class_registry.hpp"
#include "runtime/clip.hpp"
#include "runtime/clock.hpp"
#include "runtime/draw_list.hpp"
#include "runtime/guard.hpp"
#include "runtime/key_navigation.hpp"
#include "runtime/loading.hpp"
#include "runtime/platform.hpp"
#include "runtime/pointer_input.hpp"
#include "runtime/random_source.hpp"
#include "runtime/semantics.hpp"
#include "runtime/sound.hpp"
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

  // ---- the tree
  const ContentLibrary& library() const { return lib_; }
  const ClassRegistry& classes() const { return classes_; }
  Clip* root() const { return root_.get(); }
  Node& stageNode() { return *stageNode_; }
  // The application object: lifecycle and key events ("activate", "deactivate", "keyDown").
  Node& application() { return *application_; }
  // A new instance of a symbol at its frame 1 with its frame-1 children, not yet attached (used for
  // run-time children). Its frame-1 actions, children before parents, run when it is first added
  // to a parent, after its arrival notices, as for a placed clip.
  std::shared_ptr<Clip> instantiate(const SymbolDef& def);
  // A number no earlier call on this stage returned: it tells apart handler keys of objects that
  // may come to live at the address of one that went before.
  uint64_t nextSerial() { return ++serial_; }

  // ---- the parts
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  PointerInput& input() { return input_; }
  KeyNavigation& keyNavigation() { return keyNavigation_; }
  Sound& sound() { return sound_; }
  Loading& loading() { return loading_; }
  RandomSource& random() { return random_; }
  // Two taps place a card: the pointer input asks it before a press, a move and a release.
  TapPlacing& taps() { return taps_; }
  // What a screen reader is told of the screen; hosts call its update() after a frame that drew.
  SemanticsTree& semantics() { return semantics_; }
  // The screen's shape (the edges nodes anchor to) is a part of its own too, in its own header,
  // composed here beside these and handed out the same way.

  // ---- the loop
  // One frame tick: due load completions; tick listeners and one-shots registered before the tick;
  // every playing clip on the screen advances one frame (clips made during this tick do not);
  // a render when anything changed.
  void tick();
  // Moves the clock forward to `t` (microseconds), firing timers and ticks as they fall due, in time
  // order (a timer due at the same moment as a tick fires first).
  void advanceTo(int64_t t);
  // When the stage next has something to do or to show (INT64_MAX: nothing until an event comes):
  // the next timer, and the next tick while a tick listener, a one-shot, a completion or a playing
  // clip of more than one frame on the screen waits for it. A playing clip under a node with a
  // `drawRate`, and one that draws nothing (hidden, or a carrier of music, kUnseenClipRate), waits
  // only for the first tick at or after the next step of that rate (steps counted from the clock's
  // zero), so a screen where only such clips move is woken that many times a second. A host on
  // real time sleeps until then and runs the ticks that fell due at once (advanceTo): what the app
  // does is the same, only seen less often.
  int64_t nextDueMicros() const;
  static constexpr int kUnseenClipRate = 15;

  // ---- keys: the navigation keys move the focus or a carried node (KeyNavigation); every other
  // key, and a navigation key it does not use now, goes to the application object as "keyDown".
  void keyDown(int code);

  // ---- the frame
  // Redraw at once instead of at the next tick.
  void requestRedraw();
  void setRenderer(std::function<void()> render) { render_ = std::move(render); }
  bool dirty() const { return dirty_; }
  void markDirty() { dirty_ = true; }
  // What this frame draws besides the tree's graphics (the drag looks); painters pass it to
  // buildDrawList.
  DrawDecorations decorations() { return input_.decorations(); }

  // ---- guard: runs fn; a content fault ends it at the failing step with a trace line only.
  template <class F>
  void guard(const std::string& where, F&& fn) {
    guard_.run(where, std::forward<F>(fn));
  }

  // ---- platform services
  Platform& platform() { return platform_; }
  void debugLog(const std::string& line) { platform_.debugLog(line); }
  void trace(const std::string& line) { platform_.trace(line); }

 private:
  friend class Node;
  friend class Clip;
  // Arrival and leaving notices for nodes that came onto or left the screen (tree order).
  void deliverArrivals(const std::vector<std::shared_ptr<Node>>& nodes);
  void deliverLeavings(const std::vector<std::shared_ptr<Node>>& nodes);
  void advancePlayingClips();

  const ContentLibrary& lib_;
  const ClassRegistry& classes_;
  Platform& platform_;
  Guard guard_;
  Clock clock_;
  Sound sound_;
  Loading loading_;
  RandomSource random_;
  std::shared_ptr<Node> stageNode_;
  std::shared_ptr<Node> application_;
  std::shared_ptr<Clip> root_;
  uint64_t serial_ = 0;

  std::function<void()> render_;
  bool dirty_ = true;
  PointerInput input_{*this};
  KeyNavigation keyNavigation_{*this};
  TapPlacing taps_{*this};
  SemanticsTree semantics_{*this};
};

}  // namespace morur
