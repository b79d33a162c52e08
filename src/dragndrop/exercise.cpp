/*
 * Holds the page's cards and slots beside name registries that grow in step with them, and changes
 * a flag on the entries sharing an element and on the element's field together.
 */
#include "dragndrop/exercise.hpp"

namespace morur {

void Exercise::clear() {
  cards_.clear();
  slots_.clear();
  drags_.clear();
  targets_.clear();
}

// The name is copied before the card is moved; the other order would register a moved-from string.
void Exercise::addCard(Card card) {
  drags_.push_back(card.name);
  cards_.push_back(std::move(card));
}

void Exercise::addSlot(Slot slot) {
  targets_.push_back(slot.name);
  slots_.push_back(std::move(slot));
}

// With duplicate names the first registered card is returned.
Exercise::Card* Exercise::card(const std::string& name) {
  for (auto& c : cards_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// An element named by two components is one element: its entries share the flag.
void Exercise::setOnTarget(Card& card, bool on) {
  auto node = card.node.lock();
  for (auto& c : cards_) {
    if (c.node.lock() == node) c.onTarget = on;
  }
  if (node) node->setField("hasTarget", on);
}

void Exercise::setOccupied(Slot& slot, bool occupied) {
  auto node = slot.node.lock();
  for (auto& s : slots_) {
    if (s.node.lock() == node) s.occupied = occupied;
  }
  if (node) node->setField("hasDrag", occupied);
}

}  // namespace morur
