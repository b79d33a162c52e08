// The runtime's own cost per frame on the busiest lesson screen (argument 0) and on the busiest one
// with an exercise (1): one frame tick (tick listeners, playing clips advancing, frame actions) and
// building the frame's draw list.
#include <benchmark/benchmark.h>

#include "bench_support.hpp"
#include "runtime/draw_list.hpp"

namespace morur::bench {
namespace {

void BM_TickBusyLessonPage(benchmark::State& state) {
  const BusyScreen& busy = busiestScreen(state.range(0) != 0);
  App app;
  app.run(busy.setup);
  for (auto _ : state) app.tick();
  state.SetLabel(busy.label());
}
BENCHMARK(BM_TickBusyLessonPage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BuildDrawList(benchmark::State& state) {
  const BusyScreen& busy = busiestScreen(state.range(0) != 0);
  App app;
  app.run(busy.setup);
  std::vector<DrawItem> list;
  for (auto _ : state) {
    list.clear();
    buildDrawList(app.stage().stageNode(), list, app.stage().decorations());
    benchmark::DoNotOptimize(list.data());
  }
  state.SetLabel(busy.label());
}
BENCHMARK(BM_BuildDrawList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace morur::bench
