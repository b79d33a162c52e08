// The content checks of exercise pages: each fault in an exercise's settings is reported once,
// naming the file, the page symbol, the component and the setting; a sound exercise passes. Also
// through the real loader, on the scenario fixture's content folder.
#include <gtest/gtest.h>

#include "book/looks.hpp"
#include "book/roles.hpp"
#include "dragndrop/dragndrop.hpp"
#include "exercise_fixture.hpp"
#include "support/real_app.hpp"

namespace morur::testing {
namespace {

// Runs the drag and drop checks straight on a built library, without the loader: addDragDropChecks
// fills checks.custom and each check there is called with the same vector to report into. An empty
// result means that none of them found a fault.
std::vector<ContentError> runChecks(const ContentLibrary& lib) {
  ContentChecks checks;
  addDragDropChecks(checks);
  std::vector<ContentError> out;
  for (const auto& check : checks.custom) check(lib, out);
  return out;
}

// The placement of a component (by its symbol) for the element `name`; the settings one when
// name is empty.
Placement& component(LibBuilder& b, const std::string& symbol, const std::string& name = "") {
  // The first match in placement order wins, so an empty name gives the first component of that
  // symbol whatever it names. The reference points into the page's placement vector: use it at
  // once, since placing anything more on the page may move the elements.
  for (auto& p : b.lib.symbols.at("Page")->placements) {
    if (p.symbol != symbol) continue;
    auto it = p.settings.find("_targetInstanceName");
    if (name.empty() || (it != p.settings.end() && it->second.toText() == name)) return p;
  }
  // A case that asks for a component the fixture lacks must stop here; otherwise its edit would go
  // nowhere.
  throw std::runtime_error("no component " + symbol + " for " + name);
}

// One fault and the one error it must cause. `what` becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores. `field` is compared whole, and is empty
// where the error belongs to no single setting; `fragment` need only occur in the message.
struct CheckCase {
  const char* what;
  std::function<void(LibBuilder&)> edit;
  const char* field;
  const char* fragment;
};

class ExerciseChecksTest : public ::testing::TestWithParam<CheckCase> {};

// Each case builds its own exercise, so no edit reaches another case. The edit travels in the
// plan, and the checks then read the library the world was built from.
TEST_P(ExerciseChecksTest, TheFaultIsReportedWhereItIs) {
  const CheckCase& c = GetParam();
  ExercisePlan plan;
  plan.edit = c.edit;
  ExerciseWorld x(plan, false);
  auto errors = runChecks(x.w.b.lib);
  std::string all;
  for (const auto& e : errors) all += e.text() + "\n";
  // Exactly one error: a fault that is reported twice, or that sets off a second check, fails here
  // with all the texts shown. The assertion also guards the read of errors[0] below.
  ASSERT_EQ(errors.size(), 1u) << all;
  const ContentError& e = errors[0];
  EXPECT_EQ(e.file, "fixture");
  EXPECT_EQ(e.symbol, "Page");
  EXPECT_EQ(e.frame, 1);
  EXPECT_EQ(e.field, c.field);
  EXPECT_NE(e.message.find(c.fragment), std::string::npos) << e.message;
}

// Makes an edit that writes one setting, adding it if absent. The captures are copies because the
// edit runs long after this call returns. The component is looked up by the name it holds before
// the write, so `_targetInstanceName` itself can be changed this way.
auto setting(const char* symbol, const char* element, const char* name, Value v) {
  return [=](LibBuilder& b) { component(b, symbol, element).settings[name] = v; };
}

// Each edit breaks one thing in an otherwise sound page. For `tries`, "2.5" and "" are not whole
// numbers, while "-2" is whole but lies just below -1, the lowest value allowed. 9.2e18 is passed
// as a number and must appear in the message with all its digits. The correctY of 5880 lies beyond
// the upper limit of 3840. "feedback" is an element of the page but not a target, which is a
// different case from a name that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Exercise, ExerciseChecksTest,
    ::testing::Values(
        CheckCase{"TriesNotWhole", setting("Settings", "", "tries", "2.5"), "tries",
                  "Parameters component (child 16) must hold a whole number"},
        CheckCase{"TriesEmpty", setting("Settings", "", "tries", ""), "tries", "whole number"},
        CheckCase{"TriesPastTheRange", setting("Settings", "", "tries", "-2"), "tries",
                  "must be from 0 to 99, or -1 for unlimited tries, not -2"},
        CheckCase{"TriesHuge", setting("Settings", "", "tries", 9.2e18), "tries", "not 9200000000000000000"},
        CheckCase{"SnapFarBelow", setting("DragComp", "aval1", "correctY", "5880"), "correctY",
                  "is 5880, too far off the stage (from -2560 to 3840)"},
        CheckCase{"TriesMissing", [](LibBuilder& b) { component(b, "Settings").settings.erase("tries"); },
                  "tries", "is missing"},
        CheckCase{"FlagNotBool", setting("Settings", "", "singleDrop", "yes"), "singleDrop", "true or false"},
        CheckCase{"SettingsHook", setting("Settings", "", "onSubmitFunction", "activitySubmitt"),
                  "onSubmitFunction", "\"activitySubmitt\", which is no operation of the page"},
        CheckCase{"DragHook", setting("DragComp", "dovom1", "onDragPressFunction", "dragPres"),
                  "onDragPressFunction", "Drag component (child 18) names \"dragPres\""},
        CheckCase{"UnknownTarget",
                  setting("DragComp", "aval1", "correctTargets", Value::List{"haftom_target"}),
                  "correctTargets", "\"haftom_target\", which is no target element of this page"},
        CheckCase{"ElementThatIsNoTarget",
                  setting("DragComp", "aval1", "correctTargets", Value::List{"feedback"}), "correctTargets",
                  "\"feedback\", which is no target element"},
        CheckCase{"TargetsNotAList", setting("DragComp", "aval1", "correctTargets", "haftom1_target"),
                  "correctTargets", "must be a list"},
        CheckCase{"CorrectXNotANumber", setting("DragComp", "aval1", "correctX", "left"), "correctX",
                  "must be a number or empty"},
        CheckCase{"DragElementMissing", setting("DragComp", "sevom1", "_targetInstanceName", "sevom"),
                  "_targetInstanceName",
                  "names \"sevom\", which is no element placed on frame 1 of this page"},
        CheckCase{"TwoSettings",
                  [](LibBuilder& b) {
                    // The second settings component has a valid `tries`, so the count of
                    // components is the only fault left to report.
                    b.place("Page", "Settings", "", 1, 1).settings = {{"tries", "1"}};
                  },
                  "", "exactly one Parameters component; it has 2"},
        CheckCase{"FeedbackWithoutField",
                  [](LibBuilder& b) { b.lib.symbols.at("Feedback")->placements.clear(); }, "", "\"_field\""}),
    [](const auto& info) { return std::string(info.param.what); });

// Shows that the unedited fixture has no errors of its own, which the cases above rely on when
// they expect exactly one.
TEST(ExerciseChecks, ASoundExercisePasses) {
  ExerciseWorld x({}, false);
  EXPECT_TRUE(runChecks(x.w.b.lib).empty());
}

// One wrong name gives two errors: the slot is no longer registered as a target, so the card that
// lists it is at fault too, and the target component names an element that is not there.
TEST(ExerciseChecks, AMisspeltTargetComponentIsReportedWithTheCardsThatNameIt) {
  ExercisePlan plan;
  plan.edit = setting("TargetComp", "nohom1_target", "_targetInstanceName", "nohom_target");
  ExerciseWorld x(plan, false);
  auto errors = runChecks(x.w.b.lib);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].field, "correctTargets");  // sevom1's slot is no target any more
  EXPECT_EQ(errors[1].field, "_targetInstanceName");
  // The components stand in the order settings, cards, slots: the settings are child 16, the six
  // cards 17 to 22, and the slots start at 23, so the third slot is child 25.
  EXPECT_NE(errors[1].message.find("Target component (child 25)"), std::string::npos) << errors[1].message;
}

TEST(ExerciseChecks, ComponentsOutsideAnExercisePageAreReported) {
  ExercisePlan plan;
  plan.pageClass = "";
  ExerciseWorld x(plan, false);
  auto errors = runChecks(x.w.b.lib);
  // One error for each component: 1 settings, 6 cards and 6 slots.
  ASSERT_EQ(errors.size(), 13u);
  EXPECT_NE(errors[0].message.find("not an exercise page"), std::string::npos);
}

TEST(ExerciseChecks, EveryMemberNeedsFeedbackAndSubmit) {
  ContentChecks checks;
  addDragDropChecks(checks);
  const auto lib = RealApp::content();
  std::vector<ChildRequirement> needs;
  for (const auto& more : checks.requiredChildrenOf) more(*lib, needs);
  // Both counts follow the real content's table of classes: two required children for each of the
  // 45 classes make 90. Adding or removing an exercise page class means changing both numbers.
  EXPECT_EQ(classesOfRole(lib->tables, ExercisePage::kRole).size(), 45u);
  EXPECT_EQ(needs.size(), 2 * 45u);
}

// ---- through the loader, on the scenario fixture

std::map<std::string, std::string> fixtureFiles() {
  return readFolder(std::string(MORUR_TEST_DIR) + "/scenarios/dragndrop/content");
}

// The checks for loading exercise content without the whole app. Page classes come from two
// places: those the kit registers, and those the content's own tables give the exercise role. The
// second kind can be listed only once there is a library to read, hence the callback.
ContentChecks kitChecks() {
  ContentChecks checks;
  ClassRegistry registry;
  registerDragDropClasses(registry, testServices());
  checks.knownClasses = registry.names();
  checks.knownClassesOf.push_back([](const ContentLibrary& lib, std::vector<std::string>& known) {
    for (auto& c : classesOfRole(lib.tables, ExercisePage::kRole)) known.push_back(std::move(c));
  });
  addDragDropChecks(checks);
  return checks;
}

TEST(ExerciseChecks, TheScenarioFixtureLoadsAndItsFaultsAreNamedByTheLoader) {
  auto files = fixtureFiles();
  auto good = loadContentFromMemory(files, kitChecks());
  // Every error is printed before the assertion below ends the test.
  for (const auto& e : good.errors) ADD_FAILURE() << e.text();
  ASSERT_NE(good.library, nullptr);

  // A reference into the map, so the edit reaches the second load; the files on disk stay as they
  // are.
  auto& text = files["exercise.json"];
  size_t at = text.find("\"tries\": \"3\"");
  ASSERT_NE(at, std::string::npos);
  // 12 is the length of the text searched for, `"tries": "3"`. The search depends on the exact
  // spacing in the fixture, and only the first occurrence is changed.
  text.replace(at, 12, "\"tries\": \"three\"");
  auto bad = loadContentFromMemory(files, kitChecks());
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_EQ(
      bad.errors[0].text(),
      "exercise.json: symbol Exercise, frame 1, field tries: Parameters component (child 28) must hold a "
      "whole number (-1 for unlimited tries), not \"three\"");
}

}  // namespace
}  // namespace morur::testing

namespace morur::testing {
namespace {

// The 45 exercise page classes are rows of the content's table of classes; a row naming a role the
// app lacks, or a class named twice, is reported where it stands.
TEST(ExerciseChecks, TheTableOfClassesNamesRolesTheAppHas) {
  // Each fault gives the file, the text to find, its replacement and the expected error. The
  // second one renames a row to a class that already has a row, and the error must point at the
  // renamed row.
  const ContentFault faults[] = {
      {"a misspelt role", "classes.json", "[\"dragndrop1copy_216\", \"ExercisePage\",",
       "[\"dragndrop1copy_216\", \"ExercisePages\",",
       "classes.json: field tables.classes.rows[24]: the class \"dragndrop1copy_216\" is given the role "
       "\"ExercisePages\", which the app does not have"},
      {"a class twice", "classes.json", "[\"dragndrop1copy_216\", \"ExercisePage\",",
       "[\"dragndrop1_212\", \"ExercisePage\",",
       "field tables.classes.rows[24]: the class \"dragndrop1_212\" is given a role twice"},
  };
  const auto base = readFolder(MORUR_CONTENT_DIR);
  for (const auto& f : faults) expectFaultReported(base, f, App::contentChecks());
}

// The looks of a drag come from the content's table `looks`: the real content's, and faults in it.
TEST(DragLookChecks, TheLooksAreReadFromContentAndFaultsNameTheRow) {
  auto r = loadContentFromMemory(readFolder(MORUR_CONTENT_DIR), App::contentChecks());
  ASSERT_TRUE(r.library) << errorText(r);
  StageLooks looks = looksOf(*r.library);
  // All three looks must be present before the shadow is dereferenced below.
  ASSERT_TRUE(looks.drag.shadow && looks.drag.highlight && looks.focus);
  // The same 1.05 stands in the search texts of the faults below, so a change to the `lift` row in
  // the content must be made in both places.
  EXPECT_EQ(looks.drag.liftScale, 1.05);
  EXPECT_EQ(looks.drag.shadow->box.y, 8);  // 8 units lower than the card

  // "Transition" is a symbol that exists, so that row gets past the check of the name and fails
  // only for having no shape. A scale of 0 is refused because the limit is above 0, not from 0.
  const ContentFault faults[] = {
      {"a look's symbol misspelt", "shell.json", "[\"dropSpot\", \"SpotHighlight\", 1]",
       "[\"dropSpot\", \"SpotHighlite\", 1]",
       "shell.json: field tables.looks.rows[2]: names no symbol \"SpotHighlite\""},
      {"a look that is not a shape", "shell.json", "[\"lift\", \"LiftShadow\", 1.05]",
       "[\"lift\", \"Transition\", 1.05]", "field tables.looks.rows[1]: symbol \"Transition\" has no shape"},
      {"a look the runtime does not draw", "shell.json", "[\"lift\", \"LiftShadow\", 1.05]",
       "[\"lifted\", \"LiftShadow\", 1.05]", "field tables.looks.rows[1]: column \"look\" must be"},
      {"a scale of nothing", "shell.json", "[\"lift\", \"LiftShadow\", 1.05]",
       "[\"lift\", \"LiftShadow\", 0]",
       "field tables.looks.rows[1]: column \"scale\" must be a number above 0"},
  };
  // Read once and kept const, so each fault starts from the unchanged content.
  const auto base = readFolder(MORUR_CONTENT_DIR);
  for (const auto& f : faults) expectFaultReported(base, f, App::contentChecks());
}

}  // namespace
}  // namespace morur::testing
