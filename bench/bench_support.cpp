#include "bench_support.hpp"

#include <cstdio>
#include <cstdlib>

#include "app/app.hpp"
#include "backends/headless/scenario.hpp"
#include "runtime/draw_list.hpp"

namespace morur::bench {

std::shared_ptr<const ContentLibrary> content() {
  static std::shared_ptr<const ContentLibrary> lib = [] {
    LoadResult r = loadContent(MORUR_CONTENT_DIR, appContentChecks());
    if (!r.library) {
      for (const auto& e : r.errors) std::fprintf(stderr, "%s\n", e.text().c_str());
      std::fprintf(stderr, "morur_bench: the content in %s does not load\n", MORUR_CONTENT_DIR);
      std::exit(1);
    }
    return r.library;
  }();
  return lib;
}

App::App() {
  host = std::make_unique<HeadlessHost>(content(), HeadlessOptions{}, out, nullptr);
  host->start();
  tick();
}

void App::run(const std::string& lines) {
  std::istringstream in(lines);
  std::ostringstream err;
  if (runScenario(in, out, err, *host) != 0) {
    std::fprintf(stderr, "morur_bench: %s", err.str().c_str());
    std::exit(1);
  }
}

void App::tick(int n) {
  for (int i = 0; i < n; ++i) stage().advanceTo(stage().nextTickMicros());
}

int busiestLessonPage(int* items) {
  static int best = 0, bestItems = -1;
  if (bestItems < 0) {
    App app;
    std::vector<DrawItem> list;
    for (int page = 2; page <= 151 && page <= app.stage().root()->totalFrames(); ++page) {
      app.run("page " + std::to_string(page) + "\ntick 3\n");
      list.clear();
      buildDrawList(app.stage().stageNode(), list);
      if (int(list.size()) > bestItems) best = page, bestItems = int(list.size());
    }
  }
  if (items) *items = bestItems;
  return best;
}

}  // namespace morur::bench
