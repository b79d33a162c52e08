// Fixtures of the overlay and chrome tests.
// OverlayWorld: a small stand-in root holding `wh` and `help` stand-ins (scripted clips that record
// their frame actions) and one overlay member under test, built in code.
// ChromeApp: the real app (support/real_app.hpp) with the real animation files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/app_root.hpp"
#include "backends/files/file_animation_loader.hpp"
#include "runtime/stage.hpp"
#include "support/real_app.hpp"
#include "support/test_support.hpp"

namespace morur::testing {

struct OverlayWorld : World {
  OverlayWorld();
  // Places a clip of `className` on the root as `name`, with `frames` frames and a clickable button
  // clip for each of `buttons` on the frames from..to (to 0: the last frame).
  SymbolDef& overlay(const std::string& name, const std::string& className, int frames,
                     const std::vector<std::string>& buttons, int from = 2, int to = 0);
  // How many times the record holds `line`.
  size_t count(const std::string& line) const;
  std::vector<std::string> frames(Clip& c, int ticks);  // the frame after each of `ticks` ticks
  bool traced(const std::string& fragment) const;

  // What the `wh` stand-in saw on its frame 2: the root's `link` and the stop-all calls so far.
  std::vector<std::string> whSaw;
  bool withHelp = true;

 private:
  bool helpPlaced = false;
};

// Reads the real animation files and records what was asked for.
class RecordingFileLoader : public AnimationLoader {
 public:
  void load(const std::string& path, Done done) override {
    requests.push_back(path);
    files.load(path, std::move(done));
  }
  std::vector<std::string> requests;

 private:
  FileAnimationLoader files{MORUR_CONTENT_DIR, false};
};

// The real app over the real content with the real animation files, recording what was loaded.
class ChromeApp : public RealApp {
 public:
  ChromeApp();
  RecordingFileLoader& files() { return static_cast<RecordingFileLoader&>(*animations); }
  // The root's children whose instance name is a mascot slot ("mv", "mv1", ...).
  std::vector<Node*> mascots();
  bool wired(const std::string& button);  // the root's chrome handler is attached to `button`
};

}  // namespace morur::testing
