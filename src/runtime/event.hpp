// Event: what the display tree delivers to listeners: a kind text, a bubbling and a cancelable flag,
// the node it was dispatched on (target) and the node whose listeners run now (currentTarget).
// Depends on: the standard library. Subclasses add their own data and override clone().
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace morur {

class Node;

namespace events {
inline constexpr const char* kAddedToStage = "addedToStage";
inline constexpr const char* kRemovedFromStage = "removedFromStage";
inline constexpr const char* kMouseDown = "mouseDown";
inline constexpr const char* kMouseUp = "mouseUp";
inline constexpr const char* kClick = "click";
inline constexpr const char* kMouseMove = "mouseMove";
inline constexpr const char* kMouseLeave = "mouseLeave";
inline constexpr const char* kActivate = "activate";
inline constexpr const char* kDeactivate = "deactivate";
inline constexpr const char* kKeyDown = "keyDown";
}  // namespace events

class Event {
 public:
  explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
      : type(std::move(type)), bubbles(bubbles), cancelable(cancelable) {}
  virtual ~Event() = default;
  Event(const Event&) = default;
  Event& operator=(const Event&) = default;

  // A fresh copy with the same kind and flags (and, in subclasses, the same data); used when an
  // event is dispatched again.
  virtual std::unique_ptr<Event> clone() const { return std::make_unique<Event>(type, bubbles, cancelable); }

  std::string type;
  bool bubbles;
  bool cancelable;
  Node* target = nullptr;
  Node* currentTarget = nullptr;
};

class PointerEvent : public Event {
 public:
  PointerEvent(std::string type, double stageX, double stageY, bool bubbles = true)
      : Event(std::move(type), bubbles, false), stageX(stageX), stageY(stageY) {}
  std::unique_ptr<Event> clone() const override {
    return std::make_unique<PointerEvent>(type, stageX, stageY, bubbles);
  }
  double stageX, stageY;
};

class KeyEvent : public Event {
 public:
  KeyEvent(std::string type, int keyCode) : Event(std::move(type)), keyCode(keyCode) {}
  std::unique_ptr<Event> clone() const override { return std::make_unique<KeyEvent>(type, keyCode); }
  int keyCode;
};

// The identity of a handler: who attached it and under which name. Attaching a handler whose key is
// already attached for the same kind on the same node adds nothing.
struct HandlerKey {
  const void* owner = nullptr;
  std::string name;
  bool operator==(const HandlerKey&) const = default;
};

using Handler = std::function<void(Event&)>;

}  // namespace morur
