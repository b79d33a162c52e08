/*
 * Flattens a subtree depth first, handing transform and opacity down, so a node's own graphic
 * comes before those of its children. A hidden or fully transparent node takes its whole subtree
 * out of the list.
 */
#include "runtime/draw_list.hpp"

#include "runtime/stage.hpp"

namespace morur {

static void walk(const Node& n, const Affine& parent, double parentAlpha, std::vector<DrawItem>& out) {
  if (!n.visible || n.alpha <= 0) return;
  Affine m = n.localTransform().then(parent);
  double a = parentAlpha * n.alpha;
  // A dragged node is drawn lifted over its shadow (Stage::liftShadow).
  if (const Node* shadow = n.stage().liftShadow(n)) {
    out.push_back(DrawItem{shadow, &shadow->graphic(), Affine{}, a, shadow->graphicVersion()});
    Rect b = n.screenBounds();
    double s = Stage::kLiftScale, cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    // Scales about the centre of the box: were s 1.1 and cx 100, the shift would be -10 and x =
    // 100 would stay put.
    m = m.then(Affine{s, 0, 0, s, cx - s * cx, cy - s * cy});
  }
  if (!std::holds_alternative<std::monostate>(n.graphic())) {
    out.push_back(DrawItem{&n, &n.graphic(), m, a, n.graphicVersion()});
  }
  if (const Node* lit = n.dropSpot ? n.stage().spotHighlight(n) : nullptr) {
    out.push_back(DrawItem{lit, &lit->graphic(), Affine{}, a, lit->graphicVersion()});
  }
  for (const auto& c : n.children()) walk(*c, m, a, out);
}

void buildDrawList(const Node& top, std::vector<DrawItem>& out) {
  Affine parent = top.parent() ? top.parent()->worldTransform() : Affine{};
  walk(top, parent, 1.0, out);
}

}  // namespace morur
