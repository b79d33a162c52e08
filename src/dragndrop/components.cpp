#include "dragndrop/components.hpp"

#include "dragndrop/drag_drop_events.hpp"
#include "dragndrop/exercise_page.hpp"
#include "runtime/stage.hpp"

namespace morur {

namespace {

// Handler names carry a serial of the stage, so that a component made later at the same address
// never shares a handler identity with one that went before it.
std::string key(const char* name, uint64_t serial) { return name + ("#" + std::to_string(serial)); }

// Subscribes `fn` of component `c` to its page's arrival on the screen.
template <class C>
void onPageArrival(C& c, uint64_t serial, void (C::*fn)()) {
  Node* page = c.parent();
  if (!page) {
    c.stage().trace("exercise component " + c.path() + " has no page");
    return;
  }
  std::weak_ptr<Node> self = c.weak_from_this();
  page->addListener(events::kAddedToStage, {&c, key("init", serial)}, [self, fn](Event&) {
    if (auto s = std::static_pointer_cast<C>(self.lock())) ((*s).*fn)();
  });
}

// The exercise the component's page owns, or nullptr when the page is no exercise page.
Exercise* exerciseOf(const Node& component) {
  auto* page = dynamic_cast<ExercisePage*>(component.parent());
  return page ? &page->exercise() : nullptr;
}

}  // namespace

// ---- Parameters

const std::vector<Parameters::Message>& Parameters::messages() {
  static const std::vector<Message> m = {
      {"message1", "Please complete the activity!"},
      {"message21", "You have _tries try left!"},
      {"message22", "You have _tries tries left!"},
      {"message3", "Well Done! All your answers are correct."},
      {"message41", "You have _score answer correct, here are the correct answers!"},
      {"message42", "You have _score answers correct, here are the correct answers!"},
      {"message5", "Try again!"},
      {"message61", "Good luck! you have _tries try."},
      {"message62", "Good luck! you have _tries tries."},
      {"message7", "Good luck!"},
  };
  return m;
}

void Parameters::created() {
  if (Exercise* e = exerciseOf(*this)) e->clear();
  visible = false;
  // A one-shot: it runs once, at the next tick, in the order it was asked for.
  std::weak_ptr<Node> self = weak_from_this();
  stage().clock().nextTick([self] {
    if (auto p = std::static_pointer_cast<Parameters>(self.lock())) p->init();
  });
}

void Parameters::init() {
  if (Exercise* e = exerciseOf(*this))
    e->setSettings(std::static_pointer_cast<Parameters>(shared_from_this()));
  for (const auto& m : messages()) setField(m.field, m.text);
}

// ---- Drag

void Drag::created() {
  serial_ = stage().nextSerial();
  onPageArrival(*this, serial_, &Drag::init);
}

void Drag::init() {
  Node* page = parent();
  Node* el = page ? page->findChild(field("_targetInstanceName").toText()) : nullptr;
  if (!el) {
    stage().debugLog("A drag component is not correctly associated with a drag element");
    return;
  }
  element_ = el->weak_from_this();
  el->setField("correctTargets", field("correctTargets"));
  el->setField("comp", Value(shared_from_this()));
  el->setField("onDragCorrectFunction", field("onDragCorrectFunction").toText());
  el->setField("onDragIncorrectFunction", field("onDragIncorrectFunction").toText());
  el->setField("onDragPressFunction", field("onDragPressFunction").toText());
  el->setField("onDragReleaseFunction", field("onDragReleaseFunction").toText());
  el->setField("hasTarget", field("hasTarget").toBool());
  el->setField("correctX", field("correctX").toText());
  el->setField("correctY", field("correctY").toText());
  el->setField("xpos", el->x);
  el->setField("ypos", el->y);
  el->buttonMode = true;
  el->draggable = true;
  visible = false;
  if (Exercise* e = exerciseOf(*this)) {
    Exercise::Card card;
    card.node = element_;
    card.component = std::static_pointer_cast<Drag>(shared_from_this());
    card.name = el->name();
    card.onTarget = field("hasTarget").toBool();
    e->addCard(std::move(card));
  }
  activateDrag(true);
}

void Drag::activateDrag(bool on) {
  auto el = element_.lock();
  if (!el) return;
  HandlerKey press{this, key("pick", serial_)}, release{this, key("drop", serial_)};
  if (!on) {
    el->removeListener(events::kMouseDown, press);
    el->removeListener(events::kMouseUp, release);
    return;
  }
  std::weak_ptr<Node> self = weak_from_this();
  el->addListener(events::kMouseDown, press, [self](Event&) {
    if (auto d = std::static_pointer_cast<Drag>(self.lock())) d->pick();
  });
  el->addListener(events::kMouseUp, release, [self](Event&) {
    if (auto d = std::static_pointer_cast<Drag>(self.lock())) d->drop();
  });
}

void Drag::pick() {
  auto el = element_.lock();
  if (!el) return;
  stage().input().startDrag(*el);
  DragDropEvents e(DragDropEvents::DRAG_STARTED, true, true, {el->name()});
  dispatch(e);
}

void Drag::drop() {
  auto el = element_.lock();
  if (!el) return;
  // Only the element being dragged is released. A release over another drag element (the pointer
  // pressed elsewhere and slid onto it) is ignored, so a card lying on a target is never sent home
  // while its target stays marked occupied.
  if (stage().input().dragged() != el.get()) return;
  stage().input().stopDrag();
  DragDropEvents e(DragDropEvents::DRAG_RELEASED, true, true, {el->name()});
  dispatch(e);
}

// ---- Target

void Target::created() {
  serial_ = stage().nextSerial();
  onPageArrival(*this, serial_, &Target::init);
}

void Target::init() {
  Node* page = parent();
  Node* el = page ? page->findChild(field("_targetInstanceName").toText()) : nullptr;
  if (!el) {
    stage().debugLog("A target component is not associated correctly with a target element");
    return;
  }
  el->setField("hasDrag", false);
  el->dropSpot = true;  // a card carried by keys can be moved onto it
  visible = false;
  if (Exercise* e = exerciseOf(*this)) e->addSlot({el->weak_from_this(), el->name(), false});
}

}  // namespace morur
