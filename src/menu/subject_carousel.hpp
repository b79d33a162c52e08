// SubjectCarousel (the role of class Symbol20copy_552, placed on the subject chooser as `entekhabedars`):
// turns through the ten subjects. Its 19 stop frames (1 and every fifth frame to 90) show one subject each
// with its subject button and its next and before buttons; the frames between them hold the turning
// animation and have no action. Frames 1-45 run through the subjects forward, 50-90 back to farsi.
// Depends on: runtime. The carousel reaches the home menu as its parent; it keeps no state but its frame.
#pragma once

#include <array>
#include <string_view>

#include "runtime/clip.hpp"

namespace morur {

class SubjectCarousel : public Clip {
 public:
  using Clip::Clip;

  // What a next or before button does when clicked.
  struct Move {
    enum class Kind { None, Play, GoToAndPlay };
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

 protected:
  void frameAction(int frame) override;

 private:
  void wire(const Move& move);
  void run(const Move& move);
  Clip& menu() const;
};

}  // namespace morur
