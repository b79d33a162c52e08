// WatchingHost: the headless host over content an author is editing (`--watch`). Before each
// script line it looks at the content folder; when a file changed it loads the content again. If
// the content loads, a fresh app over it goes on from the page that was shown; if not, the app goes
// on with the last content that loaded and shows the errors over it, until a later change loads.
// Depends on: the headless host, the file watcher, the runtime's error panel.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "backends/files/content_watch.hpp"
#include "backends/headless/headless_host.hpp"
#include "backends/headless/scenario.hpp"

namespace morur {

class WatchingHost : public ScenarioHost {
 public:
  using Loader = std::function<LoadResult()>;
  using HostFactory = std::function<std::unique_ptr<HeadlessHost>(std::shared_ptr<const ContentLibrary>)>;

  // `first` is the content already loaded from `dir`; `load` loads it again, `make` builds a host
  // over a library (not yet started).
  WatchingHost(std::filesystem::path dir, std::shared_ptr<const ContentLibrary> first, Loader load,
               HostFactory make);

  void start();
  Stage& stage() override { return host_->stage(); }
  void setBytes(std::optional<std::pair<double, double>> loadedTotal) override;
  bool exited() const override { return host_->exited(); }
  bool screenshot(const std::string& file, std::string& error) override {
    return host_->screenshot(file, error);
  }
  void poll() override;

 private:
  // Starts `host` and brings it to `page` as a jump does, once its preloader has shown the home page.
  void startOn(HeadlessHost& host, int page);

  ContentWatch watch_;
  Loader load_;
  HostFactory make_;
  std::unique_ptr<HeadlessHost> host_;
  std::optional<std::pair<double, double>> bytes_;
};

}  // namespace morur
