#include "app/app.hpp"

#include <string>

#include "app/app_root.hpp"
#include "app/page_map.hpp"
#include "app/transition_clip.hpp"
#include "dragndrop/dragndrop.hpp"
#include "menu/menu.hpp"
#include "widgets/overlays.hpp"
#include "widgets/popups.hpp"
#include "widgets/widgets.hpp"

namespace morur {

void registerAppClasses(ClassRegistry& registry) {
  registry.add<AppRoot>("AppRoot");
  registry.add<TransitionClip>("TransitionClip");
  registerDragDropClasses(registry);
  registerMenuClasses(registry);
  registerOverlayClasses(registry);
  registerPopupClasses(registry);
  registerWidgetClasses(registry);
}

ContentChecks appContentChecks() {
  ContentChecks checks;
  ClassRegistry registry;
  registerAppClasses(registry);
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
