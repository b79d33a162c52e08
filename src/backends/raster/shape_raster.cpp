/*
 * Draws one outline with cairo and uses the same path for the fill and then the stroke, so the
 * inner half of the stroke lies over the fill.
 */
#include "backends/raster/shape_raster.hpp"

#include <algorithm>
#include <cmath>

#include "backends/raster/raster_canvas.hpp"

namespace morur {

static void setColor(cairo_t* cr, const Color& c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

static void outline(cairo_t* cr, const ShapeGraphic& s) {
  const Rect& b = s.box;
  if (s.kind == ShapeGraphic::Kind::Ellipse) {
    // The unit circle is stretched only while the path is built; with the matrix restored before
    // stroking, the line keeps an even width around a flat ellipse.
    cairo_save(cr);
    cairo_translate(cr, b.x + b.w / 2, b.y + b.h / 2);
    cairo_scale(cr, b.w / 2, b.h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    return;
  }
  // A radius of 30 on a 100 by 40 box becomes 20, which makes both short ends half circles.
  double r = std::clamp(s.radius, 0.0, std::min(b.w, b.h) / 2);
  if (r <= 0) {
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    return;
  }
  cairo_new_sub_path(cr);
  cairo_arc(cr, b.right() - r, b.y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, b.right() - r, b.bottom() - r, r, 0, M_PI / 2);
  cairo_arc(cr, b.x + r, b.bottom() - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, b.x + r, b.y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

RasterImage rasterizeShape(const ShapeGraphic& shape, double density) {
  bool stroked = shape.stroke.a > 0 && shape.strokeWidth > 0;
  bool filled = shape.fill.a > 0;
  if (shape.box.empty() || (!stroked && !filled)) return {};
  double half = stroked ? shape.strokeWidth / 2 : 0;
  // A 100 by 50 box at (0, 0) with a stroke of 4 needs 104 by 54 units from (-2, -2).
  Rect extent{shape.box.x - half, shape.box.y - half, shape.box.w + 2 * half, shape.box.h + 2 * half};
  RasterCanvas canvas(extent, density);
  if (!canvas.ok()) return {};
  cairo_t* cr = canvas.cr();
  outline(cr, shape);
  if (filled) {
    setColor(cr, shape.fill);
    if (stroked) {
      // A plain fill would clear the path that the stroke below still needs.
      cairo_fill_preserve(cr);
    } else {
      cairo_fill(cr);
    }
  }
  if (stroked) {
    setColor(cr, shape.stroke);
    cairo_set_line_width(cr, shape.strokeWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  return canvas.take();
}

}  // namespace morur
