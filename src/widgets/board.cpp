#include "widgets/board.hpp"

#include <vector>

namespace morur {

std::span<const std::string> Board::childNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n{"home", "alamt", "menoo", "help"};
    for (int k = 1; k <= 12; ++k) n.push_back("dropZone" + std::to_string(k) + "_mc");
    for (int k = 1; k <= 12; ++k) n.push_back("itemc" + std::to_string(k) + "_mc");
    for (const char* other :
         {"reset_btn", "sahih", "asli", "crab", "nor", "rahnema", "gavab", "tark", "wh", "mmm"}) {
      n.push_back(other);
    }
    return n;
  }();
  return names;
}

void Board::frameAction(int frame) {
  if (frame != 1) return;
  child("home").onClick(this, "home", [this] { clip("menoo").playFrom(2); });
  child("alamt").onClick(this, "alamt", [this] { clip("help").playFrom(2); });
}

}  // namespace morur
