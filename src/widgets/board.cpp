/*
 * Runs a drag game from a few arrays kept per item and the flags on the root. Setting up shuffles
 * the tray places and wires the listeners once; a press then starts a drag, a release ends it, and
 * the zone under the item's centre decides between snapping into the slot and gliding home. The
 * arrays are used from index 1, which leaves 0 free to mean no item or no zone. The pick, drop and
 * glide callbacks hold the board weakly and do nothing once it is gone.
 */
#include "widgets/board.hpp"

#include <utility>
#include <vector>

#include "runtime/glide.hpp"
#include "runtime/stage.hpp"

namespace morur {

namespace {

constexpr double kGlideSeconds = 0.4;

Point centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

}  // namespace

std::span<const std::string> Board::childNames() {
  // Built on the first call and kept for the whole run, so the span returned below never outlives
  // its strings.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n{"home", "alamt", "menoo", "help"};
    for (int k = 1; k <= kItems; ++k) n.push_back(zoneName(k));
    for (int k = 1; k <= kItems; ++k) n.push_back(itemName(k));
    for (const char* other :
         {"reset_btn", "sahih", "asli", "crab", "nor", "rahnema", "gavab", "tark", "wh", "mmm"}) {
      n.push_back(other);
    }
    return n;
  }();
  return names;
}

void Board::created() {
  // A new board is a new game: flags left at 1 by an earlier game would open the gate at once.
  for (int k = 1; k <= kItems; ++k) setFlag(k, 0);
}

void Board::frameAction(int frame) {
  if (frame != 1) return;
  child("home").onClick(this, "home", [this] { clip("menoo").playFrom(2); });
  child("alamt").onClick(this, "alamt", [this] { clip("help").playFrom(2); });
  // Frame 1 can be entered again, and a second setup would shuffle the items in the middle of a
  // game.
  if (!setUp_) setUpGame();
}

void Board::setUpGame() {
  setUp_ = true;
  // The items stand on the tray places in content; each takes a place drawn at random.
  std::vector<Point> places;
  for (int k = 1; k <= kItems; ++k) {
    const Node& item = child(itemName(k));
    places.push_back({item.x, item.y});
  }
  // A Fisher-Yates shuffle from the end. It relies on next() staying below 1, which keeps j
  // between 0 and i: with i = 11 and a draw of 0.5, j is 6.
  for (size_t i = places.size() - 1; i > 0; --i) {
    auto j = static_cast<size_t>(stage().random().next() * double(i + 1));
    std::swap(places[i], places[j]);
  }
  std::weak_ptr<Node> self = weak_from_this();
  auto board = [self] { return std::static_pointer_cast<Board>(self.lock()); };
  for (int k = 1; k <= kItems; ++k) {
    Node& item = child(itemName(k));
    home_[size_t(k)] = places[size_t(k - 1)];
    item.setPosition(home_[size_t(k)].x, home_[size_t(k)].y);
    item.draggable = true;  // picked up by a press, placed by a drag or by two taps
    child(zoneName(k)).dropSpot = true;
    item.addListener(events::kMouseDown, {this, "pick"}, [board, k](Event&) {
      if (auto b = board()) b->pick(k);
    });
  }
  child("reset_btn").onClick(this, "reset", [board] {
    if (auto b = board()) b->resetGame();
  });
  child("sahih").onClick(this, "check", [board] {
    if (auto b = board()) b->checkPlacements();
  });
  stage().clock().onTick(*this, "marks", [this] {
    // The countdown rests at 0 and clears the marks once, on the tick that brings it from 1 to 0.
    if (markTicks_ > 0 && --markTicks_ == 0) clearMarks();
  });
  // A board taken off the stage in mid-drag still has to end the drag and remove its listeners
  // from the stage node, which drop() does.
  addListener(events::kRemovedFromStage, {this, "leave"}, [board](Event&) {
    if (auto b = board()) b->drop();
  });
}

void Board::pick(int k) {
  // A placed item is locked, and a gliding one must land first, or the glide and the drag would
  // both move it.
  if (dragging_ || placed_[size_t(k)] || gliding_[size_t(k)] > 0) return;
  Node& item = child(itemName(k));
  dragging_ = k;
  bringToFront(item);
  stage().input().startDrag(item);
  // The release may land on any node (or the pointer may leave the window): listen on the stage.
  std::weak_ptr<Node> self = weak_from_this();
  auto release = [self](Event&) {
    if (auto b = std::static_pointer_cast<Board>(self.lock())) b->drop();
  };
  stage().stageNode().addListener(events::kMouseUp, {this, "drop"}, release);
  stage().stageNode().addListener(events::kMouseLeave, {this, "drop"}, release);
}

void Board::drop() {
  if (!dragging_) return;
  // Cleared before the drag is stopped, so a further release or leave event finds no drag and
  // returns at the check above.
  int k = std::exchange(dragging_, 0);
  Stage& s = stage();
  s.stageNode().removeListener(events::kMouseUp, {this, "drop"});
  s.stageNode().removeListener(events::kMouseLeave, {this, "drop"});
  s.input().stopDrag();
  int zone = zoneUnder(k);
  // Zone 0 means the item missed them all: it goes home and nothing is marked. As a zone accepts
  // only the item with its own number, two items can never share a slot.
  if (zone != k) {
    if (zone) mark(zone, kMarkWrong);
    glideHome(k);
    return;
  }
  const Node& z = child(zoneName(k));
  // The slot is an offset from the zone's own position: a zone at x 200 with slotX 15 puts the
  // item at x 215. Item and zone are both children of the board, so their coordinates can be added
  // directly.
  child(itemName(k)).setPosition(z.x + z.field("slotX").toNumber(), z.y + z.field("slotY").toNumber());
  placed_[size_t(k)] = true;
  setFlag(k, 1);
  s.markDirty();
}

int Board::zoneUnder(int k) const {
  // Both boxes are taken in screen coordinates, so they compare directly. Where zones overlap, the
  // lowest number wins.
  Point c = centre(child(itemName(k)).screenBounds());
  for (int z = 1; z <= kItems; ++z) {
    if (child(zoneName(z)).screenBounds().contains(c)) return z;
  }
  return 0;
}

void Board::glideHome(int k) {
  Node& item = child(itemName(k));
  const Point to = home_[size_t(k)];
  std::weak_ptr<Node> self = weak_from_this();
  // Each axis has its own glide and its own count: gliding_ goes up by 2 here and drops by 1 as
  // each glide ends, so pick() refuses the item until both have finished.
  for (auto [prop, target] : {std::pair{GlideProperty::X, to.x}, std::pair{GlideProperty::Y, to.y}}) {
    ++gliding_[size_t(k)];
    Glide::start(stage(), item, prop, target, kGlideSeconds, 40, [self, k] {
      if (auto b = std::static_pointer_cast<Board>(self.lock())) --b->gliding_[size_t(k)];
    });
  }
}

void Board::resetGame() {
  for (int k = 1; k <= kItems; ++k) {
    placed_[size_t(k)] = false;
    setFlag(k, 0);
    const Node& item = child(itemName(k));
    // An item already in its tray place is left alone, since a glide to where it stands would only
    // block picking it up.
    if (item.x != home_[size_t(k)].x || item.y != home_[size_t(k)].y) glideHome(k);
  }
  clearMarks();
}

void Board::checkPlacements() {
  for (int k = 1; k <= kItems; ++k) mark(k, placed_[size_t(k)] ? kMarkRight : kMarkWrong);
}

void Board::mark(int zone, int frame) {
  child(zoneName(zone)).clip("mark").stopAt(frame);
  // All zones share one countdown, so a new mark also prolongs those already showing.
  markTicks_ = kMarkTicks;
}

void Board::clearMarks() {
  // Stops the countdown too, so marks cleared early by a reset are not cleared again by a later
  // tick.
  markTicks_ = 0;
  for (int k = 1; k <= kItems; ++k) child(zoneName(k)).clip("mark").stopAt(kMarkNone);
}

void Board::setFlag(int k, int value) { navigation_.root(*this).setField("p" + std::to_string(k), value); }

}  // namespace morur
