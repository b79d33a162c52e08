// Smoke test of the runtime core: a root with a child placed on frames 2-3 that records its life.
#include <gtest/gtest.h>

#include "support/test_support.hpp"

namespace morur::testing {
namespace {

// Shared by all Recorder clips, so their lines interleave in call order. It outlives a World,
// hence the clear at the start of the test.
std::vector<std::string> g_record;

class Recorder : public Clip {
 public:
  using Clip::Clip;

 protected:
  void created() override {
    g_record.push_back("created " + name());
    // created runs before the clip arrives on the stage, so a listener added here is in time to
    // hear that arrival.
    addListener(events::kAddedToStage, {this, "arrive"}, [this](Event&) { g_record.push_back("arrived " + name()); });
  }
  void frameAction(int f) override { g_record.push_back(name() + " frame " + std::to_string(f)); }
};

TEST(RuntimeSmoke, ArrivalOrderOnFrameChange) {
  g_record.clear();
  World w;
  w.b.symbol("Root", 3, "Recorder");
  w.b.symbol("Kid", 2, "Recorder");
  w.b.symbol("Grand", 1, "Recorder");
  w.b.place("Root", "Kid", "kid", 2, 3);
  w.b.place("Kid", "Grand", "grand", 1, 2);
  w.classes.add<Recorder>("Recorder");
  w.start();
  g_record.clear();
  w.root().stopAt(2);
  // Creation and arrival go from parent to child, but frame actions run from the innermost clip
  // outwards: grand, kid, then root.
  std::vector<std::string> want = {"created kid",   "created grand",   "arrived kid", "arrived grand",
                                   "grand frame 1", "kid frame 1",     "root frame 2"};
  EXPECT_EQ(g_record, want);
  EXPECT_TRUE(w.clipAt("kid").isPlaying());
  w.ticks(1);
  EXPECT_EQ(w.clipAt("kid").currentFrame(), 2);
}

}  // namespace
}  // namespace morur::testing
