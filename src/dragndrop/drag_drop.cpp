/*
 * Runs a drag-and-drop exercise on one page, from the first tick to the end of play. Presses and
 * releases arrive as events and update the cards' on-target and the slots' occupied flags, which
 * live in the page's exercise and which scoring reads together with the overlap of boxes. A submit
 * counts the placed cards, then either sends wrong ones home for another turn or shows the
 * answers. A finished event ends play, and further submits are ignored until a reset. The settings
 * component must have registered before init runs, since the listeners are added only once it is
 * found.
 */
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

// A setting the drag component wrote onto its card.
Value setting(const Exercise::Card& drag, const char* name) {
  auto node = drag.node.lock();
  return node ? node->field(name) : Value();
}

// A card without a list has no right place: it is left out of the maximum score and need not be
// placed for completion.
bool hasList(const Exercise::Card& drag) { return setting(drag, "correctTargets").isList(); }

}  // namespace

// ---- creation and init

std::shared_ptr<DragDrop> DragDrop::create(ExercisePage& page) {
  // start() takes a weak reference to this object, which is empty until a shared_ptr owns it, so
  // it cannot run from the constructor.
  std::shared_ptr<DragDrop> d(new DragDrop(page));
  d->start();
  return d;
}

DragDrop::DragDrop(ExercisePage& page) : container_(&page) {
  keySuffix_ = "#" + std::to_string(page.stage().nextSerial());
}

HandlerKey DragDrop::key(const std::string& name) const { return HandlerKey{this, name + keySuffix_}; }

// The handler holds the controller weakly, so a listener left on the stage neither keeps it alive
// nor calls it once it is gone.
Handler DragDrop::weakly(void (DragDrop::*fn)(Event&)) {
  std::weak_ptr<DragDrop> self = weak_from_this();
  return [self, fn](Event& e) {
    if (auto s = self.lock()) ((*s).*fn)(e);
  };
}

Exercise& DragDrop::exercise() const { return container_->exercise(); }

// The settings component asks for its own tick when the page is built. If its request came later
// than this one, init would find no settings and the exercise would stay without listeners.
void DragDrop::start() {
  std::weak_ptr<DragDrop> self = weak_from_this();
  container_->stage().clock().nextTick([self] {
    if (auto s = self.lock()) s->init();
  });
  container_->addListener(events::kRemovedFromStage, key("clearListeners"),
                          weakly(&DragDrop::clearListeners));
}

void DragDrop::init() {
  if (tornDown_) return;  // the page left the screen before its first tick
  setup_ = exercise().settings();
  // The handlers use setup_ without testing it, which holds because they are subscribed only after
  // it was found.
  if (!setup_) {
    container_->stage().trace("exercise " + container_->path() + " has no settings component");
    return;
  }
  addListeners();
  initDragndrop();
}

void DragDrop::addListeners() {
  Stage& s = container_->stage();
  std::weak_ptr<DragDrop> self = weak_from_this();
  if (Node* submit = container_->findChild("submit")) {
    submit->onClick(this, "submitHandler" + keySuffix_, [self] {
      if (auto c = self.lock()) c->submitHandler();
    });
    submit->buttonMode = true;
  } else {
    s.debugLog("No submit has been button detected on the stage (compulsory), instance name \"submit\"");
  }
  if (Node* reset = container_->findChild("reset")) {
    reset->onClick(this, "resetHandler" + keySuffix_, [self] {
      if (auto c = self.lock()) c->resetHandler();
    });
    reset->buttonMode = true;
  } else {
    s.debugLog("No reset has been button detected on the stage (optional), instance name \"reset\"");
  }
  s.stageNode().addListener(events::kMouseMove, key("refresh"), weakly(&DragDrop::refresh));
  container_->addListener(DragDropEvents::DRAG_STARTED, key("dragStarted"), weakly(&DragDrop::dragStarted));
  container_->addListener(DragDropEvents::DRAG_RELEASED, key("dragReleased"),
                          weakly(&DragDrop::dragReleased));
  container_->addListener(DragDropEvents::DND_FINISHED, key("activityCompleted"),
                          weakly(&DragDrop::activityCompleted));
}

void DragDrop::initDragndrop() {
  triesCount_ = tries();
  score_ = 0;
  activityFinished_ = false;
  // -1 means tries without limit. A count of 1 gets the singular text and any other count, 0
  // included, the plural one.
  if (triesCount_ == -1) {
    showMessage("message7");
  } else if (triesCount_ == 1) {
    showMessage("message61");
  } else {
    showMessage("message62");
  }
}

void DragDrop::showFeedback(const std::string& text) {
  std::string out = text;
  // Only the first holder found is filled in, and only once: with 3 tries left, "You have _tries
  // tries left!" becomes "You have 3 tries left!"; the plain word stays because it lacks the
  // underscore.
  const std::pair<const char*, double> holders[] = {{"_tries", triesCount_}, {"_score", score_}};
  for (const auto& [holder, value] : holders) {
    size_t at = out.find(holder);
    if (at == std::string::npos) continue;
    out.replace(at, std::string(holder).size(), formatNumber(value));
    break;
  }
  container_->child("feedback").child("_field").setText(out);
}

void DragDrop::showMessage(const char* field) { showFeedback(setup_->field(field).toText()); }

// ---- press and release

DragDrop::Card* DragDrop::cardOf(const Event& e) {
  // A card comes back only while its element lives, so callers may use the element without a test.
  const std::string* name = firstArg(e);
  Card* card = name ? exercise().card(*name) : nullptr;
  return card && card->node.lock() ? card : nullptr;
}

void DragDrop::dragStarted(Event& e) {
  Card* drag = cardOf(e);
  if (!drag) return;
  auto node = drag->node.lock();
  callHook(setting(*drag, "onDragPressFunction").toText(), {node.get()});
  // The pointer leaving the stage ends the drag through releaseDrag, since the button may then be
  // let go where the card cannot hear it.
  container_->stage().stageNode().addListener(events::kMouseLeave, key("releaseDrag"),
                                              weakly(&DragDrop::releaseDrag));
  currentDrag_ = drag->name;
  card_marks::unmark(*node);
  container_->bringToFront(*node);
  checkIfOnTarget(*drag);
}

// Lifting a card frees the slot it lay on, so that it can be put back there: checkIfTarget turns a
// card away from an occupied slot.
void DragDrop::checkIfOnTarget(Card& drag) {
  for (Slot& t : exercise().slots()) {
    if (!isOverlapping(drag, t)) continue;
    exercise().setOccupied(t, false);
    exercise().setOnTarget(drag, false);
  }
}

void DragDrop::dragReleased(Event& e) {
  Card* drag = cardOf(e);
  if (!drag) return;
  callHook(setting(*drag, "onDragReleaseFunction").toText(), {drag->node.lock().get()});
  checkIfTarget(*drag);
}

// A release is accepted over exactly one free slot. Touching two slots, an occupied one or none
// sends the card home, even if it mostly covers one of the two.
void DragDrop::checkIfTarget(Card& drag) {
  std::vector<Slot*> under;
  for (Slot& t : exercise().slots()) {
    if (isOverlapping(drag, t)) under.push_back(&t);
  }
  if (under.size() > 1) {
    moveHome(drag);
    return;
  }
  for (Slot* t : under) {
    if (t->occupied) continue;
    // Without singleDrop the slot is not marked occupied and the card stays where it was let go,
    // so several cards can share one slot.
    if (flag("singleDrop")) {
      checkTargetIsTaken(drag, *t);
    } else {
      exercise().setOnTarget(drag, true);
    }
    // Right and wrong slots both accept the card; correctness only picks the hook. currentDrag_
    // stays set, and releaseDrag sees from onTarget that the card was laid.
    container_->stage().sound().playEffect("drop");
    applyDropHook(drag, *t);
    return;
  }
  moveHome(drag);
  currentDrag_.reset();
}

bool DragDrop::isOverlapping(const Card& drag, const Slot& target) const {
  auto d = drag.node.lock();
  auto t = target.node.lock();
  return d && t && d->screenBounds().intersects(t->screenBounds());
}

void DragDrop::checkTargetIsTaken(Card& drag, Slot& target) {
  exercise().setOccupied(target, true);
  exercise().setOnTarget(drag, true);
  auto t = target.node.lock();
  tweenDrag(drag, kGlideSeconds, t->x, t->y);
}

bool DragDrop::checkDragIsCorrect(const Card& drag, const Slot& target) const {
  Value list = setting(drag, "correctTargets");
  for (const auto& name : list.list()) {
    if (name == target.name) return true;
  }
  return false;
}

void DragDrop::applyDropHook(Card& drag, Slot& target) {
  if (checkDragIsCorrect(drag, target)) {
    applyOnDragCorrectFunction(drag, target);
  } else {
    applyOnDragIncorrectFunction(drag, target);
  }
}

void DragDrop::applyOnDragCorrectFunction(Card& drag, Slot& target) {
  callHook(setting(drag, "onDragCorrectFunction").toText(),
           {drag.node.lock().get(), target.node.lock().get()});
}

void DragDrop::applyOnDragIncorrectFunction(Card& drag, Slot& target) {
  callHook(setting(drag, "onDragIncorrectFunction").toText(),
           {drag.node.lock().get(), target.node.lock().get()});
}

// Ends a drag by stopping it, then sending the release event so that the usual landing rules
// decide where the card goes. A card already on a target has nothing left to end.
void DragDrop::releaseDrag(Event&) {
  if (!currentDrag_) return;
  Card* drag = exercise().card(*currentDrag_);
  if (!drag || !drag->node.lock()) return;
  if (drag->onTarget) return;
  container_->stage().input().stopDrag();
  DragDropEvents e(DragDropEvents::DRAG_RELEASED, true, true, {*currentDrag_});
  container_->dispatch(e);
  currentDrag_.reset();
}

void DragDrop::refresh(Event&) { container_->stage().requestRedraw(); }

// ---- submit and scoring

void DragDrop::submitHandler() {
  if (activityFinished_) return;
  callHook(setup_->field("onSubmitFunction").toText(), {});
  // Counted before checkResults, which moves cards and clears their flags; afterwards the wrong
  // ones would no longer be found.
  Placed placed = countPlaced();
  // An incomplete submit returns before checkResults, so it costs no try.
  if (flag("checkCompleted") && !checkIfCompleted()) {
    showMessage("message1");
    callHook(setup_->field("onIncompleteFunction").toText(), {});
    tellPopup("incomplete", placed);
    return;
  }
  checkResults();
  // checkResults dispatches the finished event, and activityCompleted sets this flag within that
  // call, so here it tells whether the exercise just ended.
  if (activityFinished_) {
    if (placed.wrong > 0) container_->stage().sound().playEffect("wrong");
    if (!isCorrect_) placed.right = int(score_);
    tellPopup(isCorrect_ ? "right" : "outOfTries", placed);
  } else {
    // The right cards sound now, with their ticks; the wrong ones as they go home after their marks.
    if (placed.right > 0) container_->stage().sound().playEffect("right");
    if (placed.wrong > 0 && markSeconds() <= 0) container_->stage().sound().playEffect("wrong");
    tellPopup(tries() == -1 ? "notYetUnlimited" : "notYet", placed);
  }
}

// One wrong slot under the card is enough, even if it also touches a right one.
bool DragDrop::liesWrong(const Card& drag) const {
  for (const Slot& t : exercise().slots()) {
    if (isOverlapping(drag, t) && !checkDragIsCorrect(drag, t)) return true;
  }
  return false;
}

DragDrop::Placed DragDrop::countPlaced() const {
  Placed p;
  for (const Card& d : exercise().cards()) {
    bool on = false;
    for (const Slot& t : exercise().slots()) on = on || isOverlapping(d, t);
    if (!on || !d.onTarget) continue;
    ++p.placed;
    if (liesWrong(d)) {
      ++p.wrong;
    } else {
      ++p.right;
    }
  }
  return p;
}

void DragDrop::tellPopup(const char* outcome, const Placed& placed) {
  container_->answerChecked(outcome, placed.placed, placed.right, getMaxScore(), triesCount_);
}

// 0 turns the marks off; a negative setting counts as 0.
double DragDrop::markSeconds() const { return std::max(0.0, setup_->field("markSeconds").toNumber()); }

void DragDrop::mark(Card& drag, bool right) {
  if (auto node = drag.node.lock()) card_marks::mark(*node, right);
}

bool DragDrop::checkIfCompleted() const { return allDragDropped(); }

void DragDrop::checkResults() {
  score_ = 0;
  bool unlimited = tries() == -1;
  // With 3 tries the count goes 2, 1, 0: the first two submits give a turn result and the third
  // shows the answers. Unlimited play stays at -1 and never reaches the answers.
  if (!unlimited) triesCount_ -= 1;
  if (triesCount_ > 0 || unlimited) {
    showTurnResults();
    return;
  }
  showResults();
  // The full score is tested first, so an exercise with one card to place gets the all-correct
  // text, not the singular one.
  if (score_ == getMaxScore()) {
    showMessage("message3");
  } else if (score_ == 1) {
    showMessage("message41");
  } else {
    showMessage("message42");
  }
}

void DragDrop::showTurnResults() {
  isCorrect_ = true;
  // With marks, every placed card shows whether it lies right for a moment before the wrong ones
  // go home; the flags change at once, only the move waits (and their dragging stays off till then).
  double wait = markSeconds();
  std::vector<std::string> marked, wrong;
  if (wait > 0) {
    for (Card& d : exercise().cards()) {
      if (!d.onTarget) continue;
      mark(d, !liesWrong(d));
      marked.push_back(d.name);
    }
  }
  for (Card& d : exercise().cards()) {
    for (Slot& t : exercise().slots()) {
      if (!isOverlapping(d, t) || checkDragIsCorrect(d, t)) continue;
      if (wait <= 0) {
        moveHome(d);
      } else if (std::find(wrong.begin(), wrong.end(), d.name) == wrong.end()) {
        wrong.push_back(d.name);
        setDragging(d, false);
      }
      exercise().setOccupied(t, false);
      exercise().setOnTarget(d, false);
      isCorrect_ = false;
    }
  }
  if (wait > 0) afterMarks(wait, marked, wrong);
  // Wrong cards have lost their flag by now, so a full board here means a right one. All right but
  // some still missing leaves isCorrect_ true without ending the exercise.
  if (isCorrect_ && allDragDropped()) {
    triesCount_ = tries();
    score_ = getMaxScore();
    DragDropEvents e(DragDropEvents::DND_FINISHED, true, true);
    container_->dispatch(e);
    showMessage("message3");
  } else if (tries() != -1) {
    showMessage(triesCount_ == 1 ? "message21" : "message22");
  } else {
    showMessage("message5");
  }
}

bool DragDrop::allDragDropped() const {
  for (const Card& d : exercise().cards()) {
    if (hasList(d) && !d.onTarget) return false;
  }
  return true;
}

void DragDrop::showResults() {
  isCorrect_ = true;
  bool marks = markSeconds() > 0;
  std::vector<std::string> ticked;
  for (Card& d : exercise().cards()) {
    bool on = false, wrongHere = false;
    for (Slot& t : exercise().slots()) {
      if (!isOverlapping(d, t)) continue;
      on = true;
      if (checkDragIsCorrect(d, t)) {
        score_ += 1;
      } else {
        isCorrect_ = false;
        wrongHere = true;
      }
    }
    // A card that was wrong keeps its cross on its way to the right answer and after; a right one
    // shows its tick for a moment.
    if (marks && on) {
      mark(d, !wrongHere);
      if (!wrongHere) ticked.push_back(d.name);
    }
    // The move comes after the slot loop, since without gliding it takes effect at once and would
    // change the overlaps.
    std::string cx = setting(d, "correctX").toText(), cy = setting(d, "correctY").toText();
    Value list = setting(d, "correctTargets");
    // Both coordinates must be given, and "0" counts as given. With correctX "120" and correctY
    // empty, the card goes to its first listed target instead, or home without a list.
    if (!cx.empty() && !cy.empty()) {
      tweenDrag(d, kGlideSeconds, Value(cx).toNumber(), Value(cy).toNumber());
    } else if (list.isList() && !list.list().empty()) {
      // The first target of its list, whatever element that name has on the page.
      Node& first = container_->child(list.list().front());
      tweenDrag(d, kGlideSeconds, first.x, first.y);
    } else {
      moveHome(d);
    }
  }
  if (marks) afterMarks(markSeconds(), ticked, {});
  DragDropEvents e(DragDropEvents::DND_FINISHED, true, true);
  container_->dispatch(e);
}

void DragDrop::afterMarks(double seconds, std::vector<std::string> marked, std::vector<std::string> wrong) {
  std::weak_ptr<DragDrop> self = weak_from_this();
  Stage& s = container_->stage();
  // The callback needs the timer's id to cancel itself, but the id is known only after addTimer
  // returns; the shared cell is filled then. Cancelling on the first run makes it run once.
  auto timer = std::make_shared<uint64_t>(0);
  // A reset raises resets_: taken as 2 here and found as 3 later, the wrong cards are not sent
  // home a second time, though the marks still go.
  int resets = resets_;
  *timer = s.clock().addTimer(seconds, [self, marked, wrong, timer, resets, &s] {
    s.clock().cancelTimer(*timer);
    auto c = self.lock();
    if (!c) return;
    for (const auto& name : marked) {
      Card* d = c->exercise().card(name);
      if (auto node = d ? d->node.lock() : nullptr) card_marks::unmark(*node);
    }
    if (c->tornDown_ || wrong.empty() || c->resets_ != resets) return;  // a reset sent them home
    s.sound().playEffect("wrong");
    for (const auto& name : wrong) {
      Card* d = c->exercise().card(name);
      if (!d || d->onTarget) continue;  // picked up and laid again meanwhile
      c->moveHome(*d);
      // A glide turns dragging back on when it ends; a jump does not, so it is done here, unless
      // the exercise ended meanwhile.
      if (!c->flag("isTweening") && !c->activityFinished_) c->setDragging(*d, true);
    }
  });
}

int DragDrop::getMaxScore() const {
  int n = 0;
  for (const Card& d : exercise().cards()) n += hasList(d) ? 1 : 0;
  return n;
}

void DragDrop::activityCompleted(Event&) {
  if (isCorrect_) {
    callHook(setup_->field("onCorrectFunction").toText(), {});
  } else {
    callHook(setup_->field("onIncorrectFunction").toText(), {});
  }
  for (Card& d : exercise().cards()) setDragging(d, false);
  activityFinished_ = true;
}

// ---- reset

void DragDrop::resetHandler() {
  ++resets_;
  initDragndrop();
  bool gliding = flag("isTweening");
  for (Card& d : exercise().cards()) {
    if (auto node = d.node.lock()) card_marks::unmark(*node);
    exercise().setOnTarget(d, false);
    moveHome(d);
    // A jump turns nothing back on, so without gliding the reset does it: an exercise that ended
    // can be played again.
    if (!gliding) setDragging(d, true);
  }
  for (Slot& t : exercise().slots()) exercise().setOccupied(t, false);
}

// ---- moving cards

void DragDrop::tweenDrag(Card& drag, double duration, double x, double y) {
  auto node = drag.node.lock();
  if (!node) return;
  if (!flag("isTweening")) {
    node->setPosition(x, y);
    return;
  }
  Stage& s = container_->stage();
  std::weak_ptr<DragDrop> self = weak_from_this();
  std::weak_ptr<Drag> component = drag.component;
  // Only the X glide turns dragging back on; Y is given the same duration, so one callback is
  // enough. Dragging is off meanwhile, so a press cannot fight the glide.
  Glide::start(s, *node, GlideProperty::X, x, duration, kGlideUpdatesPerSecond, [self, component] {
    auto c = self.lock();
    auto comp = component.lock();
    if (c && comp) comp->activateDrag(true);
  });
  Glide::start(s, *node, GlideProperty::Y, y, duration, kGlideUpdatesPerSecond);
  setDragging(drag, false);
}

void DragDrop::moveHome(Card& drag) {
  tweenDrag(drag, kGlideSeconds, setting(drag, "xpos").toNumber(), setting(drag, "ypos").toNumber());
}

// ---- teardown

void DragDrop::clearListeners(Event& e) {
  if (e.target != container_) return;  // a child's own leaving notice
  // Keeps init from subscribing if its tick is still to come, and a pending mark timer from moving
  // cards.
  tornDown_ = true;
  Stage& s = container_->stage();
  container_->removeListener(events::kRemovedFromStage, key("clearListeners"));
  // These two sit on the stage's node, not on the page, so they would not go with the page.
  s.stageNode().removeListener(events::kMouseMove, key("refresh"));
  s.stageNode().removeListener(events::kMouseLeave, key("releaseDrag"));
  container_->removeListener(DragDropEvents::DRAG_STARTED, key("dragStarted"));
  container_->removeListener(DragDropEvents::DRAG_RELEASED, key("dragReleased"));
  container_->removeListener(DragDropEvents::DND_FINISHED, key("activityCompleted"));
}

// ---- settings and lookups

double DragDrop::tries() const { return setup_->field("tries").toNumber(); }

bool DragDrop::flag(const char* name) const { return setup_->field(name).toBool(); }

void DragDrop::callHook(const std::string& name, const std::vector<Node*>& args) {
  if (name.empty()) return;
  container_->callOperation(name, args);
}

void DragDrop::setDragging(Card& drag, bool on) {
  if (auto comp = drag.component.lock()) comp->activateDrag(on);
}

}  // namespace morur
