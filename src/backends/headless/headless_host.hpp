// HeadlessHost: the app running without a window on a virtual clock. It owns the loaded content,
// the class registry, the headless platform and mixer, the file animation loader and the stage,
// and serves them to the scenario driver. Screenshots go through an injected callback so that this
// library does not depend on the rasteriser (the command line wires the real one).
// Depends on: runtime, the app's entry point (App), the headless platform, mixer and loader.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/app.hpp"
#include "backends/files/file_animation_loader.hpp"
#include "backends/headless/headless_mixer.hpp"
#include "backends/headless/headless_platform.hpp"
#include "backends/headless/scenario.hpp"
#include "runtime/class_registry.hpp"
#include "runtime/stage.hpp"

namespace morur {

struct HeadlessOptions {
  std::string arch = "x86_64";   // the architecture name the app is told
  std::optional<uint64_t> seed;  // the stage's random source; nullopt keeps the stage's own seed
};

class HeadlessHost : public ScenarioHost {
 public:
  using Screenshooter = std::function<bool(Stage&, const std::string& file, std::string& error)>;
  using ClassSetup = std::function<void(ClassRegistry&)>;

  // `out` receives the app's "log:" and "exit" lines, `traceOut` (may be null) the trace lines.
  // `classes` registers stand-in behaviours for tests (empty: the app's own, through App).
  HeadlessHost(std::shared_ptr<const ContentLibrary> library, const HeadlessOptions& options,
               std::ostream& out, std::ostream* traceOut, Screenshooter screenshot = {},
               ClassSetup classes = {});
  ~HeadlessHost() override;

  // Builds the root and shows its frame 1, running its action.
  void start();

  Stage& stage() override { return *stage_; }
  void setBytes(std::optional<std::pair<double, double>> loadedTotal) override {
    platform_.setBytes(loadedTotal);
  }
  bool exited() const override { return platform_.exited(); }
  bool screenshot(const std::string& file, std::string& error) override;

  HeadlessPlatform& platform() { return platform_; }
  HeadlessMixer& mixer() { return mixer_; }
  const ContentLibrary& library() const { return *library_; }

 private:
  std::shared_ptr<const ContentLibrary> library_;
  std::unique_ptr<App> app_;
  ClassRegistry classes_;
  HeadlessPlatform platform_;
  HeadlessMixer mixer_;
  FileAnimationLoader loader_;
  std::unique_ptr<Stage> stage_;
  double lastNow_ = 0;
  Screenshooter screenshot_;
};

}  // namespace morur
