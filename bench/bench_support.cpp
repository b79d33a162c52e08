/*
 * Builds the apps that the benchmarks drive and measures the CPU they use. The content is loaded
 * on first use and shared by every App, while each App has a headless host of its own. To find the
 * busiest screen, a fresh App per lesson page runs a scenario and its draw list is counted; the
 * winners are kept until the process ends. Content that does not load, or a scenario that fails,
 * ends the process with status 1, so callers handle no error.
 */
#include "bench_support.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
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
  // The first tick takes the started app to the home page, where the scenario lines then begin.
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
  // Jumps the clock to the due time of the next tick instead of waiting for it, so n ticks run
  // back to back.
  for (int i = 0; i < n; ++i) stage().advanceTo(stage().clock().nextTickMicros());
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
  // The first call plays all 150 lesson pages, so make it before a timed loop; later calls only
  // pick from the pair.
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
      buildDrawList(app.stage().stageNode(), list, app.stage().decorations());
      BusyScreen here{page, setup, int(list.size())};
      // A tie keeps the earlier page: if pages 10 and 40 both draw 117 graphics, 10 stays.
      if (here.graphics > any.graphics) any = here;
      if (holdsExercise(page) && here.graphics > exercise.graphics) exercise = here;
    }
    return std::pair{any, exercise};
  }();
  return exerciseOnly ? best.second : best.first;
}

static double seconds(const rusage& u) {
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double processCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return seconds(u);
}

double threadCpuSeconds() {
  rusage u{};
  // Counts the calling thread only, so a CpuMeter must be created and reported on the same thread.
  getrusage(RUSAGE_THREAD, &u);
  return seconds(u);
}

static double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

CpuMeter::CpuMeter() : process_(processCpuSeconds()), thread_(threadCpuSeconds()), wall_(wallSeconds()) {}

void CpuMeter::report(benchmark::State& state) const {
  // At least 1, so a run without iterations does not divide by zero. With 0.5 CPU seconds over 100
  // iterations and 0.25 s of wall time, process_ms is 5 and process_cores is 2.
  double n = std::max<double>(1, double(state.iterations()));
  double process = processCpuSeconds() - process_, thread = threadCpuSeconds() - thread_;
  double wall = std::max(1e-9, wallSeconds() - wall_);
  state.counters["process_ms"] = process * 1e3 / n;  // CPU per frame, every thread
  state.counters["main_ms"] = thread * 1e3 / n;      // CPU per frame, the drawing thread
  state.counters["process_cores"] = process / wall;  // CPU seconds per second
}

}  // namespace morur::bench
