// Starting: in this process (content loaded, checked, the app built, the first tick showing the
// home page, its first frame painted at 720x1280), and as a new process of the real binary (what a
// pupil waits for, font set-up included). Peak memory: a child process of this benchmark walks
// through twenty pages, painting each at 1080x1920 with one painter (as the window keeps its
// cache), in a fresh process, and its peak resident size is read (VmHWM, the process's own
// high-water mark: getrusage's ru_maxrss of a child would also count the parent's memory at the
// moment it was spawned).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/app.hpp"
#include "backends/raster/frame_painter.hpp"
#include "backends/sdl/window_session.hpp"
#include "bench_support.hpp"
#include "runtime/content_snapshot.hpp"

extern char** environ;

namespace morur::bench {

// The peak resident size of this process so far, in kB (VmHWM: the high-water mark of its own
// memory since it was started).
static long peakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The child's part of BM_PeakMemoryTwentyPages (bench_main.cpp calls it for --memory-run): twenty
// pages, thirty frames each, at 1080x1920, on the software path or in a real window; the peak is
// written to `report`.
int memoryRun(bool window, const std::string& report) {
  auto lib = content();  // exits with the errors when the content does not load
  std::ostringstream out;
  std::unique_ptr<HeadlessHost> host;
  std::unique_ptr<WindowSession> session;
  Stage* stage = nullptr;
  if (window) {
    SessionSetup setup;
    setup.options.contentDir = lib->dir;
    setup.scripted = true;
    setup.width = 1080;
    setup.height = 1920;
    setup.vsync = false;
    setup.out = &out;
    setup.probeCommand = {MORUR_BINARY, "--probe-renderer"};  // as the app chooses its compositor
    std::string error;
    session = WindowSession::open(lib, setup, error);
    if (!session) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 3;
    }
    session->start();
    stage = &session->stage();
  } else {
    host = std::make_unique<HeadlessHost>(lib, HeadlessOptions{}, out, nullptr);
    host->start();
    stage = &host->stage();
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1080, 1920);
  Rasterizer rasterizer(lib->dir);
  FramePainter painter(rasterizer);
  int last = std::min(151, stage->root()->totalFrames());
  int pages = 0;
  for (int page = 2; pages < 20 && page <= last; page += std::max(1, (last - 1) / 20), ++pages) {
    stage->guard("bench", [&] { stage->root()->stopAt(page); });
    for (int i = 0; i < 30; ++i) {
      stage->advanceTo(stage->clock().nextTickMicros());
      if (session) {
        session->render();
      } else {
        painter.paint(*stage, surface);
      }
    }
  }
  cairo_surface_destroy(surface);
  std::ofstream(report) << peakResidentKb() << " " << pages << " "
                        << (!session              ? "painter"
                            : session->software() ? "software"
                                                  : "gpu")
                        << "\n";
  return 0;
}

namespace {

// Arg 0: the content parsed and checked from its JSON; 1: read from the build's snapshot, as the app
// does.
void BM_StartToHomePage(benchmark::State& state) {
  const bool snapshot = state.range(0) != 0;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 720, 1280);
  for (auto _ : state) {
    LoadResult r = snapshot ? readSnapshotFile(MORUR_SNAPSHOT, MORUR_CONTENT_DIR)
                            : loadContent(MORUR_CONTENT_DIR, morur::App::contentChecks());
    if (!r.library) {
      state.SkipWithError(
          ("the content does not load: " + (r.errors.empty() ? "" : r.errors[0].text())).c_str());
      break;
    }
    std::ostringstream out;
    HeadlessHost host(r.library, HeadlessOptions{}, out, nullptr);
    host.start();
    host.stage().advanceTo(host.stage().clock().nextTickMicros());
    Rasterizer rasterizer(r.library->dir);
    FramePainter painter(rasterizer);
    painter.paint(host.stage(), surface);
    if (host.stage().root()->currentFrame() != 152)
      state.SkipWithError("the first tick did not show the home page");
  }
  cairo_surface_destroy(surface);
  state.SetLabel(snapshot ? "content from the snapshot" : "content from the JSON, checked");
}
BENCHMARK(BM_StartToHomePage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Runs a command to its end; returns its exit status (and what it used).
int spawnAndWait(std::vector<std::string> args, rusage* used = nullptr) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The child's output is not the benchmark's.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  int status = 0;
  rusage r{};
  wait4(pid, &status, 0, &r);
  if (used) *used = r;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts a command with its output on a pipe and waits until it prints a line starting with
// `line`; returns the milliseconds from the start (negative when the line never came). The child is
// then left to end on its own and reaped.
double spawnUntilLine(std::vector<std::string> args, const std::string& line) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_adddup2(&io, fds[1], 1);
  posix_spawn_file_actions_addclose(&io, fds[0]);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&io);
  close(fds[1]);
  double ms = -1;
  if (spawned == 0) {
    std::string got;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
      got.append(buf, size_t(n));
      if (ms < 0 && (got.rfind(line, 0) == 0 || got.find("\n" + line) != std::string::npos)) {
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      }
    }
    waitpid(pid, nullptr, 0);
  }
  close(fds[0]);
  return ms;
}

// A new process of the real binary, from launch until the home page is there: headless (the app
// on page 152 after its first tick), or in the window (the first tick's frame, which shows the
// home page, drawn and presented before the line is printed; needs a display). The window loads
// the content while it opens, as the app a pupil starts does.
void BM_ColdStartProcess(benchmark::State& state) {
  bool window = state.range(0) == 1;
  std::string script = "/tmp/morur_bench_start_" + std::to_string(getpid()) + ".script";
  std::ofstream(script) << "tick\nprint page\n";
  if (window && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under Xvfb)");
    return;
  }
  // Arg 2: headless from the JSON (a content folder without a snapshot), parsed and checked.
  std::vector<std::string> args{MORUR_BINARY, window ? "--window" : "--headless", "--script", script};
  if (state.range(0) == 2) args.insert(args.end(), {"--content", MORUR_CONTENT_DIR});
  for (auto _ : state) {
    double ms = spawnUntilLine(args, "page 152");
    if (ms < 0) {
      state.SkipWithError("morur did not reach the home page");
      break;
    }
    state.SetIterationTime(ms / 1000);
  }
  state.SetLabel(window                ? "window, home page presented"
                 : state.range(0) == 2 ? "headless from the JSON, home page after the first tick"
                                       : "headless, home page after the first tick");
  std::remove(script.c_str());
}
BENCHMARK(BM_ColdStartProcess)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime();

// 0: the software painter alone; 1: the window with the compositor it chooses; 2: the window with
// the GPU compositor.
void BM_PeakMemoryTwentyPages(benchmark::State& state) {
  bool window = state.range(0) != 0;
  if (state.range(0) == 2) setenv("MORUR_RENDERER", "gpu", 1);
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) {
    state.SkipWithError("cannot find the benchmark binary");
    return;
  }
  path[n] = 0;
  std::string report = "/tmp/morur_bench_memory_" + std::to_string(getpid());
  long kb = 0;
  int pages = 0;
  std::string compositor;
  for (auto _ : state) {
    int status = spawnAndWait({path, window ? "--memory-run-window" : "--memory-run", report});
    if (status != 0 || !(std::ifstream(report) >> kb >> pages >> compositor)) {
      unsetenv("MORUR_RENDERER");
      state.SkipWithError(status == 3 ? "no window can be opened here (run under Xvfb)"
                                      : "the memory run failed");
      return;
    }
  }
  unsetenv("MORUR_RENDERER");
  std::remove(report.c_str());
  state.counters["peak_rss_MB"] = double(kb) / 1024.0;
  state.SetLabel((window ? "window (" + compositor + " compositor)" : std::string("software painter")) +
                 ", " + std::to_string(pages) + " pages at 1080x1920");
}
BENCHMARK(BM_PeakMemoryTwentyPages)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace morur::bench
