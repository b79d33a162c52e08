// TransitionClip: the clip placed on the root as `wh`. Frame 1 is idle (stop, `link` back to 1);
// frame 2 starts the animation over the old page; frame 3 shows root page `link`; the later frames
// finish the animation over the new page, after which the clip wraps to frame 1 and rests.
// Depends on: app_root.
#pragma once

#include "runtime/clip.hpp"

namespace morur {

class TransitionClip : public Clip {
 public:
  using Clip::Clip;

 protected:
  void frameAction(int frame) override;
};

}  // namespace morur
