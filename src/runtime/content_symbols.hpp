// Content symbols: reads one symbol object (class, frames, labels, graphic, children, sounds,
// music, fields, button) into a SymbolDef, with its placements, keyframes and inline graphics, and
// expands "each" placements over table rows. Symbol ids in placements are resolved later, once
// every symbol is known.
// Depends on: content_json, content_templates, content_source, symbol. Sizes are bounded by the
// limits below, so no input makes the loader build without end.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/content_json.hpp"
#include "runtime/content_source.hpp"
#include "runtime/content_templates.hpp"
#include "runtime/symbol.hpp"

namespace morur::content {

inline constexpr int kMaxSymbolFrames = 100000;
inline constexpr size_t kMaxSymbols = 50000;
inline constexpr size_t kMaxTotalFrames = 2000000;
inline constexpr size_t kMaxPlacements = 100000;
inline constexpr size_t kMaxSpanFrames = 5000000;  // frames covered, summed over every placement
inline constexpr size_t kMaxExpandedValues = 5000000;

// Counts what one load has built so far, against the limits above.
struct Budget {
  size_t symbols = 0, frames = 0, placements = 0, spanFrames = 0;
  bool symbolsReported = false, framesReported = false, placementsReported = false;
};

// What reading a symbol needs from the rest of the load.
// What a number that places or sizes something may be, so that a typo cannot put a slot where no
// pupil reaches it nor make a box that costs seconds to draw: positions (and boxes' corners) within
// two stage sizes around the stage (content slides things in from off-screen), widths and heights
// up to three stage sizes, scales within ±100.
struct Bounds {
  double stageWidth = 720, stageHeight = 1280;
  static constexpr double kMaxScale = 100;
  double minX() const { return -2 * stageWidth; }
  double maxX() const { return 3 * stageWidth; }
  double minY() const { return -2 * stageHeight; }
  double maxY() const { return 3 * stageHeight; }
  double maxWidth() const { return 3 * stageWidth; }
  double maxHeight() const { return 3 * stageHeight; }
  double maxLength() const { return 3 * (stageWidth > stageHeight ? stageWidth : stageHeight); }
};

struct SymbolReader {
  const Definitions& defs;
  const std::map<std::string, SoundDef>& sounds;
  const FileSource& files;
  Expander& expander;
  Budget& budget;
  // For each symbol read, where each of its placements came from (parallel to `placements`).
  std::unordered_map<const SymbolDef*, std::vector<Spot>>& placementSpots;
  Bounds bounds;
};

// Reads the symbol `id` from `obj`; problems are reported at `spot` (its file and symbol set).
// Returns a definition even when some parts were wrong (they are left out), so that references
// to the symbol do not add errors of their own; nullptr only when `obj` is not an object.
std::shared_ptr<SymbolDef> readSymbol(const std::string& id, const Json& obj, const Spot& spot,
                                      SymbolReader& reader);

}  // namespace morur::content
