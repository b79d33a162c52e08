#include "backends/raster/frame_painter.hpp"

#include "backends/raster/letterbox.hpp"

namespace morur {

void FramePainter::prepare(Stage& stage, cairo_surface_t* target) {
  int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  const ContentLibrary& lib = stage.library();
  Letterbox box = fitStage(lib.stageWidth, lib.stageHeight, w, h);
  stageArea_ = box.pixelRect();

  items_.clear();
  buildDrawList(stage.stageNode(), items_);
  ready_.clear();
  looks_.clear();
  cache_.beginFrame();
  moving_ = false;
  double now = stage.now();
  Affine view = box.toPixels();
  for (const DrawItem& item : items_) {
    Affine toPx = item.transform.then(view);
    Ready r;
    r.alpha = item.alpha;
    Rect fill;
    int frame = -1;
    if (solidRect(*item.graphic, toPx, item.alpha, fill, r.color)) {
      r.solid = true;
      r.box = fill;
    } else {
      double density = densityFor(toPx);
      if (!(density > 1e-6)) continue;
      frame = rasterizer_.frameOf(*item.graphic, now);
      moving_ = moving_ || rasterizer_.moving(*item.graphic, frame);
      bool stale = false;
      auto& entry = cache_.lookup(item, frame, density, stale);
      if (stale) {
        entry.payload = shared_.get(rasterKey(*item.graphic, entry.density, frame), [&] {
          Painted p;
          p.image = std::make_shared<RasterImage>(rasterizer_.rasterize(*item.graphic, entry.density, frame));
          if (!p.image->empty()) {
            cairo_surface_t* s = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(p.image->pixels.data()), CAIRO_FORMAT_ARGB32, p.image->width,
                p.image->height, p.image->width * 4);
            p.surface = std::shared_ptr<cairo_surface_t>(s, cairo_surface_destroy);
            p.ink = inkBounds(*p.image);
          }
          return p;
        });
      }
      if (!entry.payload || !entry.payload->surface) continue;
      const RasterImage& img = *entry.payload->image;
      r.painted = entry.payload;
      r.placement = imagePlacement(toPx, img.originX, img.originY, img.density);
      const PixelBox& ink = entry.payload->ink;
      r.box = r.placement.mapRect({double(ink.x), double(ink.y), double(ink.w), double(ink.h)});
    }
    looks_.push_back(DamageItem::of(item, view, frame, r.box));
    ready_.push_back(std::move(r));
  }
  cache_.sweep();
  shared_.sweep();
  if (target != lastTarget_) damage_.invalidate();
  lastTarget_ = target;
  damage_.compare(looks_, w, h);
}

void FramePainter::draw(cairo_surface_t* target, const DamageRegion& region) {
  int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  cairo_t* cr = cairo_create(target);
  for (const Rect& area : region.areas({0, 0, double(w), double(h)})) {
    cairo_save(cr);
    cairo_rectangle(cr, area.x, area.y, area.w, area.h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_rectangle(cr, stageArea_.x, stageArea_.y, stageArea_.w, stageArea_.h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const Ready& r : ready_) {
      if (!r.box.intersects(area)) continue;
      if (r.solid) {
        cairo_rectangle(cr, r.box.x, r.box.y, r.box.w, r.box.h);
        cairo_set_source_rgba(cr, r.color.r / 255.0, r.color.g / 255.0, r.color.b / 255.0, r.color.a / 255.0);
        cairo_fill(cr);
        continue;
      }
      const RasterImage& img = *r.painted->image;
      const Affine& m = r.placement;
      cairo_save(cr);
      cairo_matrix_t cm;
      cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
      cairo_transform(cr, &cm);
      cairo_set_source_surface(cr, r.painted->surface.get(), 0, 0);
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
