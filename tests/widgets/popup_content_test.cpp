// What the content promises about the popups and the 45 exercises, and the popup content checks.
// The real content: every popup member is used, each exercise page keeps to the layout rules (names,
// components, hooks, settings, the heading and the chrome row left free, big cards and buttons).
// The checks: each fault in a small fixture is reported with its symbol, frame and reason.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/app.hpp"
#include "app/app_root.hpp"
#include "book/roles.hpp"
#include "dragndrop/exercise_page.hpp"
#include "runtime/content_loader.hpp"
#include "runtime/stage.hpp"
#include "support/real_app.hpp"
#include "support/test_support.hpp"
#include "widgets/popups.hpp"

namespace morur::testing {
namespace {

// The lookup result is dereferenced without a check, so the library must hold its own root symbol.
// Callers keep their library handle alive for as long as they use the reference.
const SymbolDef& rootOf(const ContentLibrary& lib) { return *lib.find(lib.rootSymbol); }

// The root's placements of `name`: page -> class of the placed symbol.
std::map<int, std::string> placedOnPages(const SymbolDef& root, const std::string& name) {
  // Both ends of a placement count, so one from 40 to 42 gives the keys 40, 41 and 42. A later
  // placement of the same name on a page overwrites an earlier one. A placement without a symbol
  // still marks its page, with an empty class name, so `count` sees it while the class comparisons
  // reject it.
  std::map<int, std::string> out;
  for (const Placement& p : root.placements) {
    if (p.name != name) continue;
    for (int f = p.from; f <= p.to; ++f) out[f] = p.def ? p.def->className : "";
  }
  return out;
}

// Folds the root's placements into one page-to-class map per name, so that the rules between
// popups, exercises and items become lookups by page number.
TEST(PopupContent, EveryMemberIsUsedAndEachPopupIsWhereItsCallersNeedIt) {
  auto lib = RealApp::content();
  ASSERT_TRUE(lib);
  const SymbolDef& root = rootOf(*lib);
  auto gavab = placedOnPages(root, "gavab"), tark = placedOnPages(root, "tark");
  auto exercises = placedOnPages(root, "exercise"), asli = placedOnPages(root, "asli");

  // The sets drop the page numbers and keep the distinct classes. Comparing them whole fails both
  // on a member that no page uses and on a placed class that is not in the list.
  std::set<std::string> answerMembers, leaveMembers;
  for (const auto& [page, cls] : gavab) answerMembers.insert(cls);
  for (const auto& [page, cls] : tark) leaveMembers.insert(cls);
  EXPECT_EQ(answerMembers, (std::set<std::string>{"gavab_174", "gavabcopy7_218", "gavabcopy_155"}));
  EXPECT_EQ(leaveMembers, (std::set<std::string>{"tarksdsd_43", "tarksdsdcopy_115"}));

  // This loop and the next one check opposite directions. Together they make the pages with an
  // `exercise` and the pages with a `gavab` the same set.
  for (const auto& [page, cls] : exercises) EXPECT_TRUE(gavab.count(page)) << "page " << page;
  for (const auto& [page, cls] : gavab) {
    EXPECT_TRUE(exercises.count(page)) << "page " << page << " holds a popup but no exercise";
    // The `b2` button of this member puts back the markers found under `asli`, so the items have
    // to stand on the same page as the popup.
    if (cls == "gavabcopy_155") {
      EXPECT_TRUE(asli.count(page)) << "page " << page;
    }
  }
  EXPECT_FALSE(asli.empty());
  for (int page = 2; page <= 151; ++page) {
    // The opening page of each of the ten subjects. The comparison below works both ways: a `tark`
    // on page 11 fails, and so does a missing one on page 12.
    bool first = page == 2 || page == 11 || page == 36 || page == 44 || page == 65 || page == 82 ||
                 page == 98 || page == 121 || page == 130 || page == 139;
    EXPECT_EQ(tark.count(page) == 1, !first) << "page " << page;
  }
  // Page 151, the last lesson, leads on to the home page: its popup has a next button.
  EXPECT_EQ(gavab[151], "gavab_174");
}

// ---- the exercises

struct ExercisePlacement {
  int page;
  const SymbolDef* def;
};

// Gives one entry per placement, in the root's order, with only its first page; a placement over
// several pages would still count once. `def` can be null and points at the symbol the placement
// refers to, so the library must outlive the result.
std::vector<ExercisePlacement> exercisePages(const ContentLibrary& lib) {
  std::vector<ExercisePlacement> out;
  for (const Placement& p : rootOf(lib).placements) {
    if (p.name == "exercise") out.push_back({p.from, p.def});
  }
  return out;
}

// The order matters here: target names are compared with these words by index, not just looked up.
const std::vector<std::string> kFirstWords = {"aval", "dovom", "sevom", "charom", "panjom", "sheshom"};
const std::vector<std::string> kSecondWords = {"haftom", "hashtom",  "nohom",
                                               "dahom",  "yazdahom", "davazdahom"};
// Built by copying the two lists above, so it has to stay below them: globals of one source file
// are initialised from top to bottom.
const std::vector<std::string> kAllWords = [] {
  auto all = kFirstWords;
  all.insert(all.end(), kSecondWords.begin(), kSecondWords.end());
  return all;
}();

// Counts the exercises by the subject of the lesson on their page. The per-subject numbers add up
// to the 45 asserted first, so moving an exercise to another subject changes two of them.
TEST(ExerciseContent, FortyFiveExercisesSpreadOverTheSubjectsByTheirLessons) {
  auto lib = RealApp::content();
  ASSERT_TRUE(lib);
  auto pages = exercisePages(*lib);
  ASSERT_EQ(pages.size(), 45u);
  std::set<std::string> classes;
  std::map<std::string, int> perSubject;
  for (const auto& e : pages) {
    ASSERT_TRUE(e.def);
    classes.insert(e.def->className);
    // The lookup gives null for a page without a lesson, so it is asserted before the subject is
    // read through it.
    const auto* l = testServices().book.lessonOn(e.page);
    ASSERT_TRUE(l) << "page " << e.page << " is no lesson page";
    ++perSubject[l->subject->id];
  }
  // The expected classes come from the content's own table of roles, so a new exercise class has
  // to be both registered there and placed on a page.
  const auto members = classesOfRole(lib->tables, ExercisePage::kRole);
  EXPECT_EQ(classes, std::set<std::string>(members.begin(), members.end())) << "each member exactly once";
  EXPECT_EQ(perSubject, (std::map<std::string, int>{{"ejtemai", 3},
                                                    {"tarikh", 7},
                                                    {"karvafanavari", 2},
                                                    {"olom", 6},
                                                    {"hedie", 5},
                                                    {"joghrafia", 5},
                                                    {"farsi", 7},
                                                    {"english", 3},
                                                    {"arabi", 3},
                                                    {"riazi", 4}}));
}

TEST(ExerciseContent, EachPageKeepsToTheNamingComponentAndHookRules) {
  auto lib = RealApp::content();
  ASSERT_TRUE(lib);
  // These tallies run across the exercise pages and are compared after the loop, because a single
  // page can only show that it is consistent in itself, not how often each naming style occurs.
  int dragSuffixed = 0, dragPlain = 0;
  std::map<std::string, int> targetSets;  // "first1", "first", "second1", "second"
  std::set<std::string> tries;
  std::set<std::pair<std::string, bool>> flags;
  for (const auto& e : exercisePages(*lib)) {
    SCOPED_TRACE("page " + std::to_string(e.page));
    std::vector<std::string> drags, targets;
    std::map<std::string, std::vector<std::string>> correct;
    int settings = 0;
    for (const Placement& p : e.def->placements) {
      if (!p.def) continue;
      const std::string& cls = p.def->className;
      // An absent setting reads as empty text, so it shows up as a failed comparison with the
      // setting's value. The reads through `at` have no such fallback and need the key to be
      // present.
      auto text = [&](const char* k) {
        return p.settings.count(k) ? p.settings.at(k).toText() : std::string();
      };
      if (cls == "Drag") {
        drags.push_back(text("_targetInstanceName"));
        // Keyed by the card's name. Two cards of one name would share an entry and leave at most
        // five slots in `used`, which then could not equal the page's six targets.
        correct[drags.back()] = p.settings.at("correctTargets").list();
      } else if (cls == "Target") {
        targets.push_back(text("_targetInstanceName"));
      } else if (cls == "Parameters") {
        ++settings;
        EXPECT_EQ(text("onSubmitFunction"), "activitySubmit");
        EXPECT_EQ(text("onCorrectFunction"), "activityCorrect");
        tries.insert(text("tries"));
        for (const char* f : {"checkCompleted", "singleDrop", "isTweening"}) {
          // Stores the flag's name together with its value. Three names with two values each make
          // the six pairs expected at the end, which proves that each flag occurs both on and off.
          flags.insert({f, p.settings.at(f).toBool()});
        }
      }
    }
    // Fatal checks, because the code below indexes `targets` from 0 to 5 without looking at its
    // size.
    ASSERT_EQ(drags.size(), 6u);
    ASSERT_EQ(targets.size(), 6u);
    EXPECT_EQ(settings, 1);

    // Drag names: six ordinal words, all with the suffix 1 or all without.
    int suffixed = 0;
    // A trailing 1 is cut off before the word is looked up: "aval1" becomes "aval" and adds one to
    // `suffixed`, while a plain "aval" is looked up as it is and adds nothing.
    for (const auto& d : drags) {
      bool one = !d.empty() && d.back() == '1';
      std::string word = one ? d.substr(0, d.size() - 1) : d;
      EXPECT_TRUE(std::count(kAllWords.begin(), kAllWords.end(), word)) << d;
      suffixed += one;
    }
    // Any count between 1 and 5 means that the page mixes the two naming styles.
    EXPECT_TRUE(suffixed == 0 || suffixed == 6);
    (suffixed ? dragSuffixed : dragPlain)++;

    // Target names: one whole word set, in order, each word + suffix + "_target".
    std::string suffix = targets[0].find("1_target") != std::string::npos ? "1" : "";
    // `rfind` with position 0 is a test for a prefix. "aval" occurs only in the first list, so the
    // first target alone decides which list the other five must follow.
    bool first = targets[0].rfind("aval", 0) == 0;
    const auto& words = first ? kFirstWords : kSecondWords;
    // With the second list and the suffix 1, the first slot must be "haftom1_target" and the last
    // "davazdahom1_target". The slots have to be placed in this order in the content.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(targets[i], words[i] + suffix + "_target");
    ++targetSets[std::string(first ? "first" : "second") + suffix];

    // Six real pairs: each card belongs on exactly one slot, and no two cards on the same one.
    std::set<std::string> used;
    // One target per card and six distinct targets over six cards make a one-to-one pairing. A
    // slot used twice would leave another one out of `used`, and the set comparison would fail.
    for (const auto& d : drags) {
      ASSERT_EQ(correct[d].size(), 1u) << d;
      used.insert(correct[d][0]);
    }
    EXPECT_EQ(used, std::set<std::string>(targets.begin(), targets.end()));
  }
  // Both tallies cover the 45 exercises: 39 + 6 for the cards, and 21 + 1 + 22 + 1 for the
  // targets.
  EXPECT_EQ(dragSuffixed, 39);
  EXPECT_EQ(dragPlain, 6);
  EXPECT_EQ(targetSets,
            (std::map<std::string, int>{{"first1", 21}, {"first", 1}, {"second1", 22}, {"second", 1}}));
  EXPECT_EQ(tries, (std::set<std::string>{"-1", "1", "2", "3"}));
  EXPECT_EQ(flags.size(), 6u) << "every flag is used on and off";
}

// Measures the pages as the running app lays them out, in screen coordinates, so scaling and
// nesting of the symbols are included in the bounds.
TEST(ExerciseContent, TheLayoutLeavesHeadingAndChromeRowFreeAndCardsMeetOneSlotEach) {
  ASSERT_TRUE(RealApp::content());
  RealApp app;
  for (const auto& e : exercisePages(*app.lib)) {
    SCOPED_TRACE("page " + std::to_string(e.page));
    app.root().showPage(e.page);
    app.tick();  // the components have hidden themselves
    Node& page = app.at("exercise");
    std::vector<Node*> cards, slots;
    // Only direct children are visited. Hidden ones and those with empty bounds are skipped, since
    // they cover nothing; whatever is left must lie between 210 and 1140.
    for (const auto& c : page.children()) {
      if (!c->visible) continue;
      Rect r = c->screenBounds();
      if (r.empty()) continue;
      EXPECT_GE(r.y, 210) << c->path();
      EXPECT_LE(r.y + r.h, 1140) << c->path();
      // Cards and slots are told apart by the fields they carry at run time, not by their class or
      // name.
      if (c->hasField("correctTargets")) cards.push_back(c.get());
      if (c->hasField("hasDrag")) slots.push_back(c.get());
    }
    ASSERT_EQ(cards.size(), 6u);
    ASSERT_EQ(slots.size(), 6u);
    for (Node* card : cards) {
      EXPECT_GE(card->screenBounds().h, 96) << card->name();
      for (Node* slot : slots)
        EXPECT_FALSE(card->overlaps(*slot)) << card->name() << " at home on " << slot->name();
    }
    // A card laid on a slot (where a drop snaps it, and where the final check shows it) meets only it.
    Node& card = *cards[0];
    // The same card is tried on each slot in turn, so its home position is kept and restored
    // afterwards.
    double x = card.x, y = card.y;
    for (Node* slot : slots) {
      card.setPosition(slot->x, slot->y);
      // The card must overlap the slot it lies on and none of the other five, otherwise one drop
      // would meet two slots. Slots set too close together, or a card grown too large, fail here.
      for (Node* other : slots)
        EXPECT_EQ(card.overlaps(*other), other == slot) << slot->name() << "/" << other->name();
    }
    card.setPosition(x, y);
    if (Node* asli = app.root().findChild("asli")) {
      EXPECT_LE(asli->screenBounds().y + asli->screenBounds().h, 1140);
      // Measured from the top edge of `submit`: with the button at y 900, the items may start at
      // 996 or lower. The items are checked only on pages that have them.
      EXPECT_GE(asli->screenBounds().y, page.child("submit").screenBounds().y + 96);
    }
  }
}

// A turn with no card right says so in words, not as "۰ of them are right".
TEST(PopupContent, ATurnWithNoCardRightSaysNoneIsRight) {
  // Plays a whole turn through the stage's input, so the text is the one the page itself produces
  // after a submit. The slots are shifted by one and the last card wraps round to the first slot,
  // so each slot receives one card.
  RealApp app;
  app.show(5);
  app.tick(2);
  // Every card of page 5 onto the slot of the next pair: all six laid, none right.
  const std::pair<const char*, const char*> wrong[] = {
      {"aval1", "hashtom1_target"},    {"dovom1", "nohom1_target"},       {"sevom1", "dahom1_target"},
      {"charom1", "yazdahom1_target"}, {"panjom1", "davazdahom1_target"}, {"sheshom1", "haftom1_target"}};
  for (const auto& [card, slot] : wrong) {
    // Both points are read before the press, while the card is still at home.
    const Point from = centreOf(app.at(std::string("exercise.") + card));
    const Point to = centreOf(app.at(std::string("exercise.") + slot));
    app.stage->input().down(from);
    app.stage->input().move(to);
    app.stage->input().up(to);
    // Lets the dropped card settle before the next one is picked up.
    app.tick(30);
  }
  app.click("exercise.submit");
  app.tick();
  // Fatal, because the lines below are looked up inside the popup while it shows its result frame.
  ASSERT_EQ(app.frame("gavab"), 2);
  // The popup has two wordings for an unfinished turn. Showing the special one is not enough; the
  // ordinary one must be hidden as well, or both would appear together.
  EXPECT_FALSE(app.at("gavab.notYetLine").visible);
  const Node& line = app.at("gavab.notYetLineNoneRight");
  EXPECT_TRUE(line.visible);
  // The line as the content writes it, in short pieces.
  const std::string expected =
      std::string("از ۶ کارتی که گذاشتی، ") + "هیچ‌کدام درست نیست. " +
      "کارت‌ها به جای اولشان " + "برگشتند. ۲ فرصت " + "دیگر داری.";
  // The comparison is exact, down to the zero-width non-joiners and the Persian digits for six
  // cards laid and two tries left.
  EXPECT_EQ(line.text(), expected);
}

// Sends each popup straight to the frame that holds the buttons and measures them there, without
// playing an exercise first.
TEST(PopupContent, EveryPopupButtonIsBig) {
  ASSERT_TRUE(RealApp::content());
  RealApp app;
  // A button must be at least 96 both ways. The bounds are read at the moment of the call, so the
  // popup has to be on a frame that shows the button.
  auto big = [&](const std::string& path) {
    Rect r = app.at(path).screenBounds();
    EXPECT_GE(r.h, 96) << path;
    EXPECT_GE(r.w, 96) << path;
  };
  for (int page : {5, 10, 137, 151}) {  // one page of each kind of answer popup
    SCOPED_TRACE("page " + std::to_string(page));
    app.root().showPage(page);
    Clip& gavab = *app.at("gavab").asClip();
    gavab.stopAt(2);
    big("gavab.b1");
    gavab.stopAt(3);
    // The members carry different buttons, so an absent one is skipped. `b1` is measured again
    // here because frame 3 could place it at another size than frame 2.
    for (const char* b : {"b1", "b2", "b3", "bazgasht11"}) {
      if (app.root().findPath(std::string("gavab.") + b)) big(std::string("gavab.") + b);
    }
    gavab.stopAt(1);
  }
  for (int page : {3, 150}) {  // both leave confirmations
    app.root().showPage(page);
    app.at("tark").asClip()->stopAt(2);
    big("tark.bale");
    big("tark.kheir");
    app.at("tark").asClip()->stopAt(1);
  }
}

// ---- the checks, over small fixtures

std::string errorsOf(const std::string& symbols) {
  // Loads a small content set from memory with the popup checks switched on and returns what they
  // report, or empty text if nothing is wrong. Only the classes table is read from disk, so
  // fixtures can use real class names.
  ContentChecks checks;
  addPopupChecks(checks);
  // The real content's table of classes gives the popups their roles.
  LoadResult r =
      loadContentFromMemory({{"manifest.json", R"({"root": "AppRoot", "start": ["a.json", "classes.json"]})"},
                             {"a.json", symbols},
                             {"classes.json", readFolder(MORUR_CONTENT_DIR).at("classes.json")}},
                            checks);
  return errorText(r);
}

// A root of two pages: page 2 holds an exercise, its answer popup (the resetting member) and the
// twelve items. Each case replaces one piece.
std::string fixture(const std::map<std::string, std::string>& replace = {}) {
  // Each key is a placeholder in the template below and each value is the text of a rule-abiding
  // fixture. `ITEM7` is the exception: it is used while the item list is built and does not occur
  // in the template.
  std::map<std::string, std::string> parts = {
      {"ROOT_CHILDREN",
       R"({"name": "exercise", "symbol": "Ex", "frames": "2"},
          {"name": "gavab", "symbol": "Popup", "frames": "2"},
          {"name": "asli", "symbol": "Asli", "frames": "2"})"},
      {"POPUP_CLASS", "gavabcopy_155"},
      {"POPUP_FRAMES", "3"},
      {"POPUP_B1", R"({"name": "b1", "symbol": "B", "frames": "2-3"})"},
      {"SOLVED_BUTTONS",
       R"({"name": "b3", "symbol": "B", "frames": "3"}, {"name": "b2", "symbol": "B", "frames": "3"})"},
      {"ITEM7", "MOR7"},
      {"MARKER_FRAMES", "2"},
  };
  // Replacements go in before the items are built, since a changed `ITEM7` has to reach the list:
  // "MOR77" there leaves the fixture without a "MOR7".
  for (const auto& [k, v] : replace) parts[k] = v;
  std::string items;
  for (int i = 1; i <= 12; ++i) {
    std::string name = i == 7 ? parts["ITEM7"] : "MOR" + std::to_string(i);
    items += std::string(i > 1 ? ", " : "") + R"({"name": ")" + name + R"(", "symbol": "Item"})";
  }
  std::string s = R"({"symbols": {
    "AppRoot": {"class": "AppRoot", "frames": 2, "children": [ROOT_CHILDREN]},
    "Ex": {},
    "B": {"graphic": {"rect": [0, 0, 100, 100], "fill": "#ffffff"}},
    "Popup": {"class": "POPUP_CLASS", "frames": POPUP_FRAMES, "children": [POPUP_B1, SOLVED_BUTTONS]},
    "Asli": {"children": [ITEMS]},
    "Item": {"children": [{"name": "c12_mc", "symbol": "Holder"}]},
    "Holder": {"children": [{"name": "MOR1", "symbol": "Marker"}]},
    "Marker": {"frames": MARKER_FRAMES}
  }})";
  parts["ITEMS"] = items;
  for (const auto& [k, v] : parts) {
    // Repeats until the placeholder is gone, so a value must not contain its own key, or the loop
    // would never end. Keys are handled in alphabetical order, so a value should not rely on an
    // earlier key being filled in again.
    for (size_t at; (at = s.find(k)) != std::string::npos;) s.replace(at, k.size(), v);
  }
  return s;
}

// The baseline for the cases below: because the unchanged fixture reports nothing, an error there
// comes from the piece that was replaced.
TEST(PopupChecks, AFixtureThatKeepsTheRulesPasses) { EXPECT_EQ(errorsOf(fixture()), ""); }

TEST(PopupChecks, EachFaultIsReportedWithItsSymbolFrameAndReason) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> replace;
    const char* expected;
  };
  // The names "b11" and "MOR77" also show that children are matched by their whole name, not by a
  // prefix. The case with two frames moves the buttons to frame 2, so that no placement points at
  // a frame the popup lacks.
  const std::vector<Case> cases = {
      {"a popup without its close button",
       {{"POPUP_B1", R"({"name": "b11", "symbol": "B", "frames": "2"})"}},
       R"(symbol Popup, frame 2, field children: no child named "b1" on frame 2: the answer popup's result frame 2)"},
      {"a popup of two frames",
       {{"POPUP_FRAMES", "2"},
        {"POPUP_B1", R"({"name": "b1", "symbol": "B", "frames": "2"})"},
        {"SOLVED_BUTTONS",
         R"({"name": "b3", "symbol": "B", "frames": "2"}, {"name": "b2", "symbol": "B", "frames": "2"})"}},
       "symbol Popup, field frames: an answer popup needs 3 frames (1 closed, 2 result, 3 solved), not 2"},
      {"an exercise page without a popup",
       {{"ROOT_CHILDREN", R"({"name": "exercise", "symbol": "Ex", "frames": "1-2"},
                             {"name": "gavab", "symbol": "Popup", "frames": "2"},
                             {"name": "asli", "symbol": "Asli", "frames": "2"})"}},
       R"(symbol AppRoot, frame 1, field children: no child named "gavab" on frame 1: the page holds an `exercise`)"},
      {"a gavab that is no answer popup",
       {{"ROOT_CHILDREN", R"({"name": "exercise", "symbol": "Ex", "frames": "2"},
                             {"name": "gavab", "symbol": "B", "frames": "2"})"}},
       R"(the root's "gavab" must be an answer popup (class gavab_174, gavabcopy7_218 or gavabcopy_155), not symbol "B")"},
      {"a tark that is no leave confirmation",
       {{"ROOT_CHILDREN", R"({"name": "exercise", "symbol": "Ex", "frames": "2"},
                             {"name": "gavab", "symbol": "Popup", "frames": "2"},
                             {"name": "asli", "symbol": "Asli", "frames": "2"},
                             {"name": "tark", "symbol": "Popup", "frames": "2"})"}},
       R"(the root's "tark" must be a leave confirmation (class tarksdsd_43 or tarksdsdcopy_115), not symbol "Popup" of class "gavabcopy_155")"},
      {"the resetting popup without the items",
       {{"ROOT_CHILDREN", R"({"name": "exercise", "symbol": "Ex", "frames": "2"},
                             {"name": "gavab", "symbol": "Popup", "frames": "2"})"}},
       R"(symbol AppRoot, frame 2, field children: no child named "asli" on frame 2: the answer popup gavabcopy_155)"},
      {"an item missing",
       {{"ITEM7", "MOR77"}},
       R"(symbol Asli, frame 1, field children: no item "MOR7" on frame 1: the reset of the answer popup gavabcopy_155)"},
      {"a marker of one frame",
       {{"MARKER_FRAMES", "1"}},
       R"(symbol Holder, frame 1, field children: the marker "MOR1" (symbol "Marker") needs at least 2 frames)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string errors = errorsOf(fixture(c.replace));
    // Searches for the message instead of comparing the whole text, because one replaced piece may
    // break more than one rule.
    EXPECT_NE(errors.find(c.expected), std::string::npos) << errors;
  }
}

// The root places `tark` on page 3 only. Page 2 opens the subject and needs none, page 3 is
// satisfied, and page 4 must be reported. The confirmation itself lacks `kheir`, which gives a
// second, separate error.
TEST(PopupChecks, LessonPagesAfterTheFirstOfASubjectNeedTheLeaveConfirmation) {
  // A book of one subject with lessons on pages 2 to 4.
  std::string errors = errorsOf(R"({"tables": {
    "subjects": {"columns": ["id", "prefix", "listWord", "nextSuffix", "firstBack", "lastBack", "letter"],
                 "rows": [["ejtemai", "bejtemai", "ejtemai", 0, 19, 20, "e"]]},
    "pages": {"columns": ["lesson", "subject", "title", "stops", "mascot", "mascotSlot"],
              "rows": [[2, "ejtemai", "", true, "", ""], [3, "ejtemai", "", false, "", ""], [4, "ejtemai", "", true, "", ""]]}
  }, "symbols": {
    "AppRoot": {"class": "AppRoot", "frames": 4, "children": [{"name": "tark", "symbol": "Leave", "frames": "3"}]},
    "Leave": {"class": "tarksdsd_43", "frames": 2, "children": [{"name": "bale", "symbol": "B", "frames": "2"}]},
    "B": {}
  }})");
  EXPECT_NE(errors.find(R"(symbol AppRoot, frame 4, field children: no child named "tark" on frame 4)"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find(R"(symbol Leave, frame 2, field children: no child named "kheir" on frame 2)"),
            std::string::npos)
      << errors;
  // Guards against a false report for the page that has its `tark`. The text searched for follows
  // the wording found for frame 4 above, so if the message is reworded, both have to change or
  // this check would pass without testing anything.
  EXPECT_EQ(errors.find("frame 3, field children: no child named \"tark\""), std::string::npos) << errors;
}

}  // namespace
}  // namespace morur::testing
