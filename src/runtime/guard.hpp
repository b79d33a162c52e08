// Guard: the one door every handler, frame action, tick callback and timer goes through. A content
// fault (a missing named child, say) ends that handler at the failing step; what it did before stays,
// and the fault becomes a trace line on the developer channel, never something the pupil sees.
// Depends on: missing_child (ContentFault), platform (the trace).
#pragma once

#include <string>

#include "runtime/missing_child.hpp"
#include "runtime/platform.hpp"

namespace morur {

class Guard {
 public:
  explicit Guard(Platform& platform) : platform_(platform) {}

  // Runs fn; a content fault ends it with a trace line naming `where`.
  template <class F>
  void run(const std::string& where, F&& fn) {
    try {
      fn();
    } catch (const ContentFault& e) {
      platform_.trace("stopped " + where + ": " + e.what());
    }
  }

 private:
  Platform& platform_;
};

}  // namespace morur
