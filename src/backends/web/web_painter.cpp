#include "backends/web/web_painter.hpp"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <unordered_set>

// The page's painter (painter.js): graphics described once, then frames of numbers.
EM_JS(void, morurDefineGraphic, (int id, const char* json), { Module.morur.define(id, UTF8ToString(json)); });
EM_JS(int, morurPaintFrame, (const double* items, int count, double now), {
  return Module.morur.paint(HEAPF64.subarray(items >> 3, (items >> 3) + count * 8), count, now) ? 1 : 0;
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

int WebPainter::idFor(const DrawItem& item) {
  auto it = known_.find(item.node);
  if (it != known_.end() && !it->second.node.expired() && it->second.version == item.version) {
    return it->second.id;
  }
  Known k{item.node->weak_from_this(), item.version, nextId_++};
  known_[item.node] = k;
  morurDefineGraphic(k.id, describeGraphic(*item.graphic).c_str());
  return k.id;
}

bool WebPainter::paint(Stage& stage) {
  items_.clear();
  buildDrawList(stage.stageNode(), items_);
  frame_.clear();
  std::unordered_set<const Node*> drawn;
  for (const DrawItem& item : items_) {
    const Affine& t = item.transform;
    frame_.insert(frame_.end(), {double(idFor(item)), t.a, t.b, t.c, t.d, t.tx, t.ty, item.alpha});
    drawn.insert(item.node);
  }
  // What is not drawn now is forgotten here and on the page (which drops its rasters too).
  std::erase_if(known_, [&](const auto& entry) { return !drawn.count(entry.first); });
  return morurPaintFrame(frame_.data(), int(items_.size()), stage.now()) != 0;
}

}  // namespace morur
