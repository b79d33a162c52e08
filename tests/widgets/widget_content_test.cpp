// The widgets in the real content: what the placements promise (the music clip on every page from
// launch, toggles of both members, the board on a page of its own, the animation files the mascot
// loads), and the widget checks reporting faults put into the real content where they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/app.hpp"
#include "runtime/animation_file.hpp"
#include "runtime/content_loader.hpp"
#include "support/real_app.hpp"
#include "support/test_support.hpp"

namespace morur::testing {
namespace {

// The root's placements named `name` that cover `page`.
std::vector<const Placement*> placedOn(const SymbolDef& root, const std::string& name, int page) {
  std::vector<const Placement*> out;
  for (size_t i : root.byFrame[size_t(page)]) {
    if (root.placements[i].name == name) out.push_back(&root.placements[i]);
  }
  return out;
}

TEST(WidgetContent, ThePlacementsKeepTheirPromises) {
  const auto& r = RealApp::load();
  ASSERT_TRUE(r.library) << errorText(r);
  const SymbolDef& root = *r.library->find("AppRoot");

  // One music clip spans every page, so the music plays from launch and never restarts.
  auto music = placedOn(root, "mmm", 1);
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0]->from, 1);
  EXPECT_EQ(music[0]->to, 152);
  EXPECT_EQ(music[0]->def->music, "theme");
  EXPECT_EQ(r.library->sounds.at("theme").file, "sounds/theme.ogg");

  // A toggle on the home page and on every lesson page, both members in use.
  std::set<std::string> members;
  for (int page = 2; page <= 152; ++page) {
    auto toggles = placedOn(root, "seda", page);
    ASSERT_EQ(toggles.size(), 1u) << "page " << page;
    members.insert(toggles[0]->def->className);
  }
  EXPECT_EQ(members, (std::set<std::string>{"sprite419asdasda_48", "sprite419asdasdacopy_134"}));

  // The board and its gate share a lesson page that holds no exercise and no mascot animation file.
  std::vector<int> boardPages;
  for (int page = 2; page <= 151; ++page) {
    if (!placedOn(root, "takhte", page).empty()) boardPages.push_back(page);
  }
  ASSERT_EQ(boardPages.size(), 1u);
  EXPECT_EQ(placedOn(root, "takhte", boardPages[0])[0]->def->className, "Aslii_74");
  EXPECT_EQ(placedOn(root, "darvaze", boardPages[0]).size(), 1u);
  EXPECT_TRUE(placedOn(root, "exercise", boardPages[0]).empty()) << "the board would cover the exercise";

  // The transition clip stays on top of everything placed.
  const Placement* top = nullptr;
  for (size_t i : root.byFrame[152]) top = &root.placements[i];
  EXPECT_EQ(top->name, "wh");
}

// At rest on the exercise page 135 a host on real time is woken only for the equalizer's steps,
// 15 times a second (the music's clip draws nothing); with the sound off, for nothing at all.
TEST(WidgetContent, AnExercisePageAtRestIsDueOnlyForTheEqualizer) {
  RealApp app;
  app.show(135);
  app.tick(90);  // the page's entrance settles
  Stage& st = *app.stage;
  int64_t second = st.clock().nowMicros() + 1000000;
  int wakes = 0;
  while (st.nextDueMicros() <= second) {
    st.advanceTo(st.nextDueMicros());
    ++wakes;
  }
  EXPECT_EQ(wakes, 15);
  app.click("seda.seda1");
  app.tick(2);
  EXPECT_EQ(st.nextDueMicros(), INT64_MAX) << "sound off: the equalizer and the music stand still";
}

TEST(WidgetContent, TheMascotsFilesAreAnimationsOfTheMascotsSize) {
  for (const char* stem : {"khab", "Teleskob", "Gerye"}) {
    SCOPED_TRACE(stem);
    const std::string path = std::string(MORUR_CONTENT_DIR) + "/m/" + stem + ".json";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto data = parseAnimation(path, text.str(), error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->width, 200);
    EXPECT_EQ(data->height, 240);
    const double seconds = (data->outPoint - data->inPoint) / data->frameRate;
    EXPECT_GE(seconds, 1.5);
    EXPECT_LE(seconds, 5);
  }
}

TEST(WidgetChecks, FaultsInTheRealContentAreReportedWhereTheyAre) {
  const ContentFault faults[] = {
      {"a toggle without its on button", "widgets.json",
       "{\"name\": \"seda2\", \"symbol\": \"SoundOffButton\"",
       "{\"name\": \"seda3\", \"symbol\": \"SoundOffButton\"",
       "symbol sprite419asdasda_48, frame 2, field children: no child named \"seda2\" on frame 2: the "
       "toggle's "
       "frame 2 attaches the on click"},
      {"a toggle of three frames", "widgets.json", "\"class\": \"${id}\",\n      \"frames\": 2,",
       "\"class\": \"${id}\",\n      \"frames\": 3,",
       "symbol sprite419asdasdacopy_134, field frames: a sound toggle has exactly 2 frames"},
      {"a mascot without its loop label", "widgets.json", "\"loop\": 178", "\"lop\": 178",
       "symbol lcd5copy10_430, field labels: the mascot idle animation needs the frame label \"loop\""},
      {"a board item misnamed", "widgets.json", "\"name\": \"itemc${k}_mc\"", "\"name\": \"item${k}_mc\"",
       "symbol Aslii_74, frame 1, field children: no child named \"itemc1_mc\" on frame 1"},
      {"the paper without its main part", "widgets.json",
       "{\"name\": \"main\", \"symbol\": \"BoardScrollTitle\"",
       "{\"name\": \"title\", \"symbol\": \"BoardScrollTitle\"",
       "symbol w7_504, frame 1, field children: no child named \"main\""},
      {"the music clip missing from the later pages", "start.json",
       "{\"name\": \"mmm\", \"symbol\": \"BackgroundMusic\", \"frames\": \"${startPage}-${homePage}\"",
       "{\"name\": \"mmm\", \"symbol\": \"BackgroundMusic\", \"frames\": \"${startPage}-100\"",
       "symbol AppRoot, frame 101, field children: page 101 holds a sound toggle but no music clip \"mmm\" "
       "(52 "
       "such pages in all)"},
      {"a music clip without music", "widgets.json",
       "\"BackgroundMusic\": {\"frames\": 720, \"music\": \"theme\"}",
       "\"BackgroundMusic\": {\"frames\": 720}",
       "symbol AppRoot, frame 1, field children: the root's \"mmm\" must be a clip that carries music"},
  };
  const auto base = readFolder(MORUR_CONTENT_DIR);
  const ContentChecks checks = App::contentChecks();
  for (const auto& f : faults) expectFaultReported(base, f, checks);
}

// Frame counts too small for a member's frame actions, in a small content of their own (in the real
// content the children and sounds on the missing frames would be reported first).
TEST(WidgetChecks, TooFewFramesForTheFrameActionsAreReported) {
  struct Case {
    const char* symbol;
    std::string expected;
    const char* more = "";  // further symbols, each followed by a comma
  };
  const Case cases[] = {
      {R"({"class": "lcd5copy_99", "frames": 1100,
           "labels": {"khab": 2, "pelk2": 3, "pelk1": 4, "pelksabet": 5, "teleskob": 6, "loop": 7}})",
       "symbol S, field frames: a mascot idle animation (its last chaining frame is 1186) needs at least "
       "1186 "
       "frames, not 1100"},
      {R"({"class": "Symbol45_12", "frames": 79})",
       "symbol S, field frames: a closing animation of class \"Symbol45_12\" (it closes its holder on frame "
       "80) needs at least 80 frames, not 79"},
      {R"({"class": "Symbol33111_35", "frames": 58})",
       "symbol S, field frames: the loop \"Symbol33111_35\" needs at least 59 frames, not 58"},
      {R"({"class": "CompletionGate", "frames": 2})",
       "symbol S, field frames: the completion gate has exactly 3 frames (1 and 2 poll, 3 passed), not 2"},
      {R"({"class": "sprite419asdasda_48", "frames": 2, "children": [
            {"name": "seda1", "symbol": "B", "frames": "1"}, {"name": "seda2", "symbol": "B", "frames": "2"},
            {"name": "equalizer", "symbol": "E"}]})",
       "symbol S, frame 1, field children: the child \"equalizer\" must be a clip with at least 2 frames",
       R"("B": {"button": true}, "E": {"class": "StateClip"},)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    // The real content's table of classes gives the classes their roles.
    std::map<std::string, std::string> files{
        {"manifest.json", R"({"root": "Root", "start": ["a.json"], "files": ["classes.json"]})"},
        {"classes.json", readFolder(MORUR_CONTENT_DIR).at("classes.json")},
        {"a.json", std::string(R"({"symbols": {)") + c.more +
                       R"("Root": {"children": [{"symbol": "S"}]}, "S": )" + c.symbol + "}}"},
    };
    auto r = loadContentFromMemory(files, App::contentChecks());
    EXPECT_FALSE(r.library);
    EXPECT_NE(errorText(r).find(c.expected), std::string::npos) << errorText(r);
  }
}

}  // namespace
}  // namespace morur::testing
