// DrawList: the frame as a flat list of graphics in painting order (bottom first), each with its
// screen transform and opacity. It is built from the tree alone, with the frame's decorations handed
// in (what a drag looks like); a backend paints it. It holds pointers into the live tree, so it is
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

// What the frame draws besides the tree's own graphics. The decoration nodes carry their graphic in
// screen coordinates and are drawn at the opacity of the node they decorate.
struct DrawDecorations {
  const Node* lifted = nullptr;  // drawn liftScale times its size about its centre, over `shadow`
  double liftScale = 1;
  const Node* shadow = nullptr;
  const Node* spot = nullptr;  // `highlight` is drawn right after its own graphic, below its children
  const Node* highlight = nullptr;
};

// Appends the visible graphics of `top` and its subtree, with the decorations.
void buildDrawList(const Node& top, std::vector<DrawItem>& out, const DrawDecorations& decorations = {});

}  // namespace morur
