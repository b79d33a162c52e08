// Shared set-up of the benchmarks: the real content loaded once, a headless app over it, and the
// lesson page that draws the most.
#pragma once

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

// The lesson page (2 to 151) whose frame has the most graphics after a few ticks, and how many.
int busiestLessonPage(int* items = nullptr);

}  // namespace morur::bench
