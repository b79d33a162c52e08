/*
 * Builds a stage over a library assembled in code. The constructor prepares the class registry,
 * tests then add symbols and sounds through `b`, and `start` turns them into a running stage. The
 * access, tick and click helpers dereference `stage`, so they need `start` first.
 */
#include "widget_fixture.hpp"

#include <gtest/gtest.h>

#include "book/roles.hpp"
#include "support/real_app.hpp"

namespace morur::testing {

// The app's behaviours, the classes given their roles as the real content's table says.
WidgetWorld::WidgetWorld() {
  registerAppClasses(classes, testServices());
  assignClasses(classes, RealApp::content()->tables);
}

void WidgetWorld::sound(const std::string& name, double seconds) {
  // "theme" gets the file "sounds/theme.ogg"; reusing a name replaces its entry.
  b.lib.sounds[name] = SoundDef{name, "sounds/" + name + ".ogg", seconds};
}

SymbolDef& WidgetWorld::button(const std::string& id) {
  SymbolDef& s = b.symbol(id);
  s.buttonMode = true;
  b.box(id, 80, 80);
  return s;
}

SymbolDef& WidgetWorld::toggle(const std::string& id, const std::string& className) {
  // The child symbols are shared: a second toggle in the same library finds "ToggleOn" and skips
  // defining all three.
  if (!b.lib.find("ToggleOn")) {
    button("ToggleOn");
    button("ToggleOff");
    b.symbol("ToggleEqualizer", 2, "StateClip");
  }
  SymbolDef& s = b.symbol(id, 2, className);
  b.place(id, "ToggleOn", "seda1", 1, 1);
  b.place(id, "ToggleOff", "seda2", 2, 2);
  b.place(id, "ToggleEqualizer", "equalizer", 1, 2).mouseEnabled = false;
  return s;
}

Stage& WidgetWorld::start(const std::string& rootId) {
  b.lib.rootSymbol = rootId;
  b.finish();
  mixer = std::make_unique<HeadlessMixer>(b.lib, nullptr);
  // The mixer must exist before the stage that takes it by reference, so its clock reads 0 until
  // `stage` is set.
  mixer->setClock([this] { return stage ? stage->clock().now() : 0.0; });
  stage = std::make_unique<Stage>(b.lib, classes, platform, *mixer, loader);
  stage->start();
  return *stage;
}

Node& WidgetWorld::at(const std::string& dotted) { return nodeAt(*stage, dotted); }
// Unqualified, `clipAt` would find this one-argument member instead of the free function.
Clip& WidgetWorld::clipAt(const std::string& dotted) { return testing::clipAt(*stage, dotted); }
void WidgetWorld::ticks(int n) { tickStage(*stage, n); }
void WidgetWorld::click(const std::string& dotted) { clickOn(*stage, dotted); }

size_t subtreeSize(const Node& n) {
  size_t count = 1;
  for (const auto& c : n.children()) count += subtreeSize(*c);
  return count;
}

}  // namespace morur::testing
