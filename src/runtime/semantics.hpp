// SemanticsTree: what is on the screen, as a screen reader tells it. For every reachable thing it
// keeps a role (button, switch, heading, text, picture, dialog, list, card, slot), a name (the
// content's label, or the texts a button, card or heading shows), a state (a switch on or off, a
// card picked up, the slot a card lies on, the marks on it; the card a slot holds), its box on the
// screen and the key navigation's reading order. An open popup or overlay (a modal node) is a dialog
// that hides everything under it; a text covered by an opaque panel drawn above it is left out.
// Built anew on a frame that changed and compared with the last one, like the damage: a host gets
// only the nodes that changed, the ones that went and whether the order moved, with the lines a
// polite live region says (a page reached, a dialog's text, a card picked up or put down, marks).
// Depends on: node, stage, key navigation. Platform-free: hosts project it (the browser as ARIA
// elements over the canvas, the headless driver as one line).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/geometry.hpp"

namespace morur {

class Node;
class Stage;

enum class SemanticRole { Button, Switch, Heading, Text, Picture, Dialog, List, Card, Slot };

// "button", "switch", "heading", "text", "picture", "dialog", "list", "card", "slot".
const char* roleName(SemanticRole role);

struct SemanticNode {
  uint64_t id = 0;      // stays with its display node while it is in the tree
  uint64_t parent = 0;  // the dialog or list it is in; 0: the screen
  SemanticRole role = SemanticRole::Text;
  std::string name;
  bool rtl = true;      // the name reads right to left (Persian, Arabic); else left to right (English)
  Rect box;             // on the screen, in stage units
  int checked = -1;     // a switch: 1 on, 0 off
  bool picked = false;  // a card being carried or dragged
  std::string lies;     // a card: the name of the slot it lies on; a slot: the name of the card on it
  std::string marks;    // a card: the labels of the marks on it («درست»)
  bool focused = false;
  std::weak_ptr<Node> node;

  // "on", "off", "picked", "on «S»", "holds «C»", "empty", the marks; words joined by spaces.
  std::string state() const;
  bool sameAs(const SemanticNode& o) const;
};

struct SemanticsChanges {
  std::vector<const SemanticNode*> changed;  // new or changed, in reading order
  std::vector<uint64_t> removed;
  bool reordered = false;                  // the ids stand in another order than before
  std::vector<std::string> announcements;  // what the live region says, in order
  bool empty() const { return changed.empty() && removed.empty() && !reordered && announcements.empty(); }
};

class SemanticsTree {
 public:
  explicit SemanticsTree(Stage& stage);

  // Builds the tree of the screen as it is now and returns what changed since the last update.
  // A host calls it after a frame that drew something; on a frame that changed nothing it need not.
  SemanticsChanges update();
  // The nodes of the last update in reading order (a dialog's or list's nodes follow it).
  const std::vector<SemanticNode>& nodes() const { return nodes_; }
  const SemanticNode* find(uint64_t id) const;
  // The display node behind `id`, while it exists.
  Node* nodeOf(uint64_t id) const;
  // One line: `role«name»[state]`, comma-separated in reading order, a dialog's or list's nodes in
  // brackets after it; only the nodes built from within `within` (nullptr: all); `none` when empty.
  std::string describe(const Node* within) const;
  // The live region's lines since the last call, oldest first (a host that shows them takes them).
  std::vector<std::string> takeSpoken();

 private:
  uint64_t idOf(const Node& n);
  void announce(const std::vector<SemanticNode>& before, std::vector<std::string>& out);

  Stage& stage_;
  std::vector<SemanticNode> nodes_;
  struct Known {
    std::weak_ptr<Node> node;
    uint64_t id;
  };
  std::map<const Node*, Known> ids_;
  uint64_t nextId_ = 0;
  // A card's placement as last said (the slot's name, "" at home): said again when it changes while
  // the card stands still, or when it comes to rest after it was picked up.
  struct Said {
    std::string lies;
    bool owed = false;
    std::weak_ptr<Node> node;  // kept while its card lives, also while a dialog hides it
  };
  std::map<uint64_t, Said> saidLies_;
  std::string saidHeadings_;  // the headings last said: a page reached says its own
  std::vector<std::string> spoken_;
};

}  // namespace morur
