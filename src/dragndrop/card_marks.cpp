/*
 * Puts a submit's verdict on a card as one named child clip.
 */
#include "dragndrop/card_marks.hpp"

#include "runtime/stage.hpp"

namespace morur::card_marks {

void mark(Node& card, bool right) {
  unmark(card);
  const SymbolDef* def = card.stage().library().find(kSymbol);
  if (!def) return;
  std::shared_ptr<Clip> m = card.stage().instantiate(*def);
  m->setName(kChild);
  // With the mouse off, a press on the mark does not stop at it.
  m->mouseEnabled = false;
  m->mouseChildren = false;
  card.addChild(m);
  m->stopAt(right ? kRightFrame : kWrongFrame);
}

void unmark(Node& card) {
  while (Node* m = card.findChild(kChild)) card.removeChild(*m);
}

}  // namespace morur::card_marks
