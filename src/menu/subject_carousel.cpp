#include "menu/subject_carousel.hpp"

#include <string>

#include "runtime/missing_child.hpp"

namespace morur {

namespace {

using Kind = SubjectCarousel::Move::Kind;
constexpr SubjectCarousel::Move none() { return {}; }
constexpr SubjectCarousel::Move play(std::string_view button) { return {Kind::Play, button, {}}; }
constexpr SubjectCarousel::Move jump(std::string_view button, std::string_view label) {
  return {Kind::GoToAndPlay, button, label};
}

// The button names are the content's, odd spellings included.
constexpr std::array<SubjectCarousel::Stop, 19> kStops{{
    {1, "farsi", play("nextfarsi"), none()},
    {5, "olom", play("nextolom"), jump("beforeolom", "olom1")},
    {10, "arabi", play("nextarabi"), jump("beforearabi", "arabi1")},
    {15, "riazi", play("nextriazi"), jump("beforeriazi", "riazi1")},
    {20, "tarikh", play("nexttarikh"), jump("beforetarikh", "tarikh1")},
    {25, "joghrafia", play("nextjoghrafia"), jump("beforejoghrafia", "goghrafia1")},
    {30, "english", play("nextenglish"), jump("beforeenglish", "english1")},
    {35, "karvafanavari", play("nextkarvafanavari"), jump("bforekarvafanavari", "karvafanavari1")},
    {40, "hedie", play("nexthedie"), jump("beforehedie", "hedie1")},
    {45, "ejtemai", none(), play("beforeejtemaee")},
    {50, "hedie", play("nexthedie1"), jump("beforehedie1", "hedie1")},
    {55, "karvafanavari", play("nextkarvafanavari1"), jump("bforekarvafanavari1", "karvafanavari1")},
    {60, "english", play("nextenglish1"), jump("beforeenglish1", "english1")},
    {65, "joghrafia", play("nextjoghrafia1"), jump("beforejoghrafia1", "goghrafia1")},
    {70, "tarikh", play("nexttarikh1"), jump("beforetarikh1", "tarikh1")},
    {75, "riazi", play("nextriazi1"), jump("beforeriazi1", "riazi1")},
    {80, "arabi", play("nextarabi1"), jump("beforearabi1", "arabi1")},
    {85, "olom", play("nextolom1"), jump("beforeolom1", "olom1")},
    {90, "farsi", jump("nextfarsi1", "farsi"), none()},
}};

}  // namespace

const std::array<SubjectCarousel::Stop, 19>& SubjectCarousel::stops() { return kStops; }

const SubjectCarousel::Stop* SubjectCarousel::stopOn(int frame) {
  for (const auto& s : kStops) {
    if (s.frame == frame) return &s;
  }
  return nullptr;
}

void SubjectCarousel::frameAction(int frame) {
  const Stop* s = stopOn(frame);
  if (!s) return;
  stop();
  std::string subject(s->subject);
  child(subject).onClick(this, subject, [this, subject] { menu().stopAt(subject); });
  wire(s->next);
  wire(s->before);
}

void SubjectCarousel::wire(const Move& move) {
  if (move.kind == Kind::None) return;
  std::string button(move.button);
  child(button).onClick(this, button, [this, move] { run(move); });
}

void SubjectCarousel::run(const Move& move) {
  if (move.kind == Kind::Play) {
    play();
  } else if (move.kind == Kind::GoToAndPlay) {
    playFrom(std::string(move.label));
  }
}

Clip& SubjectCarousel::menu() const {
  Clip* m = parent() ? parent()->asClip() : nullptr;
  if (!m) throw ContentFault("the subject carousel " + path() + " is not placed on the home menu");
  return *m;
}

}  // namespace morur
