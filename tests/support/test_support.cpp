/*
 * Lets a stage run entirely from memory and records what happens on it. LibBuilder fills a library
 * whose placements get their symbol pointers only in finish(); World::start() calls that,
 * registers ScriptedClip and starts the stage. Tests then click or advance the clock, and read the
 * outcome from the script's record and the recorders' fields. World's methods forward to free
 * functions, some of which RealApp shares.
 */
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace morur::testing {

std::map<std::string, std::string> readFolder(const std::string& dir) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    // Binary mode keeps the bytes as they are, with no line-ending conversion.
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The generic form uses forward slashes on every platform, so the keys are the same
    // everywhere.
    files[fs::relative(e.path(), dir).generic_string()] = text.str();
  }
  return files;
}

std::string errorText(const LoadResult& r) {
  std::string out;
  for (const auto& e : r.errors) out += e.text() + "\n";
  return out;
}

void expectFaultReported(const std::map<std::string, std::string>& base, const ContentFault& f,
                         const ContentChecks& checks) {
  SCOPED_TRACE(f.what);
  auto files = base;
  auto& text = files.at(f.file);
  auto at = text.find(f.from);
  ASSERT_NE(at, std::string::npos) << "the content lacks " << f.from;
  // Searching from at + 1 also catches an overlapping second match: "aa" in "aaa" is found at 0
  // and again at 1. A failed ASSERT leaves only this function, and the caller goes on.
  ASSERT_EQ(text.find(f.from, at + 1), std::string::npos) << f.from << " is not unique";
  text.replace(at, f.from.size(), f.to);
  auto r = loadContentFromMemory(files, checks);
  EXPECT_FALSE(r.library);
  EXPECT_NE(errorText(r).find(f.expected), std::string::npos) << errorText(r);
}

LibBuilder::LibBuilder() {
  lib.stageWidth = 720;
  lib.stageHeight = 1280;
  lib.frameRate = 30;
}

SymbolDef& LibBuilder::symbol(const std::string& id, int frames, const std::string& className) {
  // Calling this again with the same id updates the existing definition and keeps its placements,
  // labels and graphic.
  auto& s = lib.symbols[id];
  if (!s) s = std::make_shared<SymbolDef>();
  s->id = id;
  s->frames = frames;
  s->className = className;
  s->file = "fixture";
  return *s;
}

Placement& LibBuilder::place(const std::string& parentId, const std::string& symbolId,
                             const std::string& name, int from, int to, double x, double y) {
  // The parent must already exist, or at() throws; the placed symbol is not looked up until
  // finish(), so it may be defined later.
  auto& parent = *lib.symbols.at(parentId);
  Placement p;
  p.name = name;
  p.symbol = symbolId;
  p.from = from;
  p.to = to;
  Keyframe k;
  k.frame = from;
  k.x = x;
  k.y = y;
  p.keys.push_back(k);
  parent.placements.push_back(p);
  return parent.placements.back();
}

void LibBuilder::box(const std::string& id, double w, double h) {
  ShapeGraphic g;
  g.box = {0, 0, w, h};
  g.fill = {200, 200, 200, 255};
  lib.symbols.at(id)->graphic = g;
}

void LibBuilder::label(const std::string& id, const std::string& label, int frame) {
  lib.symbols.at(id)->labels[label] = frame;
}

Placement& LibBuilder::placeBox(const std::string& parentId, const std::string& name, int from, int to,
                                double x, double y, double w, double h) {
  // The empty symbol id makes finish() skip this placement, which carries its own graphic instead.
  Placement& p = place(parentId, "", name, from, to, x, y);
  ShapeGraphic g;
  g.box = {0, 0, w, h};
  g.fill = {120, 120, 120, 255};
  p.graphic = g;
  return p;
}

ContentLibrary& LibBuilder::finish() {
  for (auto& [id, s] : lib.symbols) {
    for (auto& p : s->placements) {
      // Links are raw pointers into the library's own definitions, so those must outlive their
      // use. An id that was never defined throws here.
      if (!p.symbol.empty()) p.def = lib.symbols.at(p.symbol).get();
    }
    s->index();
  }
  return lib;
}

void RecordingMixer::setMusic(const void* owner, const std::string& name, bool playing) {
  music[owner] = {name, playing};
}

void RecordingMixer::stopAll() {
  ++stopAllCalls;
  sounds.clear();
  // Music entries stay, marked as not playing, whereas the sounds are dropped.
  for (auto& [o, m] : music) m.second = false;
}

std::vector<std::string> RecordingMixer::playing() const {
  // A sound counts as playing from playSound() until stopAll(), as nothing else here removes it.
  // Music follows, in the order of the owners' addresses, so don't rely on the order between
  // owners.
  std::vector<std::string> out = sounds;
  for (const auto& [o, m] : music) {
    if (m.second) out.push_back("music:" + m.first);
  }
  return out;
}

void MemoryLoader::load(const std::string& path, Done done) {
  // Recorded before the lookup, so failed requests are listed too. `done` runs before load()
  // returns.
  requests.push_back(path);
  auto it = files.find(path);
  if (it == files.end()) {
    done(nullptr, "no such file");
  } else {
    done(it->second, "");
  }
}

std::vector<std::string> Script::take() {
  std::vector<std::string> out;
  // The swap leaves the record empty, so the next take() holds only newer lines.
  out.swap(record);
  return out;
}

void ScriptedClip::created() {
  script_.note("created " + name());
  // Read once, at creation: changing recordNotices later does not affect clips that already exist.
  if (script_.recordNotices) {
    addListener(events::kAddedToStage, {&script_, "arrived"}, [this](Event& e) {
      // Notices whose target is another node are ignored.
      if (e.target == this) script_.note("arrived " + name());
    });
    addListener(events::kRemovedFromStage, {&script_, "left"}, [this](Event& e) {
      if (e.target == this) script_.note("left " + name());
    });
  }
  if (auto it = script_.onCreated.find(name()); it != script_.onCreated.end()) it->second(*this);
}

void ScriptedClip::frameAction(int frame) {
  script_.note(name() + " frame " + std::to_string(frame));
  // Actions go by instance name, so clips that share a name share them. The frame is noted first,
  // so whatever the action records comes after it.
  if (auto it = script_.actions.find({name(), frame}); it != script_.actions.end()) it->second(*this);
}

Stage& World::start(const std::string& rootId) {
  if (!classes.has("Scripted")) {
    // The factory captures this World, which must therefore stay at the same address while the
    // registry is in use.
    classes.add("Scripted", [this](Stage& s, const SymbolDef& d) {
      return std::make_shared<ScriptedClip>(s, d, script);
    });
  }
  b.lib.rootSymbol = rootId;
  b.finish();
  stage = std::make_unique<Stage>(b.lib, classes, platform, mixer, loader);
  stage->start();
  return *stage;
}

Node& nodeAt(Stage& stage, const std::string& dotted) {
  Node* n = dotted == "root" ? stage.root() : stage.root()->findPath(dotted);
  if (!n) {
    // The recorded failure makes the test fail even if something catches the exception.
    ADD_FAILURE() << "no node at " << dotted;
    throw std::runtime_error("no node at " + dotted);
  }
  return *n;
}

Clip& clipAt(Stage& stage, const std::string& dotted) {
  Clip* c = nodeAt(stage, dotted).asClip();
  if (!c) throw std::runtime_error(dotted + " is not a clip");
  return *c;
}

void tickStage(Stage& stage, int n) {
  // The due time is read afresh each round, since every advance moves it on.
  for (int i = 0; i < n; ++i) stage.advanceTo(stage.clock().nextTickMicros());
}

Point centreOf(const Node& node) {
  Rect r = node.screenBounds();
  // A box at (10, 20) of 100 x 40 gives (60, 40).
  return {r.x + r.w / 2, r.y + r.h / 2};
}

void clickOn(Stage& stage, const std::string& dotted) {
  // Unlike RealApp::click(), this does not check that the node is what the point hits.
  Point p = centreOf(nodeAt(stage, dotted));
  stage.input().down(p);
  stage.input().up(p);
}

Node& World::at(const std::string& dotted) { return nodeAt(*stage, dotted); }
// The qualifier is needed because the member clipAt hides the free function of that name.
Clip& World::clipAt(const std::string& dotted) { return testing::clipAt(*stage, dotted); }
void World::ticks(int n) { tickStage(*stage, n); }
Point World::centre(const std::string& dotted) { return centreOf(at(dotted)); }
void World::click(const std::string& dotted) { clickOn(*stage, dotted); }

}  // namespace morur::testing
