// The runtime's own cost per frame on the busiest lesson page: one frame tick (tick listeners,
// playing clips advancing, frame actions) and building the frame's draw list.
#include <benchmark/benchmark.h>

#include "bench_support.hpp"
#include "runtime/draw_list.hpp"

namespace morur::bench {
namespace {

void BM_TickBusyLessonPage(benchmark::State& state) {
  int items = 0;
  int page = busiestLessonPage(&items);
  App app;
  app.run("page " + std::to_string(page) + "\ntick 3\n");
  for (auto _ : state) app.tick();
  state.SetLabel("page " + std::to_string(page) + ", " + std::to_string(items) + " graphics");
}
BENCHMARK(BM_TickBusyLessonPage)->Unit(benchmark::kMicrosecond);

void BM_BuildDrawList(benchmark::State& state) {
  int items = 0;
  int page = busiestLessonPage(&items);
  App app;
  app.run("page " + std::to_string(page) + "\ntick 3\n");
  std::vector<DrawItem> list;
  for (auto _ : state) {
    list.clear();
    buildDrawList(app.stage().stageNode(), list);
    benchmark::DoNotOptimize(list.data());
  }
  state.SetLabel("page " + std::to_string(page) + ", " + std::to_string(list.size()) + " graphics");
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace morur::bench
