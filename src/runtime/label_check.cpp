/*
 * Walks the loaded symbols depth first from the root, carrying down whether something further out
 * already names what is inside. An unnamed child is reported against the symbol that places it,
 * once, however many paths lead to that symbol. Without a root symbol nothing is checked.
 */
#include "runtime/label_check.hpp"

#include <map>
#include <set>
#include <utility>

namespace morur {

namespace {

struct LabelCheck {
  const ContentLibrary& lib;
  std::vector<ContentError>& errors;
  // The flag is part of the key: a symbol first met inside a button must be walked again when it
  // also stands outside one. The set also ends the walk when a symbol contains itself.
  std::set<std::pair<const SymbolDef*, bool>> seen;
  std::map<const SymbolDef*, bool> texts;

  // Whether the symbol shows a text on some frame (a button named by what it says).
  bool showsText(const SymbolDef& def) {
    if (auto it = texts.find(&def); it != texts.end()) return it->second;
    texts[&def] = false;  // a symbol placed inside itself is reported by the loader
    bool any = std::holds_alternative<TextGraphic>(def.graphic);
    for (const auto& pl : def.placements) {
      if (any) break;
      // An empty label marks decoration, so a text in there does not name the button.
      if (pl.meaning.label && pl.meaning.label->empty()) continue;
      any = pl.def ? showsText(*pl.def) : std::holds_alternative<TextGraphic>(pl.graphic);
    }
    return texts[&def] = any;
  }

  // "child 5, row 2 (\"ghabl\")": where the child stands in its symbol's "children".
  static std::string instance(const Placement& pl, size_t i) {
    // Skipping two characters drops the comma and the space. Without such a part, index 4 becomes
    // "child 5", counted from 1.
    if (auto at = pl.where.find(", child "); at != std::string::npos) return pl.where.substr(at + 2);
    return "child " + std::to_string(i + 1) + (pl.name.empty() ? "" : " (\"" + pl.name + "\")");
  }

  void report(const SymbolDef& def, const Placement& pl, size_t i, const std::string& what) {
    errors.push_back({def.file, def.id, pl.from, "children", instance(pl, i) + " " + what});
  }

  // `covered`: inside a button or a labelled clip, whose name stands for what it holds.
  void visit(const SymbolDef& def, bool covered) {
    if (!seen.insert({&def, covered}).second) return;
    for (size_t i = 0; i < def.placements.size(); ++i) {
      const Placement& pl = def.placements[i];
      bool labelled = pl.meaning.label.has_value();
      if (!pl.def) {
        if (!covered && !labelled && std::holds_alternative<PictureGraphic>(pl.graphic)) {
          report(def, pl, i,
                 "is a picture without a label: give it \"label\": the words a screen reader says for it, "
                 "or \"label\": \"\" when it is decoration");
        }
        continue;
      }
      const SymbolDef& child = *pl.def;
      Meaning m = child.meaning.with(pl.meaning);
      bool isSwitch = m.role == Meaning::Role::Switch;
      if (!covered && (child.buttonMode || isSwitch) && !m.label && !showsText(child)) {
        report(def, pl, i,
               std::string("is a ") + (isSwitch ? "switch" : "button") + " of the symbol " + child.id +
                   " with neither a label nor a text: give the symbol or this child \"label\": the words a "
                   "screen reader says for it");
      }
      // An empty label covers as well, since has_value() is true for it: nothing inside decoration
      // is reported.
      bool inner = covered || m.label.has_value() || child.buttonMode || isSwitch;
      if (!inner && std::holds_alternative<PictureGraphic>(child.graphic)) {
        report(def, pl, i,
               "shows the picture of the symbol " + child.id +
                   " without a label: give the symbol or this child \"label\" (\"\" when it is decoration)");
      }
      visit(child, inner);
    }
  }
};

}  // namespace

void checkLabels(const ContentLibrary& lib, std::vector<ContentError>& errors) {
  const SymbolDef* root = lib.find(lib.rootSymbol);
  if (!root) return;
  LabelCheck check{lib, errors, {}, {}};
  check.visit(*root, false);
}

}  // namespace morur
