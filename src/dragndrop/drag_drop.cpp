#include "dragndrop/drag_drop.hpp"

#include <algorithm>

#include "dragndrop/card_marks.hpp"
#include "dragndrop/components.hpp"
#include "dragndrop/drag_drop_events.hpp"
#include "dragndrop/exercise_page.hpp"
#include "runtime/glide.hpp"
#include "runtime/stage.hpp"

namespace morur {

namespace {

constexpr double kGlideSeconds = 0.5;
constexpr double kGlideUpdatesPerSecond = 40;

const std::string* firstArg(const Event& e) {
  auto* k = dynamic_cast<const DragDropEvents*>(&e);
  if (!k || k->arg.empty()) return nullptr;
  return &k->arg[0];
}

bool hasList(const Node& drag) { return drag.field("correctTargets").isList(); }

}  // namespace

// ---- creation and init

std::shared_ptr<DragDrop> DragDrop::create(ExercisePage& page) {
  std::shared_ptr<DragDrop> d(new DragDrop(page));
  d->start();
  return d;
}

DragDrop::DragDrop(ExercisePage& page) : container(&page) {
  static uint64_t serial = 0;
  keySuffix_ = "#" + std::to_string(++serial);
}

HandlerKey DragDrop::key(const std::string& name) const { return HandlerKey{this, name + keySuffix_}; }

Handler DragDrop::weakly(void (DragDrop::*fn)(Event&)) {
  std::weak_ptr<DragDrop> self = weak_from_this();
  return [self, fn](Event& e) {
    if (auto s = self.lock()) ((*s).*fn)(e);
  };
}

void DragDrop::start() {
  std::weak_ptr<DragDrop> self = weak_from_this();
  container->stage().nextTick([self] {
    if (auto s = self.lock()) s->init();
  });
  container->addListener(events::kRemovedFromStage, key("clearListeners"), weakly(&DragDrop::clearListeners));
}

void DragDrop::init() {
  if (tornDown_) return;  // the page left the screen before its first tick
  setup_ = Parameters::id.lock();
  if (!setup_) {
    container->stage().trace("exercise " + container->path() + " has no settings component");
    return;
  }
  addListeners();
  initDragndrop();
}

void DragDrop::addListeners() {
  Stage& s = container->stage();
  std::weak_ptr<DragDrop> self = weak_from_this();
  if (Node* submit = container->findChild("submit")) {
    submit->onClick(this, "submitHandler" + keySuffix_, [self] {
      if (auto c = self.lock()) c->submitHandler();
    });
    submit->buttonMode = true;
  } else {
    s.debugLog("No submit has been button detected on the stage (compulsory), instance name \"submit\"");
  }
  if (Node* reset = container->findChild("reset")) {
    reset->onClick(this, "resetHandler" + keySuffix_, [self] {
      if (auto c = self.lock()) c->resetHandler();
    });
    reset->buttonMode = true;
  } else {
    s.debugLog("No reset has been button detected on the stage (optional), instance name \"reset\"");
  }
  s.stageNode().addListener(events::kMouseMove, key("refresh"), weakly(&DragDrop::refresh));
  container->addListener(DragDropEvents::DRAG_STARTED, key("dragStarted"), weakly(&DragDrop::dragStarted));
  container->addListener(DragDropEvents::DRAG_RELEASED, key("dragReleased"), weakly(&DragDrop::dragReleased));
  container->addListener(DragDropEvents::DND_FINISHED, key("activityCompleted"),
                         weakly(&DragDrop::activityCompleted));
}

void DragDrop::initDragndrop() {
  triesCount = tries();
  score = 0;
  activityFinished = false;
  if (triesCount == -1) {
    showMessage("message7");
  } else if (triesCount == 1) {
    showMessage("message61");
  } else {
    showMessage("message62");
  }
}

void DragDrop::showFeedback(const std::string& text) {
  std::string out = text;
  const std::pair<const char*, double> holders[] = {{"_tries", triesCount}, {"_score", score}};
  for (const auto& [holder, value] : holders) {
    size_t at = out.find(holder);
    if (at == std::string::npos) continue;
    out.replace(at, std::string(holder).size(), formatNumber(value));
    break;
  }
  container->child("feedback").child("_field").setText(out);
}

void DragDrop::showMessage(const char* field) { showFeedback(setup_->field(field).toText()); }

// ---- press and release

void DragDrop::dragStarted(Event& e) {
  const std::string* name = firstArg(e);
  if (!name) return;
  Node& drag = container->child(*name);
  callHook(drag.field("onDragPressFunction").toText(), {&drag});
  container->stage().stageNode().addListener(events::kMouseLeave, key("releaseDrag"),
                                             weakly(&DragDrop::releaseDrag));
  currentDrag_ = *name;
  card_marks::unmark(drag);
  container->bringToFront(drag);
  checkifOnTarget(drag);
}

void DragDrop::checkifOnTarget(Node& drag) {
  for (Node* t : targets()) {
    if (!isOverlapping(drag, *t)) continue;
    t->setField("hasDrag", false);
    drag.setField("hasTarget", false);
  }
}

void DragDrop::dragReleased(Event& e) {
  const std::string* name = firstArg(e);
  if (!name) return;
  Node& drag = container->child(*name);
  callHook(drag.field("onDragReleaseFunction").toText(), {&drag});
  checkIfTarget(drag);
}

void DragDrop::checkIfTarget(Node& drag) {
  std::vector<Node*> under;
  for (Node* t : targets()) {
    if (isOverlapping(drag, *t)) under.push_back(t);
  }
  if (under.size() > 1) {
    moveHome(drag);
    return;
  }
  for (Node* t : under) {
    if (t->field("hasDrag").toBool()) continue;
    if (flag("singleDrop")) {
      checkTargetIsTaken(drag, *t);
    } else {
      drag.setField("hasTarget", true);
    }
    container->stage().playEffect("drop");
    applyDropHook(drag, *t);
    return;
  }
  moveHome(drag);
  currentDrag_.reset();
}

bool DragDrop::isOverlapping(const Node& drag, const Node& target) const {
  return drag.screenBounds().intersects(target.screenBounds());
}

void DragDrop::checkTargetIsTaken(Node& drag, Node& target) {
  target.setField("hasDrag", true);
  drag.setField("hasTarget", true);
  TweenDrag(drag, kGlideSeconds, target.x, target.y);
}

bool DragDrop::checkDragIsCorrect(const Node& drag, const Node& target) const {
  Value list = drag.field("correctTargets");
  for (const auto& name : list.list()) {
    if (name == target.name()) return true;
  }
  return false;
}

void DragDrop::applyDropHook(Node& drag, Node& target) {
  if (checkDragIsCorrect(drag, target)) {
    apply_onDragCorrectFunction(drag, target);
  } else {
    apply_onDragIncorrectFunction(drag, target);
  }
}

void DragDrop::apply_onDragCorrectFunction(Node& drag, Node& target) {
  callHook(drag.field("onDragCorrectFunction").toText(), {&drag, &target});
}

void DragDrop::apply_onDragIncorrectFunction(Node& drag, Node& target) {
  callHook(drag.field("onDragIncorrectFunction").toText(), {&drag, &target});
}

void DragDrop::releaseDrag(Event&) {
  if (!currentDrag_) return;
  Node& drag = container->child(*currentDrag_);
  if (drag.field("hasTarget").toBool()) return;
  container->stage().stopDrag();
  DragDropEvents e(DragDropEvents::DRAG_RELEASED, true, true, {*currentDrag_});
  container->dispatch(e);
  currentDrag_.reset();
}

void DragDrop::refresh(Event&) { container->stage().requestRedraw(); }

// ---- submit and scoring

void DragDrop::submitHandler() {
  if (activityFinished) return;
  callHook(setup_->field("onSubmitFunction").toText(), {});
  Placed placed = countPlaced();
  if (flag("checkCompleted") && !checkIfCompleted()) {
    showMessage("message1");
    callHook(setup_->field("onIncompleteFunction").toText(), {});
    tellPopup("incomplete", placed);
    return;
  }
  checkResults();
  if (activityFinished) {
    if (placed.wrong > 0) container->stage().playEffect("wrong");
    if (!isCorrect) placed.right = int(score);
    tellPopup(isCorrect ? "right" : "outOfTries", placed);
  } else {
    if (placed.wrong == 0) container->stage().playEffect("right");  // the wrong one sounds as cards go home
    tellPopup(tries() == -1 ? "notYetUnlimited" : "notYet", placed);
  }
}

DragDrop::Placed DragDrop::countPlaced() const {
  Placed p;
  for (Node* d : drags()) {
    bool on = false, wrong = false;
    for (Node* t : targets()) {
      if (!isOverlapping(*d, *t)) continue;
      on = true;
      if (!checkDragIsCorrect(*d, *t)) wrong = true;
    }
    if (!on || !d->field("hasTarget").toBool()) continue;
    ++p.placed;
    if (wrong) {
      ++p.wrong;
    } else {
      ++p.right;
    }
  }
  return p;
}

void DragDrop::tellPopup(const char* outcome, const Placed& placed) {
  container->answerChecked(outcome, placed.placed, placed.right, getMaxScore(), triesCount);
}

double DragDrop::markSeconds() const { return std::max(0.0, setup_->field("markSeconds").toNumber()); }

bool DragDrop::checkIfCompleted() const { return allDragDropped(); }

void DragDrop::checkResults() {
  score = 0;
  bool unlimited = tries() == -1;
  if (!unlimited) triesCount -= 1;
  if (triesCount > 0 || unlimited) {
    showTurnResults();
    return;
  }
  showResults();
  if (score == getMaxScore()) {
    showMessage("message3");
  } else if (score == 1) {
    showMessage("message41");
  } else {
    showMessage("message42");
  }
}

void DragDrop::showTurnResults() {
  isCorrect = true;
  // With marks, every placed card shows whether it lies right for a moment before the wrong ones
  // go home; the flags change at once, only the move waits (and their dragging stays off till then).
  double wait = markSeconds();
  std::vector<Node*> marked, wrong;
  if (wait > 0) {
    for (Node* d : drags()) {
      if (!d->field("hasTarget").toBool()) continue;
      bool right = true;
      for (Node* t : targets()) {
        if (isOverlapping(*d, *t) && !checkDragIsCorrect(*d, *t)) right = false;
      }
      card_marks::mark(*d, right);
      marked.push_back(d);
    }
  }
  for (Node* d : drags()) {
    for (Node* t : targets()) {
      if (!isOverlapping(*d, *t) || checkDragIsCorrect(*d, *t)) continue;
      if (wait > 0) {
        if (std::find(wrong.begin(), wrong.end(), d) == wrong.end()) wrong.push_back(d);
        setDragging(*d, false);
      } else {
        moveHome(*d);
      }
      t->setField("hasDrag", false);
      d->setField("hasTarget", false);
      isCorrect = false;
    }
  }
  if (wait > 0) afterMarks(wait, marked, wrong);
  if (isCorrect && allDragDropped()) {
    triesCount = tries();
    score = getMaxScore();
    DragDropEvents e(DragDropEvents::DND_FINISHED, true, true);
    container->dispatch(e);
    showMessage("message3");
  } else if (tries() != -1) {
    showMessage(triesCount == 1 ? "message21" : "message22");
  } else {
    showMessage("message5");
  }
}

bool DragDrop::allDragDropped() const {
  for (Node* d : drags()) {
    if (hasList(*d) && !d->field("hasTarget").toBool()) return false;
  }
  return true;
}

void DragDrop::showResults() {
  isCorrect = true;
  bool marks = markSeconds() > 0;
  std::vector<Node*> ticked;
  for (Node* d : drags()) {
    bool on = false, wrongHere = false;
    for (Node* t : targets()) {
      if (!isOverlapping(*d, *t)) continue;
      on = true;
      if (checkDragIsCorrect(*d, *t)) {
        score += 1;
      } else {
        isCorrect = false;
        wrongHere = true;
      }
    }
    // A card that was wrong keeps its cross on its way to the right answer and after; a right one
    // shows its tick for a moment.
    if (marks && on) {
      card_marks::mark(*d, !wrongHere);
      if (!wrongHere) ticked.push_back(d);
    }
    std::string cx = d->field("correctX").toText(), cy = d->field("correctY").toText();
    Value list = d->field("correctTargets");
    if (!cx.empty() && !cy.empty()) {
      TweenDrag(*d, kGlideSeconds, Value(cx).toNumber(), Value(cy).toNumber());
    } else if (list.isList() && !list.list().empty()) {
      Node& first = container->child(list.list().front());
      TweenDrag(*d, kGlideSeconds, first.x, first.y);
    } else {
      moveHome(*d);
    }
  }
  if (marks) afterMarks(markSeconds(), ticked, {});
  DragDropEvents e(DragDropEvents::DND_FINISHED, true, true);
  container->dispatch(e);
}

void DragDrop::afterMarks(double seconds, const std::vector<Node*>& marked, const std::vector<Node*>& wrong) {
  std::vector<std::weak_ptr<Node>> unmark, goHome;
  for (Node* n : marked) unmark.push_back(n->weak_from_this());
  for (Node* n : wrong) goHome.push_back(n->weak_from_this());
  std::weak_ptr<DragDrop> self = weak_from_this();
  Stage& s = container->stage();
  auto timer = std::make_shared<uint64_t>(0);
  *timer = s.addTimer(seconds, [self, unmark, goHome, timer, &s] {
    s.cancelTimer(*timer);
    for (const auto& w : unmark) {
      if (auto n = w.lock()) card_marks::unmark(*n);
    }
    auto c = self.lock();
    if (!c || c->tornDown_ || goHome.empty()) return;
    c->container->stage().playEffect("wrong");
    for (const auto& w : goHome) {
      auto n = w.lock();
      if (!n || n->field("hasTarget").toBool()) continue;  // picked up and laid again meanwhile
      c->moveHome(*n);
      if (!c->flag("isTweening") && !c->activityFinished) c->setDragging(*n, true);
    }
  });
}

int DragDrop::getMaxScore() const {
  int n = 0;
  for (Node* d : drags()) n += hasList(*d) ? 1 : 0;
  return n;
}

void DragDrop::activityCompleted(Event&) {
  if (isCorrect) {
    callHook(setup_->field("onCorrectFunction").toText(), {});
  } else {
    callHook(setup_->field("onIncorrectFunction").toText(), {});
  }
  for (Node* d : drags()) setDragging(*d, false);
  activityFinished = true;
}

// ---- reset

void DragDrop::resetHandler() {
  initDragndrop();
  bool gliding = flag("isTweening");
  for (Node* d : drags()) {
    card_marks::unmark(*d);
    d->setField("hasTarget", false);
    moveHome(*d);
    // A jump turns nothing back on, so without gliding the reset does it: an exercise that ended
    // can be played again.
    if (!gliding) setDragging(*d, true);
  }
  for (Node* t : targets()) t->setField("hasDrag", false);
}

// ---- moving cards

void DragDrop::TweenDrag(Node& drag, double duration, double x, double y) {
  if (!flag("isTweening")) {
    drag.setPosition(x, y);
    return;
  }
  Stage& s = container->stage();
  std::weak_ptr<DragDrop> self = weak_from_this();
  std::weak_ptr<Node> el = drag.weak_from_this();
  Glide::start(s, drag, GlideProperty::X, x, duration, kGlideUpdatesPerSecond, [self, el] {
    auto c = self.lock();
    auto d = el.lock();
    if (c && d) c->motionFinished(*d);
  });
  Glide::start(s, drag, GlideProperty::Y, y, duration, kGlideUpdatesPerSecond);
  setDragging(drag, false);
}

void DragDrop::motionFinished(Node& drag) { setDragging(drag, true); }

void DragDrop::moveHome(Node& drag) {
  TweenDrag(drag, kGlideSeconds, drag.field("xpos").toNumber(), drag.field("ypos").toNumber());
}

// ---- teardown

void DragDrop::clearListeners(Event& e) {
  if (e.target != container) return;  // a child's own leaving notice
  tornDown_ = true;
  Stage& s = container->stage();
  container->removeListener(events::kRemovedFromStage, key("clearListeners"));
  s.stageNode().removeListener(events::kMouseMove, key("refresh"));
  s.stageNode().removeListener(events::kMouseLeave, key("releaseDrag"));
  container->removeListener(DragDropEvents::DRAG_STARTED, key("dragStarted"));
  container->removeListener(DragDropEvents::DRAG_RELEASED, key("dragReleased"));
  container->removeListener(DragDropEvents::DND_FINISHED, key("activityCompleted"));
}

// ---- settings and lookups

double DragDrop::tries() const { return setup_->field("tries").toNumber(); }

bool DragDrop::flag(const char* name) const { return setup_->field(name).toBool(); }

void DragDrop::callHook(const std::string& name, const std::vector<Node*>& args) {
  if (name.empty()) return;
  container->callOperation(name, args);
}

void DragDrop::setDragging(Node& drag, bool on) {
  if (auto* comp = dynamic_cast<Drag*>(drag.field("comp").node().get())) comp->activateDrag(on);
}

std::vector<Node*> DragDrop::drags() const {
  std::vector<Node*> out;
  for (const auto& name : Parameters::Drags) out.push_back(&container->child(name));
  return out;
}

std::vector<Node*> DragDrop::targets() const {
  std::vector<Node*> out;
  for (const auto& name : Parameters::Targets) out.push_back(&container->child(name));
  return out;
}

}  // namespace morur
