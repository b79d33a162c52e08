// The numbers the page and the module exchange, named once. The page (boundary.js) reads them from
// the module when it starts (morur_boundary), so it holds only their names: the kinds of pointer
// event, the key codes the app answers, and the fields of the frame record the painter is handed.
// Depends on: runtime/platform (the key codes every backend maps its keys to).
#pragma once

#include <string>

namespace morur::web {

// The pointer events the page sends (morur_pointer).
enum class PointerKind { Down = 0, Move = 1, Up = 2, Leave = 3 };

// One item of a painted frame: numbers, at these places of a record of `kStride` doubles. An item
// is a plain rectangle to fill (raster 0, its colour with the opacity in it) or a raster of the
// page's to copy through its placement with its opacity; both with the box they cover.
namespace frame {
inline constexpr int kRaster = 0;                     // the page's raster number; 0: a plain rectangle
inline constexpr int kA = 1, kB = 2, kC = 3, kD = 4;  // the placement: raster pixels to canvas pixels
inline constexpr int kTx = 5, kTy = 6;
inline constexpr int kAlpha = 7;
inline constexpr int kRed = 8, kGreen = 9, kBlue = 10, kOpacity = 11;  // a rectangle's colour, 0-255
inline constexpr int kBoxX = 12, kBoxY = 13, kBoxW = 14, kBoxH = 15;   // what it covers, canvas pixels
inline constexpr int kStride = 16;
}  // namespace frame

// Every name above (and the key codes of runtime/platform) as JSON, for the page.
std::string boundaryJson();

}  // namespace morur::web
