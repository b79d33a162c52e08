// Registration and content checks of the page widgets. The checks read the same member tables as
// the frame actions, so the content cannot drift from the code without a load error.
#include "widgets/widgets.hpp"

#include <map>
#include <set>
#include <string>

#include "book/roles.hpp"
#include "widgets/board.hpp"
#include "widgets/closing_animation.hpp"
#include "widgets/completion_gate.hpp"
#include "widgets/mascot_idle.hpp"
#include "widgets/small_animations.hpp"
#include "widgets/sound_toggle.hpp"

namespace morur {

namespace {

// The class names the content gives the sound toggle role.
using Toggles = std::set<std::string>;

// A set makes the many class lookups cheap; the table's order is lost, which no check of the
// toggles depends on.
Toggles togglesOf(const ContentLibrary& lib) {
  auto names = classesOfRole(lib.tables, SoundToggle::kRole);
  return Toggles(names.begin(), names.end());
}

void addChildren(ContentChecks& checks) {
  checks.requiredChildrenOf.push_back([](const ContentLibrary& lib, std::vector<ChildRequirement>& needs) {
    for (const auto& cls : togglesOf(lib)) {
      // Each button is needed only on the frame whose action attaches its click: `seda1` on frame
      // 1 and `seda2` on frame 2.
      needs.push_back({cls, SoundToggle::kOnFrame, SoundToggle::kOnFrame, "seda1",
                       "the toggle's frame 1 attaches the off click"});
      needs.push_back({cls, SoundToggle::kOffFrame, SoundToggle::kOffFrame, "seda2",
                       "the toggle's frame 2 attaches the on click"});
      // `equalizer` is needed on both frames, since a click looks it up after the toggle has
      // moved: turnOff finds it on frame 2, turnOn on frame 1.
      needs.push_back(
          {cls, SoundToggle::kOnFrame, SoundToggle::kOffFrame, "equalizer", "every toggle click moves it"});
    }
  });
  checks.requiredChildrenOf.push_back([](const ContentLibrary& lib, std::vector<ChildRequirement>& needs) {
    for (const auto& cls : classesOfRole(lib.tables, PlayOnce::kRole)) {
      for (const char* name : {"main", "paper"}) {
        // These are asked for on the whole run of the animation, from its first frame to the one
        // it holds on.
        needs.push_back({cls, 1, PlayOnce::kLastFrame, name, "it is part of the animation's content"});
      }
    }
    for (const auto& cls : classesOfRole(lib.tables, Board::kRole)) {
      for (const auto& name : Board::childNames()) {
        needs.push_back({cls, 1, 1, std::string(name), "the board holds it on its frame 1"});
      }
    }
  });
}

void frameError(const SymbolDef& s, std::vector<ContentError>& errors, const std::string& message) {
  errors.push_back({s.file, s.id, 0, "frames", message});
}

// Sets a lower limit only, so extra frames pass. Symbols that must have an exact count are
// compared on their own.
void needFrames(const SymbolDef& s, int frames, const std::string& what, std::vector<ContentError>& errors) {
  if (s.frames >= frames) return;
  frameError(s, errors,
             what + " needs at least " + std::to_string(frames) + " frames, not " + std::to_string(s.frames));
}

void checkToggle(const SymbolDef& s, std::vector<ContentError>& errors) {
  // The count is exact because the toggle's action knows only frames 1 and 2; a third frame would
  // attach no click.
  if (s.frames != 2) {
    frameError(
        s, errors,
        "a sound toggle has exactly 2 frames (1 sound on, 2 sound off), not " + std::to_string(s.frames));
    return;
  }
  const Placement* eq = s.placedOn("equalizer", 1);
  // A missing `equalizer` is left to the required children. An inline graphic has no symbol and so
  // no second frame for the off click to show.
  if (eq && (!eq->def || eq->def->frames < 2)) {
    errors.push_back(
        {s.file, s.id, 1, "children",
         "the child \"equalizer\" must be a clip with at least 2 frames (1 pictures sound on, 2 sound "
         "off)"});
  }
}

void checkMascot(const SymbolDef& s, std::vector<ContentError>& errors) {
  needFrames(s, MascotIdle::kMinFrames, "a mascot idle animation (its last chaining frame is 1186)", errors);
  for (const auto& label : MascotIdle::labels()) {
    // The loop goes on after a missing label, so one load names all of them.
    if (s.labelFrame(std::string(label))) continue;
    errors.push_back({s.file, s.id, 0, "labels",
                      "the mascot idle animation needs the frame label " + quoted(label) +
                          " (its performances and chaining frames play from it)"});
  }
}

// The closing frame of each class the content gives the closing animation role.
using Closings = std::map<std::string, int>;

// The classes of each role a check asks about.
struct Roles {
  // The four sets share the type of the toggles, though each holds the class names of a different
  // role.
  Toggles toggles, mascots, loops, plays;
  Closings closings;
};

void checkSymbol(const SymbolDef& s, const Roles& roles, std::vector<ContentError>& errors) {
  const Toggles& toggles = roles.toggles;
  const Toggles& mascots = roles.mascots;
  const Closings& closings = roles.closings;
  const std::string& cls = s.className;
  // These are separate tests and not an else chain, so a class given more than one role is checked
  // for each.
  if (toggles.count(cls)) checkToggle(s, errors);
  if (mascots.count(cls)) checkMascot(s, errors);
  if (auto it = closings.find(cls); it != closings.end()) {
    // The closing frame itself must exist: with closing frame 30, a symbol of 29 frames is
    // reported and one of 30 passes.
    needFrames(s, it->second,
               "a closing animation of class " + quoted(cls) + " (it closes its holder on frame " +
                   std::to_string(it->second) + ")",
               errors);
  }
  if (roles.loops.count(cls)) needFrames(s, EndlessLoop::kLastFrame, "the loop " + quoted(cls), errors);
  if (roles.plays.count(cls)) needFrames(s, PlayOnce::kLastFrame, "the animation " + quoted(cls), errors);
  if (cls == CompletionGate::kClassName && s.frames != CompletionGate::kFrames) {
    frameError(
        s, errors,
        "the completion gate has exactly 3 frames (1 and 2 poll, 3 passed), not " + std::to_string(s.frames));
  }
}

// Whether a symbol holds a sound toggle anywhere inside it, on any frame (memoised per symbol).
bool holdsToggle(const SymbolDef& s, const Toggles& toggles, std::map<const SymbolDef*, bool>& memo) {
  if (auto it = memo.find(&s); it != memo.end()) return it->second;
  memo[&s] = false;  // the loader has rejected cycles; this only guards the recursion
  // The symbol itself counts, not only what it holds, so a toggle placed directly on a page is
  // found too.
  bool holds = toggles.count(s.className) != 0;
  for (const Placement& p : s.placements) {
    if (holds) break;
    if (p.def) holds = holdsToggle(*p.def, toggles, memo);
  }
  // Replaces the provisional false with the real answer, which later pages then read without
  // searching again.
  memo[&s] = holds;
  return holds;
}

// The toggles stop and play the root's `mmm`: every root page that holds one needs it, and it must
// carry music.
void checkRootMusic(const SymbolDef& root, const Toggles& toggles, std::vector<ContentError>& errors) {
  // One memo serves all pages, so a symbol placed on many of them is searched only once.
  std::map<const SymbolDef*, bool> memo;
  int missingFrom = 0, missingCount = 0;
  // Frames count from 1 and index `byFrame` directly, so 10 frames need 11 entries. The second
  // bound keeps a shorter list from being read past its end.
  for (int f = 1; f <= root.frames && f < int(root.byFrame.size()); ++f) {
    bool toggle = false;
    for (size_t i : root.byFrame[size_t(f)]) {
      const Placement& p = root.placements[i];
      if (p.def && holdsToggle(*p.def, toggles, memo)) toggle = true;
    }
    if (toggle && !root.placedOn("mmm", f)) {
      // Only the first gap sets the page, while the count goes on: toggles without music on pages
      // 4, 5 and 9 give one error on page 4 that speaks of 3 pages.
      if (missingCount++ == 0) missingFrom = f;
    }
  }
  if (missingCount > 0) {
    errors.push_back({root.file, root.id, missingFrom, "children",
                      "page " + std::to_string(missingFrom) +
                          " holds a sound toggle but no music clip \"mmm\" (" + std::to_string(missingCount) +
                          " such pages in all); the toggle stops and plays the root's \"mmm\""});
  }
  // Looks at each `mmm` of the root, also on pages without a toggle. An inline graphic fails as
  // well, because music belongs to a symbol.
  for (const Placement& p : root.placements) {
    if (p.name != "mmm" || (p.def && !p.def->music.empty())) continue;
    errors.push_back(
        {root.file, root.id, p.from, "children",
         "the root's \"mmm\" must be a clip that carries music (a symbol with \"music\": NAME)"});
  }
}

}  // namespace

// Only the toggle and the completion gate are handed the services. StateClip and the gate go by
// fixed class names, the others by role.
void registerWidgetClasses(ClassRegistry& registry, const Services& services) {
  registry.addRole<SoundToggle>(SoundToggle::kRole, services);
  registry.add<StateClip>(StateClip::kClassName);
  registry.addRole<MascotIdle>(MascotIdle::kRole);
  registry.addRole<ClosingAnimation>(ClosingAnimation::kRole);
  registry.addRole<EndlessLoop>(EndlessLoop::kRole);
  registry.addRole<PlayOnce>(PlayOnce::kRole);
  registry.addRole<Board>(Board::kRole);
  registry.add<CompletionGate>(CompletionGate::kClassName, services);
}

void addWidgetChecks(ContentChecks& checks) {
  addChildren(checks);
  checks.custom.push_back([](const ContentLibrary& lib, std::vector<ContentError>& errors) {
    // The role tables are read once per run and shared by all symbols, instead of being searched
    // again for each one.
    Roles roles;
    roles.toggles = togglesOf(lib);
    for (const auto& [cls, settings] : roleSettings(lib.tables, ClosingAnimation::kRole)) {
      roles.closings[cls] = ClosingAnimation::closingFrame(settings);
    }
    // Does for any role what togglesOf does for the sound toggle.
    auto setOf = [&](const char* role) {
      auto names = classesOfRole(lib.tables, role);
      return Toggles(names.begin(), names.end());
    };
    roles.mascots = setOf(MascotIdle::kRole);
    roles.loops = setOf(EndlessLoop::kRole);
    roles.plays = setOf(PlayOnce::kRole);
    for (const auto& [id, s] : lib.symbols) checkSymbol(*s, roles, errors);
    // The root is found by the library's root symbol and not by class name. If there is none, the
    // music check is skipped.
    if (const SymbolDef* root = lib.find(lib.rootSymbol)) checkRootMusic(*root, roles.toggles, errors);
  });
}

}  // namespace morur
