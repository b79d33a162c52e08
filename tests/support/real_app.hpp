// RealApp: the real app over the real content, for tests of the app's layers. The content is
// loaded once per test binary with the app's checks (a load error fails the test that asked); each
// RealApp is a fresh stage with the recording stand-ins, started and ticked once, so it rests on the
// home page's title screen.
#pragma once

#include <memory>
#include <string>

#include "app/app.hpp"
#include "runtime/content_loader.hpp"
#include "runtime/stage.hpp"
#include "support/test_support.hpp"

namespace morur::testing {

// The app's navigation and the real content's page book, for fixtures that register some of the
// app's behaviours themselves.
const Services& testServices();

class RealApp {
 public:
  // `animations` serves the animation files; none: a MemoryLoader with no files.
  explicit RealApp(std::unique_ptr<AnimationLoader> animations = nullptr);
  virtual ~RealApp() = default;

  // The real content loaded with the app's checks, once per test binary.
  static const LoadResult& load();
  // Its library; a load error fails the test that asked.
  static std::shared_ptr<const ContentLibrary> content();

  AppRoot& root();
  int page() { return root().currentFrame(); }
  // The node at a dotted path from the root, or nullptr.
  Node* find(const std::string& dotted);
  Clip& clip(const std::string& dotted);  // throws when missing
  Node& at(const std::string& dotted);    // throws when missing
  int frame(const std::string& dotted) { return clip(dotted).currentFrame(); }
  // Clicks the centre of the node's on-screen box through hit testing; throws when the node is
  // missing or something else lies on top there.
  void click(const std::string& dotted);
  void tick(int n = 1);
  // The root shows `page` and stops, as a jump does.
  void show(int page);
  // Frame ticks until the clip stops (at most `limit`); returns how many it took, -1 when it never did.
  int ticksUntilStopped(const std::string& dotted, int limit = 200);

  std::shared_ptr<const ContentLibrary> lib;
  std::unique_ptr<App> app;
  RecordingPlatform platform;
  RecordingMixer mixer;
  std::unique_ptr<AnimationLoader> animations;
  std::unique_ptr<Stage> stage;
};

}  // namespace morur::testing
