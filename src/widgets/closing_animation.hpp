// ClosingAnimation: a one-shot animation placed inside a holder that uses frame 1 as its closed
// state (members `Symbol34copy2_76`, closing on frame 19, and `Symbol45_12`, on frame 80). It plays
// from frame 1 when it comes into being; when it shows its closing frame its holder goes to frame 1
// and stops, which takes the animation itself away when the holder's frame 1 does not hold it.
// Depends on: runtime. A closing animation without a clip for a holder closes nothing.
#pragma once

#include <span>
#include <string_view>

#include "runtime/clip.hpp"

namespace morur {

class ClosingAnimation : public Clip {
 public:
  struct Member {
    std::string_view className;
    int closingFrame;
  };
  static std::span<const Member> members();

  ClosingAnimation(Stage& stage, const SymbolDef& def);

 protected:
  void frameAction(int frame) override;

 private:
  int closingFrame_ = 0;
};

}  // namespace morur
