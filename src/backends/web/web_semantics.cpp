/*
 * Carries the semantics tree to the page as JSON and brings a screen reader's actions back to the
 * stage. publish takes the tree's changes after a paint and sends them through message; activate
 * and focus receive the ids sent there and look the nodes up again. The class keeps no state, so
 * what counts as changed is decided by the tree's update.
 */
#include "backends/web/web_semantics.hpp"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "runtime/stage.hpp"

EM_JS(void, morurSemantics, (const char* json), { Module.morur.semantics(UTF8ToString(json)); });

namespace morur {

std::string WebSemantics::message(const SemanticsChanges& changes, const SemanticsTree& tree) {
  nlohmann::json changed = nlohmann::json::array(), removed = nlohmann::json::array(),
                 order = nlohmann::json::array(), say = nlohmann::json::array();
  for (const SemanticNode* s : changes.changed) {
    changed.push_back({{"id", s->id},
                       {"parent", s->parent},
                       {"role", roleName(s->role)},
                       {"name", s->name},
                       {"rtl", s->rtl},
                       {"box", {s->box.x, s->box.y, s->box.w, s->box.h}},
                       {"checked", s->checked},
                       {"picked", s->picked},
                       {"lies", s->lies},
                       {"marks", s->marks},
                       {"focused", s->focused}});
  }
  for (uint64_t id : changes.removed) removed.push_back(id);
  // The order lists the whole tree, not just the changed nodes. A message that only carries
  // announcements leaves it empty, so an empty order there does not mean an empty tree.
  if (changes.reordered || !changes.changed.empty() || !changes.removed.empty()) {
    for (const auto& s : tree.nodes()) order.push_back(s.id);
  }
  for (const auto& line : changes.announcements) say.push_back(line);
  nlohmann::json m = {{"changed", changed}, {"removed", removed}, {"order", order}, {"say", say}};
  // With its default handler dump throws on bytes that are not UTF-8; replacing them lets the
  // message go out.
  return m.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void WebSemantics::publish(Stage& stage) {
  SemanticsChanges changes = stage.semantics().update();
  if (changes.empty()) return;
  stage.semantics().takeSpoken();  // the page's live region says them
  morurSemantics(message(changes, stage.semantics()).c_str());
}

void WebSemantics::activate(Stage& stage, uint64_t id) {
  // The page may name a node that has gone since its last message; the lookup then gives null and
  // the call does nothing.
  if (Node* n = stage.semantics().nodeOf(id)) stage.guard("activation", [&] { stage.input().activate(*n); });
}

void WebSemantics::focus(Stage& stage, uint64_t id) {
  Node* n = stage.semantics().nodeOf(id);
  if (n && n != stage.keyNavigation().focused()) stage.keyNavigation().focusOn(*n);
}

}  // namespace morur
