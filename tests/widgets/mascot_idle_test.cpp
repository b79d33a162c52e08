// The mascot idle animation: the random pick on frame 1, every chaining frame, the load frames of
// the member that loads, with the node of a later pass replacing the earlier one, and a mascot that
// runs for a long time without growing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "backends/files/file_animation_loader.hpp"
#include "book/roles.hpp"
#include "runtime/content_loader.hpp"
#include "support/real_app.hpp"
#include "widget_fixture.hpp"

namespace morur::testing {
namespace {

// Label positions of the fixture timeline (the real content puts them elsewhere).
const std::map<std::string, int> kLabels{{"khab", 500},      {"pelk2", 102},    {"pelk1", 78},
                                         {"pelksabet", 600}, {"teleskob", 338}, {"loop", 178}};

struct MascotWorld : WidgetWorld {
  explicit MascotWorld(const std::string& className) {
    b.symbol("Root");
    b.symbol("Mascot", 1186, className);
    for (const auto& [label, frame] : kLabels) b.label("Mascot", label, frame);
    b.place("Root", "Mascot", "maskot", 1, 1);
    for (const char* stem : {"khab", "Teleskob", "Gerye"}) {
      auto data = std::make_shared<AnimationData>();
      data->path = std::string("m/") + stem;
      data->width = 200;
      data->height = 240;
      loader.files[data->path] = data;
    }
    start();
  }
  Clip& mascot() { return clipAt("maskot"); }
};

TEST(MascotIdle, ThePickIsUniformOverTheFivePerformancesAndNothingElse) {
  MascotWorld w("lcd5copy_99");
  w.stage->random().seed(20240611);
  const std::vector<std::string> byNumber{"khab", "pelk2", "pelk1", "pelksabet", "teleskob"};
  std::map<std::string, int> counts;
  constexpr int kPicks = 10000;
  Clip& m = w.mascot();
  for (int i = 0; i < kPicks; ++i) {
    m.stopAt(2);
    m.stopAt(1);  // every landing on frame 1 picks again
    int n = static_cast<int>(m.field("randomNumber").toNumber());
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 4);
    ASSERT_EQ(m.currentFrame(), kLabels.at(byNumber[size_t(n)])) << "randomNumber " << n;
    ASSERT_TRUE(m.isPlaying()) << "it plays the performance it picked";
    ++counts[byNumber[size_t(n)]];
  }
  ASSERT_EQ(counts.size(), 5u);
  for (const auto& [label, count] : counts) {
    // One in five is 2000; four standard deviations either side is about 160.
    EXPECT_NEAR(count, kPicks / 5, 160) << label;
  }
}

TEST(MascotIdle, TheSameSeedPicksTheSameAndTheBirthPicksToo) {
  auto firstPicks = [](uint64_t seed) {
    MascotWorld w("lcd5copy_99");
    w.stage->random().seed(seed);
    std::vector<int> picks;
    for (int i = 0; i < 20; ++i) {
      w.mascot().stopAt(2);
      w.mascot().stopAt(1);
      picks.push_back(int(w.mascot().field("randomNumber").toNumber()));
    }
    return picks;
  };
  EXPECT_EQ(firstPicks(7), firstPicks(7));
  EXPECT_NE(firstPicks(7), firstPicks(8));
  MascotWorld born("lcd5copy10_430");
  EXPECT_TRUE(born.mascot().hasField("randomNumber")) << "the clip picks when it comes into being";
  EXPECT_NE(born.mascot().currentFrame(), 1);
}

struct Chain {
  int frame;
  int to;
};

const Chain kChains[] = {{77, 78},   {101, 102}, {177, 178}, {337, 178},
                         {410, 178}, {552, 178}, {813, 4},   {1186, 262}};

class MascotChainTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MascotChainTest, EveryChainingFrameGoesOnWhereItShould) {
  MascotWorld w(GetParam());
  Clip& m = w.mascot();
  for (const auto& c : kChains) {
    SCOPED_TRACE("frame " + std::to_string(c.frame));
    m.stopAt(c.frame - 1);
    m.play();
    w.ticks(1);  // played onto the frame
    EXPECT_EQ(m.currentFrame(), c.to);
    EXPECT_TRUE(m.isPlaying());
    m.stopAt(c.frame - 1);
    m.stopAt(c.frame);  // a go to the frame and stop: its action plays on, the later instruction
    EXPECT_EQ(m.currentFrame(), c.to);
    EXPECT_TRUE(m.isPlaying());
  }
  // A frame without an action plays straight on.
  m.stopAt(299);
  m.play();
  w.ticks(1);
  EXPECT_EQ(m.currentFrame(), 300);
}

INSTANTIATE_TEST_SUITE_P(Members, MascotChainTest, ::testing::Values("lcd5copy10_430", "lcd5copy_99"));

struct Load {
  int frame;
  const char* path;
  const char* field;
};

const Load kLoads[] = {
    {217, "m/khab", "mvKhab"}, {353, "m/Teleskob", "mvTeleskob"}, {418, "m/Gerye", "mvGerye"}};

TEST(MascotIdle, EachLoadFrameShowsItsFileInANewTopmostNodeThatReplacesTheOneBefore) {
  MascotWorld w("lcd5copy10_430");
  Clip& m = w.mascot();
  for (const auto& l : kLoads) {
    SCOPED_TRACE(l.path);
    w.loader.requests.clear();
    m.stopAt(l.frame - 1);
    const size_t before = m.children().size();
    EXPECT_FALSE(m.field(l.field).isSet()) << "empty until its frame";
    m.stopAt(l.frame);
    ASSERT_EQ(m.children().size(), before + 1);
    auto first = m.field(l.field).node();
    ASSERT_TRUE(first);
    EXPECT_EQ(m.children().back(), first) << "on top of the mascot's children";
    EXPECT_EQ(w.loader.requests, std::vector<std::string>{l.path});
    EXPECT_FALSE(first->mouseEnabled || first->mouseChildren) << "it never takes a click";
    w.ticks(1);  // the load completes
    auto* anim = std::get_if<AnimationGraphic>(&first->graphic());
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->data, w.loader.files.at(l.path));

    // A second pass over the frame: the field refers to a new node, which replaced the first.
    std::weak_ptr<Node> old = first;
    first.reset();
    m.stopAt(l.frame - 1);
    m.stopAt(l.frame);
    auto second = m.field(l.field).node();
    ASSERT_TRUE(second);
    EXPECT_TRUE(old.expired()) << "the node of the earlier pass is gone";
    EXPECT_EQ(m.children().size(), before + 1) << "the mascot does not grow";
    w.ticks(1);
    anim = std::get_if<AnimationGraphic>(&second->graphic());
    ASSERT_TRUE(anim) << "the second pass shows the file as well";
    EXPECT_EQ(anim->data, w.loader.files.at(l.path));
  }
}

TEST(MascotIdle, TheOtherMemberLoadsNothing) {
  MascotWorld w("lcd5copy_99");
  Clip& m = w.mascot();
  for (const auto& l : kLoads) {
    m.stopAt(l.frame - 1);
    const size_t before = m.children().size();
    m.stopAt(l.frame);
    EXPECT_EQ(m.children().size(), before) << l.path;
    EXPECT_FALSE(m.hasField(l.field));
  }
  EXPECT_TRUE(w.loader.requests.empty());
}

TEST(MascotIdle, AFileThatCannotBeReadLeavesItsNodeEmptyAndTheMascotPlaysOn) {
  MascotWorld w("lcd5copy10_430");
  w.loader.files.erase("m/khab");
  Clip& m = w.mascot();
  m.playFrom(216);
  w.ticks(3);
  auto node = m.field("mvKhab").node();
  ASSERT_TRUE(node);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(node->graphic()));
  EXPECT_EQ(m.currentFrame(), 219);
  EXPECT_TRUE(w.platform.log.empty()) << "nothing reaches the debug log";
}

// The real mascot of the content, on a stage of its own with the real animation files, left
// running: its "loop" stretch passes a load frame every few seconds, and its size stays the same.
TEST(MascotIdle, ARunningMascotKeepsAConstantNumberOfNodes) {
  const LoadResult& content = RealApp::load();
  ASSERT_TRUE(content.library) << (content.errors.empty() ? "" : content.errors.front().text());
  ContentLibrary lib = *content.library;
  lib.rootSymbol = "lcd5copy10_430";
  ClassRegistry classes;
  registerAppClasses(classes, testServices());
  assignClasses(classes, lib.tables);
  RecordingPlatform platform;
  RecordingMixer mixer;
  FileAnimationLoader files(MORUR_CONTENT_DIR, false);
  Stage stage(lib, classes, platform, mixer, files);
  stage.random().seed(3);
  stage.start();
  Clip& m = *stage.root();
  const int loopFrame = *m.def().labelFrame("loop");
  std::vector<size_t> sizes;  // the mascot's size each time it starts its "loop" stretch
  int loadedFiles = 0;
  for (int t = 0; t < 100000; ++t) {
    stage.advanceTo(stage.clock().nextTickMicros());
    if (m.currentFrame() == loopFrame) sizes.push_back(subtreeSize(m));
    if (m.currentFrame() == 218 && m.field("mvKhab").node() &&
        std::holds_alternative<AnimationGraphic>(m.field("mvKhab").node()->graphic())) {
      ++loadedFiles;
    }
  }
  ASSERT_GT(sizes.size(), 500u) << "the loop came round many times";
  for (size_t i = 1; i < sizes.size(); ++i) ASSERT_EQ(sizes[i], sizes[1]) << "pass " << i;
  EXPECT_GT(loadedFiles, 500) << "each pass showed the file";
  EXPECT_EQ(platform.traces, std::vector<std::string>{}) << "no load failed";
}

}  // namespace
}  // namespace morur::testing
