// Graphic: what a node draws itself (below its children): a shape, a text, an SVG picture, or a
// loaded timeline animation. Plain data: the raster backends turn it into pixels.
// Depends on: the standard library. Each graphic carries a version that changes whenever what it
// draws changes, so rasterised copies can be cached until then.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "runtime/geometry.hpp"

namespace morur {

struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color&) const = default;
};

struct ShapeGraphic {
  enum class Kind { Rect, Ellipse };
  Kind kind = Kind::Rect;
  Rect box;           // in the node's own coordinates
  double radius = 0;  // corner radius of a Rect
  Color fill{0, 0, 0, 0};
  Color stroke{0, 0, 0, 0};
  double strokeWidth = 0;
};

struct TextGraphic {
  enum class Align { Start, Center, End };
  enum class Direction { Auto, Rtl, Ltr };
  std::string text;
  Rect box;          // the text's box: lines wrap at its width and are aligned inside it
  double size = 28;  // font size in stage units
  bool bold = false;
  Color color{0, 0, 0, 255};
  Align align = Align::Start;
  Direction direction = Direction::Auto;  // Auto: right to left when the text holds Persian/Arabic
  std::string font;     // empty: chosen by script (Noto Sans Arabic for Persian, Noto Sans else)
  bool vcenter = true;  // centre the lines vertically in the box
};

struct PictureGraphic {
  std::string file;  // path of an SVG file below the content folder
  Rect box;
};

// A timeline animation loaded at run time from the content folder "m". The runtime only knows its
// size and timing; the raster backend reads the document itself.
struct AnimationData {
  std::string path;      // full path of the file it came from
  std::string document;  // the file's text
  double width = 0, height = 0, frameRate = 30, inPoint = 0, outPoint = 0;
};

struct AnimationGraphic {
  std::shared_ptr<const AnimationData> data;
  double startTime = 0;  // clock seconds at which it started playing
  Rect box;
};

using Graphic = std::variant<std::monostate, ShapeGraphic, TextGraphic, PictureGraphic, AnimationGraphic>;

// The graphic's extent in its node's coordinates (empty for none).
inline Rect graphicBox(const Graphic& g) {
  return std::visit(
      [](const auto& v) -> Rect {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) {
          return {};
        } else {
          return v.box;
        }
      },
      g);
}

}  // namespace morur
