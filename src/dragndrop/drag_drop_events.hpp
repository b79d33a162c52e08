// DragDropEvents: the kit event of the drag-and-drop exercises. A drag component dispatches
// "drag_started" and "drag_released" on itself; they bubble to the exercise page, where the
// controller listens. The controller dispatches "dnd_finished" on the page when an exercise ends.
// Depends on: runtime event. Every kit event is created bubbling and cancelable; nothing cancels one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/event.hpp"

namespace morur {

class DragDropEvents : public Event {
 public:
  static constexpr const char* DRAG_STARTED = "drag_started";
  static constexpr const char* DRAG_RELEASED = "drag_released";
  static constexpr const char* DND_FINISHED = "dnd_finished";

  DragDropEvents(std::string type, bool bubbles = false, bool cancelable = false,
                 std::vector<std::string> arg = {})
      : Event(std::move(type), bubbles, cancelable), arg(std::move(arg)) {}

  // The same kind, the same two flags and the same argument list.
  std::unique_ptr<Event> clone() const override {
    return std::make_unique<DragDropEvents>(type, bubbles, cancelable, arg);
  }

  // The extra arguments given at creation (the drag element's name for the two drag kinds).
  std::vector<std::string> arg;
};

}  // namespace morur
