// SubjectCarousel (the role of class Symbol20copy_552, placed on the subject chooser as `entekhabedars`):
// turns through the ten subjects. Its 19 stop frames (1 and every fifth frame to 90) show one subject each
// with its subject button and its next and before buttons; the frames between them hold the turning
// animation and have no action. Frames 1-45 run through the subjects forward, 50-90 back to farsi.
// A pupil also turns it by hand: a horizontal swipe over it turns one subject that way (a finger
// moving right brings the next subject in from the left, as the next button does) and never opens
// the subject; a tap without movement still opens it. A tap on the row of dots (`dots`, ten equal
// parts from the right, one per subject in the forward order) turns straight to that subject, through
// its letter label. The Left
// and Right keys press the next and the before button.
// Depends on: runtime. The carousel reaches the home menu as its parent; besides its frame it keeps
// only the press of a swipe under way.
#pragma once

#include <array>
#include <string_view>

#include "runtime/clip.hpp"
#include "runtime/geometry.hpp"

namespace morur {

class SubjectCarousel : public Clip {
 public:
  using Clip::Clip;

  // What a next or before button does when clicked. Onward (the next buttons of the backward half)
  // plays on from the frame after the subject's stop on the forward half, so it brings up the
  // subject after it there: a turn back and a turn on return to where the pupil was.
  struct Move {
    enum class Kind { None, Play, GoToAndPlay, Onward };
    Kind kind = Kind::None;
    std::string_view button;  // instance name
    std::string_view label;   // for GoToAndPlay: a label of the carousel's own timeline
  };

  struct Stop {
    int frame;
    std::string_view subject;  // the subject button's instance name and the menu label it opens
    Move next, before;
  };

  static const std::array<Stop, 19>& stops();
  // The stop shown on `frame`, or nullptr for a turning frame.
  static const Stop* stopOn(int frame);
  // How far (stage units) the pointer must travel sideways between press and release for a swipe.
  static constexpr double kSwipe = 48;

 protected:
  void created() override;
  void frameAction(int frame) override;

 private:
  void pressed(const Event& e);
  void released(const Event& e);
  // Plays the next (forward true) or before move of the stop shown now; nothing between stops.
  void turn(bool forward);
  void turnToTappedDot();
  void wire(const Move& move);
  void run(const Move& move);
  Clip& menu() const;

  Point pressAt_;
  bool pressing_ = false;
  bool swiped_ = false;  // the last release ended a swipe: the click that follows opens nothing
};

}  // namespace morur
