// Fixture of the popup tests. PopupWorld: an AppRoot of 152 pages built in code, on which a test
// places an answer popup or a leave confirmation (with clickable button clips), the twelve-item
// `asli`, and probes: scripted clips on a page that record, when the root arrives there, what the
// popups and the mixer looked like at that moment.
#pragma once

#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace morur::testing {

struct PopupWorld : World {
  PopupWorld();

  // An answer popup of `className` placed on the root as `gavab` on pages from..to. `b1` is placed
  // on frames 2-3 as one instance, the member's solved buttons on frames 2-3 as well (so frame 3 sees
  // the same button every time), unless `solvedOnlyOnFrame3`.
  void answerPopup(const std::string& className, int from, int to, bool solvedOnlyOnFrame3 = false);
  // A leave confirmation of `className` as `tark` on pages from..to, its buttons on frames 1-2.
  void leaveConfirm(const std::string& className, int from, int to);
  // `asli` on pages from..to with MOR1..MOR12; the item numbered `brokenItem` lacks its `c12_mc`.
  // Markers are clips of `markerClass` with `markerFrames` frames.
  void items(int from, int to, int brokenItem = 0, const std::string& markerClass = "", int markerFrames = 2);
  // A probe on `page`: when the root arrives there it records "gavab F", "tark F" (or "missing"), the
  // stop-all calls and the sounds playing.
  void probe(int page);

  // Starts the stage, lets the preloader reach the home page, then shows `page`.
  void startOn(int page);
  int page() { return root().currentFrame(); }
  Clip* popup(const std::string& name);  // the root's child of that name, or nullptr
  std::string markerFrames();            // "1,1,2,..." for MOR1..MOR12 ("-" where missing)

  std::vector<std::string> probed;
};

}  // namespace morur::testing
