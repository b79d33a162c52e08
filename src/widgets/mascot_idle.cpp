#include "widgets/mascot_idle.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "runtime/stage.hpp"

namespace morur {

namespace {

// The five performances the random pick chooses from, then "loop".
constexpr std::array<std::string_view, 6> kLabels{"khab", "pelk2", "pelk1", "pelksabet", "teleskob", "loop"};
constexpr size_t kPerformances = 5;

constexpr std::array<MascotIdle::Chain, 8> kChains{{
    {77, "pelk1", 0},
    {101, "pelk2", 0},
    {177, "loop", 0},
    {337, "loop", 0},
    {410, "loop", 0},
    {552, "loop", 0},
    {813, "", 4},
    {1186, "", 262},
}};

constexpr std::array<MascotIdle::Load, 3> kLoads{{
    {217, "khab", "mvKhab"},
    {353, "Teleskob", "mvTeleskob"},
    {418, "Gerye", "mvGerye"},
}};

}  // namespace

std::span<const std::string_view> MascotIdle::labels() { return kLabels; }

MascotIdle::MascotIdle(Stage& stage, const SymbolDef& def, const RoleSettings& settings) : Clip(stage, def) {
  if (auto it = settings.find("loads"); it != settings.end()) loads_ = it->second.toBool();
}

void MascotIdle::frameAction(int frame) {
  if (frame == 1) {
    pick();
    return;
  }
  if (loads_) {
    for (const auto& l : kLoads) {
      if (l.frame == frame) load(l);
    }
  }
  for (const auto& c : kChains) {
    if (c.frame != frame) continue;
    if (c.label.empty()) {
      playFrom(c.toFrame);
    } else {
      playFrom(std::string(c.label));
    }
    return;
  }
}

void MascotIdle::pick() {
  stop();
  int n = static_cast<int>(std::floor(stage().random().next() * double(kPerformances)));
  n = std::clamp(n, 0, int(kPerformances) - 1);
  setField("randomNumber", n);
  playFrom(std::string(kLabels[size_t(n)]));
}

void MascotIdle::load(const Load& l) {
  // The node of an earlier pass gives way to the new one: the field always names the newest node,
  // and the mascot never holds more than one node per load frame.
  showAnimation(std::string(l.field), "m/" + std::string(l.stem));
}

}  // namespace morur
