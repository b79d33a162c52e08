/*
 * Runs the real app on a stage that tests drive by dotted path. One static load result is shared
 * by all fixtures, and the constructor builds its own app and stage on that library. Lookups start
 * at root(), click() feeds the stage's input, and tick() advances its clock through tickStage().
 */
#include "support/real_app.hpp"

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "runtime/content_loader.hpp"

namespace morur::testing {

const Services& testServices() {
  static const RootNavigation navigation;
  static const PageBook book = PageBook::of(*RealApp::content());
  static const Services services{navigation, book};
  return services;
}

const LoadResult& RealApp::load() {
  static const LoadResult loaded = loadContent(MORUR_CONTENT_DIR, App::contentChecks());
  return loaded;
}

std::shared_ptr<const ContentLibrary> RealApp::content() {
  const LoadResult& loaded = load();
  // The load result is cached, so each call adds these failures again, to whichever test is then
  // running.
  for (const auto& e : loaded.errors) ADD_FAILURE() << e.text();
  return loaded.library;
}

RealApp::RealApp(std::unique_ptr<AnimationLoader> loader) : lib(content()), animations(std::move(loader)) {
  if (!lib) throw std::runtime_error("the content did not load");
  if (!animations) animations = std::make_unique<MemoryLoader>();
  app = std::make_unique<App>(lib);
  // The stage is declared last among the members, so it is destroyed before the loader, mixer and
  // platform passed here.
  stage = app->createStage(platform, mixer, *animations);
  stage->start();
  tick();
}

AppRoot& RealApp::root() { return dynamic_cast<AppRoot&>(*stage->root()); }

Node* RealApp::find(const std::string& dotted) { return root().findPath(dotted); }

Node& RealApp::at(const std::string& dotted) {
  Node* n = find(dotted);
  if (!n) throw std::runtime_error("no node at " + dotted);
  return *n;
}

Clip& RealApp::clip(const std::string& dotted) {
  Node* n = find(dotted);
  if (!n || !n->asClip()) throw std::runtime_error("no clip at " + dotted);
  return *n->asClip();
}

void RealApp::click(const std::string& dotted) {
  Node* n = &at(dotted);
  Point p = centreOf(*n);
  Node* hit = stage->input().hitTarget(p);
  bool inside = false;
  // A hit on a descendant counts as a hit on the node; with no hit at all, `inside` stays false.
  for (Node* h = hit; h; h = h->parent()) inside = inside || h == n;
  if (!inside)
    throw std::runtime_error("a click on " + dotted + " reaches " + (hit ? hit->path() : "nothing"));
  stage->input().down(p);
  stage->input().up(p);
}

void RealApp::tick(int n) { tickStage(*stage, n); }

void RealApp::show(int page) {
  stage->guard("test", [&] { root().showPage(page); });
}

int RealApp::ticksUntilStopped(const std::string& dotted, int limit) {
  for (int n = 1; n <= limit; ++n) {
    // The tick comes before the check, so a clip that had already stopped, or is missing, gives 1.
    tick();
    Node* c = find(dotted);
    if (!c || !c->asClip() || !c->asClip()->isPlaying()) return n;
  }
  return -1;
}

}  // namespace morur::testing
