/*
 * Builds a small book in code and lets a test watch it while the popups run. The constructor
 * registers the real root and popup classes and defines a root of 152 pages. The placing methods
 * then only add definitions to the builder, so they have to be called before `startOn`, which
 * starts the stage from them. After that the tests read popup and marker frames from the live
 * tree, while each probe adds a line to `probed` when it is created.
 */
#include "widgets/popup_fixture.hpp"

#include "app/app_root.hpp"
#include "book/roles.hpp"
#include "support/real_app.hpp"
#include "widgets/popups.hpp"

namespace morur::testing {

PopupWorld::PopupWorld() {
  classes.add<AppRoot>("AppRoot", testServices());
  registerPopupClasses(classes, testServices());
  assignClasses(classes, RealApp::content()->tables);
  b.symbol("Root", 152, "AppRoot");
  b.placeBox("Root", "bar_mc", 1, 1, 0, 0, 10, 10);
  b.placeBox("Root", "loader_txt", 1, 1, 0, 20, 10, 10);
  b.symbol("Button");
  b.box("Button", 100, 60);
  b.symbol("Probe", 1, "Scripted");
  script.recordNotices = false;
  // The callback holds `this`, so the world must stay where it was built. A line looks like `page
  // 41: gavab 1, tark missing, stop-all 1, sounds 0`.
  script.created("probe", [this](Clip& probe) {
    auto frameOf = [&](const char* name) {
      Clip* c = popup(name);
      return std::string(name) + " " + (c ? std::to_string(c->currentFrame()) : "missing");
    };
    probed.push_back("page " + std::to_string(probe.stage().root()->currentFrame()) + ": " +
                     frameOf("gavab") + ", " + frameOf("tark") + ", stop-all " +
                     std::to_string(mixer.stopAllCalls) + ", sounds " +
                     std::to_string(mixer.playing().size()));
  });
}

void PopupWorld::answerPopup(const std::string& className, int from, int to, bool solvedOnlyOnFrame3) {
  SymbolDef& s = b.symbol("Popup_" + className, 3, className);
  b.place(s.id, "Button", "b1", 2, 3, 10, 600);
  double x = 120;
  for (const char* name : {"b3", "b2", "bazgasht11"}) {
    // Leaves each member its own solved buttons: `gavab_174` gets `b3`, `gavabcopy7_218` gets
    // `bazgasht11`, and `gavabcopy_155` gets `b3` and `b2`. `x` advances only for a button that is
    // placed, by 110 for a width of 100.
    if (className == "gavab_174" && std::string(name) != "b3") continue;
    if (className == "gavabcopy7_218" && std::string(name) != "bazgasht11") continue;
    if (className == "gavabcopy_155" && std::string(name) == "bazgasht11") continue;
    b.place(s.id, "Button", name, solvedOnlyOnFrame3 ? 3 : 2, 3, x, 600);
    x += 110;
  }
  b.place("Root", s.id, "gavab", from, to);
}

void PopupWorld::leaveConfirm(const std::string& className, int from, int to) {
  SymbolDef& s = b.symbol("Confirm_" + className, 2, className);
  b.place(s.id, "Button", "bale", 1, 2, 10, 800);
  b.place(s.id, "Button", "kheir", 1, 2, 120, 800);
  b.place("Root", s.id, "tark", from, to);
}

void PopupWorld::items(int from, int to, int brokenItem, const std::string& markerClass, int markerFrames) {
  b.symbol("Marker", markerFrames, markerClass);
  b.box("Marker", 40, 40);
  b.symbol("Holder");
  b.place("Holder", "Marker", "MOR1", 1, 1);
  b.symbol("Item");
  b.place("Item", "Holder", "c12_mc", 1, 1);
  b.symbol("BrokenItem");
  b.place("BrokenItem", "Holder", "c12_mcc", 1, 1);
  b.symbol("Asli");
  // With `brokenItem` 0 no number matches and all twelve are whole. At 50 apart the markers, 40
  // wide, do not overlap, so a click meets one of them.
  for (int i = 1; i <= 12; ++i) {
    b.place("Asli", i == brokenItem ? "BrokenItem" : "Item", "MOR" + std::to_string(i), 1, 1, 50.0 * (i - 1),
            0);
  }
  b.place("Root", "Asli", "asli", from, to, 20, 1000);
}

void PopupWorld::probe(int page) { b.place("Root", "Probe", "probe", page, page); }

void PopupWorld::startOn(int page) {
  start("Root");
  ticks(1);  // the preloader finds the content complete and shows the home page
  static_cast<AppRoot&>(root()).showPage(page);
}

Clip* PopupWorld::popup(const std::string& name) {
  Node* n = root().findChild(name);
  return n ? n->asClip() : nullptr;
}

std::string PopupWorld::markerFrames() {
  std::string out;
  for (int i = 1; i <= 12; ++i) {
    // A broken path gives a dash, so the list keeps its twelve places.
    Node* m = root().findPath("asli.MOR" + std::to_string(i) + ".c12_mc.MOR1");
    out += (i > 1 ? "," : "") +
           (m && m->asClip() ? std::to_string(m->asClip()->currentFrame()) : std::string("-"));
  }
  return out;
}

}  // namespace morur::testing
