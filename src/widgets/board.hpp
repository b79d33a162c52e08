// Board (the role the content's table of classes gives `Aslii_74`): a screen of twelve drop zones and twelve
// items with its own copies of the page chrome and of the overlays. Its one frame action (frame 1, no stop)
// wires its chrome: `home` plays the board's own `menoo` from frame 2 and `alamt` the board's own `help` from
// frame 2. Depends on: runtime. The zones, items and the other named children are placed content that no
// action addresses; the root's children of the same names are never touched by the board.
#pragma once

#include <span>
#include <string>

#include "runtime/clip.hpp"

namespace morur {

class Board : public Clip {
 public:
  using Clip::Clip;
  static constexpr const char* kRole = "Board";
  // Every named child the board's frame 1 holds: the chrome, the two overlays, the twelve zones and
  // items, and the rest of its placed content.
  static std::span<const std::string> childNames();

 protected:
  void frameAction(int frame) override;
};

}  // namespace morur
