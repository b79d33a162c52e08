// The exercise controller on the fixture exercise: presses and drops (with and without single-drop),
// turns and the final check for each kind of `tries`, scores and answer positions, the order of the
// hooks within one submit, glides, reset from every state, the pointer leaving the window, teardown.
#include <gtest/gtest.h>

#include "dragndrop/components.hpp"
#include "exercise_fixture.hpp"
#include "runtime/stage.hpp"

namespace morur::testing {
namespace {

using Lines = std::vector<std::string>;

// Shown when there is nothing left to correct, which is not the same as a full score: a plan in
// which no card has a list ends with this text and a score of 0.
const char* kWellDone = "Well Done! All your answers are correct.";

// Positions are those of the card's top left corner, not of the pointer. A press grips the 100 x
// 80 card at its centre, so a drop at (70, 150) leaves the corner at (20, 110) unless the card is
// then moved to a slot or home.
void expectAt(ExerciseWorld& x, const std::string& card, Point p) {
  EXPECT_DOUBLE_EQ(x.el(card).x, p.x) << card;
  EXPECT_DOUBLE_EQ(x.el(card).y, p.y) << card;
}

// ---- tries: the greeting, then the text after each submit with one card on a wrong slot

struct TriesCase {
  const char* tries;
  const char* greeting;
  // The length of this list is also the number of submits the test makes.
  Lines afterEachSubmit;
  bool ends;  // the last submit is the final check
};

class TriesTest : public ::testing::TestWithParam<TriesCase> {};

// Each round puts aval1 on the second slot, which is not in its list. A wrong card goes home after
// a turn, so the next round can pick it up again from the same place.
TEST_P(TriesTest, TextsFollowTheTriesLeft) {
  const TriesCase& c = GetParam();
  ExercisePlan plan;
  plan.tries = c.tries;
  ExerciseWorld x(plan);
  EXPECT_EQ(x.feedback(), c.greeting);
  for (size_t i = 0; i < c.afterEachSubmit.size(); ++i) {
    x.drop("aval1", "hashtom1_target");
    // Empties the log of the press, release and drop lines, so that the checks below see just what
    // the submit wrote.
    x.log();
    x.submit();
    EXPECT_EQ(x.feedback(), c.afterEachSubmit[i]) << "submit " << i + 1;
    bool last = i + 1 == c.afterEachSubmit.size();
    if (c.ends && last) {
      EXPECT_EQ(x.log(), (Lines{"activitySubmit", "activityIncorrect"}));
      EXPECT_TRUE(x.controller().activityFinished());
      expectAt(x, "aval1", {10, 100});  // its answer position: the first slot of its list
    } else {
      EXPECT_EQ(x.log(), (Lines{"activitySubmit"}));
      EXPECT_FALSE(x.controller().activityFinished());
      expectAt(x, "aval1", x.home(0));  // a wrong card goes home after a turn
      EXPECT_FALSE(x.flag("aval1", "hasTarget"));
    }
  }
}

const char* kNoneRight = "You have 0 answers correct, here are the correct answers!";

// With "3" the count goes 2, 1, 0 and the third submit is the final check. "0" behaves like "1" at
// the first submit, because there is no further turn to give. "-1" gives the same text however
// often it is repeated, and " 2 " shows that blanks around the number do no harm.
INSTANTIATE_TEST_SUITE_P(
    Exercise, TriesTest,
    ::testing::Values(
        TriesCase{"3",
                  "Good luck! you have 3 tries.",
                  {"You have 2 tries left!", "You have 1 try left!", kNoneRight},
                  true},
        TriesCase{"1", "Good luck! you have 1 try.", {kNoneRight}, true},
        TriesCase{"0", "Good luck! you have 0 tries.", {kNoneRight}, true},
        TriesCase{"-1", "Good luck!", {"Try again!", "Try again!", "Try again!", "Try again!"}, false},
        TriesCase{" 2 ", "Good luck! you have 2 tries.", {"You have 1 try left!", kNoneRight}, true}));

TEST(ExerciseTries, ANumberServesAsWellAsAText) {
  // The first tick is held back so that the setting can be changed before the greeting is written.
  // The plan still says "3", so a greeting with 1 try proves that the number set here was read at
  // that tick.
  ExerciseWorld x({}, false);
  for (const auto& c : x.page().children()) {
    if (auto* p = dynamic_cast<Parameters*>(c.get())) p->setField("tries", 1);
  }
  x.w.ticks(1);
  EXPECT_EQ(x.feedback(), "Good luck! you have 1 try.");
}

// With unlimited tries no submit is a final check, so the exercise can end only through a turn.
// Five right cards and one still at the bottom are not enough, although none is wrong.
TEST(ExerciseTries, UnlimitedEndsOnlyWhenAllArePlacedAndNoneIsWrong) {
  ExercisePlan plan;
  plan.tries = "-1";
  ExerciseWorld x(plan);
  for (int i = 0; i < 5; ++i) x.drop(defaultCards()[size_t(i)], defaultSlots()[size_t(i)]);
  x.log();
  x.submit();
  EXPECT_EQ(x.feedback(), "Try again!");
  // The count stays at -1 and is not lowered by a turn. If it were, the unlimited case would drift
  // to -2.
  EXPECT_EQ(x.controller().triesCount(), -1);
  expectAt(x, "aval1", {10, 100});  // placed cards are not moved
  x.drop("sheshom1", "davazdahom1_target");
  x.log();
  x.submit();
  EXPECT_EQ(x.feedback(), kWellDone);
  EXPECT_EQ(x.log(), (Lines{"activitySubmit", "activityCorrect"}));
}

// ---- refused and scored submits

TEST(ExerciseSubmit, IncompleteIsRefusedWithoutUsingATry) {
  // Five of the six cards are placed and all are right, so the missing sixth is the sole reason
  // for the refusal. The count stays at 3 and the popup goes to frame 2, the frame that also goes
  // with the incorrect hook.
  ExercisePlan plan;
  plan.checkCompleted = true;
  ExerciseWorld x(plan);
  for (int i = 0; i < 5; ++i) x.drop(defaultCards()[size_t(i)], defaultSlots()[size_t(i)]);
  x.log();
  x.submit();
  EXPECT_EQ(x.feedback(), "Please complete the activity!");
  EXPECT_EQ(x.log(), (Lines{"activitySubmit", "activityIncomplete"}));
  EXPECT_EQ(x.controller().triesCount(), 3);
  EXPECT_EQ(x.gavabFrame(), 2);
}

TEST(ExerciseSubmit, CardsWithoutAListDoNotCountTowardsComplete) {
  ExercisePlan plan;
  plan.checkCompleted = true;
  // dovom1 has no list and stays at the bottom. Were it counted, the submit would end in
  // activityIncomplete; instead one placed card completes the exercise with a score of 1.
  plan.cards = {{"aval1", {{"haftom1_target"}}, "", ""}, {"dovom1", std::nullopt, "", ""}};
  ExerciseWorld x(plan);
  x.drop("aval1", "haftom1_target");
  x.log();
  x.submit();
  EXPECT_EQ(x.log(), (Lines{"activitySubmit", "activityCorrect"}));
  EXPECT_EQ(x.feedback(), kWellDone);
  EXPECT_EQ(x.controller().score(), 1);
}

// A turn sends back wrong cards, and here there are none. The card is dropped 10 off the slot's
// corner on both axes, so its unchanged position also shows that a turn does not straighten cards
// on their slots.
TEST(ExerciseSubmit, ATurnWithUnplacedCardsAndNoneWrongUsesATryAndMovesNothing) {
  ExerciseWorld x;
  x.dropAt("aval1", {70, 150});  // on haftom1_target, a little off its centre
  Point before = x.pos("aval1");
  x.log();
  x.submit();
  EXPECT_EQ(x.feedback(), "You have 2 tries left!");
  EXPECT_EQ(x.controller().triesCount(), 2);
  expectAt(x, "aval1", before);
  EXPECT_TRUE(x.flag("aval1", "hasTarget"));
}

// Single drop keeps two flags in step: hasTarget on the card and hasDrag on the slot. Sending
// dovom1 home has to clear both, or the third slot would go on refusing cards. The right card
// keeps its pair, and both cards stay draggable because the exercise goes on.
TEST(ExerciseSubmit, OnlyTheWrongCardGoesHomeAndOnlyItsSlotIsFreed) {
  ExercisePlan plan;
  plan.singleDrop = true;
  ExerciseWorld x(plan);
  x.drop("aval1", "haftom1_target");
  x.drop("dovom1", "nohom1_target");  // wrong for dovom1
  x.submit();
  expectAt(x, "dovom1", x.home(1));
  EXPECT_FALSE(x.flag("dovom1", "hasTarget"));
  EXPECT_FALSE(x.flag("nohom1_target", "hasDrag"));
  expectAt(x, "aval1", {10, 100});
  EXPECT_TRUE(x.flag("aval1", "hasTarget"));
  EXPECT_TRUE(x.flag("haftom1_target", "hasDrag"));
  EXPECT_TRUE(x.draggable("aval1"));
  EXPECT_TRUE(x.draggable("dovom1"));
}

// ---- the final check: scores and texts

struct ScoreCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> drops;  // card, slot
  // Gives the six default cards no lists, so that none of them belongs on a slot.
  bool noLists;
  const char* text;
  const char* endHook;
  // Counts matches of a card with a slot of its list, so one card lying on two of its slots adds
  // 2.
  double score;
};

class FinalScoreTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(FinalScoreTest, TextAndHookFollowTheScore) {
  const ScoreCase& c = GetParam();
  ExercisePlan plan;
  plan.tries = "1";
  // The cards have to be written out here, because the fixture fills an empty plan with default
  // cards that do have lists.
  if (c.noLists) {
    for (const auto& n : defaultCards()) plan.cards.push_back({n, std::nullopt, "", ""});
  }
  ExerciseWorld x(plan);
  for (const auto& [card, slot] : c.drops) x.drop(card, slot);
  x.log();
  x.submit();
  EXPECT_EQ(x.feedback(), c.text);
  EXPECT_EQ(x.log(), (Lines{"activitySubmit", c.endHook}));
  EXPECT_EQ(x.controller().score(), c.score);
  // The popup frame goes with the hook and not with the text: one right card and five unplaced
  // ones give frame 3, although the text counts 1 answer and shows the rest.
  EXPECT_EQ(x.gavabFrame(), std::string(c.endHook) == "activityCorrect" ? 3 : 2);
  for (const auto& n : defaultCards()) EXPECT_FALSE(x.draggable(n)) << n;
}

// Pairs card i with slot i, which is the fixture's default answer. The drops it lists solve the
// whole exercise when they are made in a world with default cards and slots.
std::vector<std::pair<std::string, std::string>> allRight() {
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t i = 0; i < 6; ++i) out.push_back({defaultCards()[i], defaultSlots()[i]});
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Exercise, FinalScoreTest,
    ::testing::Values(
        // Cards on no slot neither score nor make the answer wrong: the correct hook runs.
        ScoreCase{"one",
                  {{"aval1", "haftom1_target"}},
                  false,
                  "You have 1 answer correct, here are the correct answers!",
                  "activityCorrect",
                  1},
        ScoreCase{"none", {{"aval1", "hashtom1_target"}}, false, kNoneRight, "activityIncorrect", 0},
        ScoreCase{"two and a wrong one",
                  {{"aval1", "haftom1_target"}, {"dovom1", "hashtom1_target"}, {"sevom1", "haftom1_target"}},
                  false,
                  "You have 2 answers correct, here are the correct answers!",
                  "activityIncorrect",
                  2},
        ScoreCase{"all", allRight(), false, kWellDone, "activityCorrect", 6},
        ScoreCase{"no card has a list", {}, true, kWellDone, "activityCorrect", 0}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "two and a wrong one" becomes
      // two_and_a_wrong_one.
      std::string n = info.param.what;
      for (auto& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

// One try makes the single submit the final check. Cards that were never dropped move as well:
// aval1 goes from the bottom row to its own coordinates, given as texts. With one coordinate
// missing the other is not used either, so dovom1 lands on slot 1 at 10 + 115 = 125. The first
// slot in sevom1's list is slot 3, at 10 + 3 * 115 = 355.
TEST(ExerciseFinalCheck, CardsMoveToTheirAnswerPositions) {
  ExercisePlan plan;
  plan.tries = "1";
  plan.cards = {{"aval1", {{"haftom1_target"}}, "300", "400"},
                {"dovom1", {{"hashtom1_target"}}, "300", ""},  // one coordinate: the first slot of its list
                {"sevom1", {{"dahom1_target", "nohom1_target"}}, "", ""},
                {"charom1", std::nullopt, "", ""}};
  ExerciseWorld x(plan);
  x.drop("sevom1", "nohom1_target");  // the second slot of its list
  x.submit();
  expectAt(x, "aval1", {300, 400});
  expectAt(x, "dovom1", {125, 100});
  expectAt(x, "sevom1", {355, 100});  // shown on the first slot of its list, scored where it lay
  expectAt(x, "charom1", x.home(3));
  EXPECT_EQ(x.controller().score(), 1);
  EXPECT_EQ(x.feedback(), "You have 1 answer correct, here are the correct answers!");
  // The final check leaves the flags as they were.
  EXPECT_TRUE(x.flag("sevom1", "hasTarget"));
}

TEST(ExerciseFinalCheck, ACardOverTwoSlotsIsScoredAgainstEach) {
  ExercisePlan plan;
  plan.tries = "1";
  plan.cards = {{"aval1", {{"haftom1_target", "hashtom1_target"}}, "", ""}};
  ExerciseWorld x(plan);
  x.drop("aval1", "haftom1_target");
  // At x = 67.5 the card reaches to 167.5, over the first slot (10 to 110) and the second (125 to
  // 225). A pointer drop there would send it home, so it is moved directly. The score of 2 shows
  // that the check goes by where the card lies at submit and not by the slot found at the drop.
  x.el("aval1").setPosition(67.5, 100);  // laid across the first two slots after the drop
  x.submit();
  EXPECT_EQ(x.controller().score(), 2);
  EXPECT_EQ(x.log().back(), "activityCorrect");
}

TEST(ExerciseSubmit, AfterTheEndNothingHappens) {
  ExercisePlan plan;
  plan.tries = "1";
  ExerciseWorld x(plan);
  x.submit();
  x.log();
  std::string text = x.feedback();
  // Puts the popup back on frame 1, so that a second submit that opened it again would show up as
  // another frame.
  x.w.clipAt("gavab").stopAt(1);
  x.submit();
  EXPECT_EQ(x.log(), Lines{});
  EXPECT_EQ(x.gavabFrame(), 1);
  EXPECT_EQ(x.feedback(), text);
}

// The listeners of the submit button and of the cards are added at the first tick, so a click and
// a whole drag before it leave no line in the log.
TEST(ExerciseSubmit, BeforeTheFirstTickNothingIsListenedFor) {
  ExerciseWorld x({}, false);
  x.submit();
  x.drop("aval1", "haftom1_target");
  EXPECT_EQ(x.log(), (Lines{}));
}

// ---- the order of lines and hooks within one submit

TEST(ExerciseSubmit, AnAllCorrectTurnEndsInTheSameClick) {
  // The want list is built beside the drops, in the order the hooks must run: press, release, then
  // the verdict on the slot. The final submit adds its own hook and the end hook within one click.
  // The count is still 3 afterwards, so a turn that solves the exercise uses no try.
  ExerciseWorld x;
  Lines want;
  for (const auto& [card, slot] : allRight()) {
    x.drop(card, slot);
    want.insert(want.end(), {"dragPress " + card, "dragRelease " + card, card + " dragCorrect " + slot});
  }
  x.submit();
  want.insert(want.end(), {"activitySubmit", "activityCorrect"});
  EXPECT_EQ(x.log(), want);
  EXPECT_EQ(x.gavabFrame(), 3);
  EXPECT_EQ(x.feedback(), kWellDone);
  EXPECT_EQ(x.controller().triesCount(), 3);
  EXPECT_EQ(x.controller().score(), 6);
  EXPECT_TRUE(x.controller().activityFinished());
  for (const auto& n : defaultCards()) EXPECT_FALSE(x.draggable(n)) << n;
}

TEST(ExerciseSubmit, WithoutTheAnswerPopupTheHookEndsAndTheExerciseGoesOn) {
  ExerciseWorld x;
  // The end of the exercise must not depend on the popup: with it removed the text, both hooks and
  // the finished flag come out the same.
  x.w.root().removeChild(x.w.at("gavab"));
  for (const auto& [card, slot] : allRight()) x.drop(card, slot);
  x.log();
  x.submit();
  EXPECT_EQ(x.log(), (Lines{"activitySubmit", "activityCorrect"}));
  EXPECT_EQ(x.feedback(), kWellDone);
  EXPECT_TRUE(x.controller().activityFinished());
}

// ---- drops

TEST(ExerciseDrop, OverTwoSlotsGoesHomeWithoutADropHook) {
  ExerciseWorld x;
  // The gap is 15 wide and the card 100, so a card centred on the gap touches both neighbours
  // (67.5 to 167.5). Which slot is meant is undecided, so neither verdict hook runs.
  x.dropAt("aval1", {117.5, 140});  // across the gap between the first two slots
  EXPECT_EQ(x.log(), (Lines{"dragPress aval1", "dragRelease aval1"}));
  expectAt(x, "aval1", x.home(0));
  EXPECT_FALSE(x.flag("aval1", "hasTarget"));
  // The two ways home differ here: after a drop over two slots the card is still the current one,
  // while a drop on no slot clears the name.
  EXPECT_EQ(x.controller().currentDragName(), std::optional<std::string>("aval1"));
  x.dropAt("aval1", {360, 500});  // on no slot: home, and no card is current any more
  EXPECT_EQ(x.controller().currentDragName(), std::nullopt);
}

TEST(ExerciseDrop, SingleDropGlidesOntoAFreeSlotAndRefusesAnOccupiedOne) {
  ExercisePlan plan;
  plan.singleDrop = true;
  plan.isTweening = true;
  ExerciseWorld x(plan);
  Point c = x.slotCentre(0);
  // Released 10 off the centre on both axes, so the glide has a distance to cover from (20, 110)
  // to (10, 100). Both flags are set at the release, not when the glide ends, so the slot is taken
  // while the card is still moving.
  x.dropAt("aval1", {c.x + 10, c.y + 10});
  EXPECT_EQ(x.log(), (Lines{"dragPress aval1", "dragRelease aval1", "aval1 dragCorrect haftom1_target"}));
  EXPECT_TRUE(x.flag("haftom1_target", "hasDrag"));
  EXPECT_TRUE(x.flag("aval1", "hasTarget"));
  expectAt(x, "aval1", {20, 110});
  EXPECT_FALSE(x.draggable("aval1"));  // off while it glides
  x.press("aval1");
  x.release();
  EXPECT_EQ(x.log(), Lines{});
  x.wait(0.25);
  // Half of the 0.5 seconds has passed: 1 - (1 - 0.5) * (1 - 0.5) = 0.75, and a quarter of the 10
  // is left, 2.5.
  expectAt(x, "aval1", {12.5, 102.5});  // three quarters of the way: quadratic ease-out
  x.wait(0.25);
  expectAt(x, "aval1", {10, 100});
  EXPECT_TRUE(x.draggable("aval1"));

  // The slot is right or wrong for dovom1 without effect here: an occupied slot gives no verdict
  // hook, and the slot keeps its first card.
  x.drop("dovom1", "haftom1_target");
  EXPECT_EQ(x.log(), (Lines{"dragPress dovom1", "dragRelease dovom1"}));
  x.wait(0.5);
  expectAt(x, "dovom1", x.home(1));
  EXPECT_TRUE(x.flag("haftom1_target", "hasDrag"));

  // Pressing the placed card frees its slot at once, before the pointer moves.
  x.press("aval1");
  EXPECT_FALSE(x.flag("haftom1_target", "hasDrag"));
  EXPECT_FALSE(x.flag("aval1", "hasTarget"));
  x.release();
}

// The verdict hooks still run for both cards, but nothing is lined up with the slot: the cards
// stay 10 past and 10 short of its corner. hasDrag stays unset, so the second card is not refused.
TEST(ExerciseDrop, WithoutSingleDropTwoCardsShareASlotWhereTheyWereReleased) {
  ExerciseWorld x;
  x.dropAt("aval1", {70, 150});
  x.dropAt("dovom1", {50, 130});
  EXPECT_EQ(x.log(),
            (Lines{"dragPress aval1", "dragRelease aval1", "aval1 dragCorrect haftom1_target",
                   "dragPress dovom1", "dragRelease dovom1", "dovom1 dragIncorrect haftom1_target"}));
  expectAt(x, "aval1", {20, 110});
  expectAt(x, "dovom1", {0, 90});
  EXPECT_FALSE(x.flag("haftom1_target", "hasDrag"));
}

TEST(ExerciseDrop, APressBringsTheCardToTheFrontAndNothingElseReorders) {
  ExerciseWorld x;
  x.press("dovom1");
  EXPECT_EQ(x.page().children().back()->name(), "dovom1");
  x.moveTo(x.centre("hashtom1_target"));
  x.release();
  // The order is recorded after dovom1 has been dropped. A reset and a drop that goes home follow,
  // and the expected order differs from the record in one thing: aval1, pressed last, is now at
  // the end.
  std::vector<std::string> order;
  for (const auto& c : x.page().children()) order.push_back(c->name());
  x.reset();
  x.dropAt("aval1", {117.5, 140});
  std::vector<std::string> after;
  for (const auto& c : x.page().children()) after.push_back(c->name());
  order.erase(std::find(order.begin(), order.end(), "aval1"));
  order.push_back("aval1");
  EXPECT_EQ(after, order);
}

// A release counts for the card that was pressed, not for the one that happens to lie under the
// pointer. Otherwise a placed card could be judged again without having been dragged.
TEST(ExerciseDrop, AReleaseOverACardThatIsNotDraggedIsIgnored) {
  ExercisePlan plan;
  plan.singleDrop = true;
  ExerciseWorld x(plan);
  x.drop("aval1", "haftom1_target");
  x.log();
  // Pressed beside the card, slid onto it, released: no release is reported, the card stays.
  x.w.stage->input().down({60, 300});
  x.moveTo(x.centre("aval1"));
  x.release();
  EXPECT_EQ(x.log(), Lines{});
  expectAt(x, "aval1", {10, 100});
  EXPECT_TRUE(x.flag("aval1", "hasTarget"));
  EXPECT_TRUE(x.flag("haftom1_target", "hasDrag"));
}

TEST(ExerciseDrop, ACardGlidingHomeIsNotDraggable) {
  ExercisePlan plan;
  plan.isTweening = true;
  ExerciseWorld x(plan);
  // The card is let go at (310, 460), over no slot, and starts its glide home. The press that
  // follows hits it at its present centre, but its listeners are off, so no drag starts and the
  // glide ends at home undisturbed.
  x.dropAt("aval1", {360, 500});
  x.log();
  x.w.stage->input().down(x.centre("aval1"));
  x.moveTo({700, 1200});
  x.release();
  EXPECT_EQ(x.log(), Lines{});
  EXPECT_EQ(x.w.stage->input().dragged(), nullptr);
  x.wait(0.5);
  expectAt(x, "aval1", x.home(0));
}

// ---- the pointer leaving the window

TEST(ExercisePointerLeaves, TheCardIsReleasedWhereItIs) {
  // Leaving the window runs the same path as a release: the release hook, then the verdict on the
  // slot below. Without it the card would stay tied to a pointer whose real release may happen
  // outside the window.
  ExerciseWorld x;
  x.press("aval1");
  x.moveTo(x.centre("haftom1_target"));
  x.w.stage->input().leave();
  EXPECT_EQ(x.log(), (Lines{"dragPress aval1", "dragRelease aval1", "aval1 dragCorrect haftom1_target"}));
  EXPECT_EQ(x.w.stage->input().dragged(), nullptr);
  EXPECT_EQ(x.controller().currentDragName(), std::nullopt);
  EXPECT_TRUE(x.flag("aval1", "hasTarget"));
  x.moveTo({600, 600});
  x.release();  // the real release comes later, over nothing that listens
  EXPECT_EQ(x.log(), Lines{});
  expectAt(x, "aval1", {10, 100});

  x.press("dovom1");
  x.moveTo({400, 500});
  x.w.stage->input().leave();
  EXPECT_EQ(x.log(), (Lines{"dragPress dovom1", "dragRelease dovom1"}));
  expectAt(x, "dovom1", x.home(1));
  x.w.stage->input().leave();  // nothing is current any more
  EXPECT_EQ(x.log(), Lines{});
}

// ---- reset from every state

enum class State { Playing, Refused, AfterTurn, EndedByTurn, EndedByFinalCheck };

struct ResetCase {
  State state;
  bool gliding;
};

class ResetTest : public ::testing::TestWithParam<ResetCase> {};

TEST_P(ResetTest, EverythingGoesHomeAndTheExerciseCanBePlayedAgain) {
  const ResetCase& c = GetParam();
  ExercisePlan plan;
  plan.singleDrop = true;
  plan.isTweening = c.gliding;
  // Four cards are unplaced at the submit, so switching this check on is what turns that submit
  // into a refusal.
  plan.checkCompleted = c.state == State::Refused;
  plan.tries = c.state == State::EndedByFinalCheck ? "1" : "3";
  ExerciseWorld x(plan);
  // Longer than the half second of a glide. A card cannot be pressed while it glides, so every
  // drop has to settle before the next step; without glides the wait changes nothing.
  auto settle = [&] { x.wait(0.6); };
  x.drop("aval1", "haftom1_target");
  settle();
  x.drop("dovom1", "nohom1_target");
  settle();
  // dovom1 was put on a wrong slot above. Here it is taken from there to its own slot and the
  // other four follow, so the submit finds all six right and ends the exercise with tries left.
  if (c.state == State::EndedByTurn) {
    x.drop("dovom1", "hashtom1_target");
    settle();
    for (size_t i = 2; i < 6; ++i) {
      x.drop(defaultCards()[i], defaultSlots()[i]);
      settle();
    }
  }
  // The same submit gives a different state by the settings: refused when completeness is checked,
  // a turn that sends dovom1 home with three tries, and the final check with one.
  if (c.state != State::Playing) x.submit();
  settle();
  if (c.state == State::EndedByTurn || c.state == State::EndedByFinalCheck) {
    ASSERT_TRUE(x.controller().activityFinished());
  }
  x.log();
  x.reset();
  EXPECT_EQ(x.log(), Lines{});
  EXPECT_EQ(x.feedback(), "Good luck! you have " + plan.tries + (plan.tries == "1" ? " try." : " tries."));
  EXPECT_EQ(x.controller().triesCount(), std::stod(plan.tries));
  EXPECT_EQ(x.controller().score(), 0);
  EXPECT_FALSE(x.controller().activityFinished());
  settle();
  for (size_t i = 0; i < 6; ++i) {
    expectAt(x, defaultCards()[i], x.home(int(i)));
    EXPECT_FALSE(x.flag(defaultCards()[i], "hasTarget"));
    EXPECT_TRUE(x.draggable(defaultCards()[i])) << defaultCards()[i];
    EXPECT_FALSE(x.flag(defaultSlots()[i], "hasDrag"));
  }
  // Submit is accepted again: refused as incomplete, a turn, or the final check.
  x.drop("aval1", "haftom1_target");
  x.log();
  x.submit();
  // One right card is on its slot and the others are at home. With three tries and no completeness
  // check that is a plain turn, so activitySubmit stands alone; with one try it is the final
  // check, which ends as correct because no card is wrong.
  Lines want{"activitySubmit"};
  if (plan.checkCompleted) want.push_back("activityIncomplete");
  if (plan.tries == "1") want.push_back("activityCorrect");
  EXPECT_EQ(x.log(), want);
}

std::string resetCaseName(const ::testing::TestParamInfo<ResetCase>& info) {
  // Indexed by the value of State, so the order here must follow the order in the enum.
  const char* names[] = {"Playing", "Refused", "AfterTurn", "EndedByTurn", "EndedByFinalCheck"};
  return std::string(names[int(info.param.state)]) + (info.param.gliding ? "Gliding" : "Jumping");
}

INSTANTIATE_TEST_SUITE_P(
    Exercise, ResetTest,
    ::testing::Values(ResetCase{State::Playing, true}, ResetCase{State::Playing, false},
                      ResetCase{State::Refused, true}, ResetCase{State::Refused, false},
                      ResetCase{State::AfterTurn, true}, ResetCase{State::AfterTurn, false},
                      ResetCase{State::EndedByTurn, true}, ResetCase{State::EndedByTurn, false},
                      ResetCase{State::EndedByFinalCheck, true}, ResetCase{State::EndedByFinalCheck, false}),
    resetCaseName);

// With glides, the end of each card's glide switches its listeners on again, even though the
// exercise is over. Dropping still runs the hooks, but the finished state makes submit do nothing.
TEST(ExerciseGlides, AfterTheFinalCheckCardsAreDraggableAgainButSubmitWaitsForReset) {
  ExercisePlan plan;
  plan.tries = "1";
  plan.isTweening = true;
  ExerciseWorld x(plan);
  x.submit();
  x.log();
  EXPECT_FALSE(x.draggable("aval1"));
  x.wait(0.5);
  EXPECT_TRUE(x.draggable("aval1"));
  expectAt(x, "aval1", {10, 100});
  x.drop("aval1", "hashtom1_target");
  EXPECT_EQ(x.log(), (Lines{"dragPress aval1", "dragRelease aval1", "aval1 dragIncorrect hashtom1_target"}));
  x.submit();
  EXPECT_EQ(x.log(), Lines{});
}

// ---- redraw and teardown

TEST(ExerciseLifecycle, PointerMovesRedrawAtOnceUntilThePageLeaves) {
  ExerciseWorld x;
  int renders = 0;
  x.w.stage->setRenderer([&] { ++renders; });
  x.w.stage->input().move({5, 5});
  x.w.stage->input().move({6, 6});
  // No tick runs between the two moves, so each of them must have drawn by itself.
  EXPECT_EQ(renders, 2);
  Node& stageNode = x.w.stage->stageNode();
  x.press("aval1");
  x.release();
  // A press and release must not leave a second listener behind; the count would otherwise grow
  // with each drag.
  EXPECT_EQ(stageNode.listenerCount(events::kMouseLeave), 1u);

  std::weak_ptr<Node> page = x.page().weak_from_this();
  // Frame 2 of the root does not hold the page, so going there destroys it. The stage node
  // outlives the page, which is why the page's listeners on it have to be gone as well: a later
  // move or leave would otherwise reach a page that no longer exists.
  x.w.root().stopAt(2);
  EXPECT_TRUE(page.expired());
  EXPECT_EQ(stageNode.listenerCount(events::kMouseMove), 0u);
  EXPECT_EQ(stageNode.listenerCount(events::kMouseLeave), 0u);
  renders = 0;
  x.w.stage->input().move({7, 7});
  x.w.stage->input().leave();
  EXPECT_EQ(renders, 0);
}

TEST(ExerciseLifecycle, GlidesUnderWayWhenThePageLeavesEndQuietly) {
  ExercisePlan plan;
  plan.isTweening = true;
  ExerciseWorld x(plan);
  x.dropAt("aval1", {360, 500});
  x.w.root().stopAt(2);
  // Runs well past the half second the glide needed, so a timer left behind would have fired on a
  // card that is gone.
  x.wait(1);
  EXPECT_FALSE(x.w.stage->clock().hasTimers());
  EXPECT_EQ(x.w.platform.traces, Lines{});
}

// ---- hooks by name

TEST(ExerciseHooks, AnEmptyNameCallsNothingAndAnUnknownOneLeavesATraceLine) {
  ExerciseWorld x;
  // Both names are changed on the card after the first tick, and the change takes effect, so they
  // are read when the pointer acts. The empty one leaves neither a log line nor a trace; the
  // unknown one leaves a trace, and the drop still goes on to its verdict hook.
  x.el("aval1").setField("onDragPressFunction", "");
  x.el("aval1").setField("onDragReleaseFunction", "dragRelaese");
  x.drop("aval1", "haftom1_target");
  EXPECT_EQ(x.log(), (std::vector<std::string>{"aval1 dragCorrect haftom1_target"}));
  ASSERT_EQ(x.w.platform.traces.size(), 1u);
  EXPECT_NE(x.w.platform.traces[0].find("\"dragRelaese\""), std::string::npos) << x.w.platform.traces[0];
}

}  // namespace
}  // namespace morur::testing
