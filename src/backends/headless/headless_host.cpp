#include "backends/headless/headless_host.hpp"

namespace morur {

HeadlessHost::HeadlessHost(std::shared_ptr<const ContentLibrary> library, const HeadlessOptions& options,
                           std::ostream& out, std::ostream* traceOut, Screenshooter screenshot,
                           ClassSetup classes)
    : library_(std::move(library)),
      platform_(out, traceOut, options.arch, double(library_->totalBytes())),
      mixer_(*library_, [this](const std::string& line) { platform_.trace(line); }),
      loader_(library_->dir, false),
      screenshot_(std::move(screenshot)) {
  if (classes) {
    classes(classes_);
    stage_ = std::make_unique<Stage>(*library_, classes_, platform_, mixer_, loader_);
  } else {
    app_ = std::make_unique<App>(library_);
    stage_ = app_->createStage(platform_, mixer_, loader_);
  }
  if (options.seed) stage_->random().seed(*options.seed);
  // No picture to draw: a frame that changed updates what a screen reader is told, as in a window.
  stage_->setRenderer([this] { stage_->semantics().update(); });
  // While the stage is being taken down (leaving notices may still reach the mixer) the clock
  // stands at its last update.
  mixer_.setClock([this] { return stage_ ? stage_->clock().now() : lastNow_; });
}

HeadlessHost::~HeadlessHost() {
  loader_.shutdown();
  lastNow_ = stage_->clock().now();
  stage_.reset();
}

void HeadlessHost::start() { stage_->start(); }

bool HeadlessHost::screenshot(const std::string& file, std::string& error) {
  if (!screenshot_) {
    error = "screenshots are not available in this build";
    return false;
  }
  return screenshot_(*stage_, file, error);
}

}  // namespace morur
