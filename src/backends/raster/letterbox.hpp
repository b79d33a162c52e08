// Letterbox: where the stage stands in an output of some pixel size: scaled to fit, never
// stretched, centred, with bars on the two sides that are left over. Also the density a node's
// graphic needs to look sharp under a transform.
// Depends on: geometry.
#pragma once

#include <algorithm>
#include <cmath>

#include "runtime/geometry.hpp"
#include "runtime/graphic.hpp"

namespace morur {

struct Letterbox {
  double scale = 1;              // output pixels per stage unit
  double x = 0, y = 0;           // output pixel position of the stage's top-left corner
  double width = 0, height = 0;  // the stage's extent in output pixels

  // Stage coordinates to output pixels.
  Affine toPixels() const { return {scale, 0, 0, scale, x, y}; }
  // The stage's area in whole output pixels (what is cleared and clipped to).
  Rect pixelRect() const { return {x, y, std::round(width), std::round(height)}; }
  // Output pixels to stage coordinates (for pointer input).
  Point toStage(Point px) const { return {(px.x - x) / scale, (px.y - y) / scale}; }
};

inline Letterbox fitStage(double stageW, double stageH, double pixelW, double pixelH) {
  Letterbox b;
  if (stageW <= 0 || stageH <= 0 || pixelW <= 0 || pixelH <= 0) return b;
  b.scale = std::min(pixelW / stageW, pixelH / stageH);
  b.width = stageW * b.scale;
  b.height = stageH * b.scale;
  b.x = std::round((pixelW - b.width) / 2);
  b.y = std::round((pixelH - b.height) / 2);
  return b;
}

// Pixels per node unit for a graphic drawn through `toPixels`: the larger of its two axis scales,
// rounded to 1/4096 so that float noise does not ask for a new raster.
inline double densityFor(const Affine& toPixels) {
  double d = std::max(std::hypot(toPixels.a, toPixels.b), std::hypot(toPixels.c, toPixels.d));
  return std::round(d * 4096) / 4096;
}

// Where the pixels of an image with this origin and density land: image pixels to output pixels.
// A placement that is only a move by a fraction of a pixel is snapped to whole pixels, so that an
// image drawn at its own density is copied pixel for pixel and stays sharp.
inline Affine imagePlacement(const Affine& toPixels, double originX, double originY, double density) {
  Affine m = Affine{1 / density, 0, 0, 1 / density, originX, originY}.then(toPixels);
  if (std::abs(m.a - 1) < 1e-4 && std::abs(m.d - 1) < 1e-4 && std::abs(m.b) < 1e-6 && std::abs(m.c) < 1e-6) {
    m = {1, 0, 0, 1, std::round(m.tx), std::round(m.ty)};
  }
  return m;
}

// A graphic that is a plain filled rectangle standing upright on the screen (no rounded corners,
// no stroke, no rotation): painters fill it directly instead of rasterising it. Gives its extent in
// output pixels and its colour with the opacity applied.
inline bool solidRect(const Graphic& g, const Affine& toPixels, double alpha, Rect& pixels, Color& color) {
  auto* s = std::get_if<ShapeGraphic>(&g);
  if (!s || s->kind != ShapeGraphic::Kind::Rect || s->radius > 0 || s->fill.a == 0 || s->box.empty())
    return false;
  if (s->stroke.a > 0 && s->strokeWidth > 0) return false;
  if (std::abs(toPixels.b) > 1e-9 || std::abs(toPixels.c) > 1e-9) return false;
  pixels = toPixels.mapRect(s->box);
  color = s->fill;
  color.a = uint8_t(std::lround(std::clamp(alpha, 0.0, 1.0) * s->fill.a));
  return color.a > 0 && !pixels.empty();
}

}  // namespace morur
