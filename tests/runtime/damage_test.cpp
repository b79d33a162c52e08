// The damage tracker: which parts of the output a frame has to draw again, compared with the
// last frame given to it.
#include "runtime/damage.hpp"

#include <gtest/gtest.h>

#include "support/test_support.hpp"

namespace morur::testing {
namespace {

// A list of draw items put together by chained calls. The order of the add calls is the stacking
// order, which the restacking cases rely on.
struct Frame {
  std::vector<DamageItem> items;
  Frame& add(const Node* n, Rect box, uint64_t version = 1, double alpha = 1) {
    DamageItem it;
    it.node = n;
    it.version = version;
    it.alpha = alpha;
    // A plain shift to the box's corner, so a box at another place changes the transform as well
    // as the box.
    it.transform = Affine{1, 0, 0, 1, box.x, box.y};
    it.box = box;
    items.push_back(it);
    return *this;
  }
};

// True only if a single rectangle holds the whole box. A box covered by two rectangles together
// does not count.
bool covers(const DamageRegion& r, const Rect& box) {
  for (const Rect& x : r.rects) {
    if (x.x <= box.x && x.y <= box.y && x.right() >= box.right() && x.bottom() >= box.bottom()) return true;
  }
  return false;
}

TEST(Damage, EachKindOfChangeDamagesTheOldAndTheNewBoxes) {
  World w;
  w.b.symbol("Root");
  w.start();
  // The nodes are not put in the tree. They serve as identities, by which the tracker matches an
  // item with the one in the last frame.
  Node a(*w.stage), b(*w.stage), c(*w.stage), d(*w.stage);
  // The box rc overlaps both ra and rb, so changing the order of b and c alters what is seen. The
  // box at 300, 300 touches none of the others.
  const Rect ra{10, 10, 40, 40}, rb{100, 100, 40, 40}, moved{300, 300, 40, 40}, rc{30, 30, 100, 100};
  Frame base;
  base.add(&a, ra).add(&b, rb).add(&c, rc);
  struct Case {
    const char* what;
    Frame next;
    std::vector<Rect> damaged;  // each must lie inside one rectangle of the region
    bool empty = false;
  } cases[] = {
      {"nothing changes", Frame(base), {}, true},
      {"a move", Frame().add(&a, ra).add(&b, moved).add(&c, rc), {rb, moved}},
      {"a new version", Frame().add(&a, ra).add(&b, rb, 2).add(&c, rc), {rb}},
      {"another opacity", Frame().add(&a, ra).add(&b, rb, 1, 0.5).add(&c, rc), {rb}},
      {"hidden", Frame().add(&a, ra).add(&c, rc), {rb}},
      {"shown", Frame(base).add(&d, moved), {moved}},
      {"restacked", Frame().add(&a, ra).add(&c, rc).add(&b, rb), {rb}},
      {"under another", Frame().add(&b, rb).add(&a, ra).add(&c, rc), {ra}},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    // A new tracker for each case, so that the base frame is the one compared with.
    DamageTracker t;
    EXPECT_TRUE(t.compare(base.items, 720, 1280).full) << "the first frame is drawn whole";
    const DamageRegion& r = t.compare(k.next.items, 720, 1280);
    EXPECT_FALSE(r.full);
    EXPECT_EQ(r.empty(), k.empty);
    for (const Rect& box : k.damaged) EXPECT_TRUE(covers(r, box)) << box.x << "," << box.y;
    // The bound allows two boxes of 40 by 40 with 10 on every side, four times over: 28800 of the
    // output's 921600.
    EXPECT_LT(r.area(), 4 * (60 * 60 + 60 * 60)) << "only the boxes concerned, with a margin";
  }
}

TEST(Damage, FullFramesAndMergedRegions) {
  World w;
  w.b.symbol("Root");
  w.start();
  // The frames keep raw node pointers. Holding each node by unique_ptr keeps its address the same
  // while the vector grows.
  std::vector<std::unique_ptr<Node>> nodes;
  Frame before, after;
  for (int i = 0; i < 20; ++i) {
    nodes.push_back(std::make_unique<Node>(*w.stage));
    // Twenty boxes on a diagonal, 30 across and 60 down from one to the next, so none touches
    // another and the last still lies inside 720 by 1280.
    before.add(nodes.back().get(), {double(i * 30), double(i * 60), 10, 10});
    after.add(nodes.back().get(), {double(i * 30), double(i * 60), 10, 10}, 2);
  }
  DamageTracker t;
  t.compare(before.items, 720, 1280);
  const DamageRegion& r = t.compare(after.items, 720, 1280);
  EXPECT_FALSE(r.full);
  // Twenty separate changes must fit into the tracker's limit of rectangles.
  EXPECT_LE(r.rects.size(), DamageTracker::kMaxRects);
  for (const auto& it : after.items) EXPECT_TRUE(r.meets(it.box));
  for (size_t i = 0; i < r.rects.size(); ++i) {
    // The rectangles may not overlap, so no part of the output is drawn twice.
    for (size_t j = i + 1; j < r.rects.size(); ++j) EXPECT_FALSE(r.rects[i].intersects(r.rects[j]));
  }

  // The items are the same as in the last call, so only the new size can ask for a full frame.
  EXPECT_TRUE(t.compare(after.items, 360, 640).full) << "another output size";
  EXPECT_TRUE(t.compare(after.items, 360, 640).empty());
  t.invalidate();
  EXPECT_TRUE(t.compare(after.items, 360, 640).full) << "after invalidate";
  Frame big;
  // This box takes 216000 of 230400, about 94 percent.
  big.add(nodes[0].get(), {0, 0, 360, 600});
  EXPECT_TRUE(t.compare(big.items, 360, 640).full) << "most of the output changed";
}

}  // namespace
}  // namespace morur::testing
