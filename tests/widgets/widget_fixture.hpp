// Fixture of the widget tests: a stage over a small library built in code, with the app's classes
// registered and the headless mixer on the stage's clock, so a test sees which sounds play and
// where the music stands the way the scenario driver reports them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backends/headless/headless_mixer.hpp"
#include "runtime/stage.hpp"
#include "support/test_support.hpp"

namespace morur::testing {

struct WidgetWorld {
  WidgetWorld();

  LibBuilder b;
  ClassRegistry classes;
  RecordingPlatform platform;
  std::unique_ptr<HeadlessMixer> mixer;
  MemoryLoader loader;
  std::unique_ptr<Stage> stage;

  // A sound of `seconds` in the fixture's sound table.
  void sound(const std::string& name, double seconds);
  // A clickable button symbol (an 80 x 80 box).
  SymbolDef& button(const std::string& id);
  // A sound toggle symbol of `className`: `seda1` on frame 1, `seda2` on frame 2, an `equalizer`
  // picture (a StateClip of two frames) on both.
  SymbolDef& toggle(const std::string& id, const std::string& className);

  Stage& start(const std::string& rootId = "Root");
  Clip& root() { return *stage->root(); }
  Node& at(const std::string& dotted);
  Clip& clipAt(const std::string& dotted);
  void ticks(int n);
  void click(const std::string& dotted);
  std::vector<std::string> playing() const { return mixer->playing(); }
};

// Every node in the subtree of `n`, `n` included.
size_t subtreeSize(const Node& n);

}  // namespace morur::testing
