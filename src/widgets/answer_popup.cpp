/*
 * Drives a popup whose current frame is its whole state: the frame's action wires the buttons that
 * belong there, and a click runs that button's steps in order. The steps are parsed from text
 * settings once, in the constructor, and the click handlers refer into the parsed member. Result
 * texts act as templates: the first showing saves the text with its placeholders in a field, and
 * later showings fill in fresh numbers from there. A second small class plays a marker from its
 * first frame to its last on a click, and the popup's reset step sends it back.
 */
#include "widgets/answer_popup.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "book/navigation.hpp"
#include "runtime/content_loader.hpp"
#include "runtime/stage.hpp"

namespace morur {

namespace {

// A whole number in Persian digits (۰ to ۹); nothing for a value that is no count (unset, NaN, huge).
std::string persianNumber(double v) {
  // The range is checked before the cast, because converting a double outside the range of long
  // long is undefined. Fractions are cut toward zero, so 7.9 reads as 7.
  if (!std::isfinite(v) || std::abs(v) > 1e9) return "";
  std::string ascii = std::to_string(static_cast<long long>(std::trunc(v)));
  std::string out;
  for (char c : ascii) {
    if (c >= '0' && c <= '9') {
      // U+06F0 + digit, in UTF-8: 0xDB 0xB0+digit
      out += static_cast<char>(0xDB);
      out += static_cast<char>(0xB0 + (c - '0'));
    } else {
      // Only a minus sign gets here; it is kept as it is.
      out += c;
    }
  }
  return out;
}

// The search goes on after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: it would match at every position and the loop would
// never end.
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

}  // namespace

bool AnswerPopup::Member::resetsItems() const {
  for (const auto& b : solvedButtons) {
    for (Step s : b.steps) {
      if (s == Step::ResetItems) return true;
    }
  }
  return false;
}

std::optional<AnswerPopup::Member> AnswerPopup::read(const RoleSettings& settings, std::string& error) {
  static constexpr std::pair<std::string_view, Step> kSteps[] = {{"stopSounds", Step::StopAllSounds},
                                                                 {"close", Step::Close},
                                                                 {"next", Step::NextPage},
                                                                 {"resetItems", Step::ResetItems}};
  Member m;
  auto buttons = settings.find("buttons");
  // A missing setting gives an empty list, so the popup has no solved buttons and no error is
  // raised. For a text "b2 stopSounds next" the first word names the button and the other two
  // become its steps.
  for (const std::string& text : buttons == settings.end() ? Value::List{} : buttons->second.list()) {
    std::istringstream words(text);
    Button b;
    words >> b.name;
    for (std::string w; words >> w;) {
      auto it =
          std::find_if(std::begin(kSteps), std::end(kSteps), [&](const auto& s) { return s.first == w; });
      if (it == std::end(kSteps)) {
        error = "the answer popup's button " + quoted(text) + " has the step " + quoted(w) +
                "; the steps are stopSounds, close, next and resetItems";
        return std::nullopt;
      }
      b.steps.push_back(it->second);
    }
    // A blank text ends here as well, since it yields neither a name nor a step.
    if (b.steps.empty()) {
      error = "the answer popup's button " + quoted(text) +
              " must read NAME STEP... (stopSounds, close, next, resetItems)";
      return std::nullopt;
    }
    m.solvedButtons.push_back(std::move(b));
  }
  return m;
}

const AnswerPopup::Button& AnswerPopup::closeButton() {
  // Static, so the reference that attach() captures in the click handler stays valid after this
  // call.
  static const Button b1{"b1", {Step::Close}};
  return b1;
}

AnswerPopup::AnswerPopup(Stage& stage, const SymbolDef& def, const RoleSettings& settings,
                         const Services& services)
    : Clip(stage, def), navigation_(services.navigation) {
  modal = true;  // while open, the keyboard focus stays on its buttons
  std::string error;
  // The content checks reported a member that does not read; such a popup attaches only `b1`.
  member_ = read(settings, error).value_or(Member{});
  // The event is only a signal: the outcome is read from the popup's own field, which must be set
  // before the event is sent. On other frames the event changes nothing.
  addListener(kAnswerChecked, {this, "showOutcome"}, [this](Event&) {
    if (currentFrame() == kResultFrame) showOutcome(field("outcome").toText());
  });
}

void AnswerPopup::frameAction(int frame) {
  if (frame == kClosedFrame) {
    stop();
  } else if (frame == kResultFrame) {
    attach(closeButton());
    // The frame starts on the neutral outcome, which stays until an answerChecked event arrives
    // while this frame is current.
    showOutcome(kOutcomeChecked);
  } else if (frame == kSolvedFrame) {
    stage().sound().playEffect("solved");
    for (const Button& b : member_.solvedButtons) attach(b);
  }
}

// Keyed by the popup and the button's name: a frame shown again, or a button that stays in place
// across frames, keeps one handler, so one click runs the steps once.
void AnswerPopup::attach(const Button& b) {
  // The handler keeps a reference to `b`, so pass only a button that outlives it: the static close
  // button or an element of member_.solvedButtons. Changing that vector after the buttons are
  // attached would leave the handlers dangling.
  child(std::string(b.name)).onClick(this, std::string(b.name), [this, &b] { run(b); });
}

void AnswerPopup::showOutcome(const std::string& outcome) {
  // A line of its own for a turn with no card right, where the content gives one.
  const auto noneRightLine = [this](const std::string& name) {
    const Node* n = findChild(name + "LineNoneRight");
    // An unset `right` converts to not-a-number, which does not equal 0, so the ordinary line is
    // used until a count is known.
    return field("right").toNumber() == 0 && n && !n->text().empty();
  };
  // All outcomes are visited, not just the one to show, because the parts of the previous outcome
  // have to be hidden. An outcome outside the list hides them all.
  for (const char* name : kOutcomes) {
    const bool shown = outcome == name;
    const bool noneRight = shown && noneRightLine(name);
    for (const char* part : {"Title", "Line", "LineNoneRight"}) {
      Node* n = findChild(std::string(name) + part);
      if (!n) continue;
      const std::string_view which = part;
      // The title follows its outcome alone. Of the two lines one is chosen: with noneRight false
      // "Line" passes the comparison, with noneRight true "LineNoneRight" does.
      n->visible = shown && (which == "Title" || (which == "LineNoneRight") == noneRight);
      if (!n->visible) continue;
      // Saved once, before setText overwrites the placeholders. From a template "_right of _max",
      // a first result of 3 of 12 and a later one of 5 of 12 both come out correctly; filling in
      // the shown text again would find no placeholder and keep the 3.
      if (!n->hasField("template")) n->setField("template", n->text());
      std::string text = n->field("template").toText();
      for (const char* number : {"placed", "right", "max", "tries"}) {
        std::string holder = std::string("_") + number;
        if (text.find(holder) != std::string::npos)
          replaceAll(text, holder, persianNumber(field(number).toNumber()));
      }
      n->setText(text);
    }
  }
  stage().markDirty();
}

void AnswerPopup::run(const Button& b) {
  for (Step s : b.steps) {
    switch (s) {
      case Step::StopAllSounds:
        navigation_.stopAllSounds(*this);
        break;
      case Step::Close:
        stopAt(kClosedFrame);
        break;
      case Step::NextPage:
        navigation_.stepForward(*this);  // nothing at the last page
        break;
      case Step::ResetItems:
        resetItems();
        break;
    }
  }
}

void AnswerPopup::close() {
  if (currentFrame() == kResultFrame) {
    // Goes through the same steps as a click on `b1`, so both ways of closing the result stay
    // alike.
    run(closeButton());
  } else if (isOpen()) {
    stopAt(kClosedFrame);
  }
}

void AnswerPopup::resetItems() {
  Node& asli = navigation_.root(*this).child("asli");
  for (int i = 1; i <= kItems; ++i) {
    asli.child("MOR" + std::to_string(i)).child("c12_mc").clip("MOR1").stopAt(1);
  }
}

// ---- StarMarker

void StarMarker::created() { buttonMode = true; }

void StarMarker::frameAction(int frame) {
  if (frame == 1) {
    stop();
    onClick(this, "light", [this] {
      // The handler stays attached while the marker plays and after it is lit, so the frame is
      // checked: a click counts only on frame 1.
      if (currentFrame() == 1) play();
    });
  } else if (frame == totalFrames()) {
    stop();
  }
}

}  // namespace morur
