/*
 * Walks a node tree depth first and appends a draw item for each graphic, parents before children,
 * with transform and opacity accumulated on the way down.
 */
#include "runtime/draw_list.hpp"

namespace morur {

namespace {

void pushDecoration(const Node& d, double alpha, std::vector<DrawItem>& out) {
  out.push_back(DrawItem{&d, &d.graphic(), Affine{}, alpha, d.graphicVersion()});
}

void walk(const Node& n, const Affine& parent, double parentAlpha, const DrawDecorations& deco,
          std::vector<DrawItem>& out) {
  // Returning here drops the whole subtree, along with any decorations on it.
  if (!n.visible || n.alpha <= 0) return;
  Affine m = n.localTransform().then(parent);
  double a = parentAlpha * n.alpha;
  if (&n == deco.lifted && deco.shadow) {
    pushDecoration(*deco.shadow, a, out);
    Rect b = n.screenBounds();
    double s = deco.liftScale, cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    // Scales about the centre: with s = 1.5 and cx = 100, x = 100 stays and x = 120 goes to 130.
    // Children inherit it through m.
    m = m.then(Affine{s, 0, 0, s, cx - s * cx, cy - s * cy});
  }
  if (!std::holds_alternative<std::monostate>(n.graphic())) {
    out.push_back(DrawItem{&n, &n.graphic(), m, a, n.graphicVersion()});
  }
  if (&n == deco.spot && deco.highlight) pushDecoration(*deco.highlight, a, out);
  for (const auto& c : n.children()) walk(*c, m, a, deco, out);
}

}  // namespace

void buildDrawList(const Node& top, std::vector<DrawItem>& out, const DrawDecorations& decorations) {
  Affine parent = top.parent() ? top.parent()->worldTransform() : Affine{};
  walk(top, parent, 1.0, decorations, out);
}

}  // namespace morur
