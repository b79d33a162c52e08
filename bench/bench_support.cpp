/*
 * Prepares the screens that the benchmarks measure. Each App runs over the one library that
 * content() loads, and is driven by scenario text through run() and by tick(). busiestScreen()
 * plays such a script on each lesson page, counts the items of the resulting draw list and keeps
 * the script of the largest, so that a benchmark can replay it in a fresh App.
 */
#include "bench_support.hpp"

#include <cstdio>
#include <cstdlib>

#include "app/app.hpp"
#include "backends/headless/scenario.hpp"
#include "runtime/draw_list.hpp"

namespace morur::bench {

std::shared_ptr<const ContentLibrary> content() {
  static std::shared_ptr<const ContentLibrary> lib = [] {
    LoadResult r = loadContent(MORUR_CONTENT_DIR, morur::App::contentChecks());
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
  // The start page finishes loading on a tick, so this one takes the app on to the home page.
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

namespace {

bool holdsExercise(int page) {
  const ContentLibrary& lib = *content();
  for (const Placement& p : lib.find(lib.rootSymbol)->placements) {
    if (p.name == "exercise" && p.from <= page && page <= p.to) return true;
  }
  return false;
}

}  // namespace

std::string BusyScreen::label() const {
  return "page " + std::to_string(page) + (holdsExercise(page) ? " (exercise, popup, menu), " : " (menu), ") +
         std::to_string(graphics) + " graphics";
}

const BusyScreen& busiestScreen(bool exerciseOnly) {
  // The search builds 150 Apps. As a static initialiser it runs once, on the first call, so a
  // benchmark should make that call before its timed loop.
  static const std::pair<BusyScreen, BusyScreen> best = [] {
    BusyScreen any, exercise;
    std::vector<DrawItem> list;
    for (int page = 2; page <= 151; ++page) {
      std::string setup = "page " + std::to_string(page) + "\ntick 3\n";
      if (holdsExercise(page)) setup += "click exercise.submit\n";
      setup += "playfrom menoo 2\ntick 3\n";
      App app;
      app.run(setup);
      list.clear();
      buildDrawList(app.stage().stageNode(), list);
      BusyScreen here{page, setup, int(list.size())};
      // Strictly greater, so on a tie the lower page stays: 117 graphics on page 5 and again on
      // page 9 keeps page 5.
      if (here.graphics > any.graphics) any = here;
      if (holdsExercise(page) && here.graphics > exercise.graphics) exercise = here;
    }
    return std::pair{any, exercise};
  }();
  return exerciseOnly ? best.second : best.first;
}

}  // namespace morur::bench
