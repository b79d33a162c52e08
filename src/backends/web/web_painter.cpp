#include "backends/web/web_painter.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "backends/web/web_boundary.hpp"

// The page's painter (painter.js). A raster of a graphic at a density (and animation frame): its
// number, origin (node units), width and height (pixels), and 1 ready, 0 nothing to draw, 2 not ready.
EM_JS(void, morurRasterize, (const char* json, double density, int frame, double* out),
      { HEAPF64.set(Module.morur.rasterize(UTF8ToString(json), density, frame), out >> 3); });
EM_JS(void, morurDropRaster, (int id), { Module.morur.drop(id); });
EM_JS(int, morurAnimationFrames, (const char* file),
      { return Module.morur.animationFrames(UTF8ToString(file)); });
// The canvas: width and height in pixels, then the stage's scale and offset in it.
EM_JS(void, morurView, (double* out), { HEAPF64.set(Module.morur.view(), out >> 3); });
// `values` doubles of frame records (web_boundary.hpp), then the damaged rectangles (x, y, w, h each).
EM_JS(void, morurPaintFrame, (const double* items, int values, const double* rects, int rectCount, int full),
      {
        Module.morur.paint(HEAPF64.subarray(items >> 3, (items >> 3) + values),
                           HEAPF64.subarray(rects >> 3, (rects >> 3) + rectCount * 4), !!full);
      });

namespace morur {

namespace {

nlohmann::json box(const Rect& r) { return {r.x, r.y, r.w, r.h}; }
nlohmann::json colour(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

std::string describeGraphic(const Graphic& g) {
  nlohmann::json j;
  if (auto* s = std::get_if<ShapeGraphic>(&g)) {
    j = {{"kind", s->kind == ShapeGraphic::Kind::Ellipse ? "ellipse" : "rect"},
         {"box", box(s->box)},
         {"radius", s->radius},
         {"fill", colour(s->fill)},
         {"stroke", colour(s->stroke)},
         {"strokeWidth", s->strokeWidth}};
  } else if (auto* t = std::get_if<TextGraphic>(&g)) {
    static const char* aligns[] = {"start", "center", "end"};
    static const char* directions[] = {"auto", "rtl", "ltr"};
    j = {{"kind", "text"},
         {"text", t->text},
         {"box", box(t->box)},
         {"size", t->size},
         {"bold", t->bold},
         {"color", colour(t->color)},
         {"align", aligns[int(t->align)]},
         {"direction", directions[int(t->direction)]},
         {"font", t->font},
         {"vcenter", t->vcenter}};
  } else if (auto* p = std::get_if<PictureGraphic>(&g)) {
    j = {{"kind", "picture"}, {"file", p->file}, {"box", box(p->box)}};
  } else if (auto* a = std::get_if<AnimationGraphic>(&g)) {
    if (!a->data) return "{\"kind\":\"none\"}";
    j = {{"kind", "animation"},
         {"path", a->data->path},
         {"box", box(a->box)},
         {"start", a->startTime},
         {"frameRate", a->data->frameRate > 0 ? a->data->frameRate : 30}};
  } else {
    j = {{"kind", "none"}};
  }
  // A text may hold bytes that are not UTF-8; they are replaced rather than stopping the frame.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

PageRaster::PageRaster(PageRaster&& o) noexcept
    : id(o.id), originX(o.originX), originY(o.originY), density(o.density), ink(o.ink), waiting(o.waiting) {
  o.id = 0;
}

PageRaster::~PageRaster() {
  if (id != 0) morurDropRaster(id);
}

int PageRasterizer::frames(const AnimationGraphic& a) {
  auto it = frames_.find(a.data->path);
  if (it == frames_.end())
    it = frames_.emplace(a.data->path, morurAnimationFrames(a.data->path.c_str())).first;
  return it->second;
}

// The frame shown at `now`, counted as the native animation rasteriser counts it.
int PageRasterizer::frameOf(const Graphic& g, double now) {
  auto* a = std::get_if<AnimationGraphic>(&g);
  if (!a || !a->data) return -1;
  int count = frames(*a);
  if (count <= 0) return 0;
  double rate = a->data->frameRate > 0 ? a->data->frameRate : 30;
  double f = std::floor((now - a->startTime) * rate + 1e-6);
  return int(std::clamp(f, 0.0, double(count - 1)));
}

bool PageRasterizer::moving(const Graphic& g, int frame) {
  auto* a = std::get_if<AnimationGraphic>(&g);
  return a && a->data && frame + 1 < frames(*a);
}

PageRaster PageRasterizer::rasterize(const Graphic& g, double density, int frame) {
  double out[6] = {0, 0, 0, 0, 0, 0};
  morurRasterize(describeGraphic(g).c_str(), density, frame, out);
  PageRaster r;
  r.id = int(out[0]);
  r.originX = out[1], r.originY = out[2];
  r.density = density;
  r.ink = {0, 0, int(out[3]), int(out[4])};
  r.waiting = out[5] == 2;
  return r;
}

bool WebPainter::paint(Stage& stage) {
  double v[5] = {1, 1, 1, 0, 0};
  morurView(v);
  const Affine view{v[2], 0, 0, v[2], v[3], v[4]};
  items_.prepare(stage, view, rasterizer_, [](PageRaster&& r) { return std::move(r); });
  records_.clear();
  for (const auto& r : items_.ready()) {
    double* record = &*records_.insert(records_.end(), web::frame::kStride, 0.0);
    namespace f = web::frame;
    if (r.solid) {
      record[f::kRed] = r.color.r, record[f::kGreen] = r.color.g;
      record[f::kBlue] = r.color.b, record[f::kOpacity] = r.color.a;
    } else {
      const Affine& m = r.placement;
      record[f::kRaster] = r.payload->id;
      record[f::kA] = m.a, record[f::kB] = m.b, record[f::kC] = m.c, record[f::kD] = m.d;
      record[f::kTx] = m.tx, record[f::kTy] = m.ty;
      record[f::kAlpha] = r.alpha;
    }
    record[f::kBoxX] = r.box.x, record[f::kBoxY] = r.box.y, record[f::kBoxW] = r.box.w,
    record[f::kBoxH] = r.box.h;
  }
  const DamageRegion& region = damage_.compare(items_.looks(), int(v[0]), int(v[1]));
  rects_.clear();
  for (const Rect& r : region.rects) rects_.insert(rects_.end(), {r.x, r.y, r.w, r.h});
  // Handed over even when nothing was damaged here: the page may have been cleared since.
  morurPaintFrame(records_.data(), int(records_.size()), rects_.data(), int(region.rects.size()),
                  region.full ? 1 : 0);
  return items_.moving() || items_.settling();
}

}  // namespace morur
