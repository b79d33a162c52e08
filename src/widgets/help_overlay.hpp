// HelpOverlay: the help shown over a lesson page (root instance `help`) with its back button
// `bazgasht`. Frame 1 is closed; every opening goes to frame 2; `bazgasht` sends the overlay to
// frame 16, the state after use, and stops it there. The classes that play this role (the content's
// table of classes) differ in their settings `backFrame`, the frame that attaches `bazgasht`, and
// `stopsThere`, whether the overlay stops there: one is opened by going to frame 2 and stopping, the
// other by playing an opening animation from frame 2 that comes to rest on frame 15.
// Depends on: runtime.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "book/closable.hpp"
#include "runtime/class_registry.hpp"
#include "runtime/clip.hpp"

namespace morur {

class HelpOverlay : public Clip, public Closable {
 public:
  static constexpr int kAfterUseFrame = 16;
  static constexpr const char* kRole = "HelpOverlay";

  // The frame whose action attaches `bazgasht` (the setting `backFrame`, 2 when not given).
  static int backFrame(const RoleSettings& settings);

  HelpOverlay(Stage& stage, const SymbolDef& def, const RoleSettings& settings);

  // Open from frame 2 on, until its back button (frame 16) or the end of a played run (frame 1).
  bool isOpen() const override { return currentFrame() != 1 && currentFrame() != kAfterUseFrame; }
  // As `bazgasht`: on to frame 16, stopped.
  void close() override;

 protected:
  void frameAction(int frame) override;

 private:
  int backFrame_;
  bool stopsThere_;
};

}  // namespace morur
