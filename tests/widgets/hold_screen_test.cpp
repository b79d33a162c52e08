// The fit check: what is open holds the screen. On every lesson page, each popup and overlay the
// page has (the answer popup on its result and its solved frame, the leave confirmation, the menu
// overlay, the help overlay or picture viewer, and the board's own menu and help) is opened, and every
// button of the page outside it is pressed where it is drawn: nothing changes (no frame, position,
// visibility, root variable or sound). Only the sound switch stays live.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "book/closable.hpp"
#include "support/real_app.hpp"

namespace morur::testing {
namespace {

bool within(const Node* n, const Node& top) {
  for (; n; n = n->parent()) {
    if (n == &top) return true;
  }
  return false;
}

bool shownAlongPath(const Node& n) {
  for (const Node* p = &n; p; p = p->parent()) {
    if (!p->visible) return false;
  }
  return true;
}

void describe(const Node& n, std::ostringstream& out) {
  out << n.name() << '(' << n.x << ',' << n.y << ',' << n.visible;
  if (const Clip* c = dynamic_cast<const Clip*>(&n)) out << ',' << c->currentFrame() << ',' << c->isPlaying();
  out << '[';
  for (const auto& c : n.children()) describe(*c, out);
  out << "])";
}

// Everything a press could change: the tree with frames, play states, places and visibility, the
// root variables the app writes, and what sounds.
std::string snapshot(RealApp& app) {
  std::ostringstream out;
  describe(app.root(), out);
  for (const char* var : {"link", "soundstatus"})
    out << var << '=' << app.root().field(var).describe() << ';';
  for (const auto& s : app.mixer.playing()) out << s << ',';
  return out.str();
}

void collectButtons(Node& n, std::vector<Node*>& out) {
  if (!n.visible) return;
  if (n.buttonMode) out.push_back(&n);
  for (const auto& c : n.children()) collectButtons(*c, out);
}

struct Opening {
  const char* path;
  std::function<void(Clip&)> open;
};

const Opening kOpenings[] = {
    {"gavab", [](Clip& c) { c.stopAt(2); }},         {"gavab", [](Clip& c) { c.stopAt(3); }},
    {"tark", [](Clip& c) { c.stopAt(2); }},          {"menoo", [](Clip& c) { c.playFrom(2); }},
    {"help", [](Clip& c) { c.stopAt(2); }},          {"takhte.menoo", [](Clip& c) { c.playFrom(2); }},
    {"takhte.help", [](Clip& c) { c.playFrom(2); }},
};

TEST(HoldScreen, NoPressOutsideAnOpenPopupOrOverlayChangesAnything) {
  RealApp app;
  const PageBook& book = app.app->book();
  int opened = 0, pressed = 0;
  for (int page = PageBook::kFirstLesson; page <= book.lastLesson(); ++page) {
    for (const Opening& o : kOpenings) {
      app.show(book.homePage());
      app.show(page);  // fresh: every popup and overlay closed
      Clip* thing = app.find(o.path) ? app.find(o.path)->asClip() : nullptr;
      if (!thing) continue;
      app.stage->guard("test", [&] { o.open(*thing); });
      app.ticksUntilStopped(o.path, 400);
      auto* closable = dynamic_cast<Closable*>(thing);
      ASSERT_TRUE(closable && closable->isOpen()) << o.path << " on page " << page;
      ++opened;
      std::vector<Node*> buttons;
      collectButtons(app.root(), buttons);
      const std::string before = snapshot(app);
      for (Node* b : buttons) {
        if (!b->onStage() || !shownAlongPath(*b) || within(b, *thing)) continue;
        Rect box = b->screenBounds();
        if (box.empty()) continue;
        Point centre{box.x + box.w / 2, box.y + box.h / 2};
        bool live = false;
        for (Node* n = b; n; n = n->parent()) live = live || n->staysLive;
        // The popup's own buttons drawn over the page's are its, not the page's.
        bool itsOwn = false;
        for (Node* n = app.stage->input().hitTarget(centre); n && n != thing; n = n->parent()) {
          itsOwn = itsOwn || (n->buttonMode && within(n, *thing));
        }
        if (live || itsOwn) continue;
        const std::string path = b->path();
        app.stage->input().down(centre);
        app.stage->input().up(centre);
        ++pressed;
        ASSERT_EQ(snapshot(app), before)
            << "page " << page << ": pressing " << path << " with " << o.path << " open changed something";
      }
    }
  }
  // Every lesson page has at least its menu and help; the board and the popups come on top.
  EXPECT_GT(opened, 2 * (book.lastLesson() - 1));
  EXPECT_GT(pressed, opened);
}

TEST(HoldScreen, TheSoundSwitchStaysLiveOverTheMenu) {
  RealApp app;
  app.show(100);
  app.clip("menoo").playFrom(2);
  app.ticksUntilStopped("menoo");
  app.click("seda.seda1");
  EXPECT_EQ(app.frame("seda"), 2);
  EXPECT_EQ(app.root().field("soundstatus").toText(), "off");
}

}  // namespace
}  // namespace morur::testing
