// ClosingAnimation: a one-shot animation placed inside a holder that uses frame 1 as its closed
// state. It is a role: the content's table of classes gives it `Symbol34copy2_76` and `Symbol45_12`,
// each with its setting `closingFrame` (19 and 80). It plays
// from frame 1 when it comes into being; when it shows its closing frame its holder goes to frame 1
// and stops, which takes the animation itself away when the holder's frame 1 does not hold it.
// Depends on: runtime. A closing animation without a clip for a holder closes nothing.
#pragma once

#include "runtime/class_registry.hpp"
#include "runtime/clip.hpp"

namespace morur {

class ClosingAnimation : public Clip {
 public:
  static constexpr const char* kRole = "ClosingAnimation";
  // The frame on which it closes its holder (the setting `closingFrame`; 0: none).
  static int closingFrame(const RoleSettings& settings);

  ClosingAnimation(Stage& stage, const SymbolDef& def, const RoleSettings& settings);

 protected:
  void frameAction(int frame) override;

 private:
  int closingFrame_ = 0;
};

}  // namespace morur
