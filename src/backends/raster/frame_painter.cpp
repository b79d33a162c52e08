#include "backends/raster/frame_painter.hpp"

#include "backends/raster/letterbox.hpp"

namespace morur {

void FramePainter::paint(Stage& stage, cairo_surface_t* target) {
  int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  const ContentLibrary& lib = stage.library();
  Letterbox box = fitStage(lib.stageWidth, lib.stageHeight, w, h);

  cairo_t* cr = cairo_create(target);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  Rect area = box.pixelRect();
  cairo_rectangle(cr, area.x, area.y, area.w, area.h);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  items_.clear();
  buildDrawList(stage.stageNode(), items_);
  cache_.beginFrame();
  moving_ = false;
  double now = stage.now();
  Affine view = box.toPixels();
  for (const DrawItem& item : items_) {
    Affine toPx = item.transform.then(view);
    Rect fill;
    Color color;
    if (solidRect(*item.graphic, toPx, item.alpha, fill, color)) {
      cairo_rectangle(cr, fill.x, fill.y, fill.w, fill.h);
      cairo_set_source_rgba(cr, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
      cairo_fill(cr);
      continue;
    }
    double density = densityFor(toPx);
    if (!(density > 1e-6)) continue;
    int frame = rasterizer_.frameOf(*item.graphic, now);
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
        }
        return p;
      });
    }
    if (!entry.payload || !entry.payload->surface) continue;
    const RasterImage& img = *entry.payload->image;
    Affine m = imagePlacement(toPx, img.originX, img.originY, img.density);
    cairo_save(cr);
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_transform(cr, &cm);
    cairo_set_source_surface(cr, entry.payload->surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, img.width, img.height);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, item.alpha);
    cairo_restore(cr);
  }
  cache_.sweep();
  shared_.sweep();
  cairo_destroy(cr);
  cairo_surface_flush(target);
}

}  // namespace morur
