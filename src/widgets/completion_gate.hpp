// CompletionGate: a three-frame clip that polls the root's twelve flags `p1` .. `p12`. Frame 1
// checks them in order (each converted to a number: a number as it is, true 1, false 0, a text
// its numeric reading, unset not-a-number); the first flag not equal to 1 ends the check and the
// gate plays on to frame 2, which goes back to frame 1 and plays. When all twelve are 1 the root
// plays and the gate goes to frame 3 and stops: it passes at most once, whatever the flags do later.
// A gate whose field `holdSeconds` is more than 0 shows its frame 3 (the lock opening, its sound)
// first and plays the root that long after, so the finished board stays in sight a moment; it plays
// nothing once it has left the screen.
// Depends on: runtime. The board writes the flags (docs/widgets.md has the contract).
#pragma once

#include "book/navigation.hpp"
#include "runtime/clip.hpp"

namespace morur {

class CompletionGate : public Clip {
 public:
  CompletionGate(Stage& stage, const SymbolDef& def, const Services& services)
      : Clip(stage, def), navigation_(services.navigation) {}
  static constexpr const char* kClassName = "CompletionGate";
  static constexpr int kFlags = 12;
  static constexpr int kFrames = 3;

 protected:
  void frameAction(int frame) override;

 private:
  // True when every flag reads as 1; stops at the first that does not.
  bool allSet() const;
  void holdThenPlayRoot(int ticks);

  const Navigation& navigation_;
};

}  // namespace morur
