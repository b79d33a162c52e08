// The completion gate (its number conversion of the twelve root flags, polling, and passing at most
// once) and the twelve-item board's two chrome buttons.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "support/real_app.hpp"
#include "widget_fixture.hpp"
#include "widgets/board.hpp"

namespace morur::testing {
namespace {

// A root of five pages (none has an action, so a play runs on) with the gate on page 1.
struct GateWorld : WidgetWorld {
  GateWorld() {
    b.symbol("Root", 5);
    b.symbol("Gate", 3, "CompletionGate");
    b.place("Root", "Gate", "darvaze", 1, 1);
    start();
    root().stop();
  }
  Clip& gate() { return clipAt("darvaze"); }
  void setAll(const Value& v) {
    for (int k = 1; k <= 12; ++k) root().setField("p" + std::to_string(k), v);
  }
};

struct Flag {
  const char* what;
  Value value;
  bool passes;
};

const Flag kFlags[] = {
    {"the number 1", Value(1), true},
    {"true", Value(true), true},
    {"the text 1", Value("1"), true},
    {"the text 1.0", Value("1.0"), true},
    {"the text 1 with spaces", Value(" 1 "), true},
    {"the number 0", Value(0), false},
    {"the number 2", Value(2), false},
    {"the number 1.5", Value(1.5), false},
    {"false", Value(false), false},
    {"a text that is no number", Value("yes"), false},
    {"an empty text", Value(""), false},
    {"the text 2", Value("2"), false},
    {"unset", Value(), false},
};

class GateFlagTest : public ::testing::TestWithParam<Flag> {};

// Eleven flags at 1 and the seventh holding the value: the gate passes exactly when the value reads
// as the number 1.
TEST_P(GateFlagTest, OneFlagDecides) {
  const Flag f = GetParam();
  GateWorld w;
  w.setAll(1);
  w.root().setField("p7", f.value);
  w.ticks(1);  // the gate passes over frame 1 again
  EXPECT_EQ(w.root().isPlaying(), f.passes);
  EXPECT_EQ(w.gate().currentFrame() == 3, f.passes);
}

INSTANTIATE_TEST_SUITE_P(Values, GateFlagTest, ::testing::ValuesIn(kFlags), [](const auto& info) {
  std::string name;
  for (char ch : std::string(info.param.what))
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

TEST(CompletionGate, WithTheFlagsUnsetItPollsForAsLongAsItExists) {
  GateWorld w;
  std::vector<int> frames;
  for (int t = 0; t < 300; ++t) {
    w.ticks(1);
    frames.push_back(w.gate().currentFrame());
  }
  EXPECT_EQ(frames.front(), 1) << "frame 2 goes straight back to frame 1";
  for (int f : frames) ASSERT_EQ(f, 1);
  EXPECT_TRUE(w.gate().isPlaying());
  EXPECT_FALSE(w.root().isPlaying());
  EXPECT_EQ(w.root().currentFrame(), 1);
}

TEST(CompletionGate, ItPassesOnceThePlayedRootMovesOnAndLaterFlagsChangeNothing) {
  GateWorld w;
  w.setAll(1);
  w.ticks(1);
  EXPECT_EQ(w.gate().currentFrame(), 3);
  EXPECT_FALSE(w.gate().isPlaying());
  EXPECT_TRUE(w.root().isPlaying());
  EXPECT_EQ(w.root().currentFrame(), 1) << "the root moves at the next tick";
  w.root().stop();
  w.setAll(0);
  w.ticks(10);
  EXPECT_EQ(w.gate().currentFrame(), 3) << "passed for good";
  w.setAll(1);
  w.ticks(10);
  EXPECT_FALSE(w.root().isPlaying()) << "the root is played once";

  // A gate that comes into being anew polls again.
  w.root().stopAt(2);
  w.setAll(1);
  w.root().stopAt(1);
  EXPECT_EQ(w.gate().currentFrame(), 3) << "its birth check passes at once";
  EXPECT_TRUE(w.root().isPlaying());
  w.ticks(1);
  EXPECT_EQ(w.root().currentFrame(), 2);
  EXPECT_EQ(w.root().findChild("darvaze"), nullptr) << "the gate stays on its own page";
}

TEST(CompletionGate, AFlagSetByAClickIsSeenAtTheNextPassOverFrame1) {
  GateWorld w;
  w.setAll(1);
  w.root().setField("p12", Value());
  w.ticks(5);
  EXPECT_FALSE(w.root().isPlaying());
  w.root().setField("p12", true);
  EXPECT_FALSE(w.root().isPlaying()) << "read only during the gate's own frame action";
  w.ticks(1);
  EXPECT_TRUE(w.root().isPlaying());
}

// A gate that holds (its field holdSeconds) shows frame 3 at once and plays the root that long
// after; one that has left the screen by then plays nothing.
TEST(CompletionGate, AHoldingGatePlaysTheRootWhenItsHoldIsOver) {
  GateWorld w;
  w.gate().setField("holdSeconds", 1);  // 30 ticks at the fixture's 30 frames a second
  w.setAll(1);
  w.ticks(1);
  EXPECT_EQ(w.gate().currentFrame(), 3);
  w.ticks(29);
  EXPECT_FALSE(w.root().isPlaying());
  w.ticks(1);
  EXPECT_EQ(w.root().currentFrame(), 2) << "played on at the hold's end";

  GateWorld left;
  left.gate().setField("holdSeconds", 1);
  left.setAll(1);
  left.ticks(1);
  left.root().stopAt(2);  // the gate's page is left
  left.ticks(40);
  EXPECT_EQ(left.root().currentFrame(), 2);
  EXPECT_FALSE(left.root().isPlaying());
}

// The board on a root that has a menu overlay and a help overlay of its own: the board's buttons
// play the board's overlays from frame 2 and leave the root's alone.
struct BoardWorld : WidgetWorld {
  explicit BoardWorld(bool withOverlays = true) {
    b.symbol("Root");
    b.symbol("Overlay", 10);  // a plain clip: it plays
    b.symbol("Rest", 10, "StateClip");
    button("Button");
    b.symbol("Board", 1, "Aslii_74");
    b.place("Board", "Button", "home", 1, 1, 0, 1000);
    b.place("Board", "Button", "alamt", 1, 1, 100, 1000);
    if (withOverlays) {
      b.place("Board", "Overlay", "menoo", 1, 1);
      b.place("Board", "Overlay", "help", 1, 1);
    }
    b.place("Root", "Rest", "menoo", 1, 1);
    b.place("Root", "Rest", "help", 1, 1);
    b.place("Root", "Board", "takhte", 1, 1);
    start();
    if (withOverlays) {
      clipAt("takhte.menoo").stopAt(1);
      clipAt("takhte.help").stopAt(1);
    }
  }
};

TEST(Board, HomeAndAlamtPlayTheBoardsOwnOverlaysFromFrame2) {
  BoardWorld w;
  w.click("takhte.home");
  EXPECT_EQ(w.clipAt("takhte.menoo").currentFrame(), 2);
  EXPECT_TRUE(w.clipAt("takhte.menoo").isPlaying());
  EXPECT_EQ(w.clipAt("takhte.help").currentFrame(), 1);
  w.click("takhte.alamt");
  EXPECT_EQ(w.clipAt("takhte.help").currentFrame(), 2);
  EXPECT_TRUE(w.clipAt("takhte.help").isPlaying());
  for (const char* rootOverlay : {"menoo", "help"}) {
    EXPECT_EQ(w.clipAt(rootOverlay).currentFrame(), 1) << "the root's " << rootOverlay << " stays as it was";
  }
  w.ticks(3);
  w.click("takhte.home");  // again, while it plays: back to frame 2
  EXPECT_EQ(w.clipAt("takhte.menoo").currentFrame(), 2);
}

TEST(Board, WithoutItsOverlaysAClickEndsQuietly) {
  BoardWorld w(/*withOverlays=*/false);
  w.click("takhte.home");
  w.click("takhte.alamt");
  EXPECT_EQ(w.clipAt("menoo").currentFrame(), 1);
  EXPECT_EQ(w.clipAt("help").currentFrame(), 1);
  // A developer trace for each click, and one for the game's set-up, which finds no items here.
  EXPECT_EQ(w.platform.traces.size(), 3u);
}

// On the real board: while an item is dragged, the zone a drop would take (the one under its
// centre) is the one lit, as an exercise's slot under a card; none once it is let go.
TEST(BoardGame, TheZoneUnderADraggedItemLightsUp) {
  RealApp app;
  app.show(23);
  app.tick();
  auto centre = [&](const std::string& path) {
    Rect r = app.at(path).screenBounds();
    return Point{r.x + r.w / 2, r.y + r.h / 2};
  };
  auto lit = [&] {
    std::vector<int> zones;
    const Node* spot = app.stage->input().decorations().spot;
    for (int z = 1; z <= Board::kItems; ++z) {
      if (spot && spot == &app.at("takhte." + Board::zoneName(z))) zones.push_back(z);
    }
    return zones;
  };
  app.stage->input().down(centre("takhte.itemc3_mc"));
  EXPECT_EQ(lit(), std::vector<int>{}) << "still in the tray";
  for (int z : {5, 6, 9}) {
    app.stage->input().move(centre("takhte." + Board::zoneName(z)));
    EXPECT_EQ(lit(), std::vector<int>{z});
  }
  app.stage->input().up(centre("takhte." + Board::zoneName(9)));
  EXPECT_EQ(lit(), std::vector<int>{});
  for (int z = 1; z <= Board::kItems; ++z) EXPECT_TRUE(app.at("takhte." + Board::zoneName(z)).dropSpot);
}

}  // namespace
}  // namespace morur::testing
