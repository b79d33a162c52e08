// The invisible components an exercise layout is built from, each placed beside the element it
// belongs to and tied to it by the element's instance name on the same page:
//   Parameters  one per exercise page: the settings and the ten feedback texts;
//   Drag        beside each drag element: copies its settings onto the element and makes it draggable;
//   Target      beside each target element: marks it free and registers it.
// Depends on: runtime (clip, stage), DragDropEvents, and the Exercise their page owns, which keeps the
// registries. Set-up order: the components are built with the page (Parameters empties the
// registries and asks for a tick), the content's settings are written onto them, the page arrives on
// the screen (Drag and Target run init in creation order, which is the registry order), then at the
// next tick Parameters runs init before the controller does. A component whose parent is no exercise
// page still writes its element's fields but registers nowhere.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/clip.hpp"

namespace morur {

class Exercise;

class Parameters : public Clip {
 public:
  using Clip::Clip;

  // The ten feedback texts, by field name; "_tries" and "_score" are filled in when shown.
  struct Message {
    const char* field;
    const char* text;
  };
  static const std::vector<Message>& messages();

  // At the first tick after creation: becomes its exercise's settings component (`id`) and writes
  // the ten feedback texts.
  void init();

 protected:
  void created() override;
};

class Drag : public Clip {
 public:
  using Clip::Clip;

  // When the page arrives on the screen: writes the settings onto the drag element, registers it
  // and turns its dragging on. A name that matches no child of the page writes a debug line only.
  void init();
  // On: presses on the element start dragging it (pick) and releases over it end it (drop); off:
  // neither is reported. Turning on what is on changes nothing.
  void activateDrag(bool on);
  void pick();
  void drop();
  // The drag element this component set up, or nullptr.
  Node* element() const { return element_.lock().get(); }

 protected:
  void created() override;

 private:
  std::weak_ptr<Node> element_;
  uint64_t serial_ = 0;
};

class Target : public Clip {
 public:
  using Clip::Clip;

  // When the page arrives on the screen: marks the target element free and registers it. A name
  // that matches no child of the page writes a debug line only.
  void init();

 protected:
  void created() override;

 private:
  uint64_t serial_ = 0;
};

}  // namespace morur
