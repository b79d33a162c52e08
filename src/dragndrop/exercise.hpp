// Exercise: the state of one exercise page, owned by that page: its cards (the drag elements, with
// their component and whether each lies on a target), its slots (the target elements, and whether
// each is occupied), the settings component, and the kit's registries
// (the names of the cards and slots in registration order, `Drags` and `Targets`, and the settings
// component that ran init last, `id`). Two pages, or two stages, never see each other's.
// The flags live here; each change is also written onto its element as the field `hasTarget` or
// `hasDrag`, which content and the scenario driver read. A card's settings (hook names, its list of
// correct targets, its answer and home positions) stay the fields its component wrote onto it.
// Depends on: runtime (node).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/node.hpp"

namespace morur {

class Drag;
class Parameters;

class Exercise {
 public:
  struct Card {
    std::weak_ptr<Node> node;
    std::weak_ptr<Drag> component;
    std::string name;
    bool onTarget = false;
  };
  struct Slot {
    std::weak_ptr<Node> node;
    std::string name;
    bool occupied = false;
  };

  // A settings component was made: the registries start empty.
  void clear();
  void addCard(Card card);
  void addSlot(Slot slot);
  // The settings component that ran init last.
  void setSettings(const std::shared_ptr<Parameters>& settings) { settings_ = settings; }

  // The registries, in registration order.
  const std::vector<std::string>& drags() const { return drags_; }
  const std::vector<std::string>& targets() const { return targets_; }
  std::shared_ptr<Parameters> settings() const { return settings_.lock(); }

  std::vector<Card>& cards() { return cards_; }
  std::vector<Slot>& slots() { return slots_; }
  // The card of that name, or nullptr.
  Card* card(const std::string& name);

  void setOnTarget(Card& card, bool on);
  void setOccupied(Slot& slot, bool occupied);

 private:
  std::vector<Card> cards_;
  std::vector<Slot> slots_;
  std::vector<std::string> drags_, targets_;
  std::weak_ptr<Parameters> settings_;
};

}  // namespace morur
