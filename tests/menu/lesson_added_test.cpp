// A lesson added by content alone: one row in the page book and the lesson's summary, nothing else.
// The new lesson shows in its subject's list and on its own page, every later page and the home page
// move on by one, and the content passes every check of the app.
#include <gtest/gtest.h>

#include "app/app.hpp"
#include "support/test_support.hpp"

namespace morur::testing {
namespace {

// Inserts `line` after the first line of `text` that starts with `after`.
void insertAfter(std::string& text, const std::string& after, const std::string& line) {
  auto at = text.find(after);
  ASSERT_NE(at, std::string::npos) << after;
  text.insert(text.find('\n', at) + 1, line + "\n");
}

struct BookWithOneMore : ::testing::Test {
  void SetUp() override {
    auto files = readFolder(MORUR_CONTENT_DIR);
    // Social studies lesson 10, after lesson 9 (page 10), under a key no other lesson uses.
    insertAfter(files.at("catalogue.json"), "        [10, \"ejtemai\"",
                R"(        [900, "ejtemai", "شهر و روستا", false, "", "", "", "Symbol16asdasd_47", )"
                R"("sprite419asdasda_48", "", false],)");
    insertAfter(
        files.at("lessons/ejtemai.json"), "\"summary_ejtemai\"",
        R"(    [900, "• شهر: جایی با جمعیت زیاد و کارهای گوناگون\n• روستا: کشاورزی و دامداری", []],)");
    LoadResult loaded = loadContentFromMemory(files, App::contentChecks());
    ASSERT_EQ(errorText(loaded), "");
    ASSERT_TRUE(loaded.library);
    app = std::make_unique<App>(loaded.library);
    stage = app->createStage(platform, mixer, loader);
    stage->start();
    tickStage(*stage, 1);
  }

  Clip& root() { return *stage->root(); }
  // From the home page: the list labelled `list`, the lesson button, one tick for the switch.
  int open(const std::string& list, const std::string& button) {
    stage->guard("test", [&] { root().stopAt(app->book().homePage()); });
    clipAt(*stage, "menu").stopAt(list);
    clickOn(*stage, "menu." + button);
    tickStage(*stage, 1);
    return root().currentFrame();
  }

  std::unique_ptr<App> app;
  RecordingPlatform platform;
  RecordingMixer mixer;
  MemoryLoader loader;
  std::unique_ptr<Stage> stage;
};

TEST_F(BookWithOneMore, TheNewLessonHasItsPageAndItsButtonAndTheLaterPagesMoveOn) {
  EXPECT_EQ(root().currentFrame(), 153) << "the preloader shows the home page, one page later";
  EXPECT_EQ(root().def().frames, 153);

  EXPECT_EQ(open("ejtemai1", "bejtemai10"), 11);
  EXPECT_EQ(nodeAt(*stage, "lesson.summary.body").text().rfind("• شهر", 0), 0u) << "its summary";
  EXPECT_NE(stage->root()->findPath("ghabl"), nullptr) << "not the first of its subject";

  EXPECT_EQ(open("tarikh", "btarikh1"), 12) << "history starts one page later";
  EXPECT_EQ(open("riazi2", "briazi13"), 152) << "the last lesson is one page later";
  stage->guard("test", [&] { root().stopAt(152); });
  stage->guard("test", [&] { root().stepForward(); });
  EXPECT_EQ(root().currentFrame(), 153);
  EXPECT_NE(stage->root()->findPath("menu"), nullptr) << "the page after the last lesson is the home page";
}

// A lesson-keyed table still written with the column name "page" would join its rows by page number,
// which is wrong as soon as a lesson is added; the load names the file, the table and the new name.
TEST(LessonKeyColumn, ATableStillKeyedByPageIsNamed) {
  struct Case {
    const char* file;
    const char* columns;
    const char* expected;
  };
  const Case cases[] = {
      {"lessons/ejtemai.json", "[\"page\", \"points\", \"checks\"]",
       "lessons/ejtemai.json: field tables.summary_ejtemai.columns: the table \"summary_ejtemai\" names its "
       "lesson in the column \"page\"; call that column \"lesson\""},
      {"exercises/pairs.json", "[\"page\", \"k\"",
       "exercises/pairs.json: field tables.pairs.columns: the table \"pairs\" names its lesson in the column "
       "\"page\"; call that column \"lesson\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto files = readFolder(MORUR_CONTENT_DIR);
    std::string& text = files.at(c.file);
    std::string now = c.columns;
    now.replace(now.find("\"page\""), 6, "\"lesson\"");
    const auto at = text.find(now);
    ASSERT_NE(at, std::string::npos) << now;
    text.replace(at, now.size(), c.columns);
    const LoadResult loaded = loadContentFromMemory(files, App::contentChecks());
    EXPECT_FALSE(loaded.library);
    EXPECT_NE(errorText(loaded).find(c.expected), std::string::npos) << errorText(loaded);
  }
}

}  // namespace
}  // namespace morur::testing
