// Small questions about a node's place in the display tree that the key navigation, two taps and
// the semantics tree all ask. Depends on: node, geometry.
#pragma once

#include "runtime/geometry.hpp"
#include "runtime/node.hpp"

namespace morur {

inline Point centreOf(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// Whether `n` is `top` or lies inside it.
inline bool isWithin(const Node* n, const Node& top) {
  for (; n; n = n->parent()) {
    if (n == &top) return true;
  }
  return false;
}

// Whether `n` and every ancestor are shown.
inline bool shownAlongPath(const Node& n) {
  for (const Node* p = &n; p; p = p->parent()) {
    if (!p->visible) return false;
  }
  return true;
}

}  // namespace morur
