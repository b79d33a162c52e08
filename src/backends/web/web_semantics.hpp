// WebSemantics: the semantics tree's changes handed to the page, which keeps a layer of ARIA
// elements over the canvas (semantics_layer.js). After each painted frame it updates the stage's
// tree and, when something changed, sends one JSON message: the nodes new or changed (id, parent,
// role, name, direction, box in stage units, state), the ids gone, the order, and the live region's
// lines. The page calls back with a node's id when a screen reader activates or focuses it.
// Depends on: runtime (stage, semantics), nlohmann-json, emscripten (the call into the page).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/semantics.hpp"

namespace morur {

class Stage;

class WebSemantics {
 public:
  // Updates the tree and sends what changed (nothing when nothing did).
  void publish(Stage& stage);
  // A screen reader activated node `id`: a press and a release at its centre, as a tap.
  void activate(Stage& stage, uint64_t id);
  // A screen reader put its focus on node `id`: the key navigation's focus follows.
  void focus(Stage& stage, uint64_t id);

  // The message for a set of changes (a JSON object; exposed for tests).
  static std::string message(const SemanticsChanges& changes, const SemanticsTree& tree);
};

}  // namespace morur
