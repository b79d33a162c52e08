// The overlays' content checks, and what the real content promises: each fault put into the real
// content (or into a small fixture, where the fault would hide behind other errors) is reported with
// its symbol, frame and reason; every lesson page's menu leads home.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/app.hpp"
#include "book/roles.hpp"
#include "runtime/content_loader.hpp"
#include "support/test_support.hpp"
#include "widgets/menu_overlay.hpp"
#include "widgets/overlay_fixture.hpp"
#include "widgets/overlays.hpp"

namespace morur::testing {
namespace {

// The expected errors name the symbol and the frame, so a check that fails for another reason, or
// in another place, does not pass here.
TEST(OverlayChecks, FaultsInTheRealContentAreReportedWhereTheyAre) {
  // A row holds a description, the file to edit, the text to find, its replacement and the
  // expected error. The frame in that error follows from the edit: moving `bazgasht` from 2-9016
  // to 3-9016 leaves only frame 2 bare, and the help rule narrowed to a list of pages without 12
  // leaves frame 12 with no `help`.
  const ContentFault faults[] = {
      {"the classic menu's second close button misnamed", "overlays.json", "[\"bbb\", \"OverlayCloseButton\"",
       "[\"bb\", \"OverlayCloseButton\"",
       "symbol Symbol16asdasd_47, frame 3, field children: no child named \"bbb\" on frame 3: the menu "
       "overlay's open frame 3 attaches it"},
      {"the history menu's lesson 13 button misnamed", "overlays.json", "[\"marahel\",", "[\"marahal\",",
       "symbol Symbol16asdasdcopy_132, frame 10, field children: no child named \"marahel\""},
      {"the back button of the help held on frame 2 missing there", "overlays.json",
       "{\"name\": \"bazgasht\", \"symbol\": \"OverlayBackButton\", \"frames\": \"2-9016\"",
       "{\"name\": \"bazgasht\", \"symbol\": \"OverlayBackButton\", \"frames\": \"3-9016\"",
       "symbol Symbol10adasdacopy_71, frame 2, field children: no child named \"bazgasht\""},
      {"a quick viewer without its picture", "overlays.json",
       "{\"name\": \"pic\", \"symbol\": \"${pic}\", \"frames\": \"2\"",
       "{\"name\": \"picture\", \"symbol\": \"${pic}\", \"frames\": \"2\"",
       "symbol PictureViewerTownMap, frame 2, field children: no child named \"pic\""},
      {"the root's menu on some pages is a help overlay", "start.json",
       "\"where\": {\"column\": \"menu\"}, \"name\": \"menoo\", \"symbol\": \"${value}\"",
       "\"where\": {\"column\": \"menu\"}, \"name\": \"menoo\", \"symbol\": \"Symbol10adasdacopy_71\"",
       "symbol AppRoot, frame 26, field children: the root's \"menoo\" must be a menu overlay (class "
       "Symbol16asdasd_47 or Symbol16asdasdcopy_132), not symbol \"Symbol10adasdacopy_71\""},
      {"a lesson page without a help overlay", "start.json",
       "\"where\": {\"column\": \"picture\", \"empty\": true}, \"name\": \"help\"",
       "\"where\": {\"column\": \"picture\", \"empty\": true, \"from\": [2, 50, 55, 85, 141, 143]}, "
       "\"name\": "
       "\"help\"",
       "symbol AppRoot, frame 12, field children: no child named \"help\" on frame 12: every lesson page's "
       "`alamt` opens it"},
      {"a picture page's help is its menu overlay", "start.json",
       "\"where\": {\"column\": \"picture\", \"empty\": false}, \"name\": \"help\", \"symbol\": \"${value}\"",
       "\"where\": {\"column\": \"picture\", \"empty\": false}, \"name\": \"help\", \"symbol\": "
       "\"Symbol16asdasd_47\"",
       "symbol AppRoot, frame 49, field children: the root's \"help\" must be a help overlay (class "
       "Symbol10adasdacopy_71 or Symbol10adasdacopy2_128) or a picture viewer (class Symbol6adsasdacopy2_119 "
       "or "
       "Symbol6adsasdacopy_62), not symbol \"Symbol16asdasd_47\""},
  };
  // The content is read once and kept const, so a fault from one row cannot carry over into the
  // next.
  const auto base = readFolder(MORUR_CONTENT_DIR);
  for (const auto& f : faults) expectFaultReported(base, f, App::contentChecks());
}

// A menu overlay's buttons are settings of its class in the content's table of classes; one that does
// not read as a button is named with its class.
TEST(OverlayChecks, AMenuButtonThatDoesNotReadIsReported) {
  // The name `bbb` still matches its child, and only the action word is wrong. The error therefore
  // names the table field and the class, with no symbol or frame: the setting belongs to the
  // class, not to one placement.
  const ContentFault fault{
      "a close button misspelt", "classes.json", "\"bbb close\"", "\"bbb closes\"",
      "classes.json: field tables.classes: the class \"Symbol16asdasd_47\": the menu overlay's "
      "button \"bbb closes\" must read NAME page home"};
  expectFaultReported(readFolder(MORUR_CONTENT_DIR), fault, App::contentChecks());
}

// A fixture: a root that places one overlay symbol (defined in `symbols`, JSON text).
std::map<std::string, std::string> fixture(const std::string& symbols) {
  // The real table of classes is reused, so the overlay classes keep their real settings.
  // `symbols` is spliced in between a comma and the closing braces: it must be one or more
  // complete JSON members with no comma at the end, and one of them must define O, which the root
  // places.
  return {
      {"manifest.json",
       R"({"stage": {"width": 720, "height": 1280, "frameRate": 30}, "root": "Root", "start": ["root.json"],
           "files": ["classes.json"], "sounds": {}})"},
      {"classes.json", readFolder(MORUR_CONTENT_DIR).at("classes.json")},
      {"root.json", R"({"symbols": {"Root": {"children": [{"name": "o", "symbol": "O"}]},
                        "B": {"graphic": {"rect": [0, 0, 10, 10], "fill": "#000000"}},
                        "P1": {"class": "PictureHolder"}, )" +
                        symbols + "}}"},
  };
}

TEST(OverlayChecks, EachMemberHasTheFramesItsStatesNeed) {
  // Just the overlay checks are registered, so the fixture need not satisfy whatever else
  // App::contentChecks() demands.
  ContentChecks checks;
  addOverlayChecks(checks);
  const auto menu = [](int frames) {
    return R"("O": {"class": "Symbol16asdasd_47", "frames": )" + std::to_string(frames) +
           R"(, "children": [{"name": "khane", "symbol": "B"}, {"name": "rahnema", "symbol": "B"},
              {"name": "bargard", "symbol": "B"}, {"name": "bbb", "symbol": "B"}]})";
  };
  {
    // The good case comes first: with 4 frames the menu opens on 3 and closes on 4. It shows that
    // the fixture itself loads, so the failures below come from the faults.
    auto ok = loadContentFromMemory(fixture(menu(4)), checks);
    EXPECT_TRUE(ok.library) << "one closing frame is enough: " << errorText(ok);
  }
  const ContentFault faults[] = {
      {"a menu with no closing frames", "root.json", "\"frames\": 4,", "\"frames\": 3,",
       "symbol O, field frames: a menu overlay of class \"Symbol16asdasd_47\" opens on frame 3 and closes on "
       "the "
       "frames after it, so it needs more than 3 frames, not 3"},
  };
  for (const auto& f : faults) expectFaultReported(fixture(menu(4)), f, checks);

  // The first two fall short of the frame their class goes to: 12 frames against 16, 40 against
  // 44. In the last the viewer's own 2 frames suffice, and the fault is the picture P1, which has
  // no frame 2 for `aks` to reveal.
  const std::pair<std::string, std::string> others[] = {
      {R"("O": {"class": "Symbol10adasdacopy_71", "frames": 12, "children": [{"name": "bazgasht", "symbol": "B"}]})",
       "symbol O, field frames: a help overlay needs at least 16 frames (`bazgasht` sends it to frame 16), "
       "not 12"},
      {R"("O": {"class": "Symbol6adsasdacopy2_119", "frames": 40})",
       "symbol O, field frames: a picture viewer of class \"Symbol6adsasdacopy2_119\" opens on frame 44, so "
       "it "
       "needs at least 44 frames, not 40"},
      {R"("O": {"class": "Symbol6adsasdacopy_62", "frames": 2, "children": [{"name": "aks", "symbol": "B"},
          {"name": "closee", "symbol": "B"}, {"name": "pic", "symbol": "P1"}]})",
       "symbol O, frame 2, field children: the child \"pic\" must be a clip with at least 2 frames"},
  };
  for (const auto& [symbol, expected] : others) {
    auto r = loadContentFromMemory(fixture(symbol), checks);
    EXPECT_FALSE(r.library);
    EXPECT_NE(errorText(r).find(expected), std::string::npos) << errorText(r);
  }
}

// The history menu leads to lessons 13 and 15 of "tarikh" instead of home; from every lesson page the
// home page is at most two menus away.
TEST(OverlayContent, EveryLessonPagesMenuLeadsHome) {
  auto lib = ChromeApp::content();
  ASSERT_TRUE(lib);
  const SymbolDef& root = *lib->find("AppRoot");
  std::map<std::string, MenuOverlay::Member> menus;  // as the content's table of classes describes them
  for (const auto& [cls, settings] : roleSettings(lib->tables, MenuOverlay::kRole)) {
    std::string error;
    auto m = MenuOverlay::read(settings, error);
    ASSERT_TRUE(m) << error;
    menus[cls] = *m;
  }
  // The page number is used directly as the root's frame number. The name alone is not enough: the
  // symbol's class must also be a known menu class. The pointer refers into `menus`, which must
  // not change while it is in use.
  auto menuOn = [&](int page) -> const MenuOverlay::Member* {
    for (size_t i : root.byFrame[size_t(page)]) {
      const Placement& p = root.placements[i];
      if (p.name == "menoo" && p.def && menus.count(p.def->className)) return &menus.at(p.def->className);
    }
    return nullptr;
  };
  for (int page = 2; page <= 151; ++page) {
    std::set<int> reach{page};
    for (int hop = 0; hop < 2 && !reach.count(152); ++hop) {
      // The loop walks a copy, because a page inserted during the pass could be visited in that
      // same pass, and two menus would count as one hop. From a page with the history menu, the
      // first pass adds 23 and 25, and the second has to find 152 through one of them.
      for (int from : std::set<int>(reach)) {
        const auto* m = from <= 151 ? menuOn(from) : nullptr;
        ASSERT_TRUE(m || from == 152) << "page " << from << " has no menu overlay";
        if (!m) continue;
        for (const auto& b : m->buttons) {
          // Close and help buttons stay on the page and add nothing. Lesson 0 means the home page,
          // 152; another lesson is turned into its page by the book, as lesson 13 into page 23.
          if (b.kind == MenuOverlay::Button::Kind::GoToPage)
            reach.insert(b.lesson == 0 ? 152 : testServices().book.pageOf(b.lesson));
        }
      }
    }
    EXPECT_TRUE(reach.count(152)) << "page " << page;
  }
}

}  // namespace
}  // namespace morur::testing
