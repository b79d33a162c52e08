/*
 * Turns the display tree into a flat list of things a screen reader can name, and reports what
 * changed since the last pass. Each update walks the shown nodes, or the open dialog alone, drops
 * what opaque panels hide, matches cards to slots and puts the rest in reading order under ids
 * that stay with their nodes. The new list is then compared with the old one, and the differences
 * become spoken lines. Headings and resting places already said are remembered across updates, so
 * that they are not repeated. The lookups and the text description read the list left by the last
 * update.
 */
#include "runtime/semantics.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <utility>
#include <variant>

#include "runtime/stage.hpp"
#include "runtime/tree_queries.hpp"

namespace morur {

namespace {

// Whether the text's first strong letter reads right to left (Hebrew, Arabic and Persian letters).
bool readsRightToLeft(const std::string& s) {
  // Decodes UTF-8 by hand and stops at the first character that decides. Characters outside the
  // tested ranges, such as ASCII digits, spaces and the quote «, are passed over.
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (std::isalpha(c)) return false;
      ++i;
      continue;
    }
    uint32_t cp = 0;
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for sequences of 2, 3 or 4 bytes.
    // For ن (D9 86), D9 & 1F is 19, and the loop below makes it 0646, which lies in the
    // right-to-left range.
    cp = c & (0xFF >> (n + 1));
    // The bound on s.size() keeps a sequence cut off at the end of the text from reading past it.
    for (size_t k = 1; k < n && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    if ((cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFEFC)) return true;
    if ((cp >= 0x00C0 && cp <= 0x024F) || (cp >= 0x0370 && cp <= 0x04FF)) return false;
  }
  return true;  // no letter at all (digits, signs): the app's own direction
}

// Persian digits for a count said aloud.
std::string persianNumber(size_t n) {
  // Strings and not chars, since each Persian digit takes more than one byte in UTF-8. The index
  // is in range because an unsigned number prints as the characters 0 to 9 alone; 12 becomes "۱۲".
  static const char* digits[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
  std::string ascii = std::to_string(n), out;
  for (char c : ascii) out += digits[c - '0'];
  return out;
}

// Replacing single bytes cannot damage a Persian letter, because every byte of a multi-byte UTF-8
// character is 0x80 or above.
std::string oneLine(std::string s) {
  for (char& c : s) {
    if (c == '\n' || c == '\t') c = ' ';
  }
  return s;
}

// Skipping empty words means that callers can pass parts that may be missing without leaving
// double or leading spaces.
void appendWords(std::string& to, const std::string& words) {
  if (words.empty()) return;
  if (!to.empty()) to += ' ';
  to += words;
}

// The texts a node and its shown descendants draw, in tree order.
void textsOf(const Node& n, std::string& out) {
  if (!n.visible || n.alpha <= 0) return;
  if (n.meaning.label && n.meaning.label->empty()) return;
  if (const auto* t = std::get_if<TextGraphic>(&n.graphic())) appendWords(out, oneLine(t->text));
  for (const auto& c : n.children()) textsOf(*c, out);
}

// The labels of the labelled nodes inside `n` (a card's marks), in tree order.
void labelsWithin(const Node& n, std::string& out) {
  for (const auto& c : n.children()) {
    if (!c->visible || c->alpha <= 0) continue;
    if (c->meaning.label && !c->meaning.label->empty()) {
      appendWords(out, *c->meaning.label);
      continue;
    }
    labelsWithin(*c, out);
  }
}

// `alpha` is the product of the alphas down to this node, so a solid panel in a half-faded parent
// covers nothing. A rotated rectangle is refused because its upright bounding box is larger than
// the area it paints, and texts in the corners would be dropped though they show.
bool isOpaqueCover(const Node& n, double alpha) {
  const auto* s = std::get_if<ShapeGraphic>(&n.graphic());
  return s && s->kind == ShapeGraphic::Kind::Rect && s->fill.a == 255 && alpha >= 1 && n.rotation == 0 &&
         !s->box.empty();
}

bool within(const Rect& inner, const Rect& outer) {
  const double e = 0.5;
  return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.right() <= outer.right() + e &&
         inner.bottom() <= outer.bottom() + e;
}

// One pass over the display tree: the nodes the tree holds, with their paint order, and the
// opaque panels that may cover some of them.
struct Builder {
  Stage& stage;
  KeyNavigation& keys;
  Rect screen;
  const Node* openModal;  // the dialog being built, if any: every other modal node is closed
  struct Item {
    SemanticNode sem;
    Node* node;
    size_t paint;
    size_t container;  // index into items + 1; 0: the screen
  };
  std::vector<Item> items;
  struct Cover {
    Rect box;
    size_t paint;
  };
  std::vector<Cover> covers;
  // Counts the nodes walked. A parent gets a lower number than its children, and a sibling higher
  // in the stacking order gets a higher one, so comparing two numbers tells which node is drawn
  // later.
  size_t paint = 0;
  std::vector<Node*> slots, cards;

  // Appends one entry stamped with the current paint number, so walk must have counted the node
  // first. Callers adjust the new entry through items.back() straight after the call.
  void add(Node& n, SemanticRole role, std::string name, size_t container) {
    Item it;
    it.sem.role = role;
    it.sem.name = oneLine(std::move(name));
    it.sem.rtl = readsRightToLeft(it.sem.name);
    it.sem.box = n.screenBounds();
    // These roles take the box of their own graphic where there is one, since dropCovered tests
    // that box and the bounds of a whole subtree could stick out of a panel that hides the text
    // itself. A labelled clip without a graphic keeps its subtree bounds.
    if (role == SemanticRole::Text || role == SemanticRole::Heading || role == SemanticRole::Picture) {
      Rect own = n.worldTransform().mapRect(graphicBox(n.graphic()));
      if (!own.empty()) it.sem.box = own;
    }
    it.sem.node = n.weak_from_this();
    it.node = &n;
    it.paint = paint;
    it.container = container;
    items.push_back(std::move(it));
  }

  // An authored label replaces the drawn texts altogether; without one, the name is gathered from
  // the texts the node and its descendants show.
  std::string nameOf(const Node& n) {
    if (n.meaning.label) return *n.meaning.label;
    std::string t;
    textsOf(n, t);
    return t;
  }

  // Files each node under the first kind that fits, in the order card, slot, button, heading,
  // list, text, picture. Cards, slots, buttons, headings and labelled pictures end the descent, as
  // their contents already speak through their name or marks; lists and plain texts go on to their
  // children.
  void walk(Node& n, double alpha, size_t container) {
    if (!n.visible) return;
    alpha *= n.alpha;
    // Fading multiplies down the tree: a node at 0.1 in a parent at 0.05 comes to 0.005 and is
    // left out with all it holds.
    if (alpha <= 0.01) return;
    const Meaning& m = n.meaning;
    if (m.label && m.label->empty()) return;  // decoration, with all it holds
    if (n.modal && &n != openModal) return;   // a closed popup or overlay says nothing
    ++paint;
    // The cover shares the paint number of the node itself, and dropCovered asks for a strictly
    // greater one, so a panel does not drop its own entry.
    if (isOpaqueCover(n, alpha))
      covers.push_back({n.worldTransform().mapRect(graphicBox(n.graphic())), paint});
    Rect box = n.screenBounds();
    bool onScreen = box.intersects(screen);
    if (n.draggable) {
      if (onScreen) {
        add(n, SemanticRole::Card, nameOf(n), container);
        cards.push_back(&n);
      }
      // Returns for a card off the screen too; otherwise its inner texts would be walked as
      // entries of their own.
      return;
    }
    if (n.dropSpot) {
      if (onScreen) {
        add(n, SemanticRole::Slot, nameOf(n), container);
        slots.push_back(&n);
      }
      return;
    }
    if (n.buttonMode) {
      // A button the keyboard focus cannot reach is left out together with its texts, so the tree
      // offers the same buttons as the keys do.
      if (keys.reachable(n)) {
        bool isSwitch = m.role == Meaning::Role::Switch;
        add(n, isSwitch ? SemanticRole::Switch : SemanticRole::Button, nameOf(n), container);
        if (isSwitch) {
          // A fixed state from content wins. Without one the switch is on while its clip shows
          // onFrame, and a node that is not a clip reads as off.
          bool on = m.on ? *m.on : (n.asClip() && n.asClip()->currentFrame() == m.onFrame);
          items.back().sem.checked = on ? 1 : 0;
        }
      }
      return;
    }
    if (m.role == Meaning::Role::Heading) {
      if (onScreen) add(n, SemanticRole::Heading, nameOf(n), container);
      return;
    }
    if (m.role == Meaning::Role::List) {
      add(n, SemanticRole::List, m.label.value_or(""), container);
      // Read right after add, the size is the list's index plus one: a list stored at index 0
      // gives 1, which keeps 0 free to mean the screen.
      size_t self = items.size();
      for (const auto& c : n.children()) walk(*c, alpha, self);
      return;
    }
    if (const auto* t = std::get_if<TextGraphic>(&n.graphic()); t && !t->text.empty() && onScreen) {
      add(n, SemanticRole::Text, m.label.value_or(t->text), container);
      // A direction set on the text graphic overrides the guess from the letters, but only when
      // the name is the drawn text; an authored label may be in another script.
      if (!m.label && t->direction != TextGraphic::Direction::Auto)
        items.back().sem.rtl = t->direction == TextGraphic::Direction::Rtl;
    } else if (m.label && onScreen) {
      add(n, SemanticRole::Picture, *m.label, container);
      return;  // a labelled picture or clip is one thing
    }
    for (const auto& c : n.children()) walk(*c, alpha, container);
  }

  // What lies where: a card standing still lies on the slot that holds its centre.
  void placeCards() {
    for (auto& it : items) {
      if (it.sem.role != SemanticRole::Card) continue;
      // A card in the hand gets its marks but no resting place, because its centre passes over
      // slots while it moves.
      it.sem.picked = stage.input().dragged() == it.node;
      std::string marks;
      labelsWithin(*it.node, marks);
      it.sem.marks = marks;
      if (it.sem.picked) continue;
      Point c = centreOf(it.node->screenBounds());
      for (auto& slot : items) {
        // The first slot in tree order that holds the centre takes the card, so overlapping slots
        // cannot both claim it.
        if (slot.sem.role == SemanticRole::Slot && slot.node->screenBounds().contains(c)) {
          it.sem.lies = slot.sem.name;
          // The card learns its slot even in mid-glide, while the slot names the card only once it
          // rests. Several cards on one slot are joined by spaces.
          if (it.node->gliding == 0) appendWords(slot.sem.lies, it.sem.name);
          break;
        }
      }
    }
  }

  // Drops texts and pictures an opaque panel drawn later covers whole.
  void dropCovered() {
    // Buttons, switches, cards, slots, lists and the dialog stay even under a panel. Covers are
    // tested one at a time, so a text hidden by two panels together, but by neither alone, also
    // stays.
    std::erase_if(items, [&](const Item& it) {
      if (it.sem.role != SemanticRole::Text && it.sem.role != SemanticRole::Picture &&
          it.sem.role != SemanticRole::Heading)
        return false;
      return std::any_of(covers.begin(), covers.end(),
                         [&](const Cover& c) { return c.paint > it.paint && within(it.sem.box, c.box); });
    });
  }
};

}  // namespace

// A value outside the enumerators falls through to the last return and reads as "text".
const char* roleName(SemanticRole role) {
  switch (role) {
    case SemanticRole::Button:
      return "button";
    case SemanticRole::Switch:
      return "switch";
    case SemanticRole::Heading:
      return "heading";
    case SemanticRole::Text:
      return "text";
    case SemanticRole::Picture:
      return "picture";
    case SemanticRole::Dialog:
      return "dialog";
    case SemanticRole::List:
      return "list";
    case SemanticRole::Card:
      return "card";
    case SemanticRole::Slot:
      return "slot";
  }
  return "text";
}

// Builds the words describe() puts in brackets, in a fixed order. `lies` reads both ways: on a
// card it is the slot's name, on a slot the names of the cards it holds. A negative `checked`
// means there is no on or off to tell.
std::string SemanticNode::state() const {
  std::string s;
  if (checked >= 0) appendWords(s, checked ? "on" : "off");
  if (picked) appendWords(s, "picked");
  if (role == SemanticRole::Card && !lies.empty()) appendWords(s, "on «" + lies + "»");
  if (role == SemanticRole::Slot) appendWords(s, lies.empty() ? "empty" : "holds «" + lies + "»");
  appendWords(s, marks);
  if (focused) appendWords(s, "focused");
  return s;
}

// Coordinates are compared exactly, so any movement counts as a change; focus passing from one
// entry to another changes both.
bool SemanticNode::sameAs(const SemanticNode& o) const {
  return id == o.id && parent == o.parent && role == o.role && name == o.name && rtl == o.rtl &&
         box.x == o.box.x && box.y == o.box.y && box.w == o.box.w && box.h == o.box.h &&
         checked == o.checked && picked == o.picked && lies == o.lies && marks == o.marks &&
         focused == o.focused;
}

SemanticsTree::SemanticsTree(Stage& stage) : stage_(stage) {}

uint64_t SemanticsTree::idOf(const Node& n) {
  auto it = ids_.find(&n);
  // The map is keyed by address, and a new node may be created where a dead one was. The weak
  // pointer tells the two apart, so the newcomer gets a fresh id instead of inheriting the old
  // one.
  if (it != ids_.end() && it->second.node.lock().get() == &n) return it->second.id;
  uint64_t id = ++nextId_;
  ids_[&n] = {const_cast<Node&>(n).weak_from_this(), id};
  return id;
}

SemanticsChanges SemanticsTree::update() {
  // Ids are dropped when the node dies, not when it leaves the tree, so a node hidden behind a
  // dialog comes back under the id it had.
  std::erase_if(ids_, [](const auto& e) { return e.second.node.expired(); });
  KeyNavigation& keys = stage_.keyNavigation();
  const ContentLibrary& lib = stage_.library();
  Affine toScreen = stage_.stageNode().localTransform();
  Point a = toScreen.apply({0, 0}), b = toScreen.apply({lib.stageWidth, lib.stageHeight});
  Node* modal = keys.openModal();
  Builder build{stage_,
                keys,
                {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)},
                modal};

  size_t top = 0;
  if (modal) {
    // The open dialog hides what is under it: the tree holds it alone.
    build.add(*modal, SemanticRole::Dialog, modal->meaning.label.value_or(""), 0);
    top = 1;
    // The children are walked and not the dialog, which add has already entered. It sits at index
    // 0, hence container number 1.
    for (const auto& c : modal->children()) build.walk(*c, 1, top);
  } else if (Node* root = stage_.root()) {
    build.walk(*root, 1, 0);
  }
  build.dropCovered();
  build.placeCards();
  Node* focused = keys.focused();

  // Reading order within each container; containers follow their own place in their parent.
  std::map<size_t, std::vector<Node*>> byContainer;
  std::map<Node*, size_t> index;
  for (size_t i = 0; i < build.items.size(); ++i) {
    index[build.items[i].node] = i;
    byContainer[build.items[i].container].push_back(build.items[i].node);
  }
  std::vector<SemanticNode> next;
  std::function<void(size_t, uint64_t)> emit = [&](size_t container, uint64_t parentId) {
    auto it = byContainer.find(container);
    if (it == byContainer.end()) return;
    for (Node* n : keys.inReadingOrder(it->second)) {
      auto& item = build.items[index[n]];
      if (item.container != container) continue;
      SemanticNode s = item.sem;
      s.id = idOf(*n);
      s.parent = parentId;
      s.focused = n == focused;
      next.push_back(s);
      emit(index[n] + 1, s.id);
    }
  };
  // The dialog, when one is open, is the first item and holds the others.
  if (top) {
    // Still the dialog after dropCovered, which removes only texts, headings and pictures and
    // keeps the order of the rest.
    SemanticNode d = build.items[0].sem;
    d.id = idOf(*build.items[0].node);
    next.push_back(d);
    emit(1, d.id);
  } else {
    emit(0, 0);
  }

  SemanticsChanges out;
  std::map<uint64_t, const SemanticNode*> before;
  // These pointers stay good after nodes_ is moved into `old` below, because moving a vector hands
  // over its buffer. Copying it and then overwriting nodes_ would leave them dangling.
  for (const auto& s : nodes_) before[s.id] = &s;
  std::set<uint64_t> now;
  for (const auto& s : next) now.insert(s.id);
  for (const auto& s : nodes_) {
    if (!now.count(s.id)) out.removed.push_back(s.id);
  }
  // Both orders hold only the ids present before and after, so coming and going alone is no
  // reordering: 1,2,3 turning into 1,4,3 compares 1,3 with 1,3, while 3,1 would differ.
  std::vector<uint64_t> oldOrder, newOrder;
  for (const auto& s : nodes_) {
    if (now.count(s.id)) oldOrder.push_back(s.id);
  }
  for (const auto& s : next) {
    if (before.count(s.id)) newOrder.push_back(s.id);
  }
  out.reordered = oldOrder != newOrder;
  std::vector<SemanticNode> old = std::move(nodes_);
  nodes_ = std::move(next);
  for (const auto& s : nodes_) {
    auto it = before.find(s.id);
    // The pointers in `changed` lead into nodes_, so the caller must be done with them before the
    // next update replaces it.
    if (it == before.end() || !it->second->sameAs(s)) out.changed.push_back(&s);
  }
  announce(old, out.announcements);
  // Kept as well as returned: the lines pile up over several updates until takeSpoken collects
  // them.
  spoken_.insert(spoken_.end(), out.announcements.begin(), out.announcements.end());
  return out;
}

// Expects nodes_ to hold the new list already, with `before` as the old one; update moves them in
// that order.
void SemanticsTree::announce(const std::vector<SemanticNode>& before, std::vector<std::string>& out) {
  std::map<uint64_t, const SemanticNode*> was;
  for (const auto& s : before) was[s.id] = &s;

  // A page reached: the headings changed (not when a dialog hid them a while and gave them back).
  bool dialog = std::any_of(nodes_.begin(), nodes_.end(),
                            [](const SemanticNode& s) { return s.role == SemanticRole::Dialog; });
  std::string headings;
  for (const auto& s : nodes_) {
    if (s.role == SemanticRole::Heading) appendWords(headings, s.name);
  }
  // A page without headings leaves the remembered ones alone, so coming back from it to the same
  // headings says nothing.
  if (!dialog && !headings.empty() && headings != saidHeadings_) {
    out.push_back(headings);
    saidHeadings_ = headings;
  }

  // A dialog opened: what it says.
  for (const auto& s : nodes_) {
    if (s.role != SemanticRole::Dialog) continue;
    std::string said;
    for (const auto& t : nodes_) {
      // Takes the dialog's direct entries only; texts inside a list within it have the list as
      // their parent and are not read out here.
      if (t.parent == s.id && (t.role == SemanticRole::Text || t.role == SemanticRole::Heading ||
                               t.role == SemanticRole::Picture))
        appendWords(said, t.name);
    }
    auto w = was.find(s.id);
    bool fresh = w == was.end();
    if (!fresh) {  // the same dialog on another frame (the popup turning to its result)
      std::string saidBefore;
      for (const auto& t : before) {
        if (t.parent == s.id && (t.role == SemanticRole::Text || t.role == SemanticRole::Heading ||
                                 t.role == SemanticRole::Picture))
          appendWords(saidBefore, t.name);
      }
      fresh = saidBefore != said;
    }
    if (fresh && !said.empty()) out.push_back(said);
  }

  // Cards picked up, put down, sent back; marks after a check.
  std::vector<std::string> placed;
  std::map<std::string, size_t> marks;
  bool newMarks = false;
  for (const auto& s : nodes_) {
    if (s.role != SemanticRole::Card) continue;
    auto w = was.find(s.id);
    const SemanticNode* p = w == was.end() ? nullptr : w->second;
    auto said = saidLies_.find(s.id);
    // Keyed by id and kept while the node lives, so cards that vanish behind a dialog and return
    // are compared with what was last said and not taken for new ones.
    if (said == saidLies_.end()) {  // a card seen for the first time is not news
      saidLies_[s.id] = {s.lies, false, s.node};
      said = saidLies_.find(s.id);
    }
    if (s.picked) {
      if (p && !p->picked) out.push_back(s.name + " برداشته شد");
      // Without this flag, a card lifted from a slot and put back on the same one would show no
      // difference in `lies` and land in silence.
      said->second.owed = true;  // where it comes to rest is said once it does
      continue;
    }
    if (!s.marks.empty()) ++marks[s.marks];
    // One new or changed mark is enough to speak, but the counts cover every marked card not in
    // the hand. A card absent from the previous list counts as new.
    if (!s.marks.empty() && (!p || p->marks != s.marks)) newMarks = true;
    Node* n = s.node.lock().get();
    // Comes after the marks are counted, so gliding cards are included there. Their landing stays
    // unsaid until an update finds them at rest.
    if (!n || n->gliding > 0) continue;
    if (s.lies == said->second.lies && !said->second.owed) continue;
    said->second.lies = s.lies;
    said->second.owed = false;
    placed.push_back(s.lies.empty() ? s.name + " سر جایش برگشت" : s.name + " روی " + s.lies + " گذاشته شد");
  }
  if (placed.size() == 1) {
    out.push_back(placed[0]);
  } else if (!placed.empty()) {
    // Cards that come to rest in the same update are joined into a single announcement.
    std::string all;
    for (const auto& p : placed) all += (all.empty() ? "" : "، ") + p;
    out.push_back(all);
  }
  if (newMarks) {
    std::string said;
    for (const auto& [label, count] : marks)
      said += (said.empty() ? "" : "، ") + label + ": " + persianNumber(count);
    out.push_back(said);
  }
  std::erase_if(saidLies_, [](const auto& e) { return e.second.node.expired(); });
}

// The result points into nodes_ and does not outlive the next update.
const SemanticNode* SemanticsTree::find(uint64_t id) const {
  for (const auto& s : nodes_) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

// Gives nullptr both for an id that is not in the current list and for a node destroyed since the
// last update.
Node* SemanticsTree::nodeOf(uint64_t id) const {
  const SemanticNode* s = find(id);
  return s ? s->node.lock().get() : nullptr;
}

// Writes entries as role«name»[state](contents), parted by commas, for example
// list«»(button«A»,button«B»[focused]). With `within`, only entries at or below that node are
// written.
std::string SemanticsTree::describe(const Node* within) const {
  auto inside = [&](const SemanticNode& s) {
    if (!within) return true;
    for (const Node* n = s.node.lock().get(); n; n = n->parent()) {
      if (n == within) return true;
    }
    return false;
  };
  std::function<std::string(uint64_t)> list = [&](uint64_t parent) {
    std::string out;
    for (const auto& s : nodes_) {
      if (s.parent != parent) continue;
      std::string inner = list(s.id);
      if (!inside(s)) {
        // An entry outside `within` is not written, but those inside it that qualify move up to
        // its level.
        if (!inner.empty()) out += (out.empty() ? "" : ",") + inner;
        continue;
      }
      std::string one = std::string(roleName(s.role)) + "«" + s.name + "»";
      std::string st = s.state();
      if (!st.empty()) one += "[" + st + "]";
      if (!inner.empty()) one += "(" + inner + ")";
      out += (out.empty() ? "" : ",") + one;
    }
    return out;
  };
  std::string all = list(0);
  return all.empty() ? "none" : all;
}

// Leaves spoken_ empty, so each line is handed out once.
std::vector<std::string> SemanticsTree::takeSpoken() { return std::exchange(spoken_, {}); }

}  // namespace morur
