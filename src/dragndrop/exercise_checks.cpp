// The content checks of exercise pages. Each error names the file, the page symbol, the frame of the
// component's placement and the setting concerned, and says which component it is.
#include <algorithm>
#include <cmath>
#include <set>

#include "book/roles.hpp"
#include "dragndrop/dragndrop.hpp"
#include "dragndrop/exercise_page.hpp"

namespace morur {

namespace {

const char* const kDragHooks[] = {"onDragPressFunction", "onDragReleaseFunction", "onDragCorrectFunction",
                                  "onDragIncorrectFunction"};
const char* const kSettingsHooks[] = {"onSubmitFunction", "onIncompleteFunction", "onCorrectFunction",
                                      "onIncorrectFunction"};
const char* const kFlags[] = {"isTweening", "checkCompleted", "singleDrop"};

constexpr int kMaxTries = 99;

bool isComponentClass(const std::string& c) { return c == "Drag" || c == "Target" || c == "Parameters"; }

// The set keeps the names in sorted order, and an empty set reads "none" so that the message still
// makes sense.
std::string joined(const std::set<std::string>& names) {
  if (names.empty()) return "none";
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

std::string operationList() {
  std::string out;
  for (const auto& n : ExercisePage::operationNames()) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Checks the components placed on one symbol.
class PageCheck {
 public:
  // Page, library and error list are held by reference and must outlive the checker, which is
  // built for a single run; a second run would add to the sets already filled.
  PageCheck(const SymbolDef& page, bool exercise, const ContentLibrary& lib,
            std::vector<ContentError>& errors)
      : page_(page), exercise_(exercise), lib_(lib), errors_(errors) {}

  // Works in passes because each needs the whole result of the one before. Element names come
  // first, then the targets among them, then the checks. A Drag listed before the Target it names
  // is therefore accepted, whatever the order of placements.
  void run() {
    bool exercise = exercise_;
    std::vector<size_t> components;
    for (size_t i = 0; i < page_.placements.size(); ++i) {
      const Placement& p = page_.placements[i];
      if (p.def && isComponentClass(p.def->className)) {
        // A component is never counted as an element, even when it has an instance name. Other
        // placements count only when named and present on frame 1, the frame whose action creates
        // the controller.
        components.push_back(i);
      } else if (!p.name.empty() && p.covers(1)) {
        elements_.insert(p.name);
      }
    }
    // An ordinary symbol without components has nothing to check; one with components goes on, so
    // that each can be reported as misplaced.
    if (!exercise && components.empty()) return;
    for (size_t i : components) {
      const Placement& p = page_.placements[i];
      if (p.def->className == "Target") {
        std::string name =
            p.settings.count("_targetInstanceName") ? p.settings.at("_targetInstanceName").toText() : "";
        // A Target whose element does not exist is left out, so a Drag naming it gets its own
        // error besides the one for the Target.
        if (elements_.count(name)) targets_.insert(name);
      }
    }
    int settingsCount = 0;
    for (size_t i : components) {
      const Placement& p = page_.placements[i];
      const std::string& cls = p.def->className;
      if (!exercise) {
        error(p, i, "",
              "is placed on a symbol that is not an exercise page (class " + quoted(page_.className) +
                  "), so nothing runs it");
        // A misplaced component gets this one error; checking its settings against a page that
        // cannot run it would only add noise.
        continue;
      }
      if (cls == "Parameters") {
        ++settingsCount;
        checkSettings(p, i);
      } else {
        checkElementName(p, i);
        if (cls == "Drag") checkDrag(p, i);
      }
    }
    if (exercise) {
      // Both none and several are errors. The count covers every placement of the page, whatever
      // its frame.
      if (settingsCount != 1) {
        pageError("an exercise page needs exactly one Parameters component; it has " +
                  std::to_string(settingsCount));
      }
      checkFeedback();
    }
  }

 private:
  // A setting that was left out comes back as an unset value, and each caller decides what that
  // means: hooks and flags may be absent, while tries may not.
  Value setting(const Placement& p, const char* name) const {
    auto it = p.settings.find(name);
    return it == p.settings.end() ? Value() : it->second;
  }

  void error(const Placement& p, size_t index, const std::string& field, const std::string& what) {
    // The child number counts from 1, so the placement at index 0 is reported as child 1.
    std::string who = p.def->className + " component (child " + std::to_string(index + 1) +
                      (p.name.empty() ? "" : ", " + quoted(p.name)) + ")";
    errors_.push_back({page_.file, page_.id, p.from, field, who + " " + what});
  }

  // Errors about the page as a whole have no placement to point at, so they are filed under frame
  // 1 with no setting name.
  void pageError(const std::string& what) { errors_.push_back({page_.file, page_.id, 1, "", what}); }

  void checkElementName(const Placement& p, size_t i) {
    Value v = setting(p, "_targetInstanceName");
    std::string name = v.toText();
    if (!v.isText() || name.empty()) {
      error(p, i, "_targetInstanceName", "needs the instance name of its element, a child of this page");
    } else if (!elements_.count(name)) {
      error(p, i, "_targetInstanceName",
            "names " + quoted(name) + ", which is no element placed on frame 1 of this page");
    }
  }

  // Both an absent setting and an empty text mean that no hook is wanted. Any other text must
  // match the page's operation table, so a misspelt name is reported with the content instead of
  // ending as a trace line when the hook is called.
  void checkHook(const Placement& p, size_t i, const char* field) {
    Value v = setting(p, field);
    if (!v.isSet()) return;
    std::string name = v.toText();
    if (v.isText() && (name.empty() || ExercisePage::isOperation(name))) return;
    error(p, i, field,
          "names " + quoted(name) +
              ", which is no operation of the page (leave it empty, or use one of: " + operationList() + ")");
  }

  void checkDrag(const Placement& p, size_t i) {
    for (const char* h : kDragHooks) checkHook(p, i, h);
    Value list = setting(p, "correctTargets");
    if (list.isSet()) {
      if (!list.isList()) {
        error(p, i, "correctTargets", "must be a list of target element names");
      } else if (list.list().empty()) {
        error(p, i, "correctTargets", "is empty; leave it out for a card that belongs on no target");
      } else {
        for (const auto& name : list.list()) {
          // The name must belong to an element that a Target component points at; an ordinary
          // element of the page is not enough.
          if (targets_.count(name)) continue;
          error(p, i, "correctTargets",
                "names " + quoted(name) +
                    ", which is no target element of this page (targets: " + joined(targets_) + ")");
        }
      }
    }
    // Where a card snaps to: within two stage sizes around the stage, as positions are.
    for (const char* f : {"correctX", "correctY"}) {
      Value v = setting(p, f);
      // An absent or empty coordinate is allowed and skips the number and range checks.
      if (!v.isSet() || (v.isText() && v.toText().empty())) continue;
      // Index 7 is the letter after "correct", which selects the stage width for X and the height
      // for Y. With a width of 800, correctX may run from -1600 to 2400.
      double n = v.toNumber(), side = f[7] == 'X' ? lib_.stageWidth : lib_.stageHeight;
      // The finite test must come before the range test: NaN compares false with both limits and
      // would pass as in range.
      if (!(v.isNumber() || v.isText()) || !std::isfinite(n)) {
        error(p, i, f, "must be a number or empty, not " + quoted(v.toText()));
      } else if (n < -2 * side || n > 3 * side) {
        error(p, i, f,
              "is " + formatNumber(n) + ", too far off the stage (from " + formatNumber(-2 * side) + " to " +
                  formatNumber(3 * side) + ")");
      }
    }
  }

  void checkSettings(const Placement& p, size_t i) {
    for (const char* h : kSettingsHooks) checkHook(p, i, h);
    for (const char* f : kFlags) {
      Value v = setting(p, f);
      // Only a real boolean passes; a flag written as text or as a number is reported.
      if (v.isSet() && !v.isBool()) error(p, i, f, "must be true or false, not " + quoted(v.toText()));
    }
    Value t = setting(p, "tries");
    double n = t.toNumber();
    if (!t.isSet()) {
      error(p, i, "tries", "is missing; write a whole number of tries, or -1 for unlimited tries");
    } else if (!(t.isNumber() || t.isText()) || !std::isfinite(n) || n != std::floor(n)) {
      // A value such as 2.5 fails because its floor is 2. Infinity equals its own floor, so it
      // needs the separate finite test.
      error(p, i, "tries", "must hold a whole number (-1 for unlimited tries), not " + quoted(t.toText()));
    } else if (n != -1 && !(n >= 0 && n <= kMaxTries)) {
      // -1 is let through on its own because it lies outside the range; 0 and 99 pass, while -2
      // and 100 are refused.
      error(p, i, "tries",
            "must be from 0 to " + std::to_string(kMaxTries) + ", or -1 for unlimited tries, not " +
                formatNumber(n));
    }
  }

  // The controller writes its texts into feedback._field.
  void checkFeedback() {
    // Only the first "feedback" present on frame 1 is examined. When there is none, nothing is
    // reported here, since the required-children rule below already asks for it.
    for (const Placement& p : page_.placements) {
      if (p.name != "feedback" || !p.covers(1)) continue;
      bool hasField =
          p.def && std::any_of(p.def->placements.begin(), p.def->placements.end(),
                               [](const Placement& c) { return c.name == "_field" && c.covers(1); });
      if (!hasField)
        pageError("its \"feedback\" needs a text field \"_field\" on its frame 1 for the feedback texts");
      return;
    }
  }

  const SymbolDef& page_;
  bool exercise_;
  const ContentLibrary& lib_;
  std::vector<ContentError>& errors_;
  std::set<std::string> elements_;
  std::set<std::string> targets_;
};

}  // namespace

// Adds two rules, both of which take the exercise page classes from the library handed to them.
// The first demands exactly one "feedback" and one "submit" on each such page; the second runs the
// component checks.
void addDragDropChecks(ContentChecks& checks) {
  checks.requiredChildrenOf.push_back([](const ContentLibrary& lib, std::vector<ChildRequirement>& needs) {
    for (const auto& m : classesOfRole(lib.tables, ExercisePage::kRole)) {
      needs.push_back({m, 1, 1, "feedback", "the exercise shows its feedback texts in it"});
      needs.push_back({m, 1, 1, "submit", "the exercise is submitted with it"});
    }
  });
  checks.custom.push_back([](const ContentLibrary& lib, std::vector<ContentError>& errors) {
    const auto pages = classesOfRole(lib.tables, ExercisePage::kRole);
    const std::set<std::string> exercisePages(pages.begin(), pages.end());
    // Every symbol is visited, not just the exercise pages, because components placed on other
    // symbols must be reported too.
    for (const auto& [id, s] : lib.symbols)
      PageCheck(*s, exercisePages.count(s->className) != 0, lib, errors).run();
  });
}

}  // namespace morur
