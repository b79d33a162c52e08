// Registration and content checks of the popups. The required children come from the member tables
// the frame actions use, so content and code cannot drift apart without a load error.
#include "widgets/popups.hpp"

#include <set>
#include <string>

#include "book/page_book.hpp"
#include "book/roles.hpp"
#include "widgets/answer_popup.hpp"
#include "widgets/leave_confirm.hpp"

namespace morur {

namespace {

// The members the content's table of classes describes, in its order.
using Popups = RoleMembers<AnswerPopup>;

// The first two lambdas ask for the buttons inside the popups, the third for the leave
// confirmation on the root's pages. All of them read the tables when they run, not when they are
// added.
void addMemberChildren(ContentChecks& checks) {
  checks.requiredChildrenOf.push_back([](const ContentLibrary& lib, std::vector<ChildRequirement>& needs) {
    for (const auto& [cls, m] : roleMembersOf<AnswerPopup>(lib, nullptr)) {
      // The close button is the same for each member, so it is asked for once per class; the
      // solved buttons differ by member and come from its own list.
      needs.push_back({cls, AnswerPopup::kResultFrame, AnswerPopup::kResultFrame,
                       AnswerPopup::closeButton().name,
                       "the answer popup's result frame 2 attaches its close button"});
      for (const auto& b : m.solvedButtons) {
        needs.push_back({cls, AnswerPopup::kSolvedFrame, AnswerPopup::kSolvedFrame, b.name,
                         "the answer popup's solved frame 3 attaches it"});
      }
    }
  });
  checks.requiredChildrenOf.push_back([](const ContentLibrary& lib, std::vector<ChildRequirement>& needs) {
    const std::string why = "the leave confirmation's asking frame 2 attaches it";
    for (const auto& cls : classesOfRole(lib.tables, LeaveConfirm::kRole)) {
      // Both answers are asked for on the same frame, since that is where the confirmation
      // attaches their clicks.
      needs.push_back({cls, LeaveConfirm::kAskingFrame, LeaveConfirm::kAskingFrame,
                       std::string(LeaveConfirm::kYes), why});
      needs.push_back(
          {cls, LeaveConfirm::kAskingFrame, LeaveConfirm::kAskingFrame, std::string(LeaveConfirm::kNo), why});
    }
  });
  checks.requiredChildrenOf.push_back([](const ContentLibrary& lib, std::vector<ChildRequirement>& needs) {
    const PageBook book = PageBook::of(lib);
    for (const auto& s : book.subjectsByPage()) {
      // The first page of a subject is left out of the range: a subject on pages 10 to 14 needs
      // `tark` on 11 to 14.
      needs.push_back(
          {"AppRoot", s.first + 1, s.last, "tark", "the page's `ghabl` opens the leave confirmation"});
    }
  });
}

void checkFrames(const SymbolDef& s, const Popups& popups, const std::set<std::string>& leaves,
                 std::vector<ContentError>& errors) {
  // A symbol that is neither popup nor confirmation keeps a need of 0, which no frame count falls
  // below, so the one comparison at the end serves all symbols.
  int needed = 0;
  std::string what;
  if (memberOf(popups, s.className)) {
    needed = AnswerPopup::kSolvedFrame;
    what = "an answer popup needs 3 frames (1 closed, 2 result, 3 solved)";
  } else if (leaves.count(s.className)) {
    needed = LeaveConfirm::kAskingFrame;
    what = "a leave confirmation needs 2 frames (1 closed, 2 asking)";
  }
  if (s.frames < needed) {
    errors.push_back({s.file, s.id, 0, "frames", what + ", not " + std::to_string(s.frames)});
  }
}

// One step of the items' chain: the clip `name` on frame 1 of `holder`, or an error and nullptr.
const SymbolDef* chainStep(const SymbolDef& holder, const std::string& name, const std::string& role,
                           std::vector<ContentError>& errors) {
  const Placement* p = holder.placedOn(name, 1);
  const std::string why =
      ": the reset of the answer popup gavabcopy_155 goes through MOR1..MOR12 of the root's `asli`, "
      "each one's `c12_mc`, to its marker `MOR1`";
  // A missing child and an inline graphic get different messages, because the content is mended
  // differently: one needs a child added, the other needs a symbol in its place.
  if (!p) {
    errors.push_back(
        {holder.file, holder.id, 1, "children", "no " + role + " " + quoted(name) + " on frame 1" + why});
    return nullptr;
  }
  // No early return is needed here: `def` is already null, so the last line hands back nullptr and
  // the caller stops following this chain.
  if (!p->def) {
    errors.push_back({holder.file, holder.id, 1, "children",
                      "the " + role + " " + quoted(name) +
                          " must be a clip (an instance of a symbol), not an "
                          "inline graphic" +
                          why});
  }
  return p->def;
}

// Follows the same path as the reset: `asli`, then an item, its `c12_mc`, and the marker in that.
// A broken step ends only that item's chain, so one load reports the faults of all the items. The
// name MOR1 occurs at two levels, as the first item and as the marker inside each holder.
void checkItems(const SymbolDef& asli, std::vector<ContentError>& errors) {
  for (int i = 1; i <= AnswerPopup::kItems; ++i) {
    const SymbolDef* item = chainStep(asli, "MOR" + std::to_string(i), "item", errors);
    if (!item) continue;
    const SymbolDef* holder = chainStep(*item, "c12_mc", "marker holder", errors);
    if (!holder) continue;
    const SymbolDef* marker = chainStep(*holder, "MOR1", "marker", errors);
    // The last step may also have failed, with its error already recorded, so the marker is tested
    // for null before its frames are read.
    if (marker && marker->frames < 2) {
      errors.push_back({holder->file, holder->id, 1, "children",
                        "the marker \"MOR1\" (symbol " + quoted(marker->id) +
                            ") needs at least 2 frames: frame 1 is its initial state, where the reset "
                            "brings it back"});
    }
  }
}

void checkRoot(const SymbolDef& root, const Popups& popups, const std::vector<std::string>& leaveClasses,
               std::vector<ContentError>& errors) {
  std::string popupNames;
  for (size_t i = 0; i < popups.size(); ++i) {
    // Builds a readable list for the message: three classes give "A, B or C", two give "A or B",
    // and one stands alone.
    popupNames += (i == 0 ? "" : i + 1 == popups.size() ? " or " : ", ") + popups[i].first;
  }
  const std::set<std::string> leaves(leaveClasses.begin(), leaveClasses.end());
  std::string leaveNames;
  for (const auto& c : leaveClasses) leaveNames += (leaveNames.empty() ? "" : " or ") + c;
  std::set<std::string> itemsChecked;
  for (const Placement& p : root.placements) {
    const std::string cls = p.def ? p.def->className : "";
    // The lambda refers to this turn's `p` and `cls`, so it must not be kept beyond the turn. It
    // places the error on the first frame of the placement.
    auto wrong = [&](const std::string& kind) {
      errors.push_back(
          {root.file, root.id, p.from, "children",
           "the root's " + quoted(p.name) + " must be " + kind +
               (p.def ? ", not symbol " + quoted(p.def->id) + (cls.empty() ? "" : " of class " + quoted(cls))
                      : ", not an inline graphic")});
    };
    // Null for any other class. Both the `gavab` check and the reset check further down rely on
    // this one lookup.
    const AnswerPopup::Member* popup = memberOf(popups, cls);
    if (p.name == "gavab" && !popup) {
      wrong("an answer popup (class " + popupNames + ")");
    } else if (p.name == "tark" && !leaves.count(cls)) {
      wrong("a leave confirmation (class " + leaveNames + ")");
    } else if (p.name == "asli") {
      if (!p.def) {
        // Placements are often repeated from page to page, so a symbol's items are checked once by
        // its id; otherwise each placement of it would repeat the same errors.
        wrong("a clip holding the twelve items MOR1..MOR12");
      } else if (itemsChecked.insert(p.def->id).second) {
        checkItems(*p.def, errors);
      }
    } else if (p.name == "exercise") {
      // Coverage is tested frame by frame, since another placement may begin or end in between.
      // Only the first gap is reported: an `exercise` on 5 to 9 with `gavab` on 5 to 7 gives one
      // error, on frame 8.
      for (int f = p.from; f <= p.to; ++f) {
        if (root.placedOn("gavab", f)) continue;
        errors.push_back({root.file, root.id, f, "children",
                          "no child named \"gavab\" on frame " + std::to_string(f) +
                              ": the page holds an `exercise`, whose submit and solved hooks open the "
                              "answer popup `gavab`"});
        break;
      }
    }
    // This stands outside the chain above because it applies to a `gavab` that has just passed its
    // own check. One of a wrong class has no member to ask and is skipped.
    if (p.name == "gavab" && popup && popup->resetsItems()) {
      for (int f = p.from; f <= p.to; ++f) {
        if (root.placedOn("asli", f)) continue;
        errors.push_back({root.file, root.id, f, "children",
                          "no child named \"asli\" on frame " + std::to_string(f) + ": the answer popup " +
                              cls + " placed here resets its twelve items"});
        break;
      }
    }
  }
}

}  // namespace

// The popup and the confirmation both receive the services and are found by role; the marker is
// registered under its fixed class name.
void registerPopupClasses(ClassRegistry& registry, const Services& services) {
  registry.addRole<AnswerPopup>(AnswerPopup::kRole, services);
  registry.addRole<LeaveConfirm>(LeaveConfirm::kRole, services);
  registry.add<StarMarker>(kStarMarkerClass);
}

void addPopupChecks(ContentChecks& checks) {
  addMemberChildren(checks);
  checks.custom.push_back([](const ContentLibrary& lib, std::vector<ContentError>& errors) {
    // The members are read with the error list here, unlike in addMemberChildren, which reads them
    // without one.
    const Popups popups = roleMembersOf<AnswerPopup>(lib, &errors);
    const auto leaveClasses = classesOfRole(lib.tables, LeaveConfirm::kRole);
    const std::set<std::string> leaves(leaveClasses.begin(), leaveClasses.end());
    for (const auto& [id, s] : lib.symbols) {
      checkFrames(*s, popups, leaves, errors);
      // The root is recognised by its class name, the same one the `tark` requirement uses.
      if (s->className == "AppRoot") checkRoot(*s, popups, leaveClasses, errors);
    }
  });
}

}  // namespace morur
