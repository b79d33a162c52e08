#include "backends/sdl/window_app.hpp"

#include <cmath>
#include <fstream>
#include <iostream>

#include "app/app.hpp"
#include "backends/sdl/window_host.hpp"
#include "backends/sdl/window_session.hpp"
#include "runtime/content_loader.hpp"

namespace morur {

int runWindowApp(const WindowOptions& options) {
  std::ifstream file;
  std::istream* script = nullptr;
  if (!options.script.empty()) {
    script = &std::cin;
    if (options.script != "-") {
      file.open(options.script);
      if (!file) {
        std::cerr << "morur: cannot read the script " << options.script << '\n';
        return 2;
      }
      script = &file;
    }
  }

  LoadResult content = loadContent(options.contentDir, appContentChecks());
  if (!content.errors.empty() || !content.library) {
    for (const auto& e : content.errors) std::cerr << e.text() << '\n';
    if (content.errors.empty())
      std::cerr << "morur: the content in " << options.contentDir << " did not load\n";
    return 1;
  }

  SessionSetup setup;
  setup.options = options;
  setup.scripted = script != nullptr;
  if (setup.scripted) {
    // One window pixel per stage unit, so that a screenshot through the window matches the
    // headless one of the same script.
    setup.width = int(std::lround(content.library->stageWidth));
    setup.height = int(std::lround(content.library->stageHeight));
    setup.vsync = false;
  }
  std::string error;
  try {
    auto session = WindowSession::open(content.library, setup, error);
    if (!session) {
      std::cerr << "morur: " << error << '\n';
      return 1;
    }
    session->start();
    if (!script) {
      session->run();
      return 0;
    }
    WindowHost host(*session);
    return runScenario(*script, std::cout, std::cerr, host);
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "morur: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace morur
