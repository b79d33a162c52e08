/*
 * Keeps one live headless host and swaps it when edited content loads. poll takes the page from
 * the old host and builds a successor, which gets the byte override stored by setBytes; startOn
 * then starts it and returns to that page. start serves only the first host.
 */
#include "backends/headless/watching_host.hpp"

#include "runtime/error_panel.hpp"
#include "runtime/stage.hpp"

namespace morur {

WatchingHost::WatchingHost(std::filesystem::path dir, std::shared_ptr<const ContentLibrary> first,
                           Loader load, HostFactory make)
    : watch_(std::move(dir)),
      load_(std::move(load)),
      make_(std::move(make)),
      host_(make_(std::move(first))) {}

void WatchingHost::start() { host_->start(); }

void WatchingHost::setBytes(std::optional<std::pair<double, double>> loadedTotal) {
  bytes_ = loadedTotal;
  host_->setBytes(loadedTotal);
}

void WatchingHost::poll() {
  if (!watch_.poll()) return;
  LoadResult r = load_();
  // A library that arrives with errors is rejected too, leaving host_ in place.
  if (!r.library || !r.errors.empty()) {
    if (r.errors.empty()) r.errors.push_back({"", "", 0, "", "the content did not load"});
    host_->platform().trace("content: " + std::to_string(r.errors.size()) + " errors; kept the last content");
    showContentErrors(host_->stage(), r.errors);
    return;
  }
  const Clip* root = host_->stage().root();
  const int page = root ? root->currentFrame() : 1;
  auto next = make_(r.library);
  // Must precede startOn, which starts the app whose preloader reads these counts.
  if (bytes_) next->setBytes(bytes_);
  host_ = nullptr;  // one app at a time: the old one leaves the stage (and the mixer) first
  startOn(*next, page);
  host_ = std::move(next);
  host_->platform().trace("content: reloaded, page " + std::to_string(page));
}

void WatchingHost::startOn(HeadlessHost& host, int page) {
  host.start();
  Stage& stage = host.stage();
  stage.tick();
  // A page past the new end is dropped: with page 7 and 5 frames, no jump happens.
  if (Clip* root = stage.root(); root && page > 1 && page <= root->totalFrames()) {
    stage.guard("reloaded content", [&] { root->stopAt(page); });
  }
}

}  // namespace morur
