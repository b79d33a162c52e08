#include "backends/sdl/window_app.hpp"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <future>
#include <iostream>

#include "app/app.hpp"
#include "backends/files/content_watch.hpp"
#include "backends/raster/asset_decoder.hpp"
#include "backends/sdl/window_host.hpp"
#include "backends/sdl/window_session.hpp"
#include "runtime/content_loader.hpp"
#include "runtime/content_snapshot.hpp"
#include "runtime/error_panel.hpp"

namespace morur {

namespace {

// The window over content an author is editing: when a file of the content folder changes, the
// content is loaded again; content that loads gets a fresh app (and window) on the page that was
// shown, content that does not stays as it was with its errors shown over the screen.
int watchContent(std::unique_ptr<WindowSession> session, const SessionSetup& setup) {
  const std::string dir = setup.options.contentDir;
  ContentWatch watch(dir);
  for (;;) {
    session->run([&watch] { return watch.poll(); });
    if (session->closed() || session->platform().exited()) return 0;
    LoadResult content = App::load(dir, rasterAssetDecoder(decodeThreads()));
    if (!content.library || !content.errors.empty()) {
      if (content.errors.empty()) content.errors.push_back({"", "", 0, "", "the content did not load"});
      for (const auto& e : content.errors) std::cerr << e.text() << '\n';
      showContentErrors(session->stage(), content.errors);
      session->stage().requestRedraw();
      continue;
    }
    const Clip* root = session->stage().root();
    const int page = root ? root->currentFrame() : 1;
    session.reset();
    std::string error;
    session = WindowSession::open(content.library, setup, error);
    if (!session) {
      std::cerr << "morur: " << error << '\n';
      return 1;
    }
    session->start();
    // The preloader first shows the home page; then the page the author was looking at.
    session->run(
        [&session] { return !session->stage().root() || session->stage().root()->currentFrame() != 1; });
    if (Clip* shown = session->stage().root(); shown && page > 1 && page <= shown->totalFrames()) {
      session->stage().guard("reloaded content", [&] { shown->stopAt(page); });
      session->stage().requestRedraw();
    }
  }
}

}  // namespace

int runWindowApp(const WindowOptions& options) {
  std::ifstream file;
  std::istream* script = nullptr;
  if (!options.script.empty()) {
    std::string error;
    script = openScript(options.script, file, error);
    if (!script) {
      std::cerr << "morur: " << error << '\n';
      return 2;
    }
  }

  // The content is checked and loaded while the window and its renderer are being made. A
  // script's window is the stage's size, which the manifest alone tells; when the manifest cannot
  // tell it, the content loads first and reports what is wrong.
  auto load = [dir = options.contentDir,
               snapshot = options.snapshot]() -> std::shared_ptr<const ContentLibrary> {
    LoadResult content = App::open(dir, snapshot, [] { return rasterAssetDecoder(decodeThreads()); });
    if (!content.errors.empty() || !content.library) {
      for (const auto& e : content.errors) std::cerr << e.text() << '\n';
      if (content.errors.empty()) std::cerr << "morur: the content in " << dir << " did not load\n";
      return nullptr;
    }
    return content.library;
  };
  SessionSetup setup;
  setup.options = options;
  setup.scripted = script != nullptr;
#if defined(__linux__) && !defined(__ANDROID__)
  // The window asks this program, run again as a helper, which renderer SDL gives here.
  if (access("/proc/self/exe", X_OK) == 0) setup.probeCommand = {"/proc/self/exe", "--probe-renderer"};
#endif
  std::shared_future<std::shared_ptr<const ContentLibrary>> library;
  if (setup.scripted) {
    auto size = options.snapshot.empty() ? readStageSize(options.contentDir)
                                         : readSnapshotStageSize(options.snapshot);
    if (!size) {
      // The manifest (or the snapshot) cannot tell the size: loading first says what is wrong.
      std::promise<std::shared_ptr<const ContentLibrary>> ready;
      ready.set_value(load());
      library = ready.get_future().share();
      if (!library.get()) return 1;
      size = std::pair{library.get()->stageWidth, library.get()->stageHeight};
    }
    // One window pixel per stage unit, so that a screenshot through the window matches the
    // headless one of the same script.
    setup.width = int(std::lround(size->first));
    setup.height = int(std::lround(size->second));
    setup.vsync = false;
  }
  if (!library.valid()) library = std::async(std::launch::async, load).share();
  std::string error;
  try {
    auto session = WindowSession::open([&library] { return library.get(); }, setup, error);
    if (!session) {
      if (!error.empty()) std::cerr << "morur: " << error << '\n';
      return 1;
    }
    session->start();
    if (!script && options.watch) return watchContent(std::move(session), setup);
    if (!script) {
      session->run();
      return 0;
    }
    WindowHost host(*session);
    int status = runScenario(*script, std::cout, std::cerr, host);
    if (status == 0 && options.stay && !host.exited()) {
      std::cout.flush();
      session->run();
    }
    return status;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "morur: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace morur
