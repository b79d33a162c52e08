// Test support: an in-code content builder for small fixtures, and recording stand-ins for the
// platform services, so runtime and app tests run with no window, no sound card and no files.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/class_registry.hpp"
#include "runtime/content_loader.hpp"
#include "runtime/platform.hpp"
#include "runtime/stage.hpp"
#include "runtime/symbol.hpp"

namespace morur::testing {

// Every file under `dir`, by its path relative to `dir` ("pictures/logo.svg"), as the in-memory
// loader takes them: tests put a fault into a copy of the real content this way.
std::map<std::string, std::string> readFolder(const std::string& dir);

// The load errors, one line each.
std::string errorText(const LoadResult& r);

// A fault put into a copy of a content folder: `from`, which must stand exactly once in `file`, is
// replaced by `to`; loading must then fail with an error line holding `expected`.
struct ContentFault {
  const char* what;
  std::string file, from, to;
  std::string expected;
};
void expectFaultReported(const std::map<std::string, std::string>& base, const ContentFault& f,
                         const ContentChecks& checks);

// Builds a ContentLibrary symbol by symbol. Call finish() (or World::start()) before use.
class LibBuilder {
 public:
  LibBuilder();
  SymbolDef& symbol(const std::string& id, int frames = 1, const std::string& className = "");
  // Places `symbolId` (empty: an inline graphic node) in `parentId` on frames from..to.
  Placement& place(const std::string& parentId, const std::string& symbolId, const std::string& name,
                   int from, int to, double x = 0, double y = 0);
  // A rectangle graphic for a symbol, so its instances have a size for hit and overlap tests.
  void box(const std::string& id, double w, double h);
  void label(const std::string& id, const std::string& label, int frame);
  // Places an inline graphic node (a rectangle w x h at the node's origin) in `parentId`.
  Placement& placeBox(const std::string& parentId, const std::string& name, int from, int to, double x,
                      double y, double w, double h);
  ContentLibrary& finish();
  ContentLibrary lib;
};

class RecordingPlatform : public Platform {
 public:
  std::string architecture() const override { return arch; }
  void keepAwake() override { ++keepAwakeCalls; }
  void exitApp() override { ++exits; }
  double contentBytesTotal() override { return total; }
  double contentBytesLoaded() override { return loaded; }
  void debugLog(const std::string& line) override { log.push_back(line); }
  void trace(const std::string& line) override { traces.push_back(line); }

  std::string arch = "x86_64";
  int keepAwakeCalls = 0, exits = 0;
  double total = 100, loaded = 100;
  std::vector<std::string> log, traces;
};

class RecordingMixer : public SoundMixer {
 public:
  void playSound(const std::string& name) override { sounds.push_back(name); }
  void setMusic(const void* owner, const std::string& name, bool playing) override;
  void releaseMusic(const void* owner) override { music.erase(owner); }
  void stopAll() override;
  std::vector<std::string> playing() const override;

  std::vector<std::string> sounds;
  std::map<const void*, std::pair<std::string, bool>> music;
  int stopAllCalls = 0;
};

// Serves animations from memory; unknown paths fail.
class MemoryLoader : public AnimationLoader {
 public:
  void load(const std::string& path, Done done) override;
  std::map<std::string, std::shared_ptr<const AnimationData>> files;
  std::vector<std::string> requests;
};

// What a test's clips do, written inline: every ScriptedClip records "created NAME" when it is made,
// "arrived NAME" and "left NAME" for its arrival and leaving notices, and "NAME frame F" for each
// frame action, then runs the action the test gave for its instance name and that frame.
struct Script {
  std::vector<std::string> record;
  std::map<std::pair<std::string, int>, std::function<void(Clip&)>> actions;
  std::map<std::string, std::function<void(Clip&)>> onCreated;
  bool recordNotices = true;

  void on(const std::string& name, int frame, std::function<void(Clip&)> fn) { actions[{name, frame}] = fn; }
  void created(const std::string& name, std::function<void(Clip&)> fn) { onCreated[name] = fn; }
  void note(const std::string& line) { record.push_back(line); }
  // The record since the last take(), then starts a new one.
  std::vector<std::string> take();
};

class ScriptedClip : public Clip {
 public:
  ScriptedClip(Stage& stage, const SymbolDef& def, Script& script) : Clip(stage, def), script_(script) {}

 protected:
  void created() override;
  void frameAction(int frame) override;

 private:
  Script& script_;
};

// A whole stage over a fixture library, with the stand-ins above.
// A stage's node at a dotted path ("root" for the root); fails the test and throws when missing.
Node& nodeAt(Stage& stage, const std::string& dotted);
Clip& clipAt(Stage& stage, const std::string& dotted);  // throws when the node is not a clip
// Frame ticks, with the timers that fall due before each.
void tickStage(Stage& stage, int n);
Point centreOf(const Node& node);  // of its on-screen box
// A press and a release at the centre of the node at `dotted`.
void clickOn(Stage& stage, const std::string& dotted);

struct World {
  LibBuilder b;
  ClassRegistry classes;
  RecordingPlatform platform;
  RecordingMixer mixer;
  MemoryLoader loader;
  Script script;  // behaviour of the class name "Scripted"
  std::unique_ptr<Stage> stage;

  // Finishes the library (root symbol `rootId`) and starts the stage. The class name "Scripted"
  // gets ScriptedClip unless the test registered something else under it.
  Stage& start(const std::string& rootId = "Root");
  Clip& root() { return *stage->root(); }
  Node& at(const std::string& dotted);  // fails the test when missing
  Clip& clipAt(const std::string& dotted);
  void ticks(int n);
  // Clicks the centre of a node's on-screen box.
  void click(const std::string& dotted);
  Point centre(const std::string& dotted);
};

}  // namespace morur::testing
