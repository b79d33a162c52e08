// Registration and content checks of the overlays. The required children come from the member
// tables the frame actions use, so content and code cannot drift apart without a load error.
#include "widgets/overlays.hpp"

#include <string>

#include "book/page_book.hpp"
#include "widgets/help_overlay.hpp"
#include "widgets/menu_overlay.hpp"
#include "widgets/picture_viewer.hpp"

namespace morur {

namespace {

void addMemberChildren(ContentChecks& checks) {
  auto need = [&](std::string_view cls, int frame, std::string_view name, const std::string& why) {
    checks.requiredChildren.push_back({std::string(cls), frame, frame, std::string(name), why});
  };
  for (const auto& m : MenuOverlay::members()) {
    const std::string why = "the menu overlay's open frame " + std::to_string(m.openFrame) + " attaches it";
    for (const auto& b : m.buttons) need(m.className, m.openFrame, b.name, why);
  }
  for (const auto& m : HelpOverlay::members()) {
    need(m.className, m.backFrame, "bazgasht",
         "the help overlay's frame " + std::to_string(m.backFrame) + " attaches its back button");
  }
  for (const auto& m : PictureViewer::members()) {
    const std::string why = "the picture viewer's open frame " + std::to_string(m.openFrame) + " attaches it";
    need(m.className, m.openFrame, "closee", why);
    need(m.className, m.openFrame, "aks", why);
    need(m.className, m.openFrame, "pic", "the viewer's `aks` moves it to its picture frame 2");
  }
  checks.requiredChildrenOf.push_back([](const ContentLibrary& lib, std::vector<ChildRequirement>& needs) {
    const PageBook book = PageBook::of(lib);
    if (book.empty()) return;
    needs.push_back({"AppRoot", PageBook::kFirstLesson, book.lastLesson(), "menoo",
                     "every lesson page's `home` opens it"});
    needs.push_back({"AppRoot", PageBook::kFirstLesson, book.lastLesson(), "help",
                     "every lesson page's `alamt` opens it"});
  });
}

void frameError(const SymbolDef& s, std::vector<ContentError>& errors, const std::string& message) {
  errors.push_back({s.file, s.id, 0, "frames", message});
}

void checkSymbol(const SymbolDef& s, std::vector<ContentError>& errors) {
  if (const auto* m = MenuOverlay::memberFor(s.className)) {
    if (s.frames <= m->openFrame) {
      frameError(s, errors,
                 "a menu overlay of class " + quoted(m->className) + " opens on frame " +
                     std::to_string(m->openFrame) +
                     " and closes on the frames after it, so it needs more than " +
                     std::to_string(m->openFrame) + " frames, not " + std::to_string(s.frames));
    }
  } else if (HelpOverlay::memberFor(s.className)) {
    if (s.frames < HelpOverlay::kAfterUseFrame) {
      frameError(s, errors,
                 "a help overlay needs at least 16 frames (`bazgasht` sends it to frame 16), not " +
                     std::to_string(s.frames));
    }
  } else if (const auto* v = PictureViewer::memberFor(s.className)) {
    if (s.frames < v->openFrame) {
      frameError(s, errors,
                 "a picture viewer of class " + quoted(v->className) + " opens on frame " +
                     std::to_string(v->openFrame) + ", so it needs at least " + std::to_string(v->openFrame) +
                     " frames, not " + std::to_string(s.frames));
      return;
    }
    const Placement* pic = s.placedOn("pic", v->openFrame);
    if (pic && (!pic->def || pic->def->frames < 2)) {
      errors.push_back({s.file, s.id, v->openFrame, "children",
                        "the child \"pic\" must be a clip with at least 2 frames: its frame 2 is the picture "
                        "that `aks` shows"});
    }
  }
}

// The root's `menoo` and `help` are the overlays the chrome buttons open. On a page whose lesson a
// picture explains, `help` may be that page's picture viewer: both openers of the root's `help` (go to
// frame 2 and stop, go to frame 2 and play) open either viewer member, so the page's button shows the
// picture.
void checkRootOverlays(const SymbolDef& root, std::vector<ContentError>& errors) {
  for (const Placement& p : root.placements) {
    bool menu = p.name == "menoo", help = p.name == "help";
    if (!menu && !help) continue;
    const std::string cls = p.def ? p.def->className : "";
    bool ok = menu ? MenuOverlay::memberFor(cls) != nullptr
                   : HelpOverlay::memberFor(cls) != nullptr || PictureViewer::memberFor(cls) != nullptr;
    if (ok) continue;
    errors.push_back(
        {root.file, root.id, p.from, "children",
         "the root's " + quoted(p.name) + " must be " +
             (menu ? "a menu overlay (class Symbol16asdasd_47 or Symbol16asdasdcopy_132)"
                   : "a help overlay (class Symbol10adasdacopy_71 or Symbol10adasdacopy2_128) or a "
                     "picture viewer (class Symbol6adsasdacopy2_119 or Symbol6adsasdacopy_62)") +
             (p.def ? ", not symbol " + quoted(p.def->id) + (cls.empty() ? "" : " of class " + quoted(cls))
                    : ", not an inline graphic")});
  }
}

}  // namespace

void registerOverlayClasses(ClassRegistry& registry, const Services& services) {
  for (const auto& m : MenuOverlay::members()) registry.add<MenuOverlay>(std::string(m.className), services);
  for (const auto& m : HelpOverlay::members()) registry.add<HelpOverlay>(std::string(m.className));
  for (const auto& m : PictureViewer::members()) registry.add<PictureViewer>(std::string(m.className));
  registry.add<PictureHolder>(kPictureHolderClass);
}

void addOverlayChecks(ContentChecks& checks) {
  addMemberChildren(checks);
  checks.custom.push_back([](const ContentLibrary& lib, std::vector<ContentError>& errors) {
    const PageBook book = PageBook::of(lib);
    for (const auto& [id, s] : lib.symbols) {
      if (const auto* m = MenuOverlay::memberFor(s->className); m && !book.empty()) {
        for (const auto& b : m->buttons) {
          if (b.kind != MenuOverlay::Button::Kind::GoToPage || b.lesson == 0 || book.pageOf(b.lesson))
            continue;
          errors.push_back({s->file, id, m->openFrame, "class",
                            "the menu overlay's " + quoted(std::string(b.name)) +
                                " shows the page of lesson " + std::to_string(b.lesson) +
                                ", which the table \"pages\" does not have"});
        }
      }
      checkSymbol(*s, errors);
      if (s->className == "AppRoot") checkRootOverlays(*s, errors);
    }
  });
}

}  // namespace morur
