#include "app/app.hpp"

#include <string>

#include "app/app_root.hpp"
#include "app/transition_clip.hpp"
#include "book/page_map.hpp"
#include "dragndrop/dragndrop.hpp"
#include "menu/menu.hpp"
#include "widgets/overlays.hpp"
#include "widgets/popups.hpp"
#include "widgets/widgets.hpp"

namespace morur {

void registerAppClasses(ClassRegistry& registry, const Services& services) {
  registry.add<AppRoot>("AppRoot");
  registry.add<TransitionClip>("TransitionClip");
  registerDragDropClasses(registry, services);
  registerMenuClasses(registry, services);
  registerOverlayClasses(registry, services);
  registerPopupClasses(registry, services);
  registerWidgetClasses(registry, services);
}

App::App(std::shared_ptr<const ContentLibrary> library)
    : library_(std::move(library)), services_{navigation_} {
  registerAppClasses(classes_, services_);
}

std::unique_ptr<Stage> App::createStage(Platform& platform, SoundMixer& mixer,
                                        AnimationLoader& loader) const {
  return std::make_unique<Stage>(*library_, classes_, platform, mixer, loader);
}

LoadResult App::load(const std::string& dir) { return loadContent(dir, contentChecks()); }

ContentChecks App::contentChecks() {
  ContentChecks checks;
  ClassRegistry registry;
  const RootNavigation navigation;
  const Services services{navigation};
  registerAppClasses(registry, services);
  checks.knownClasses = registry.names();

  auto need = [&](int from, int to, const char* name, const char* why) {
    checks.requiredChildren.push_back({"AppRoot", from, to, name, why});
  };
  need(pages::kStart, pages::kStart, "bar_mc", "the preloader sets its horizontal scale");
  need(pages::kStart, pages::kStart, "loader_txt", "the preloader writes the percentage into it");
  need(pages::kFirstLesson, pages::kHome, "wh",
       "lesson buttons and the menu overlay start transitions with it");
  need(pages::kFirstLesson, pages::kLastLesson, "home", "every lesson page wires it");
  need(pages::kFirstLesson, pages::kLastLesson, "alamt", "every lesson page wires it");
  for (const auto& s : pages::kSubjects) {
    need(s.first + 1, s.last, "ghabl", "lesson pages after the first of their subject wire it");
  }
  addMenuChecks(checks);
  addOverlayChecks(checks);
  addPopupChecks(checks);
  addWidgetChecks(checks);
  addDragDropChecks(checks);
  return checks;
}

}  // namespace morur
