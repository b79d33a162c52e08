// The real app over the real content, for the menu's tests: the content is loaded once per test
// binary with the app's checks; each MenuApp is a fresh stage with the recording stand-ins, started
// and ticked once, so it rests on the home page's title screen.
#pragma once

#include <memory>
#include <string>

#include "app/app_root.hpp"
#include "runtime/stage.hpp"
#include "support/test_support.hpp"

namespace morur::testing {

class MenuApp {
 public:
  MenuApp();

  // The app's content, loaded on first use; a load error fails the test that asked.
  static std::shared_ptr<const ContentLibrary> content();

  AppRoot& root();
  int page() { return root().currentFrame(); }
  // The node at a dotted path from the root, or nullptr.
  Node* find(const std::string& dotted);
  Clip& clip(const std::string& dotted);  // fails the test when missing
  int frame(const std::string& dotted) { return clip(dotted).currentFrame(); }
  // Clicks the centre of the node's on-screen box through hit testing; fails the test when the
  // node is missing or something else lies on top there.
  void click(const std::string& dotted);
  // Frame ticks until the clip stops (at most `limit`); returns how many it took.
  int ticksUntilStopped(const std::string& dotted, int limit = 200);
  void tick(int n = 1);

  ClassRegistry classes;
  RecordingPlatform platform;
  RecordingMixer mixer;
  MemoryLoader loader;
  std::shared_ptr<const ContentLibrary> lib;
  std::unique_ptr<Stage> stage;
};

}  // namespace morur::testing
