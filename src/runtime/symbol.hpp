// Symbol definitions: the immutable, loaded form of content. A symbol is a clip's timeline (frame
// count, labels, placements of children on spans of frames, sounds) with an optional graphic of its
// own and the class name that selects its code behaviour. The library holds every symbol, the
// stage size and frame rate, and the sounds.
// Depends on: value, graphic. Built by the content loader; never changed after loading.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/graphic.hpp"
#include "runtime/meaning.hpp"
#include "runtime/value.hpp"

namespace morur {

struct SymbolDef;

// Where a placement stands on one frame. A keyframe holds until the next one, or, with `tween`,
// moves linearly towards it.
struct Keyframe {
  int frame = 1;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool tween = false;
};

// A child placed on the frames from..to of its parent. Within its span it is one instance and keeps
// its state. It is either an instance of a symbol (a clip) or an inline graphic (a plain node, such
// as a text field or a shape, which takes no input of its own).
struct Placement {
  std::string name;                // instance name, may be empty
  std::string symbol;              // symbol id, empty for an inline graphic
  const SymbolDef* def = nullptr;  // resolved symbol
  Graphic graphic;                 // inline graphic when symbol is empty
  int from = 1, to = 1;
  std::vector<Keyframe> keys;             // at least one, the first at `from`, ascending
  std::map<std::string, Value> settings;  // written onto the instance after it is created
  bool visible = true;
  // Overrides the default (clips take input, graphics resolve to their clip); false makes the
  // whole subtree let the pointer through.
  std::optional<bool> mouseEnabled;
  Meaning meaning;    // this instance's label and role, over its symbol's
  std::string where;  // "file: symbol S, child N" for the loader's messages; empty from a snapshot

  bool covers(int f) const { return f >= from && f <= to; }
  // The transform at frame f (f within the span).
  Keyframe at(int f) const;
  bool animated() const { return keys.size() > 1; }
};

struct SymbolDef {
  std::string id;
  std::string className;  // empty: no code behaviour
  std::string file;       // the content file that defined it
  int frames = 1;
  std::map<std::string, int> labels;
  std::vector<Placement> placements;                    // bottom to top
  Graphic graphic;                                      // drawn below the children
  std::map<int, std::vector<std::string>> frameSounds;  // sounds started on arriving at a frame
  std::string music;                                    // music carried by the clip while it plays
  std::map<std::string, Value> fields;                  // fields every instance starts with
  bool buttonMode = false;
  Meaning meaning;  // every instance's label and role

  // Placement indices covering each frame (index 0 unused).
  std::vector<std::vector<size_t>> byFrame;
  void index();
  // The frame of a label, or nullopt.
  std::optional<int> labelFrame(const std::string& label) const;
  // The placement named `name` that covers `frame`, or nullptr (after index()).
  const Placement* placedOn(const std::string& name, int frame) const;
};

struct SoundDef {
  std::string name;
  std::string file;     // path below the content folder
  double duration = 0;  // seconds
};

// A content table as the loader read it (or as an app derived it from others): named columns and
// rows of values, one per column (a number, a flag, a text or a list of texts).
struct DataTable {
  std::string name;
  std::string file;  // the content file that defines it; for a derived table the file of its source
  std::vector<std::string> columns;
  std::vector<std::vector<Value>> rows;

  // The column's position, or -1.
  int column(const std::string& name) const;
  // The value of `row` in `column`; unset when the table has no such column.
  const Value& at(size_t row, const std::string& column) const;
};

struct ContentLibrary {
  std::string dir;  // the content folder
  double stageWidth = 720, stageHeight = 1280;
  int frameRate = 30;
  std::string rootSymbol;
  std::map<std::string, std::shared_ptr<SymbolDef>> symbols;
  std::map<std::string, SoundDef> sounds;
  // Every table: those the symbol files define and those the app derived from them.
  std::map<std::string, DataTable> tables;
  // Byte counts of the content files: those the start page needs first, and all of them.
  std::vector<std::string> files;   // every file, start-page files first
  std::vector<uint64_t> fileBytes;  // same order
  size_t firstFiles = 0;            // how many of `files` the start page needs

  const SymbolDef* find(const std::string& id) const {
    auto it = symbols.find(id);
    return it == symbols.end() ? nullptr : it->second.get();
  }
  uint64_t totalBytes() const;
};

}  // namespace morur
