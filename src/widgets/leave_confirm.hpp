// LeaveConfirm: the question a lesson page's previous button `ghabl` asks on the root (instance
// `tark`): go back one page? Frame 1 is closed; frame 2 asks, with the yes button `bale` and the no
// button `kheir`. Yes steps the root back one page and then closes (one member silences every sound
// first); no only closes. The classes that play this role (the content's table of classes) differ
// only in their setting `stopsSounds`: whether yes silences every sound before it moves the root.
// The Back key asks it too, for leaving the lesson altogether (askToLeave): then it shows its
// children `listTitle` and `listLine` instead of `previousTitle` and `previousLine`, and yes leaves
// the way the asker says instead of stepping back.
// Depends on: runtime, and the navigation the app hands it. The root moves before the confirmation
// closes, so a confirmation that is not placed on the page before is simply left behind.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "book/closable.hpp"
#include "book/navigation.hpp"
#include "runtime/class_registry.hpp"
#include "runtime/clip.hpp"

namespace morur {

class LeaveConfirm : public Clip, public Closable {
 public:
  static constexpr int kClosedFrame = 1;
  static constexpr int kAskingFrame = 2;

  enum class Step {
    StopAllSounds,  // silence every sound playing now
    PreviousPage,   // the root steps back one page and stops
    Close,          // go to frame 1 and stop
  };
  static constexpr const char* kRole = "LeaveConfirm";
  // The names of the asking frame's buttons, in the order frame 2 attaches them.
  static constexpr std::string_view kYes = "bale";
  static constexpr std::string_view kNo = "kheir";

  LeaveConfirm(Stage& stage, const SymbolDef& def, const RoleSettings& settings, const Services& services);

  bool isOpen() const override { return currentFrame() == kAskingFrame; }
  // As `kheir`: closes, nothing else.
  void close() override;
  // Asks whether to leave the lesson; yes runs the member's steps with `leave` in place of the step
  // back. Closing (by either button) forgets `leave`.
  void askToLeave(std::function<void()> leave);

 protected:
  void frameAction(int frame) override;

 private:
  void run(const std::vector<Step>& steps);
  void showQuestion();

  const Navigation& navigation_;
  std::vector<Step> yes_;        // the steps of `bale`, in this order
  std::function<void()> leave_;  // set while the Back key's question is asked
};

}  // namespace morur
