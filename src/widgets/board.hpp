// Board (the role the content's table of classes gives `Aslii_74`): the twelve-dynasty game of one lesson
// page, with its own copies of the page chrome and of the overlays. Frame 1 (no stop) wires its chrome:
// `home` plays the board's own `menoo` from frame 2 and `alamt` the board's own `help` from frame 2.
//
// The game: the twelve items `itemc<k>_mc` start in a tray, their tray places shuffled; the pupil
// drags each onto a zone. Item k belongs in zone `dropZone<k>_mc`. A right drop snaps the item to
// the zone's slot (the zone's fields `slotX`, `slotY`), locks it there and sets the root flag `p<k>`
// to 1, which the completion gate reads; any other drop glides the item back to its tray place, and
// a drop on a wrong zone marks that zone wrong for a moment. While an item is dragged the zone under
// its centre, the one a drop would take, lights up as an exercise's slot does. `reset_btn` sends every item
// home and sets every flag to 0; `sahih` marks every zone for a moment, right where its item stands, wrong
// where it is still missing. A board that comes into being starts a fresh game: flags at 0.
// Depends on: runtime; the navigation it is registered with, for the root's flags. The root's
// children named like the board's (`gavab`, `wh`, ...) are never touched by it.
#pragma once

#include <array>
#include <span>
#include <string>

#include "book/navigation.hpp"
#include "runtime/clip.hpp"
#include "runtime/geometry.hpp"

namespace morur {

class Board : public Clip {
 public:
  Board(Stage& stage, const SymbolDef& def, const Services& services)
      : Clip(stage, def), navigation_(services.navigation) {}
  static constexpr const char* kRole = "Board";
  static constexpr int kItems = 12;
  // How long the marks of a check or a wrong drop stay, in frame ticks.
  static constexpr int kMarkTicks = 45;
  // The frames of a zone's `mark`: nothing, right, wrong.
  static constexpr int kMarkNone = 1, kMarkRight = 2, kMarkWrong = 3;
  // Every named child the board's frame 1 holds: the chrome, the two overlays, the twelve zones and
  // items, and the rest of its placed content.
  static std::span<const std::string> childNames();
  static std::string itemName(int k) { return "itemc" + std::to_string(k) + "_mc"; }
  static std::string zoneName(int k) { return "dropZone" + std::to_string(k) + "_mc"; }

 protected:
  void created() override;
  void frameAction(int frame) override;

 private:
  void setUpGame();
  void pick(int k);
  void drop();
  void glideHome(int k);
  void resetGame();
  void checkPlacements();
  void mark(int zone, int frame);
  void clearMarks();
  void setFlag(int k, int value);
  // The zone whose box holds the centre of item k's box; 0 when none does.
  int zoneUnder(int k) const;

  const Navigation& navigation_;
  bool setUp_ = false;
  int dragging_ = 0;  // the item being dragged, 0 when none
  int markTicks_ = 0;
  std::array<Point, kItems + 1> home_{};
  std::array<bool, kItems + 1> placed_{};
  std::array<int, kItems + 1> gliding_{};  // glides still moving the item
};

}  // namespace morur
