// HelpOverlay: the help shown over a lesson page (root instance `help`) with its back button
// `bazgasht`. Frame 1 is closed; every opening goes to frame 2; `bazgasht` sends the overlay to
// frame 16, the state after use, and stops it there. The members differ in the frame that attaches
// `bazgasht` and whether the overlay stops there: one is opened by going to frame 2 and stopping, the
// other by playing an opening animation from frame 2 that comes to rest on frame 15.
// Depends on: runtime.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/clip.hpp"

namespace morur {

class HelpOverlay : public Clip {
 public:
  static constexpr int kAfterUseFrame = 16;

  struct Member {
    std::string_view className;
    int backFrame;  // the frame whose action attaches `bazgasht`
    bool stopsThere;
  };
  static const std::vector<Member>& members();
  static const Member* memberFor(const std::string& className);

  HelpOverlay(Stage& stage, const SymbolDef& def);

 protected:
  void frameAction(int frame) override;

 private:
  const Member* member_;
};

}  // namespace morur
