/*
 * Builds the small scripted world the overlay tests run in, and answers their questions about it
 * and about the real app. The constructor registers the overlay classes and lays out the root; a
 * test then adds its overlay, starts the world, and ticks or clicks. What the scripted clips do
 * collects in a shared record and in `whSaw`, which the tests read back.
 */
#include "widgets/overlay_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.hpp"
#include "book/roles.hpp"
#include "runtime/content_loader.hpp"
#include "support/real_app.hpp"
#include "widgets/overlays.hpp"

namespace morur::testing {

// ---- OverlayWorld

OverlayWorld::OverlayWorld() {
  registerOverlayClasses(classes, testServices());
  assignClasses(classes, RealApp::content()->tables);
  b.symbol("Root");
  b.symbol("Button");
  b.box("Button", 100, 60);
  b.symbol("Wh", 3, "Scripted");
  b.place("Root", "Wh", "wh", 1, 1);
  b.symbol("Help", 16, "Scripted");
  // Both stand-ins rest on frame 1, as the real transition clip and help overlay do.
  script.on("wh", 1, [](Clip& wh) { wh.stop(); });
  script.on("help", 1, [](Clip& help) { help.stop(); });
  script.on("wh", 2, [this](Clip& wh) {
    const Clip& root = *wh.stage().root();
    // The text is taken while the click is still being handled, so it shows what was done before
    // the transition started, as in "link 152, stop-all calls 1".
    whSaw.push_back("link " + root.field("link").toText() + ", stop-all calls " +
                    std::to_string(mixer.stopAllCalls));
  });
}

SymbolDef& OverlayWorld::overlay(const std::string& name, const std::string& className, int frames,
                                 const std::vector<std::string>& buttons, int from, int to) {
  // `help` is placed here and not in the constructor, so a test can clear `withHelp` first; the
  // flag prevents a second one.
  if (withHelp && !helpPlaced) {
    b.place("Root", "Help", "help", 1, 1);
    helpPlaced = true;
  }
  SymbolDef& s = b.symbol(name + "Symbol", frames, className);
  double x = 10;
  for (const auto& button : buttons) {
    b.place(s.id, "Button", button, from, to > 0 ? to : frames, x, 400);
    // Buttons are 100 wide, so a step of 110 keeps them from overlapping and a click meets one.
    x += 110;
  }
  b.place("Root", s.id, name, 1, 1);
  return s;
}

size_t OverlayWorld::count(const std::string& line) const {
  return size_t(std::count(script.record.begin(), script.record.end(), line));
}

std::vector<std::string> OverlayWorld::frames(Clip& c, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    // The tick comes first, so the starting frame is not in the list.
    ticks(1);
    out.push_back(std::to_string(c.currentFrame()) + (c.isPlaying() ? "" : " stopped"));
  }
  return out;
}

bool OverlayWorld::traced(const std::string& fragment) const {
  return std::any_of(platform.traces.begin(), platform.traces.end(),
                     [&](const std::string& t) { return t.find(fragment) != std::string::npos; });
}

// ---- ChromeApp

ChromeApp::ChromeApp() : RealApp(std::make_unique<RecordingFileLoader>()) {}

std::vector<Node*> ChromeApp::mascots() {
  std::vector<Node*> out;
  for (const auto& c : root().children()) {
    const std::string& n = c->name();
    if (n.size() >= 2 && n.compare(0, 2, "mv") == 0) out.push_back(c.get());
  }
  return out;
}

bool ChromeApp::wired(const std::string& button) {
  Node* n = root().findChild(button);
  return n && n->hasListener(events::kClick, {&root(), button});
}

}  // namespace morur::testing
