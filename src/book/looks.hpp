// Looks: what the runtime draws of its own over the content, read from the content's table `looks`
// (docs/content-format.md, "Looks"): one row per look, naming a symbol whose graphic is a shape whose
// rect is added to the box the look goes round. `lift` is a dragged node's shadow (and `scale`, how
// much the node grows while lifted), `dropSpot` the highlight of the drop spot under it, `focus` the
// keyboard focus ring. A look the table leaves out is not drawn (the ring keeps its built-in look).
// Depends on: runtime (content tables, pointer input's drag looks).
#pragma once

#include <optional>
#include <vector>

#include "runtime/content_loader.hpp"
#include "runtime/pointer_input.hpp"

namespace morur {

inline constexpr const char* kLookTable = "looks";

struct StageLooks {
  DragLooks drag;
  std::optional<ShapeGraphic> focus;
};

// The looks of the table, leaving out rows that do not read (checkLooks reports them).
StageLooks looksOf(const ContentLibrary& lib);
// Every row names a known look and a symbol with a shape graphic; a scale is a positive number.
void checkLooks(const ContentLibrary& lib, std::vector<ContentError>& errors);

}  // namespace morur
