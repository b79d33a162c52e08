/*
 * Builds the byte string by which SharedRasters recognises graphics that draw the same pixels. The
 * kind and density come first, then the fields of that kind; a field that affects the drawing but
 * is left out would let different graphics share one raster.
 */
#include "backends/raster/raster_cache.hpp"

#include <cstring>
#include <type_traits>

namespace morur {

namespace {

// Appends the exact bytes of plain values, and strings with their length.
struct KeyWriter {
  std::string out;
  template <class T>
  void put(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
  }
  void put(const std::string& s) {
    // The length goes first so that the end of a string cannot be mistaken for the fields after
    // it.
    put(s.size());
    out += s;
  }
  void put(const Rect& r) { put(r.x), put(r.y), put(r.w), put(r.h); }
  void put(const Color& c) { put(c.r), put(c.g), put(c.b), put(c.a); }
};

}  // namespace

std::string rasterKey(const Graphic& g, double density, int frame) {
  KeyWriter k;
  k.put(g.index());
  k.put(density);
  if (auto* s = std::get_if<ShapeGraphic>(&g)) {
    k.put(int(s->kind)), k.put(s->box), k.put(s->radius), k.put(s->fill), k.put(s->stroke),
        k.put(s->strokeWidth);
  } else if (auto* t = std::get_if<TextGraphic>(&g)) {
    k.put(t->text), k.put(t->box), k.put(t->size), k.put(t->bold), k.put(t->color), k.put(int(t->align));
    k.put(int(t->direction)), k.put(t->font), k.put(t->vcenter);
  } else if (auto* p = std::get_if<PictureGraphic>(&g)) {
    k.put(p->file), k.put(p->box);
  } else if (auto* a = std::get_if<AnimationGraphic>(&g)) {
    // Animations are told apart by the address of their data, not its contents. Only they include
    // the frame.
    k.put(reinterpret_cast<uintptr_t>(a->data.get())), k.put(a->box), k.put(frame);
  }
  return std::move(k.out);
}

}  // namespace morur
