// AnswerPopup: the popup an exercise page shows on the root (instance `gavab`) after each submit and
// when the exercise is solved. Its frame is its state: frame 1 closed, frame 2 the result after a
// submit (its `b1` closes it), frame 3 solved, whose buttons are the member's: on to the next page
// (with or without silencing every sound first), a plain close, or a close that also puts the twelve
// star markers of the root's `asli` back on their frame 1.
// The result frame says how the submit went: the exercise writes the outcome onto the popup as
// fields and sends it "answerChecked" (kAnswerChecked); the popup shows that outcome's title and line
// (children `<outcome>Title` and `<outcome>Line`, texts of the content) with the numbers filled in in
// Persian digits.
// Also StarMarker, the marker of one of those twelve items: it rests on frame 1 until the pupil taps
// it, then plays on to its last frame (the lit star) and rests there until the popup resets it.
// Depends on: runtime, and the navigation the app hands it (the root steps one page forward). Every step
// that addresses a missing child ends its handler there (the runtime's guard); the steps before it
// stay done.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/closable.hpp"
#include "book/navigation.hpp"
#include "runtime/class_registry.hpp"
#include "runtime/clip.hpp"

namespace morur {

class AnswerPopup : public Clip, public Closable {
 public:
  static constexpr int kClosedFrame = 1;
  static constexpr int kResultFrame = 2;
  static constexpr int kSolvedFrame = 3;
  // The twelve items of the root's `asli` that the reset addresses: MOR1..MOR12, each holding
  // `c12_mc`, which holds the marker `MOR1`.
  static constexpr int kItems = 12;

  // The outcomes the result frame can show (the exercise sends kAnswerChecked with one of them in
  // the field `outcome`; "right" goes on to the solved frame and needs no text here).
  static constexpr const char* kOutcomeChecked = "checked";  // before the exercise tells
  static constexpr const char* kOutcomes[] = {kOutcomeChecked, "incomplete", "notYet", "notYetUnlimited",
                                              "outOfTries"};

  enum class Step {
    StopAllSounds,  // silence every sound playing now
    Close,          // go to frame 1 and stop
    NextPage,       // the root steps forward one page and stops
    ResetItems,     // each of the twelve markers goes to frame 1 and stops, MOR1 first
  };
  struct Button {
    std::string name;
    std::vector<Step> steps;  // run in this order within one click
  };
  struct Member {
    std::vector<Button> solvedButtons;  // attached by frame 3, in this order
    bool resetsItems() const;
  };
  static constexpr const char* kRole = "AnswerPopup";
  // The member its class's settings describe: `buttons`, a list of texts "NAME STEP...", each step
  // one of stopSounds, close, next, resetItems. Nothing, with `error` set, when a text does not read so.
  static std::optional<Member> read(const RoleSettings& settings, std::string& error);
  // The result frame's close button, the same in every member.
  static const Button& closeButton();

  AnswerPopup(Stage& stage, const SymbolDef& def, const RoleSettings& settings, const Services& services);

  // Open on the result and the solved frame. Closing runs the close button's steps; on the solved
  // frame it only closes, so the root stays on its page and no sound is stopped.
  bool isOpen() const override { return currentFrame() != kClosedFrame; }
  void close() override;

 protected:
  void frameAction(int frame) override;

 private:
  void attach(const Button& b);
  // Shows the outcome's title and line and hides the others' (on the result frame).
  void showOutcome(const std::string& outcome);
  void run(const Button& b);
  void resetItems();

  const Navigation& navigation_;
  Member member_;
};

class StarMarker : public Clip {
 public:
  using Clip::Clip;

 protected:
  void created() override;
  void frameAction(int frame) override;
};

}  // namespace morur
