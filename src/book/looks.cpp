/*
 * Turns rows of the look table into shapes the runtime draws, and reports rows that cannot be
 * used. Both walks resolve the symbol through the same lookup, so a symbol the check reports is
 * one the reader skips. The reader stays silent; the check only adds errors.
 */
#include "book/looks.hpp"

#include <string>

namespace morur {

namespace {

// The shape of row `row`, or nullptr with the reason in `why`.
const ShapeGraphic* shapeOf(const ContentLibrary& lib, const DataTable& t, size_t row, std::string& why) {
  const Value& symbol = t.at(row, "symbol");
  if (!symbol.isText()) {
    why = "column \"symbol\" must name a symbol";
    return nullptr;
  }
  const SymbolDef* def = lib.find(symbol.toText());
  if (!def) {
    why = "names no symbol \"" + symbol.toText() + "\"";
    return nullptr;
  }
  // The pointer leads into the library's own symbol, so it is good only while the library lives;
  // looksOf copies the shape out.
  const auto* shape = std::get_if<ShapeGraphic>(&def->graphic);
  if (!shape) why = "symbol \"" + symbol.toText() + "\" has no shape graphic (a rect) to draw the look with";
  return shape;
}

bool knownLook(const std::string& look) { return look == "lift" || look == "dropSpot" || look == "focus"; }

}  // namespace

StageLooks looksOf(const ContentLibrary& lib) {
  StageLooks out;
  auto it = lib.tables.find(kLookTable);
  if (it == lib.tables.end()) return out;
  const DataTable& t = it->second;
  // Rows apply in order: of two usable `lift` rows the later shadow wins, but the earlier scale
  // stays if the later row gives none above 0.
  for (size_t row = 0; row < t.rows.size(); ++row) {
    std::string why;
    const ShapeGraphic* shape = shapeOf(lib, t, row, why);
    const Value& look = t.at(row, "look");
    if (!shape || !look.isText()) continue;
    if (look.toText() == "lift") {
      out.drag.shadow = *shape;
      const Value& scale = t.at(row, "scale");
      if (scale.isNumber() && scale.toNumber() > 0) out.drag.liftScale = scale.toNumber();
    } else if (look.toText() == "dropSpot") {
      out.drag.highlight = *shape;
    } else if (look.toText() == "focus") {
      out.focus = *shape;
    }
  }
  return out;
}

void checkLooks(const ContentLibrary& lib, std::vector<ContentError>& errors) {
  auto it = lib.tables.find(kLookTable);
  if (it == lib.tables.end()) return;
  const DataTable& t = it->second;
  for (size_t row = 0; row < t.rows.size(); ++row) {
    auto fault = [&](const std::string& message) {
      errors.push_back({t.file, "", 0,
                        std::string("tables.") + kLookTable + ".rows[" + std::to_string(row + 1) + "]",
                        message});
    };
    const Value& look = t.at(row, "look");
    if (!look.isText() || !knownLook(look.toText())) {
      fault("column \"look\" must be \"lift\", \"dropSpot\" or \"focus\"");
      // Without a known look the symbol and scale go unchecked, so the row yields one error; a
      // known look can yield two.
      continue;
    }
    std::string why;
    if (!shapeOf(lib, t, row, why)) fault(why);
    const Value& scale = t.at(row, "scale");
    if (scale.isSet() && !(scale.isNumber() && scale.toNumber() > 0))
      fault("column \"scale\" must be a number above 0");
  }
}

}  // namespace morur
