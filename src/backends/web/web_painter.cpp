#include "backends/web/web_painter.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_set>

// The page's painter (painter.js): graphics described once, then frames of numbers.
// Defining a graphic writes its extent (x, y, w, h in node units) and frame count to `out`.
EM_JS(void, morurDefineGraphic, (int id, const char* json, double* out),
      { HEAPF64.set(Module.morur.define(id, UTF8ToString(json)), out >> 3); });
// The canvas: width and height in pixels, then the stage's scale and offset in it.
EM_JS(void, morurView, (double* out), { HEAPF64.set(Module.morur.view(), out >> 3); });
EM_JS(int, morurPaintFrame, (const double* items, int count, const double* rects, int rectCount, int full), {
  return Module.morur.paint(HEAPF64.subarray(items >> 3, (items >> 3) + count * 13), count,
                            HEAPF64.subarray(rects >> 3, (rects >> 3) + rectCount * 4), rectCount, !!full)
             ? 1
             : 0;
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

const WebPainter::Known& WebPainter::known(const DrawItem& item) {
  auto it = known_.find(item.node);
  if (it != known_.end() && !it->second.node.expired() && it->second.version == item.version) {
    return it->second;
  }
  Known& k = known_[item.node];
  k = Known{item.node->weak_from_this(), item.version, nextId_++};
  double out[5] = {0, 0, 0, 0, 0};
  morurDefineGraphic(k.id, describeGraphic(*item.graphic).c_str(), out);
  k.extent = {out[0], out[1], out[2], out[3]};
  k.frames = int(out[4]);
  return k;
}

namespace {

// The frame of an animation shown at `now`, as the native animation rasterizer counts it.
int frameAt(const AnimationGraphic& a, int frames, double now) {
  if (frames <= 0) return 0;
  double rate = a.data && a.data->frameRate > 0 ? a.data->frameRate : 30;
  double f = std::floor((now - a.startTime) * rate + 1e-6);
  return int(std::clamp(f, 0.0, double(frames - 1)));
}

}  // namespace

bool WebPainter::paint(Stage& stage) {
  double v[5] = {1, 1, 1, 0, 0};
  morurView(v);
  Affine view{v[2], 0, 0, v[2], v[3], v[4]};
  double now = stage.clock().now();
  items_.clear();
  buildDrawList(stage.stageNode(), items_, stage.decorations());
  frame_.clear();
  looks_.clear();
  bool moving = false;
  std::unordered_set<const Node*> drawn;
  for (const DrawItem& item : items_) {
    const Known& k = known(item);
    int frame = -1;
    if (auto* a = std::get_if<AnimationGraphic>(item.graphic)) {
      frame = frameAt(*a, k.frames, now);
      moving = moving || frame + 1 < k.frames;
    }
    Rect box = item.alpha > 0 ? item.transform.then(view).mapRect(k.extent) : Rect{};
    const Affine& t = item.transform;
    frame_.insert(frame_.end(), {double(k.id), t.a, t.b, t.c, t.d, t.tx, t.ty, item.alpha, double(frame),
                                 box.x, box.y, box.w, box.h});
    looks_.push_back(DamageItem::of(item, view, frame, box));
    drawn.insert(item.node);
  }
  // What is not drawn now is forgotten here and on the page (which drops its rasters too).
  std::erase_if(known_, [&](const auto& entry) { return !drawn.count(entry.first); });
  const DamageRegion& region = damage_.compare(looks_, int(v[0]), int(v[1]));
  rects_.clear();
  for (const Rect& r : region.rects) rects_.insert(rects_.end(), {r.x, r.y, r.w, r.h});
  // Painted even when nothing was damaged here: the page may have rasters that arrived since.
  bool unsettled = morurPaintFrame(frame_.data(), int(items_.size()), rects_.data(), int(region.rects.size()),
                                   region.full ? 1 : 0) != 0;
  return moving || unsettled;
}

}  // namespace morur
