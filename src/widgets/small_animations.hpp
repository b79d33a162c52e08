// Two small animated widgets, roles of the content's table of classes. EndlessLoop (`Symbol33111_35`) repeats
// its frames 1 to 59 for as long as it exists (frame 59 goes back to frame 1 and plays). PlayOnce (`w7_504`)
// plays frames 1 to 45 once and holds on 45; shown frame 1 again, even by a go to frame 1 and stop, it plays
// once more, its frame 1 action overriding the stop. Its child clips `main` and `paper` are content no action
// addresses. Depends on: runtime.
#pragma once

#include "runtime/clip.hpp"

namespace morur {

class EndlessLoop : public Clip {
 public:
  using Clip::Clip;
  static constexpr const char* kRole = "EndlessLoop";
  static constexpr int kLastFrame = 59;

 protected:
  void frameAction(int frame) override;
};

class PlayOnce : public Clip {
 public:
  using Clip::Clip;
  static constexpr const char* kRole = "PlayOnce";
  static constexpr int kLastFrame = 45;

 protected:
  void frameAction(int frame) override;
};

}  // namespace morur
