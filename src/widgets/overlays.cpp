// Registration and content checks of the overlays. The required children come from the member
// tables the frame actions use, so content and code cannot drift apart without a load error.
#include "widgets/overlays.hpp"

#include <set>
#include <string>

#include "book/page_book.hpp"
#include "book/roles.hpp"
#include "widgets/help_overlay.hpp"
#include "widgets/menu_overlay.hpp"
#include "widgets/picture_viewer.hpp"

namespace morur {

namespace {

// The members the content's table of classes describes, in its order.
using Menus = RoleMembers<MenuOverlay>;

// Each lambda captures nothing and reads the class tables of the library it is handed when it
// runs, so a class added to the content is covered without a change here. An entry names the
// holder's class, the first and last frame, the child and the reason shown to the content's
// author.
void addMemberChildren(ContentChecks& checks) {
  checks.requiredChildrenOf.push_back([](const ContentLibrary& lib, std::vector<ChildRequirement>& needs) {
    // No error list is passed: the custom check in addOverlayChecks reads the same members with
    // one, and that is where errors from reading them are collected.
    for (const auto& [cls, m] : roleMembersOf<MenuOverlay>(lib, nullptr)) {
      const std::string why = "the menu overlay's open frame " + std::to_string(m.openFrame) + " attaches it";
      for (const auto& b : m.buttons) needs.push_back({cls, m.openFrame, m.openFrame, b.name, why});
    }
  });
  checks.requiredChildrenOf.push_back([](const ContentLibrary& lib, std::vector<ChildRequirement>& needs) {
    for (const auto& [cls, settings] : roleSettings(lib.tables, HelpOverlay::kRole)) {
      // The frame comes from the class's settings through the overlay's own function, so two help
      // classes may attach `bazgasht` on different frames.
      const int back = HelpOverlay::backFrame(settings);
      needs.push_back({cls, back, back, "bazgasht",
                       "the help overlay's frame " + std::to_string(back) + " attaches its back button"});
    }
  });
  checks.requiredChildrenOf.push_back([](const ContentLibrary& lib, std::vector<ChildRequirement>& needs) {
    for (const auto& [cls, settings] : roleSettings(lib.tables, PictureViewer::kRole)) {
      const int open = PictureViewer::openFrame(settings);
      const std::string why = "the picture viewer's open frame " + std::to_string(open) + " attaches it";
      needs.push_back({cls, open, open, "closee", why});
      needs.push_back({cls, open, open, "aks", why});
      // `pic` is needed on the open frame because the `aks` click looks it up while the viewer
      // rests there, not when the viewer is built.
      needs.push_back({cls, open, open, "pic", "the viewer's `aks` moves it to its picture frame 2"});
    }
  });
  checks.requiredChildrenOf.push_back([](const ContentLibrary& lib, std::vector<ChildRequirement>& needs) {
    const PageBook book = PageBook::of(lib);
    // Without pages there is no last lesson to end the range, so the root is asked for nothing.
    if (book.empty()) return;
    needs.push_back({"AppRoot", PageBook::kFirstLesson, book.lastLesson(), "menoo",
                     "every lesson page's `home` opens it"});
    needs.push_back({"AppRoot", PageBook::kFirstLesson, book.lastLesson(), "help",
                     "every lesson page's `alamt` opens it"});
  });
}

// Frame 0 marks an error about the symbol as a whole, as a wrong frame count belongs to no single
// frame.
void frameError(const SymbolDef& s, std::vector<ContentError>& errors, const std::string& message) {
  errors.push_back({s.file, s.id, 0, "frames", message});
}

// The open frame of each class the content gives the picture viewer role, in the table's order.
using Viewers = std::vector<std::pair<std::string, int>>;

// The result points into `viewers` itself, because the loop binds by reference. It stays valid
// only while that vector lives and is not changed. Null means the class is no viewer.
const int* openFrameOf(const Viewers& viewers, const std::string& cls) {
  for (const auto& [c, frame] : viewers) {
    if (c == cls) return &frame;
  }
  return nullptr;
}

// The families are tried in the order menu, help, viewer, and a class is held to the first one
// that claims it. A symbol of no family passes without an error.
void checkSymbol(const SymbolDef& s, const Menus& menus, const std::set<std::string>& helps,
                 const Viewers& viewers, std::vector<ContentError>& errors) {
  if (const auto* m = memberOf(menus, s.className)) {
    // The open frame alone is not enough, hence `<=`: with open frame 10, a symbol of 10 frames is
    // reported and one of 11 passes.
    if (s.frames <= m->openFrame) {
      frameError(s, errors,
                 "a menu overlay of class " + quoted(s.className) + " opens on frame " +
                     std::to_string(m->openFrame) +
                     " and closes on the frames after it, so it needs more than " +
                     std::to_string(m->openFrame) + " frames, not " + std::to_string(s.frames));
    }
  } else if (helps.count(s.className)) {
    if (s.frames < HelpOverlay::kAfterUseFrame) {
      frameError(s, errors,
                 "a help overlay needs at least 16 frames (`bazgasht` sends it to frame 16), not " +
                     std::to_string(s.frames));
    }
  } else if (const int* open = openFrameOf(viewers, s.className)) {
    // Here the open frame may be the last one: with open frame 44, 43 frames are reported and 44
    // pass. PictureViewer::openFrame never gives less than 2, so a class without the setting still
    // needs 2 frames.
    if (s.frames < *open) {
      frameError(s, errors,
                 "a picture viewer of class " + quoted(s.className) + " opens on frame " +
                     std::to_string(*open) + ", so it needs at least " + std::to_string(*open) +
                     " frames, not " + std::to_string(s.frames));
      // A symbol that does not reach its open frame has nothing there to look `pic` up on, so the
      // picture check is left out.
      return;
    }
    const Placement* pic = s.placedOn("pic", *open);
    // A missing `pic` is left to the required children above. An inline graphic has no symbol
    // behind it and so no frame 2 to go to.
    if (pic && (!pic->def || pic->def->frames < 2)) {
      errors.push_back({s.file, s.id, *open, "children",
                        "the child \"pic\" must be a clip with at least 2 frames: its frame 2 is the picture "
                        "that `aks` shows"});
    }
  }
}

// The root's `menoo` and `help` are the overlays the chrome buttons open. On a page whose lesson a
// picture explains, `help` may be that page's picture viewer: both openers of the root's `help` (go to
// frame 2 and stop, go to frame 2 and play) open either viewer member, so the page's button shows the
// picture.
void checkRootOverlays(const SymbolDef& root, const Menus& menus, const std::vector<std::string>& helpClasses,
                       const Viewers& viewers, std::vector<ContentError>& errors) {
  std::string menuNames;
  for (const auto& [c, m] : menus) menuNames += (menuNames.empty() ? "" : " or ") + c;
  std::string viewerNames;
  for (const auto& [c, frame] : viewers) viewerNames += (viewerNames.empty() ? "" : " or ") + c;
  // The set serves the lookups, while the vector keeps the table's order for the message.
  const std::set<std::string> helps(helpClasses.begin(), helpClasses.end());
  std::string helpNames;
  for (const auto& c : helpClasses) helpNames += (helpNames.empty() ? "" : " or ") + c;
  // Going by placement instead of by page gives one error per wrong placement: a `help` lying on
  // pages 5 to 40 is reported once, on page 5.
  for (const Placement& p : root.placements) {
    bool menu = p.name == "menoo", help = p.name == "help";
    if (!menu && !help) continue;
    const std::string cls = p.def ? p.def->className : "";
    // `menoo` takes a menu overlay only, while `help` takes either of two families.
    bool ok = menu ? memberOf(menus, cls) != nullptr
                   : helps.count(cls) != 0 || openFrameOf(viewers, cls) != nullptr;
    if (ok) continue;
    errors.push_back(
        {root.file, root.id, p.from, "children",
         "the root's " + quoted(p.name) + " must be " +
             (menu ? "a menu overlay (class " + menuNames + ")"
                   : "a help overlay (class " + helpNames + ") or a picture viewer (class " + viewerNames +
                         ")") +
             (p.def ? ", not symbol " + quoted(p.def->id) + (cls.empty() ? "" : " of class " + quoted(cls))
                    : ", not an inline graphic")});
  }
}

}  // namespace

// The three roles get their class names from the content's tables, whereas PictureHolder is bound
// to one fixed class name. Only the menu overlay is handed the services.
void registerOverlayClasses(ClassRegistry& registry, const Services& services) {
  registry.addRole<MenuOverlay>(MenuOverlay::kRole, services);
  registry.addRole<HelpOverlay>(HelpOverlay::kRole);
  registry.addRole<PictureViewer>(PictureViewer::kRole);
  registry.add<PictureHolder>(kPictureHolderClass);
}

void addOverlayChecks(ContentChecks& checks) {
  addMemberChildren(checks);
  checks.custom.push_back([](const ContentLibrary& lib, std::vector<ContentError>& errors) {
    const PageBook book = PageBook::of(lib);
    const Menus menus = roleMembersOf<MenuOverlay>(lib, &errors);
    const auto helpClasses = classesOfRole(lib.tables, HelpOverlay::kRole);
    const std::set<std::string> helps(helpClasses.begin(), helpClasses.end());
    Viewers viewers;
    for (const auto& [cls, settings] : roleSettings(lib.tables, PictureViewer::kRole)) {
      viewers.emplace_back(cls, PictureViewer::openFrame(settings));
    }
    for (const auto& [id, s] : lib.symbols) {
      // With an empty book each lesson lookup would fail and bury the real cause under one error
      // per button, so the buttons are checked only when there are pages.
      if (const auto* m = memberOf(menus, s->className); m && !book.empty()) {
        for (const auto& b : m->buttons) {
          // Only buttons that go to the page of a set lesson are looked up. A button for lesson 7
          // is an error when the book has no page for 7; one with lesson 0 is passed over.
          if (b.kind != MenuOverlay::Button::Kind::GoToPage || b.lesson == 0 || book.pageOf(b.lesson))
            continue;
          errors.push_back({s->file, id, m->openFrame, "class",
                            "the menu overlay's " + quoted(std::string(b.name)) +
                                " shows the page of lesson " + std::to_string(b.lesson) +
                                ", which the table \"pages\" does not have"});
        }
      }
      checkSymbol(*s, menus, helps, viewers, errors);
      if (s->className == "AppRoot") checkRootOverlays(*s, menus, helpClasses, viewers, errors);
    }
  });
}

}  // namespace morur
