// The lesson pages' chrome on the real content: which pages wire `ghabl`, which stop a play, the 25
// mascot pages and their nodes, and the chrome buttons opening the overlays that lie over the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/app.hpp"
#include "widgets/overlay_fixture.hpp"

namespace morur::testing {
namespace {

const std::set<int> kFirstOfSubject{2, 11, 36, 44, 65, 82, 98, 121, 130, 139};
const std::set<int> kLastOfSubject{10, 35, 43, 64, 81, 97, 120, 129, 138, 151};

bool stopsAPlay(int page) {
  return (page % 2 == 0 && page <= 146) || page == 147 || page == 149 || page == 151;
}

struct Mascot {
  int page;
  const char* file;
  const char* slot;
};

const Mascot kMascots[] = {
    {2, "baby4", "mv"},    {4, "baby2", "mv1"},   {6, "baby3", "mv2"},   {8, "baby4", "mv3"},
    {10, "baby2", "mv4"},  {12, "baby3", "mv5"},  {20, "baby4", "mv9"},  {22, "baby1", "mv10"},
    {24, "baby3", "mv11"}, {32, "baby4", "mv15"}, {34, "baby2", "mv16"}, {36, "baby3", "mv17"},
    {46, "baby4", "mv18"}, {48, "baby2", "mv19"}, {50, "baby3", "mv20"}, {58, "baby4", "mv21"},
    {60, "baby2", "mv22"}, {62, "baby3", "mv23"}, {64, "baby4", "mv24"}, {66, "baby2", "mv25"},
    {68, "baby3", "mv26"}, {76, "baby4", "mv27"}, {78, "baby1", "mv28"}, {80, "baby3", "mv29"},
    {88, "baby4", "mv30"},
};

const Mascot* mascotOn(int page) {
  for (const auto& m : kMascots) {
    if (m.page == page) return &m;
  }
  return nullptr;
}

TEST(LessonChrome, EveryPageButTheFirstOfItsSubjectWiresGhabl) {
  ChromeApp app;
  for (int page = 2; page <= 151; ++page) {
    app.show(page);
    ASSERT_EQ(app.page(), page);
    EXPECT_TRUE(app.wired("home")) << "page " << page;
    EXPECT_TRUE(app.wired("alamt")) << "page " << page;
    EXPECT_EQ(app.wired("ghabl"), kFirstOfSubject.count(page) == 0) << "page " << page;
  }
}

// `baadi` stands on every page but the last of its subject, above whatever the page shows (the
// board of page 23 too), and one click steps one page on however often the page was shown; on the
// subject's last page there is none. `darsbtn` stands exactly on the pages with an exercise or the
// board.
TEST(LessonChrome, BaadiStepsOnePageOnAndDarsbtnStandsOnEveryPageWithTwoSides) {
  ChromeApp app;
  int twoSided = 0;
  for (int page = 2; page <= 151; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    app.show(page);
    const bool last = kLastOfSubject.count(page) != 0;
    EXPECT_EQ(app.find("baadi") != nullptr, !last);
    EXPECT_EQ(app.wired("baadi"), !last);
    const bool sides = app.find("exercise") || app.find("takhte");
    twoSided += sides;
    EXPECT_EQ(app.wired("darsbtn"), sides);
    if (last) continue;
    // Shown three times (by a jump, a step forward and back, a jump again), then one click.
    app.stage->guard("test", [&] {
      app.root().stepForwardPage();
      app.root().stepBackPage();
    });
    app.show(page);
    ASSERT_EQ(app.page(), page);
    app.click("baadi");
    EXPECT_EQ(app.page(), page + 1);
  }
  EXPECT_EQ(twoSided, 46);
}

TEST(LessonChromeChecks, APageWithoutItsSwitchOrWayOnIsReported) {
  const ContentFault faults[] = {
      {"the board's page without the switch", "start.json",
       "{\"each\": \"lessons\", \"where\": {\"lesson\": 23}, \"name\": \"darsbtn\"",
       "{\"each\": \"lessons\", \"where\": {\"lesson\": 22}, \"name\": \"darsbtn\"",
       "symbol AppRoot, frame 23, field children: page 23 holds \"takhte\" but no switch \"darsbtn\""},
      {"a switch that hides something else", "start.json", "\"settings\": {\"hides\": [\"exercise\"]}",
       "\"settings\": {\"hides\": [\"exercize\"]}",
       "symbol AppRoot, frame 5, field children: page 5 holds \"exercise\" but no switch \"darsbtn\" whose "
       "setting \"hides\" names it"},
      {"a subject's first page without the way on", "start.json",
       "\"symbol\": \"NextButton\", \"frames\": \"${first}-${last-1}\"",
       "\"symbol\": \"NextButton\", \"frames\": \"${first+1}-${last-1}\"",
       "symbol AppRoot, frame 2, field children: no child named \"baadi\" on frame 2"},
  };
  const auto base = readFolder(MORUR_CONTENT_DIR);
  const ContentChecks checks = App::contentChecks();
  for (const auto& f : faults) expectFaultReported(base, f, checks);
}

// A play moves one page per tick; a page that does not stop it is passed through, with its action
// run (the `ghabl` placed fresh on the second page of a subject is wired there), and the play ends
// on the next page that stops it.
TEST(LessonChrome, APlayPassesThroughTheNonStoppingPagesAndEndsOnTheNextStoppingOne) {
  ChromeApp app;
  for (int from = 2; from < 151; ++from) {
    app.show(from);
    app.root().play();
    app.tick();
    const int page = from + 1;
    ASSERT_EQ(app.page(), page);
    EXPECT_EQ(app.root().isPlaying(), !stopsAPlay(page)) << "page " << page;
    EXPECT_EQ(app.wired("ghabl"), kFirstOfSubject.count(page) == 0) << "page " << page;
    if (!stopsAPlay(page)) {
      app.tick();
      EXPECT_EQ(app.page(), page + 1);
      EXPECT_FALSE(app.root().isPlaying()) << "no two pages in a row pass a play on: " << page;
    }
  }
}

TEST(LessonChrome, MascotPagesLoadTheirFileIntoANewTopmostNodeThatLetsThePointerThrough) {
  ChromeApp app;
  for (int page = 2; page <= 151; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    app.files().requests.clear();
    app.show(page);
    const Mascot* m = mascotOn(page);
    if (!m) {
      EXPECT_TRUE(app.files().requests.empty());
      EXPECT_TRUE(app.mascots().empty());
      continue;
    }
    EXPECT_EQ(app.files().requests, std::vector<std::string>{std::string("m/") + m->file});
    ASSERT_EQ(app.mascots().size(), 1u);
    Node& node = *app.mascots().front();
    EXPECT_EQ(node.name(), m->slot);
    EXPECT_EQ(app.root().children().back().get(), &node) << "above everything the page shows";
    EXPECT_EQ(app.root().field(m->slot).node().get(), &node) << "the page's slot holds its node";
    EXPECT_EQ(std::vector<double>({node.x, node.y, node.scaleX, node.scaleY}),
              std::vector<double>({0, 0, 1, 1}));
    EXPECT_FALSE(node.mouseEnabled || node.mouseChildren);
    app.tick();  // the load completes
    auto* anim = std::get_if<AnimationGraphic>(&node.graphic());
    ASSERT_TRUE(anim && anim->data) << "the file loads";
    EXPECT_EQ(anim->data->width, 720);
    EXPECT_EQ(anim->data->height, 1280);
    // Clicks go through the mascot to whatever lies below it.
    for (const char* button : {"home", "alamt"}) {
      Node* hit = app.stage->input().hitTarget(centreOf(*app.find(button)));
      for (Node* h = hit; h; h = h->parent()) EXPECT_NE(h, &node) << button;
      EXPECT_TRUE(hit) << button;
    }
  }
}

TEST(LessonChrome, LeavingAPageReleasesItsMascotAndShowingItAgainStartsANewOne) {
  ChromeApp app;
  app.show(2);
  app.tick();
  std::weak_ptr<Node> first = app.mascots().at(0)->weak_from_this();
  app.show(3);
  EXPECT_TRUE(app.mascots().empty());
  EXPECT_TRUE(first.expired()) << "nothing holds the released node";
  // The leave confirmation's yes steps the root back one page: page 2's action runs again.
  app.files().requests.clear();
  app.stage->guard("test", [&] { app.root().stepBackPage(); });
  EXPECT_EQ(app.page(), 2);
  EXPECT_EQ(app.files().requests, std::vector<std::string>{"m/baby4"});
  ASSERT_EQ(app.mascots().size(), 1u);
  app.tick();
  auto* anim = std::get_if<AnimationGraphic>(&app.mascots()[0]->graphic());
  ASSERT_TRUE(anim && anim->data);
  EXPECT_EQ(anim->startTime, app.stage->clock().now()) << "the new node plays its file from the beginning";
  // Back one page from 12: page 11 is the first "tarikh" page, with no mascot and no `ghabl` action.
  app.show(12);
  app.files().requests.clear();
  app.stage->guard("test", [&] { app.root().stepBackPage(); });
  EXPECT_EQ(app.page(), 11);
  EXPECT_TRUE(app.mascots().empty());
  EXPECT_TRUE(app.files().requests.empty());
  EXPECT_FALSE(app.wired("ghabl"));
}

TEST(LessonChrome, ARunThroughEveryMascotPageAndHomeLeavesNoMascotNode) {
  ChromeApp app;
  std::vector<std::weak_ptr<Node>> made;
  for (const auto& m : kMascots) {
    app.root().startTransition(m.page);
    app.tick(2);
    ASSERT_EQ(app.page(), m.page);
    ASSERT_EQ(app.mascots().size(), 1u) << "page " << m.page;
    made.push_back(app.mascots()[0]->weak_from_this());
  }
  app.root().startTransition(152);
  app.tick(2);
  EXPECT_EQ(app.page(), 152);
  EXPECT_TRUE(app.mascots().empty());
  EXPECT_TRUE(std::all_of(made.begin(), made.end(), [](const auto& w) { return w.expired(); }));
}

TEST(LessonChrome, GhablAsksTheLeaveConfirmation) {
  ChromeApp app;
  app.show(12);
  app.click("ghabl");
  if (Node* tark = app.find("tark")) {
    EXPECT_EQ(tark->asClip()->currentFrame(), 2);
  } else {
    // Without a leave confirmation on the root the click ends quietly at that step.
    EXPECT_TRUE(std::any_of(app.platform.traces.begin(), app.platform.traces.end(), [](const std::string& t) {
      return t.find("no child \"tark\"") != std::string::npos;
    }));
  }
  EXPECT_EQ(app.page(), 12);
}

TEST(LessonChrome, HomeOpensTheMenuAndRestartsItAlamtHoldsTheHelpOnFrame2) {
  for (int page : {5, 30, 140}) {
    SCOPED_TRACE("page " + std::to_string(page));
    ChromeApp app;
    app.show(page);
    app.click("home");
    EXPECT_EQ(app.frame("menoo"), 2);
    EXPECT_TRUE(app.clip("menoo").isPlaying());
    app.tick(12);
    const int open = app.frame("menoo");
    EXPECT_FALSE(app.clip("menoo").isPlaying());
    app.click("menoo.bargard");  // close it, so the chrome below takes clicks again
    app.tick(12);
    EXPECT_EQ(app.frame("menoo"), 1);
    app.click("home");
    app.tick(12);
    EXPECT_EQ(app.frame("menoo"), open);
    app.stage->guard("test", [&] { app.clip("menoo").playFrom(2); });  // `home` again while open
    EXPECT_EQ(app.frame("menoo"), 2);
    EXPECT_TRUE(app.clip("menoo").isPlaying());
    app.tick(12);
    EXPECT_EQ(app.frame("menoo"), open);
    app.click("menoo.bargard");
    app.tick(12);
    app.click("alamt");
    EXPECT_EQ(app.frame("help"), 2);
    EXPECT_FALSE(app.clip("help").isPlaying());
    app.stage->guard("test", [&] { app.clip("help").stopAt(2); });  // `alamt` again
    EXPECT_EQ(app.frame("help"), 2);
  }
}

}  // namespace
}  // namespace morur::testing
