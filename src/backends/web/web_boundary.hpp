// The numbers the page and the module exchange, named once. The page (boundary.js) reads them from
// the module when it starts (morur_boundary), so it holds only their names: the kinds of pointer
// event, the key codes the app answers, and the fields of the frame record the painter is handed.
// Depends on: runtime/platform (the key codes every backend maps its keys to).
#pragma once

#include <string>

namespace morur::web {

// The pointer events the page sends (morur_pointer).
enum class PointerKind { Down = 0, Move = 1, Up = 2, Leave = 3 };

// One item of a painted frame: numbers, at these places of a record of `kStride` doubles.
namespace frame {
inline constexpr int kId = 0;                         // the graphic's number (as described to the page)
inline constexpr int kA = 1, kB = 2, kC = 3, kD = 4;  // the node's transform to stage units
inline constexpr int kTx = 5, kTy = 6;
inline constexpr int kAlpha = 7;
inline constexpr int kFrame = 8;  // the animation frame shown (-1 for other graphics)
inline constexpr int kBoxX = 9, kBoxY = 10, kBoxW = 11, kBoxH = 12;  // what it covers, canvas pixels
inline constexpr int kStride = 13;
}  // namespace frame

// Every name above (and the key codes of runtime/platform) as JSON, for the page.
std::string boundaryJson();

}  // namespace morur::web
