// Fixtures of the overlay and chrome tests.
// OverlayWorld: a small stand-in root holding `wh` and `help` stand-ins (scripted clips that record
// their frame actions) and one overlay member under test, built in code.
// ChromeApp: the real app over the real content (loaded once per test binary with the app's checks),
// with the recording stand-ins and the real animation files, started and ticked once (page 152).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/app_root.hpp"
#include "backends/headless/file_animation_loader.hpp"
#include "runtime/stage.hpp"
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

class ChromeApp {
 public:
  ChromeApp();

  static std::shared_ptr<const ContentLibrary> content();

  AppRoot& root();
  Node* find(const std::string& dotted);
  Clip& clip(const std::string& dotted);
  int frame(const std::string& dotted) { return clip(dotted).currentFrame(); }
  int page() { return root().currentFrame(); }
  // Clicks the centre of the node's box; fails when the click reaches another node.
  void click(const std::string& dotted);
  void tick(int n = 1);
  // The root shows `page` and stops, as a jump does.
  void show(int page);
  // The root's children whose instance name is a mascot slot ("mv", "mv1", ...).
  std::vector<Node*> mascots();
  bool wired(const std::string& button);  // the root's chrome handler is attached to `button`

  std::shared_ptr<const ContentLibrary> lib;
  ClassRegistry classes;
  RecordingPlatform platform;
  RecordingMixer mixer;
  RecordingFileLoader loader;
  std::unique_ptr<Stage> stage;
};

}  // namespace morur::testing
