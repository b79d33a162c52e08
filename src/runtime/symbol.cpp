/*
 * Answers questions about one frame or table cell: where a placement stands, which placement a
 * name means there, what a row holds. SymbolDef::index must run once placements and frame count
 * are set, since placedOn searches only the lists it builds.
 */
#include "runtime/symbol.hpp"

#include <numeric>

namespace morur {

Keyframe Placement::at(int f) const {
  if (keys.empty()) return Keyframe{from};
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].frame <= f) ++i;
  const Keyframe& k = keys[i];
  // Past this test f lies strictly between two keys, so the divisor below is positive. With
  // tweened keys at frame 1 (x 0) and 11 (x 100), frame 6 gives t = 5/10 and x = 50.
  if (!k.tween || i + 1 >= keys.size() || f <= k.frame) return k;
  const Keyframe& n = keys[i + 1];
  double t = double(f - k.frame) / double(n.frame - k.frame);
  auto lerp = [t](double a, double b) { return a + (b - a) * t; };
  Keyframe out = k;
  out.frame = f;
  out.x = lerp(k.x, n.x);
  out.y = lerp(k.y, n.y);
  out.scaleX = lerp(k.scaleX, n.scaleX);
  out.scaleY = lerp(k.scaleY, n.scaleY);
  out.rotation = lerp(k.rotation, n.rotation);
  out.alpha = lerp(k.alpha, n.alpha);
  return out;
}

void SymbolDef::index() {
  byFrame.assign(static_cast<size_t>(frames) + 1, {});
  for (size_t i = 0; i < placements.size(); ++i) {
    const auto& p = placements[i];
    // Spans are clipped to the timeline: 8..12 in a 10-frame symbol is listed on 8, 9 and 10.
    for (int f = std::max(1, p.from); f <= std::min(frames, p.to); ++f)
      byFrame[static_cast<size_t>(f)].push_back(i);
  }
}

const Placement* SymbolDef::placedOn(const std::string& name, int frame) const {
  // Before index() byFrame is empty, so every frame gives nullptr.
  if (frame < 1 || frame >= int(byFrame.size())) return nullptr;
  for (size_t i : byFrame[size_t(frame)]) {
    if (placements[i].name == name) return &placements[i];
  }
  return nullptr;
}

std::optional<int> SymbolDef::labelFrame(const std::string& label) const {
  auto it = labels.find(label);
  if (it == labels.end()) return std::nullopt;
  return it->second;
}

uint64_t ContentLibrary::totalBytes() const {
  return std::accumulate(fileBytes.begin(), fileBytes.end(), uint64_t{0});
}

int DataTable::column(const std::string& c) const {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] == c) return static_cast<int>(i);
  }
  return -1;
}

const Value& DataTable::at(size_t row, const std::string& c) const {
  // Static, so the returned reference outlives the call.
  static const Value unset;
  int i = column(c);
  if (i < 0 || row >= rows.size()) return unset;
  return rows[row][static_cast<size_t>(i)];
}

}  // namespace morur
