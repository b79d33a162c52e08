#include "runtime/draw_list.hpp"

namespace morur {

static void walk(const Node& n, const Affine& parent, double parentAlpha, std::vector<DrawItem>& out) {
  if (!n.visible || n.alpha <= 0) return;
  Affine m = n.localTransform().then(parent);
  double a = parentAlpha * n.alpha;
  if (!std::holds_alternative<std::monostate>(n.graphic())) {
    out.push_back(DrawItem{&n, &n.graphic(), m, a, n.graphicVersion()});
  }
  for (const auto& c : n.children()) walk(*c, m, a, out);
}

void buildDrawList(const Node& top, std::vector<DrawItem>& out) {
  Affine parent = top.parent() ? top.parent()->worldTransform() : Affine{};
  walk(top, parent, 1.0, out);
}

}  // namespace morur
