/*
 * Paints a frame in two steps: prepare turns the stage into ready items and compares them with the
 * previous frame, then draw repaints the wanted areas from those items. Both public entry points
 * run prepare first, because draw relies on the items and the stage area it leaves behind.
 */
#include "backends/raster/frame_painter.hpp"

#include <utility>

#include "backends/raster/letterbox.hpp"

namespace morur {

void FramePainter::prepare(Stage& stage, cairo_surface_t* target) {
  int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  const ContentLibrary& lib = stage.library();
  Letterbox box = fitStage(lib.stageWidth, lib.stageHeight, w, h);
  stageArea_ = box.pixelRect();

  items_.prepare(stage, box.toPixels(), rasterizer_, [](RasterImage&& image) {
    Painted p;
    // The image moves to the heap before its pixels are wrapped: the cairo surface borrows that
    // memory without copying, so the address must stay the same when the Painted itself is moved,
    // and the image must live as long as the surface.
    p.image = std::make_shared<RasterImage>(std::move(image));
    p.originX = p.image->originX, p.originY = p.image->originY, p.density = p.image->density;
    if (!p.image->empty()) {
      cairo_surface_t* s = cairo_image_surface_create_for_data(
          reinterpret_cast<unsigned char*>(p.image->pixels.data()), CAIRO_FORMAT_ARGB32, p.image->width,
          p.image->height, p.image->width * 4);
      p.surface = std::shared_ptr<cairo_surface_t>(s, cairo_surface_destroy);
      p.ink = inkBounds(*p.image);
    }
    return p;
  });
  // Another target does not hold the last frame, so the comparison below has to start afresh.
  if (target != lastTarget_) damage_.invalidate();
  lastTarget_ = target;
  damage_.compare(items_.looks(), w, h);
}

void FramePainter::draw(cairo_surface_t* target, const DamageRegion& region) {
  int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  cairo_t* cr = cairo_create(target);
  // Each area is rebuilt from the black background up. Translucent items blend with what is
  // beneath them, so drawing them over the old pixels would apply them twice.
  for (const Rect& area : region.areas({0, 0, double(w), double(h)})) {
    cairo_save(cr);
    cairo_rectangle(cr, area.x, area.y, area.w, area.h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_rectangle(cr, stageArea_.x, stageArea_.y, stageArea_.w, stageArea_.h);
    // This second clip narrows the area to the stage, which keeps items that reach past its edge
    // off the bars.
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const auto& r : items_.ready()) {
      if (!r.box.intersects(area)) continue;
      if (r.solid) {
        cairo_rectangle(cr, r.box.x, r.box.y, r.box.w, r.box.h);
        cairo_set_source_rgba(cr, r.color.r / 255.0, r.color.g / 255.0, r.color.b / 255.0, r.color.a / 255.0);
        cairo_fill(cr);
        continue;
      }
      const RasterImage& img = *r.payload->image;
      const Affine& m = r.placement;
      // The transform and the clip belong to this item alone; the restore below keeps them from
      // affecting the next one.
      cairo_save(cr);
      cairo_matrix_t cm;
      cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
      cairo_transform(cr, &cm);
      cairo_set_source_surface(cr, r.payload->surface.get(), 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_rectangle(cr, 0, 0, img.width, img.height);
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, r.alpha);
      cairo_restore(cr);
    }
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(target);
}

void FramePainter::paint(Stage& stage, cairo_surface_t* target) {
  prepare(stage, target);
  draw(target, whole_);
}

const DamageRegion& FramePainter::paintChanges(Stage& stage, cairo_surface_t* target) {
  prepare(stage, target);
  const DamageRegion& region = damage_.region();
  if (!region.empty()) draw(target, region);
  return region;
}

}  // namespace morur
