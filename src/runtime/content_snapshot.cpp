// Content snapshot: writing a ContentLibrary as a FlatBuffers body behind a checked header, and
// reading it back. Reading trusts the body's content (the build checked it before writing) but not
// its bytes: the header's format and checksum and FlatBuffers' verifier come first, and a placement
// naming a symbol the snapshot lacks is refused as damage.
#include "runtime/content_snapshot.hpp"

#include <flatbuffers/flatbuffers.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "content_snapshot_generated.h"
#include "runtime/content_source.hpp"

#ifndef MORUR_SNAPSHOT_FORMAT
#error "MORUR_SNAPSHOT_FORMAT (the schema's hash) is set by the build"
#endif

namespace morur {

namespace {

namespace fb = flatbuffers;

// Eight bytes without an end mark, so the first number of the header starts at byte 8.
constexpr char kTag[8] = {'m', 'o', 'r', 'u', 'r', 'c', 's', '\n'};
// The tag, the format, the sources' hash, the body's checksum and length, the stage's width and
// height (so that a window can be made its size before the body is read), zeros; the body starts
// aligned.
constexpr size_t kHeaderBytes = 64;

// Lowest byte first, whatever the machine's own order: 0x0102 is stored as 02 01 and six zero
// bytes. The string must already reach to at + 8.
void putNumber(std::string& out, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) out[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
}

// The bits of a double and back (libc++ 14, the browser build's, has no std::bit_cast).
uint64_t bitsOf(double d) {
  uint64_t v;
  std::memcpy(&v, &d, sizeof v);
  return v;
}

double doubleOf(uint64_t v) {
  double d;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

// The inverse of putNumber. The cast to uint8_t comes first because a signed char of 0x80 or more
// would otherwise spread its sign into the higher bytes.
uint64_t getNumber(std::string_view in, size_t at) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t(uint8_t(in[at + size_t(i)])) << (8 * i);
  return v;
}

// [SECTION] Writing

class Writer {
 public:
  // Keeps a reference, so the library must outlive the writer. The builder holds one buffer that
  // body() finishes, so a Writer serves for one call.
  explicit Writer(const ContentLibrary& lib) : lib_(lib) {}

  // FlatBuffers needs the strings, vectors and tables inside a table finished before that table is
  // begun. So each list gathers the offsets of its finished parts first, and the root, which
  // refers to them all, is made last.
  std::string body() {
    std::vector<fb::Offset<snap::Symbol>> symbols;
    for (const auto& [id, def] : lib_.symbols) symbols.push_back(symbol(*def));
    std::vector<fb::Offset<snap::Sound>> sounds;
    for (const auto& [name, s] : lib_.sounds) {
      sounds.push_back(snap::CreateSound(b_, str(s.name), str(s.file), s.duration));
    }
    std::vector<fb::Offset<snap::DataTable>> tables;
    for (const auto& [name, t] : lib_.tables) tables.push_back(table(t));
    std::vector<fb::Offset<snap::ContentFile>> files;
    // files and fileBytes run in parallel: entry i of both describes the same file, so they must
    // have the same length.
    for (size_t i = 0; i < lib_.files.size(); ++i) {
      files.push_back(snap::CreateContentFile(b_, str(lib_.files[i]), lib_.fileBytes[i]));
    }
    auto root = snap::CreateContent(
        b_, lib_.stageWidth, lib_.stageHeight, lib_.frameRate, str(lib_.rootSymbol), b_.CreateVector(symbols),
        b_.CreateVector(sounds), b_.CreateVector(tables), b_.CreateVector(files), uint32_t(lib_.firstFiles));
    snap::FinishContentBuffer(b_, root);
    return std::string(reinterpret_cast<const char*>(b_.GetBufferPointer()), b_.GetSize());
  }

 private:
  // Texts are shared: the same name or file written twice is stored once.
  fb::Offset<fb::String> str(const std::string& s) { return b_.CreateSharedString(s); }

  fb::Offset<fb::Vector<fb::Offset<fb::String>>> strings(const std::vector<std::string>& list) {
    std::vector<fb::Offset<fb::String>> out;
    for (const auto& s : list) out.push_back(str(s));
    return b_.CreateVector(out);
  }

  static snap::Box box(const Rect& r) { return snap::Box(r.x, r.y, r.w, r.h); }
  static snap::Rgba rgba(const Color& c) { return snap::Rgba(c.r, c.g, c.b, c.a); }

  // The graphic's type and table; an animation graphic is never part of content.
  std::pair<snap::Graphic, fb::Offset<void>> graphic(const Graphic& g) {
    if (auto* s = std::get_if<ShapeGraphic>(&g)) {
      // Boxes and colours are structs stored inside the table, passed by address; these locals
      // need to live just until the Create call has copied them.
      snap::Box bx = box(s->box);
      snap::Rgba fill = rgba(s->fill), stroke = rgba(s->stroke);
      auto t = snap::CreateShape(b_, s->kind == ShapeGraphic::Kind::Ellipse, &bx, s->radius, &fill, &stroke,
                                 s->strokeWidth);
      return {snap::Graphic_Shape, t.Union()};
    }
    if (auto* t = std::get_if<TextGraphic>(&g)) {
      snap::Box bx = box(t->box);
      snap::Rgba color = rgba(t->color);
      // Align and direction travel as plain numbers that Reader::graphic casts back, so writer and
      // reader must agree on the order of the enumerators.
      auto o = snap::CreateText(b_, str(t->text), &bx, t->size, t->bold, &color, uint8_t(t->align),
                                uint8_t(t->direction), str(t->font), t->vcenter);
      return {snap::Graphic_Text, o.Union()};
    }
    if (auto* p = std::get_if<PictureGraphic>(&g)) {
      snap::Box bx = box(p->box);
      return {snap::Graphic_Picture, snap::CreatePicture(b_, str(p->file), &bx).Union()};
    }
    // A graphic of none of the three kinds is stored as no graphic and reads back as a default
    // one.
    return {snap::Graphic_NONE, 0};
  }

  // Values are shared too: the many equal numbers and texts of the tables are stored once.
  fb::Offset<snap::Value> value(const Value& v) {
    // The first letter keeps the kinds apart: the flag true has the key "t", the text "t" has
    // "st". Numbers are keyed by their bytes, so 0.0 and -0.0 stay distinct. Lists and unset
    // values leave the key empty, which means they are written anew each time; an empty text still
    // has the key "s" and is shared.
    std::string key;
    if (v.isNumber()) {
      double n = v.toNumber();
      key.assign("n").append(reinterpret_cast<const char*>(&n), sizeof n);
    } else if (v.isBool()) {
      key = v.toBool() ? "t" : "f";
    } else if (v.isText()) {
      key = "s" + v.toText();
    }
    if (!key.empty()) {
      if (auto it = values_.find(key); it != values_.end()) return it->second;
    }
    fb::Offset<snap::Value> made;
    if (v.isNumber()) {
      made = snap::CreateValue(b_, snap::ValueKind_Number, v.toNumber());
    } else if (v.isBool()) {
      made = snap::CreateValue(b_, snap::ValueKind_Flag, v.toBool() ? 1 : 0);
    } else if (v.isText()) {
      made = snap::CreateValue(b_, snap::ValueKind_Text, 0, str(v.toText()));
    } else if (v.isList()) {
      made = snap::CreateValue(b_, snap::ValueKind_List, 0, 0, strings(v.list()));
    } else {
      made = snap::CreateValue(b_, snap::ValueKind_Unset);
    }
    if (!key.empty()) values_.emplace(std::move(key), made);
    return made;
  }

  fb::Offset<fb::Vector<fb::Offset<snap::Named>>> named(const std::map<std::string, Value>& values) {
    std::vector<fb::Offset<snap::Named>> out;
    for (const auto& [name, v] : values) out.push_back(snap::CreateNamed(b_, str(name), value(v)));
    return b_.CreateVector(out);
  }

  fb::Offset<snap::Meaning> meaning(const Meaning& m) {
    // An offset of 0 leaves the field out of the parent table, and Reader::meaning turns the
    // missing table back into a default Meaning.
    if (!m.any()) return 0;
    // Three states fit in one enum: no value gives Default, true gives On, false gives Off.
    // Testing the optional before its content keeps "not set" apart from "off".
    snap::Mouse on = !m.on ? snap::Mouse_Default : *m.on ? snap::Mouse_On : snap::Mouse_Off;
    // The separate has_label flag keeps a label that is present but empty apart from no label at
    // all.
    return snap::CreateMeaning(b_, m.label.has_value(), m.label ? str(*m.label) : 0, uint8_t(m.role), on,
                               m.onFrame);
  }

  // Stores the placed symbol by its name alone. The pointer p.def means nothing outside this
  // process, so Reader::run looks the name up again.
  fb::Offset<snap::Placement> placement(const Placement& p) {
    std::vector<snap::Key> keys;
    for (const auto& k : p.keys) {
      // Here tween comes second, while the reader's Keyframe has it last; a new member must be put
      // in the right place in both lists.
      keys.emplace_back(k.frame, k.tween, k.x, k.y, k.scaleX, k.scaleY, k.rotation, k.alpha);
    }
    auto [type, g] = graphic(p.graphic);
    snap::Mouse mouse = !p.mouseEnabled   ? snap::Mouse_Default
                        : *p.mouseEnabled ? snap::Mouse_On
                                          : snap::Mouse_Off;
    return snap::CreatePlacement(b_, str(p.name), str(p.symbol), type, g, p.from, p.to,
                                 b_.CreateVectorOfStructs(keys), named(p.settings), p.visible, mouse,
                                 meaning(p.meaning));
  }

  fb::Offset<snap::Symbol> symbol(const SymbolDef& def) {
    std::vector<fb::Offset<snap::Label>> labels;
    for (const auto& [name, frame] : def.labels) labels.push_back(snap::CreateLabel(b_, str(name), frame));
    std::vector<fb::Offset<snap::Placement>> placements;
    for (const auto& p : def.placements) placements.push_back(placement(p));
    std::vector<fb::Offset<snap::FrameSounds>> sounds;
    // Each entry pairs a frame number with the names of its sounds, in their given order.
    for (const auto& [frame, names] : def.frameSounds) {
      sounds.push_back(snap::CreateFrameSounds(b_, frame, strings(names)));
    }
    auto [type, g] = graphic(def.graphic);
    return snap::CreateSymbol(b_, str(def.id), str(def.className), str(def.file), def.frames,
                              b_.CreateVector(labels), b_.CreateVector(placements), type, g,
                              b_.CreateVector(sounds), str(def.music), named(def.fields), def.buttonMode,
                              meaning(def.meaning));
  }

  // Cells are stored by position, so the order of values in a row must stay that of the columns.
  // Equal cells share one stored value through value().
  fb::Offset<snap::DataTable> table(const DataTable& t) {
    std::vector<fb::Offset<snap::Row>> rows;
    for (const auto& row : t.rows) {
      std::vector<fb::Offset<snap::Value>> values;
      for (const auto& v : row) values.push_back(value(v));
      rows.push_back(snap::CreateRow(b_, b_.CreateVector(values)));
    }
    return snap::CreateDataTable(b_, str(t.name), str(t.file), strings(t.columns), b_.CreateVector(rows));
  }

  const ContentLibrary& lib_;
  // The starting size in bytes; the builder grows when the content needs more.
  fb::FlatBufferBuilder b_{256 * 1024};
  // Offsets of values already written, valid within b_ alone, so this map must not be used with
  // another builder.
  std::unordered_map<std::string, fb::Offset<snap::Value>> values_;
};

// [SECTION] Reading

// A fault of the snapshot's body that the verifier cannot see (a placement naming a symbol that
// is not there).
struct Damage {
  // The detail of the message; readSnapshot catches the Damage and puts the general words before
  // it.
  std::string what;
};

// Fills a library from a body that has already passed the verifier, which is why offsets are
// followed without bounds checks. Texts and numbers are copied out, so the library does not depend
// on the snapshot's bytes once run() returns. A fault in the content throws Damage and leaves the
// library half filled, to be thrown away.
class Reader {
 public:
  Reader(const snap::Content& c, std::shared_ptr<ContentLibrary> lib) : c_(c), lib_(std::move(lib)) {}

  void run() {
    lib_->stageWidth = c_.stage_width();
    lib_->stageHeight = c_.stage_height();
    lib_->frameRate = c_.frame_rate();
    lib_->rootSymbol = text(c_.root());
    if (auto* symbols = c_.symbols()) {
      for (const auto* s : *symbols) {
        auto def = std::make_shared<SymbolDef>();
        // The id is set before symbol() is called, because the Damage it may throw names the
        // symbol by it.
        def->id = text(s->id());
        symbol(*s, *def);
        // The writer stored the entries in the order of its own map, so the end is the right place
        // for the next one. The hint saves a search; it does not decide where the entry goes.
        lib_->symbols.emplace_hint(lib_->symbols.end(), def->id, std::move(def));
      }
    }
    // A second pass, since a symbol may place one that is stored after it. Placements without a
    // symbol name have nothing to link and are skipped.
    for (auto& [id, def] : lib_->symbols) {
      for (auto& p : def->placements) {
        if (p.symbol.empty()) continue;
        p.def = lib_->find(p.symbol);
        if (!p.def) throw Damage{"the symbol " + id + " places \"" + p.symbol + "\", which it does not hold"};
      }
    }
    if (auto* sounds = c_.sounds()) {
      for (const auto* s : *sounds) {
        SoundDef d{text(s->name()), text(s->file()), s->duration()};
        lib_->sounds.emplace_hint(lib_->sounds.end(), d.name, std::move(d));
      }
    }
    if (auto* tables = c_.tables()) {
      for (const auto* t : *tables) {
        DataTable d;
        d.name = text(t->name());
        d.file = text(t->file());
        d.columns = strings(t->columns());
        if (auto* rows = t->rows()) {
          // The verifier has already checked that this many entries fit in the body, so a damaged
          // count cannot ask for a huge reservation.
          d.rows.reserve(rows->size());
          for (const auto* r : *rows) {
            std::vector<Value> values;
            if (auto* vs = r->values()) {
              values.reserve(vs->size());
              for (const auto* v : *vs) values.push_back(value(v));
            }
            d.rows.push_back(std::move(values));
          }
        }
        std::string name = d.name;
        lib_->tables.emplace_hint(lib_->tables.end(), std::move(name), std::move(d));
      }
    }
    if (auto* files = c_.files()) {
      for (const auto* f : *files) {
        lib_->files.push_back(text(f->path()));
        lib_->fileBytes.push_back(f->bytes());
      }
    }
    // Capped so that it cannot point past the list: a stored 5 with 3 files becomes 3.
    lib_->firstFiles = std::min<size_t>(c_.first_files(), lib_->files.size());
  }

 private:
  // FlatBuffers gives a null pointer for a text that was not stored; it becomes an empty string.
  static std::string text(const fb::String* s) { return s ? s->str() : std::string(); }

  static std::vector<std::string> strings(const fb::Vector<fb::Offset<fb::String>>* list) {
    std::vector<std::string> out;
    if (!list) return out;
    out.reserve(list->size());
    for (const auto* s : *list) out.push_back(text(s));
    return out;
  }

  static Rect box(const snap::Box* b) { return b ? Rect{b->x(), b->y(), b->w(), b->h()} : Rect{}; }
  static Color rgba(const snap::Rgba* c) {
    // A missing colour becomes fully transparent black, so it draws nothing.
    return c ? Color{c->r(), c->g(), c->b(), c->a()} : Color{0, 0, 0, 0};
  }

  static Graphic graphic(snap::Graphic type, const void* g) {
    if (!g) return {};
    switch (type) {
      case snap::Graphic_Shape: {
        auto* s = static_cast<const snap::Shape*>(g);
        ShapeGraphic out;
        out.kind = s->ellipse() ? ShapeGraphic::Kind::Ellipse : ShapeGraphic::Kind::Rect;
        out.box = box(s->box());
        out.radius = s->radius();
        out.fill = rgba(s->fill());
        out.stroke = rgba(s->stroke());
        out.strokeWidth = s->stroke_width();
        return out;
      }
      case snap::Graphic_Text: {
        auto* t = static_cast<const snap::Text*>(g);
        TextGraphic out;
        out.text = text(t->text());
        out.box = box(t->box());
        out.size = t->size();
        out.bold = t->bold();
        out.color = rgba(t->color());
        // The verifier checks the layout, not the range of a number. The cap keeps the cast within
        // the values 0 to 2: a stored 7 becomes 2.
        out.align = TextGraphic::Align(std::min<uint8_t>(t->align(), 2));
        out.direction = TextGraphic::Direction(std::min<uint8_t>(t->direction(), 2));
        out.font = text(t->font());
        out.vcenter = t->vcenter();
        return out;
      }
      case snap::Graphic_Picture: {
        auto* p = static_cast<const snap::Picture*>(g);
        return PictureGraphic{text(p->file()), box(p->box())};
      }
      default:
        return {};
    }
  }

  static Value value(const snap::Value* v) {
    if (!v) return {};
    switch (v->kind()) {
      case snap::ValueKind_Number:
        return Value(v->number());
      case snap::ValueKind_Flag:
        // Flags share the number field, where the writer puts 1 or 0; a value that is not 0 counts
        // as true.
        return Value(v->number() != 0);
      case snap::ValueKind_Text:
        return Value(text(v->text()));
      case snap::ValueKind_List:
        return Value(strings(v->list()));
      // Unset values end here, and so does a kind number that this code does not know.
      default:
        return {};
    }
  }

  static Meaning meaning(const snap::Meaning* m) {
    Meaning out;
    if (!m) return out;
    if (m->has_label()) out.label = text(m->label());
    // Roles run from 0 to 3 here, and a larger number is read as 3.
    out.role = Meaning::Role(std::min<uint8_t>(m->role(), 3));
    // Default leaves the optional empty, so a meaning that said nothing about it does not turn
    // into "off".
    if (m->on() != snap::Mouse_Default) out.on = m->on() == snap::Mouse_On;
    out.onFrame = m->on_frame();
    return out;
  }

  // A missing list gives an empty map. Should a name occur twice, the first value stays, because
  // emplace_hint does not replace an entry.
  static std::map<std::string, Value> named(const fb::Vector<fb::Offset<snap::Named>>* list) {
    std::map<std::string, Value> out;
    if (!list) return out;
    for (const auto* n : *list) out.emplace_hint(out.end(), text(n->name()), value(n->value()));
    return out;
  }

  static void symbol(const snap::Symbol& s, SymbolDef& def) {
    def.className = text(s.class_name());
    def.file = text(s.file());
    def.frames = s.frames();
    // The verifier does not judge numbers, so the frame count is held to 1 to 100000 here: 0 and
    // 100001 are both refused.
    if (def.frames < 1 || def.frames > 100000) throw Damage{"the symbol " + def.id + " has no frames"};
    if (auto* labels = s.labels()) {
      for (const auto* l : *labels) def.labels.emplace_hint(def.labels.end(), text(l->name()), l->frame());
    }
    if (auto* placements = s.placements()) {
      def.placements.reserve(placements->size());
      for (const auto* p : *placements) {
        Placement& out = def.placements.emplace_back();
        out.name = text(p->name());
        out.symbol = text(p->symbol());
        out.graphic = graphic(p->graphic_type(), p->graphic());
        out.from = p->from();
        out.to = p->to();
        if (auto* keys = p->keys()) {
          out.keys.reserve(keys->size());
          for (const auto* k : *keys) {
            // The order is that of Keyframe's members, with tween last, and not that of the stored
            // key.
            out.keys.push_back(Keyframe{k->frame(), k->x(), k->y(), k->scale_x(), k->scale_y(), k->rotation(),
                                        k->alpha(), k->tween()});
          }
        }
        out.settings = named(p->settings());
        out.visible = p->visible();
        if (p->mouse() != snap::Mouse_Default) out.mouseEnabled = p->mouse() == snap::Mouse_On;
        out.meaning = meaning(p->meaning());
      }
    }
    def.graphic = graphic(s.graphic_type(), s.graphic());
    if (auto* sounds = s.frame_sounds()) {
      for (const auto* fs : *sounds)
        def.frameSounds.emplace_hint(def.frameSounds.end(), fs->frame(), strings(fs->names()));
    }
    def.music = text(s.music());
    def.fields = named(s.fields());
    def.buttonMode = s.button();
    def.meaning = meaning(s.meaning());
    // Comes last, when labels, placements and frame sounds are all in place. The placements' def
    // pointers are not set yet; run() links them once all symbols are read.
    def.index();
  }

  const snap::Content& c_;
  std::shared_ptr<ContentLibrary> lib_;
};

// One error and a null library, the form in which LoadResult reports a failed load. The name goes
// where the file's path stands.
LoadResult failure(const std::string& name, const std::string& message) {
  LoadResult out;
  out.errors.push_back(ContentError{name, "", 0, "", message});
  return out;
}

}  // namespace

uint64_t snapshotFormat() { return MORUR_SNAPSHOT_FORMAT; }

// Takes eight bytes at a time, then the rest singly: 19 bytes make two words and three single
// steps. Passing an earlier result as the seed chains several pieces into one hash, and their
// order then counts.
uint64_t snapshotHash(std::string_view bytes, uint64_t seed) {
  // FNV-1a over 64-bit words, then the tail byte by byte; a mix at the end spreads the last word.
  constexpr uint64_t kPrime = 0x100000001b3ull;
  uint64_t h = seed ^ 0xcbf29ce484222325ull;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    h = (h ^ w) * kPrime;
    // A multiplication carries bits upward alone; the shift brings the high ones back down so that
    // they affect the low bits of the next round.
    h ^= h >> 29;
  }
  for (; i < bytes.size(); ++i) h = (h ^ uint8_t(bytes[i])) * kPrime;
  h ^= bytes.size();
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

// Chains path and bytes of each file in the order of library.files, so changing a file, renaming
// it or reordering the list gives another hash. The first file that cannot be read ends the work,
// with its path put before the reason.
std::optional<uint64_t> hashSources(const ContentLibrary& library, const std::string& dir, std::string& why) {
  auto files = content::diskSource(dir);
  uint64_t h = snapshotHash("morur sources");
  for (const auto& path : library.files) {
    auto bytes = files->read(path, why);
    if (!bytes) {
      why = path + ": " + why;
      return std::nullopt;
    }
    h = snapshotHash(path, h);
    h = snapshotHash(*bytes, h);
  }
  return h;
}

// The offsets must match those in readSnapshotHeader. The tag and six numbers of 8 bytes fill 56
// of the 64 header bytes, and the last 8 stay zero. The checksum covers the body, not the header.
std::string writeSnapshot(const ContentLibrary& library, uint64_t sourcesHash) {
  std::string body = Writer(library).body();
  std::string out(kHeaderBytes, '\0');
  std::memcpy(out.data(), kTag, sizeof kTag);
  putNumber(out, 8, snapshotFormat());
  putNumber(out, 16, sourcesHash);
  putNumber(out, 24, snapshotHash(body));
  putNumber(out, 32, body.size());
  putNumber(out, 40, bitsOf(library.stageWidth));
  putNumber(out, 48, bitsOf(library.stageHeight));
  out += body;
  return out;
}

// The size is tested first, so that the numbers can be read without running past the end and the
// subtraction below cannot wrap around. The format is tested before the length, because another
// format may lay its fields out differently.
std::optional<SnapshotHeader> readSnapshotHeader(std::string_view bytes, std::string& why, bool headerOnly) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kTag, sizeof kTag) != 0) {
    why = "not a content snapshot";
    return std::nullopt;
  }
  SnapshotHeader h{getNumber(bytes, 8),  getNumber(bytes, 16),           getNumber(bytes, 24),
                   getNumber(bytes, 32), doubleOf(getNumber(bytes, 40)), doubleOf(getNumber(bytes, 48))};
  if (h.format != snapshotFormat()) {
    why =
        "a content snapshot of another format than this program reads (written by another build; run the "
        "build again to write it anew)";
    return std::nullopt;
  }
  // A body of 1000 bytes needs a file of exactly 1064. With headerOnly the caller holds just the
  // start of the file, so the lengths cannot agree and the test is passed over.
  if (h.bodyBytes != bytes.size() - kHeaderBytes && !headerOnly) {
    why = "the content snapshot is damaged: it should hold " + std::to_string(h.bodyBytes + kHeaderBytes) +
          " bytes, it holds " + std::to_string(bytes.size());
    return std::nullopt;
  }
  return h;
}

// Checks from the outside in: header, checksum, the verifier, then the links between symbols. Each
// step relies on the one before, and the first failure returns its error with no library.
LoadResult readSnapshot(std::string_view bytes, const std::string& name, const std::string& dir) {
  std::string why;
  auto header = readSnapshotHeader(bytes, why);
  if (!header) return failure(name, why);
  std::string_view body = bytes.substr(kHeaderBytes);
  if (snapshotHash(body) != header->checksum) {
    return failure(name, "the content snapshot is damaged: its checksum does not match its bytes");
  }
  // FlatBuffers reads its numbers in place, so they must lie at their natural alignment.
  std::string aligned;
  // The header's 64 bytes keep the body aligned when the buffer itself is. A view that starts
  // elsewhere, say at an address ending in 4 where doubles need 8, is copied; the copy is declared
  // outside this block because the reader still uses it below.
  if (reinterpret_cast<uintptr_t>(body.data()) % alignof(double) != 0) {
    aligned.assign(body);
    body = aligned;
  }
  const auto* data = reinterpret_cast<const uint8_t*>(body.data());
  // At most 64 levels of nesting and 10,000,000 tables. The verifier counts a table each time it
  // is reached, so a value shared by ten cells counts ten times towards the limit.
  fb::Verifier verifier(data, body.size(), 64, 10'000'000);
  if (!snap::VerifyContentBuffer(verifier)) {
    return failure(name, "the content snapshot is damaged: its body does not verify");
  }
  auto lib = std::make_shared<ContentLibrary>();
  lib->dir = dir;
  try {
    Reader(*snap::GetContent(data), lib).run();
  } catch (const Damage& d) {
    return failure(name, "the content snapshot is damaged: " + d.what);
  }
  LoadResult out;
  out.library = std::move(lib);
  return out;
}

namespace {

// The whole file, read at once (its size known first); nothing when it cannot be read.
std::optional<std::string> readWhole(const std::string& file, size_t limit, std::string& why) {
  // Opened at the end, so that tellg gives the file's size; the seekg below goes back to the start
  // before reading.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) {
    why = "cannot be read: " + std::string(std::strerror(errno));
    return std::nullopt;
  }
  std::streamoff size = in.tellg();
  if (size < 0) {
    why = "cannot be read";
    return std::nullopt;
  }
  // A file shorter than the limit gives a shorter string, and an empty one an empty string,
  // without an error; the header check then refuses it.
  std::string bytes(std::min<size_t>(size_t(size), limit), '\0');
  in.seekg(0);
  in.read(bytes.data(), std::streamsize(bytes.size()));
  // The read also fails when fewer bytes arrive than were asked for, as when the file shrinks
  // meanwhile, so a partly filled string is not returned.
  if (!in) {
    why = "cannot be read";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

LoadResult readSnapshotFile(const std::string& file, const std::string& dir) {
  std::string why;
  // SIZE_MAX stands for no limit. The bytes may go when this function returns, since the library
  // holds copies.
  auto bytes = readWhole(file, SIZE_MAX, why);
  if (!bytes) return failure(file, why);
  return readSnapshot(*bytes, file, dir);
}

// Reads no more than the header, so neither the body's length nor its checksum is checked; a
// failure gives nothing, without a reason.
std::optional<std::pair<double, double>> readSnapshotStageSize(const std::string& file) {
  std::string why;
  auto bytes = readWhole(file, kHeaderBytes, why);
  if (!bytes) return std::nullopt;
  auto header = readSnapshotHeader(*bytes, why, true);
  // Written as "not within the range" so that a NaN is refused too: both its comparisons are
  // false, whereas a test for "below 1 or above 100000" would let it through.
  if (!header || !(header->stageWidth >= 1 && header->stageWidth <= 100000) ||
      !(header->stageHeight >= 1 && header->stageHeight <= 100000)) {
    return std::nullopt;
  }
  return std::pair{header->stageWidth, header->stageHeight};
}

}  // namespace morur
