// DrawList: the frame as a flat list of graphics in painting order (bottom first), each with its
// screen transform and opacity. A backend paints it; it holds pointers into the live tree, so it is
// used at once and not kept.
// Depends on: node.
#pragma once

#include <vector>

#include "runtime/node.hpp"

namespace morur {

struct DrawItem {
  const Node* node;
  const Graphic* graphic;
  Affine transform;  // node coordinates to stage coordinates
  double alpha;
  uint64_t version;  // changes whenever the graphic changes
};

// Appends the visible graphics of `top` and its subtree.
void buildDrawList(const Node& top, std::vector<DrawItem>& out);

}  // namespace morur
