// Shared set-up of the benchmarks: the real content loaded once, a headless app over it, and the
// lesson screen that draws the most.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "backends/headless/headless_host.hpp"
#include "runtime/content_loader.hpp"

namespace morur::bench {

// The content of the repository, loaded once (aborts with the errors when it does not load).
std::shared_ptr<const ContentLibrary> content();

// A headless app over the content, started and on the home page.
struct App {
  std::ostringstream out;
  std::unique_ptr<HeadlessHost> host;
  App();
  Stage& stage() { return host->stage(); }
  // Runs scenario lines ("page 5\ntick 3\n").
  void run(const std::string& lines);
  void tick(int n = 1);
};

// The busiest lesson screens: each lesson page (2 to 151) shown with its menu overlay open and,
// where it holds an exercise, its answer popup opening after a submit; of those, the one that draws
// the most graphics (`exerciseOnly`: among the pages with an exercise).
struct BusyScreen {
  int page = 0;
  std::string setup;  // scenario lines that bring a fresh App there
  int graphics = 0;
  std::string label() const;  // "page 23 (menu), 117 graphics"
};
const BusyScreen& busiestScreen(bool exerciseOnly);

// CPU seconds used so far by the whole process (all threads: the GL driver's, the loaders') and
// by the calling thread alone.
double processCpuSeconds();
double threadCpuSeconds();

// Adds, per iteration and per second of wall time, the CPU the whole process and the measuring
// thread used between construction and `report`.
class CpuMeter {
 public:
  CpuMeter();
  void report(benchmark::State& state) const;

 private:
  double process_, thread_, wall_;
};

}  // namespace morur::bench
