/*
 * Joins the content library to the classes that bring it to life, and sets the rules the content
 * must meet before it is used. An App registers its classes, applies the content's own table of
 * classes to them, and then makes stages from that registry and library. The content checks fill a
 * second registry through the same function, so the loader knows the same classes as the running
 * app. Loading from JSON passes through these checks; opening a snapshot goes straight to the
 * snapshot reader.
 */
#include "app/app.hpp"

#include <string>

#include "app/app_root.hpp"
#include "app/text_checks.hpp"
#include "app/transition_clip.hpp"
#include "book/looks.hpp"
#include "book/roles.hpp"
#include "dragndrop/dragndrop.hpp"
#include "menu/menu.hpp"
#include "runtime/content_snapshot.hpp"
#include "runtime/label_check.hpp"
#include "widgets/overlays.hpp"
#include "widgets/popups.hpp"
#include "widgets/widgets.hpp"

namespace morur {

namespace {

// A page that holds an exercise or the board has a lesson side too: it holds the switch `darsbtn`,
// whose field `hides` names the children of the other side.
void checkTwoSidedPages(const ContentLibrary& lib, std::vector<ContentError>& errors) {
  const SymbolDef* root = lib.find(lib.rootSymbol);
  if (!root) return;
  const PageBook book = PageBook::of(lib);
  // Bounded by the root's frames as well, since the book's last lesson may lie beyond the end of
  // the root's timeline.
  for (int page = PageBook::kFirstLesson; page <= book.lastLesson() && page <= root->frames; ++page) {
    const Placement* sides = root->placedOn("darsbtn", page);
    for (const char* other : {"exercise", "takhte"}) {
      if (!root->placedOn(other, page)) continue;
      // Each side is judged by itself: a page with both "exercise" and "takhte" whose switch hides
      // only "exercise" gets one error, for "takhte". A page without the switch gets one for each
      // side it holds.
      bool named = false;
      if (sides) {
        auto it = sides->settings.find("hides");
        if (it != sides->settings.end()) {
          for (const auto& n : it->second.list()) named = named || n == other;
        }
      }
      if (named) continue;
      errors.push_back({root->file, root->id, page, "children",
                        "page " + std::to_string(page) + " holds \"" + other +
                            "\" but no switch \"darsbtn\" whose setting \"hides\" names it: a pupil could "
                            "never read the lesson under it"});
    }
  }
}

}  // namespace

// Both the App constructor and contentChecks call this, so a class added here is at once usable on
// a stage and known to the loader's checks.
void registerAppClasses(ClassRegistry& registry, const Services& services) {
  registry.add<AppRoot>("AppRoot", services);
  registry.add<TransitionClip>("TransitionClip");
  registerDragDropClasses(registry, services);
  registerMenuClasses(registry, services);
  registerOverlayClasses(registry, services);
  registerPopupClasses(registry, services);
  registerWidgetClasses(registry, services);
}

App::App(std::shared_ptr<const ContentLibrary> library)
    : library_(std::move(library)), book_(PageBook::of(*library_)), services_{navigation_, book_} {
  // Registration comes first because the content's table gives classes roles that must already be
  // in the registry. No error list is passed here; contentChecks runs the same assignment with
  // one.
  registerAppClasses(classes_, services_);
  assignClasses(classes_, library_->tables);
}

std::unique_ptr<Stage> App::createStage(Platform& platform, SoundMixer& mixer,
                                        AnimationLoader& loader) const {
  auto stage = std::make_unique<Stage>(*library_, classes_, platform, mixer, loader);
  StageLooks looks = looksOf(*library_);
  stage->input().setLooks(looks.drag);
  // The ring look is optional in the content; without it the key navigation keeps the look it has.
  if (looks.focus) stage->keyNavigation().setRingLook(*looks.focus);
  return stage;
}

Screen App::screen(const Stage& stage) {
  const auto* root = dynamic_cast<const AppRoot*>(stage.root());
  // A stage whose root is not an AppRoot is reported as the start screen, page 0.
  return root ? currentScreen(*root) : Screen{"start", 0};
}

bool App::openScreen(Stage& stage, const std::string& name) {
  auto* root = dynamic_cast<AppRoot*>(stage.root());
  // The qualifier is needed because the member of the same name would hide the free function. The
  // result is false when the root is not an AppRoot.
  return root && morur::openScreen(*root, name);
}

LoadResult App::load(const std::string& dir, std::shared_ptr<const AssetDecoder> decoder) {
  ContentChecks checks = contentChecks();
  checks.decoder = std::move(decoder);
  return loadContent(dir, checks);
}

LoadResult App::open(const std::string& dir, const std::string& snapshot,
                     const std::function<std::shared_ptr<const AssetDecoder>()>& decoder) {
  // A snapshot path wins over the JSON, and the decoder factory is then never called, so a caller
  // can pass one that is costly to run. With an empty factory the JSON is loaded with a null
  // decoder.
  if (!snapshot.empty()) return readSnapshotFile(snapshot, dir);
  return load(dir, decoder ? decoder() : nullptr);
}

ContentChecks App::contentChecks() {
  ContentChecks checks;
  ClassRegistry registry;
  const RootNavigation navigation;
  const PageBook noBook;
  const Services services{navigation, noBook};
  registerAppClasses(registry, services);
  checks.knownClasses = registry.names();
  // Every button, switch and picture the pupil reaches has a name a screen reader says.
  checks.custom.push_back(checkLabels);
  checks.derivedTables.push_back(PageBook::deriver());
  // The content's table of classes: each row's role must be one the app has.
  checks.derivedTables.push_back([roles = registry.roleNames()](const std::map<std::string, DataTable>& given,
                                                                std::vector<DataTable>&,
                                                                std::vector<ContentError>& errors) {
    ClassRegistry probe;
    // An empty factory will do: the probe creates no objects and serves only to let assignClasses
    // report rows whose role is not among these.
    for (const auto& r : roles) probe.addRole(r, RoleFactory{});
    assignClasses(probe, given, &errors);
  });
  // Classes that the content's tables define through a role are known only once those tables are
  // there, so they are collected per library, on top of the fixed names above.
  checks.knownClassesOf.push_back(
      [roles = registry.roleNames()](const ContentLibrary& lib, std::vector<std::string>& known) {
        for (const auto& r : roles) {
          for (auto& c : classesOfRole(lib.tables, r)) known.push_back(std::move(c));
        }
      });

  constexpr int kStart = PageBook::kStartPage;
  checks.requiredChildren.push_back(
      {"AppRoot", kStart, kStart, "bar_mc", "the preloader sets its horizontal scale"});
  checks.requiredChildren.push_back(
      {"AppRoot", kStart, kStart, "loader_txt", "the preloader writes the percentage into it"});
  // These needs depend on where the content's lessons and subjects lie, so they are worked out
  // from each library; the start page needs above are the same for all content.
  checks.requiredChildrenOf.push_back([](const ContentLibrary& lib, std::vector<ChildRequirement>& needs) {
    const PageBook book = PageBook::of(lib);
    if (book.empty()) return;
    auto need = [&](int from, int to, const char* name, const char* why) {
      needs.push_back({"AppRoot", from, to, name, why});
    };
    need(PageBook::kFirstLesson, book.homePage(), "wh",
         "lesson buttons and the menu overlay start transitions with it");
    need(PageBook::kFirstLesson, book.lastLesson(), "home", "every lesson page wires it");
    need(PageBook::kFirstLesson, book.lastLesson(), "alamt", "every lesson page wires it");
    for (const auto& s : book.subjectsByPage()) {
      // For a subject on pages 10 to 14, "ghabl" is needed on 11 to 14 and "baadi" on 10 to 13. A
      // subject with the single page 10 has no neighbour: its "ghabl" range, 11 to 10, contains no
      // page, and "baadi" is not asked for.
      need(s.first + 1, s.last, "ghabl", "lesson pages after the first of their subject wire it");
      if (s.last > s.first) {
        need(s.first, s.last - 1, "baadi", "lesson pages before the last of their subject wire it");
      }
    }
  });
  checks.custom.push_back(checkTwoSidedPages);
  checks.custom.push_back(checkLooks);
  addMenuChecks(checks);
  addOverlayChecks(checks);
  addPopupChecks(checks);
  addWidgetChecks(checks);
  addDragDropChecks(checks);
  addTextChecks(checks);
  return checks;
}

}  // namespace morur
