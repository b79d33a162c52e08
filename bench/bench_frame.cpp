// Whole frames of the busiest lesson screen with an exercise (its answer popup and menu overlay
// open) at 720x1280 and 1080x1920: on the software path (the cairo painter, as screenshots use it)
// and on the GPU path (the window's SDL renderer, where one can be made: a display such as Xvfb is
// needed). "Steady" frames reuse every cached raster, as the window does while nothing but
// positions change; "cold" frames rasterise everything again, as after a page change.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "backends/raster/frame_painter.hpp"
#include "backends/sdl/gpu_compositor.hpp"
#include "bench_support.hpp"

namespace morur::bench {
namespace {

void BM_FrameSoftware(benchmark::State& state) {
  int w = int(state.range(0)), h = int(state.range(1));
  bool cold = state.range(2) != 0;
  App app;
  app.run(busiestScreen(true).setup);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  auto rasterizer = std::make_unique<Rasterizer>(app.stage().library().dir);
  auto painter = std::make_unique<FramePainter>(*rasterizer);
  painter->paint(app.stage(), surface);
  CpuMeter meter;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      painter = std::make_unique<FramePainter>(*rasterizer);
      state.ResumeTiming();
    }
    painter->paint(app.stage(), surface);
  }
  meter.report(state);
  cairo_surface_destroy(surface);
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + (cold ? " cold" : " steady"));
}
BENCHMARK(BM_FrameSoftware)
    ->Args({720, 1280, 0})
    ->Args({1080, 1920, 0})
    ->Args({720, 1280, 1})
    ->Args({1080, 1920, 1})
    ->Unit(benchmark::kMillisecond);

// One tick of page 135 with music on and what it changed painted on the kept frame, as the window
// does while only the sound switch's equalizer plays.
void BM_TickAndPaintChanges(benchmark::State& state) {
  int w = int(state.range(0)), h = int(state.range(1));
  App app;
  app.run("page 135\ntick 30\n");
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  Rasterizer rasterizer(app.stage().library().dir);
  FramePainter painter(rasterizer);
  painter.paintChanges(app.stage(), surface);
  double pixels = 0;
  CpuMeter meter;
  for (auto _ : state) {
    app.tick();
    const DamageRegion& r = painter.paintChanges(app.stage(), surface);
    pixels += r.full ? double(w) * h : r.area();
  }
  meter.report(state);
  state.counters["damaged_px"] = pixels / std::max<double>(1, double(state.iterations()));
  cairo_surface_destroy(surface);
  state.SetLabel("page 135, music on, " + std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_TickAndPaintChanges)->Args({720, 1280})->Args({1080, 1920})->Unit(benchmark::kMicrosecond);

void BM_FrameGpu(benchmark::State& state) {
  int w = int(state.range(0)), h = int(state.range(1));
  bool cold = state.range(2) != 0, present = state.range(3) != 0;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError((std::string("no video: ") + SDL_GetError()).c_str());
    return;
  }
  SDL_Window* window = SDL_CreateWindow("morur bench", 0, 0, w, h, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    state.SkipWithError((std::string("no accelerated renderer: ") + SDL_GetError()).c_str());
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer, &info);
  {
    App app;
    app.run(busiestScreen(true).setup);
    Rasterizer rasterizer(app.stage().library().dir);
    auto compositor = std::make_unique<GpuCompositor>(renderer, rasterizer);
    compositor->draw(app.stage());
    uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    CpuMeter meter;
    for (auto _ : state) {
      if (cold) {
        state.PauseTiming();
        compositor = std::make_unique<GpuCompositor>(renderer, rasterizer);
        state.ResumeTiming();
      }
      compositor->draw(app.stage(), true);
      // Reading one pixel back waits until the GPU has finished the frame.
      SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
      if (present) SDL_RenderPresent(renderer);
    }
    meter.report(state);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    state.SetLabel(std::to_string(ow) + "x" + std::to_string(oh) + (cold ? " cold" : " steady") +
                   (present ? " presented " : " drawn ") + info.name +
                   (compositor->premultiplied() ? " premultiplied" : " straight"));
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_FrameGpu)
    ->Args({720, 1280, 0, 0})
    ->Args({1080, 1920, 0, 0})
    ->Args({720, 1280, 0, 1})
    ->Args({1080, 1920, 0, 1})
    ->Args({720, 1280, 1, 1})
    ->Args({1080, 1920, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace morur::bench
