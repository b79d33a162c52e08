/*
 * Moves the carousel between its stops from one table, kStops, which gives each stop frame its
 * subject and its two moves. Clicks, swipes and arrow keys all end in run, which starts the
 * timeline; it then plays until frameAction meets the next stop frame and halts it. A tap on the
 * dots skips the animation and goes straight to a letter label. The press and release handlers
 * share swiped_ with the subject button, so that a swipe does not also open the subject.
 */
#include "menu/subject_carousel.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/missing_child.hpp"
#include "runtime/platform.hpp"
#include "runtime/stage.hpp"

namespace morur {

namespace {

using Kind = SubjectCarousel::Move::Kind;
// A move without a button: wire skips it and run does nothing, so farsi on frame 1 has no before
// and ejtemai on frame 45 no next.
constexpr SubjectCarousel::Move none() { return {}; }
constexpr SubjectCarousel::Move play(std::string_view button) { return {Kind::Play, button, {}}; }
constexpr SubjectCarousel::Move jump(std::string_view button, std::string_view label) {
  return {Kind::GoToAndPlay, button, label};
}
constexpr SubjectCarousel::Move onward(std::string_view button) { return {Kind::Onward, button, {}}; }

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
    {50, "hedie", onward("nexthedie1"), jump("beforehedie1", "hedie1")},
    {55, "karvafanavari", onward("nextkarvafanavari1"), jump("bforekarvafanavari1", "karvafanavari1")},
    {60, "english", onward("nextenglish1"), jump("beforeenglish1", "english1")},
    {65, "joghrafia", onward("nextjoghrafia1"), jump("beforejoghrafia1", "goghrafia1")},
    {70, "tarikh", onward("nexttarikh1"), jump("beforetarikh1", "tarikh1")},
    {75, "riazi", onward("nextriazi1"), jump("beforeriazi1", "riazi1")},
    {80, "arabi", onward("nextarabi1"), jump("beforearabi1", "arabi1")},
    {85, "olom", onward("nextolom1"), jump("beforeolom1", "olom1")},
    {90, "farsi", jump("nextfarsi1", "farsi"), none()},
}};

// Each subject's letter label, on one of its stop frames.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kLetters{{
    {"farsi", "f"},
    {"riazi", "r"},
    {"olom", "o"},
    {"arabi", "a"},
    {"hedie", "h"},
    {"ejtemai", "e"},
    {"karvafanavari", "k"},
    {"joghrafia", "j"},
    {"tarikh", "t"},
    {"english", "z"},
}};

}  // namespace

const std::array<SubjectCarousel::Stop, 19>& SubjectCarousel::stops() { return kStops; }

void SubjectCarousel::created() {
  addListener(events::kMouseDown, {this, "swipeStart"}, [this](Event& e) { pressed(e); });
  addListener(events::kMouseUp, {this, "swipeEnd"}, [this](Event& e) { released(e); });
  // The key listener sits on the application, not on this clip, so it holds only a weak reference;
  // locking it also keeps the carousel alive while the turn runs.
  std::weak_ptr<Node> self = weak_from_this();
  HandlerKey arrows{this, "arrows"};
  stage().application().addListener(events::kKeyDown, arrows, [self](Event& e) {
    auto s = self.lock();
    auto* key = dynamic_cast<KeyEvent*>(&e);
    if (!s || !s->onStage() || !key) return;
    auto& carousel = static_cast<SubjectCarousel&>(*s);
    if (key->keyCode == keys::kLeft) carousel.turn(true);  // the next button stands on the left
    if (key->keyCode == keys::kRight) carousel.turn(false);
  });
  addListener(events::kRemovedFromStage, {this, "leave"},
              [this, arrows](Event&) { stage().application().removeListener(events::kKeyDown, arrows); });
}

void SubjectCarousel::pressed(const Event& e) {
  auto* p = dynamic_cast<const PointerEvent*>(&e);
  if (!p) return;
  pressAt_ = {p->stageX, p->stageY};
  pressing_ = true;
  // Cleared on each press, or an earlier swipe would swallow the click of this tap.
  swiped_ = false;
}

void SubjectCarousel::released(const Event& e) {
  auto* p = dynamic_cast<const PointerEvent*>(&e);
  if (!p || !pressing_) return;
  pressing_ = false;
  double dx = p->stageX - pressAt_.x, dy = p->stageY - pressAt_.y;
  // Sideways travel must reach kSwipe and exceed the vertical travel: dx 60 with dy 10 turns
  // forward, dx 60 with dy 70 does nothing, and dx -48 with dy 0 just suffices to turn back.
  if (std::abs(dx) < kSwipe || std::abs(dx) <= std::abs(dy)) return;
  // Set even when the turn finds no move to make, for instance at an end of the row: the gesture
  // was still a swipe and must not open the subject.
  swiped_ = true;
  turn(dx > 0);
}

void SubjectCarousel::turn(bool forward) {
  const Stop* s = stopOn(currentFrame());
  // While the carousel is still turning there is no stop on the frame, so further keys and swipes
  // are dropped, not queued.
  if (!s) return;
  run(forward ? s->next : s->before);
}

void SubjectCarousel::turnToTappedDot() {
  Node& bar = child("dots");
  Rect box = bar.screenBounds();
  if (box.empty()) return;
  constexpr int kSubjects = int(kLetters.size());
  // Counts parts from the right edge. With the right edge at 400 and a width of 300, a part is 30
  // wide, so a tap at 345 gives 55 / 30, part 1, which is olom and label "o".
  int part = int((box.right() - stage().input().position().x) / (box.w / kSubjects));
  // A tap exactly on the left edge computes part 10, one past the last, and is brought back to 9.
  part = std::clamp(part, 0, kSubjects - 1);
  std::string_view subject = kStops[size_t(part)].subject;  // the forward half: one stop per subject
  for (const auto& [s, letter] : kLetters) {
    if (s == subject) stopAt(std::string(letter));
  }
}

const SubjectCarousel::Stop* SubjectCarousel::stopOn(int frame) {
  for (const auto& s : kStops) {
    if (s.frame == frame) return &s;
  }
  return nullptr;
}

void SubjectCarousel::frameAction(int frame) {
  const Stop* s = stopOn(frame);
  if (!s) return;
  // This is what ends a turn: play and playFrom only set the timeline going, and the frames
  // between stops have no action to halt it.
  stop();
  std::string subject(s->subject);
  child(subject).onClick(this, subject, [this, subject] {
    if (swiped_) return;  // the end of a swipe, not a tap
    menu().stopAt(subject);
  });
  if (Node* dots = findChild("dots")) dots->onClick(this, "dots", [this] { turnToTappedDot(); });
  wire(s->next);
  wire(s->before);
}

void SubjectCarousel::wire(const Move& move) {
  if (move.kind == Kind::None) return;
  std::string button(move.button);
  // The move is captured by value; its string views point at the literals of the table, so they
  // stay valid for as long as the handler does.
  child(button).onClick(this, button, [this, move] { run(move); });
}

void SubjectCarousel::run(const Move& move) {
  if (move.kind == Kind::Play) {
    play();
  } else if (move.kind == Kind::GoToAndPlay) {
    playFrom(std::string(move.label));
  } else if (move.kind == Kind::Onward) {
    const Stop* here = stopOn(currentFrame());
    for (const Stop& s : kStops) {
      // The table runs in frame order, so the first match is the forward stop. From hedie on 50 it
      // finds 40 and plays from 41, and the carousel comes to rest on 45, ejtemai.
      if (here && s.subject == here->subject && s.frame < here->frame) {
        playFrom(s.frame + 1);
        return;
      }
    }
  }
}

Clip& SubjectCarousel::menu() const {
  Clip* m = parent() ? parent()->asClip() : nullptr;
  if (!m) throw ContentFault("the subject carousel " + path() + " is not placed on the home menu");
  return *m;
}

}  // namespace morur
