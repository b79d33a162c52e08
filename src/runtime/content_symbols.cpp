/*
 * Turns the JSON of one symbol into a SymbolDef, checking each value as it goes. readSymbol
 * settles the frame count first, because labels, child spans and sound frames are checked against
 * it, then reads the graphic, children, sounds and meaning. Faults are reported through the Spot
 * that travels with each value, and reading usually goes on with a default or clamped value, so
 * one pass can report many faults. The SymbolReader carries what the symbols share: bounds,
 * tables, known sounds, the files and a Budget that caps frames and children over all of them.
 * Each child's Spot is kept beside its placement, first for the check of duplicate names and then
 * for the caller.
 */
#include "runtime/content_symbols.hpp"

#include <algorithm>
#include <cctype>
#include <limits>

namespace morur::content {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

const std::vector<std::string> kSymbolKeys = {"class", "frames", "labels", "graphic", "children", "sounds",
                                              "music", "fields", "button", "label",   "role",     "on"};
// "symbol" must stay first: readPlacement skips the first entry to get the keys that a graphic
// child may have beside its graphic.
const std::vector<std::string> kPlacementKeys = {"symbol",   "name",  "frames", "at",       "scale",
                                                 "rotation", "alpha", "keys",   "settings", "visible",
                                                 "input",    "label", "role",   "on"};
const std::vector<std::string> kKeyframeKeys = {"frame", "at", "scale", "rotation", "alpha", "tween"};
// The keys that may not stand beside "keys" on a child; there they belong inside each key.
const std::vector<std::string> kTransformKeys = {"at", "scale", "rotation", "alpha"};

// One sort of graphic: `key` is the key that identifies it, `what` names it in messages, and
// `keys` holds all it accepts, the identifying key included.
struct GraphicKind {
  const char* key;
  const char* what;
  std::vector<std::string> keys;
};

// The position in this list is the `kind` passed around below. readGraphic turns it back into the
// key, so the order is free, but a new entry also needs a branch there: whatever is not rect,
// ellipse or text is read as a picture.
const std::vector<GraphicKind>& graphicKinds() {
  static const std::vector<GraphicKind> kinds = {
      {"rect", "a rectangle", {"rect", "radius", "fill", "stroke", "strokeWidth"}},
      {"ellipse", "an ellipse", {"ellipse", "fill", "stroke", "strokeWidth"}},
      {"text", "a text", {"text", "box", "size", "bold", "color", "align", "dir", "font", "valign"}},
      {"svg", "a picture", {"svg", "box"}},
  };
  return kinds;
}

// Both are negative so that they can't be mistaken for an index; callers test `kind >= 0` before
// they use one.
constexpr int kNoGraphic = -1, kSeveralGraphics = -2;

// Which graphic the object's keys describe: an index into graphicKinds(), kNoGraphic, or
// kSeveralGraphics (reported).
int graphicKind(const Json& obj, const Spot& spot) {
  int found = kNoGraphic;
  std::string names;
  const auto& kinds = graphicKinds();
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (!obj.contains(kinds[i].key)) continue;
    names += (names.empty() ? "" : " and ") + std::string(kinds[i].key);
    // Once two keys are found the result stays kSeveralGraphics, since a third also meets a value
    // other than kNoGraphic. The loop runs on so that the message can name them all.
    found = found == kNoGraphic ? static_cast<int>(i) : kSeveralGraphics;
  }
  if (found == kSeveralGraphics) {
    spot.error("one graphic has one of rect, ellipse, text or svg; this one has " + names +
               " (place several graphics as several children)");
  }
  return found;
}

// Reports keys that belong neither to the graphic of kind `kind` nor to `extra`.
void checkGraphicKeys(const Json& obj, int kind, const std::vector<std::string>& extra, const Spot& spot) {
  const auto& kinds = graphicKinds();
  std::vector<std::string> allowed = kinds[static_cast<size_t>(kind)].keys;
  allowed.insert(allowed.end(), extra.begin(), extra.end());
  for (const auto& [k, v] : obj.items()) {
    if (std::find(allowed.begin(), allowed.end(), k) != allowed.end()) continue;
    // A key that another graphic knows is misplaced rather than misspelt, so it gets no spelling
    // suggestion: "radius" on an ellipse is said not to belong to an ellipse, while "radios" is
    // unknown.
    bool other = std::any_of(kinds.begin(), kinds.end(), [&k = k](const GraphicKind& g) {
      return std::find(g.keys.begin(), g.keys.end(), k) != g.keys.end();
    });
    if (other) {
      spot.key(k).error("the key \"" + k + "\" does not belong to " + kinds[static_cast<size_t>(kind)].what);
    } else {
      spot.key(k).error("unknown key \"" + k + "\"" + suggest(k, allowed));
    }
  }
}

// Returns the position of the text in `choices`. Callers cast it to an enum or compare it with 0,
// so the order of the choices they pass carries meaning. A value that is not text gets the same
// error as an unlisted one.
std::optional<size_t> readChoice(const Json& v, const Spot& spot, const std::vector<std::string>& choices) {
  if (v.is_string()) {
    auto it = std::find(choices.begin(), choices.end(), v.get<std::string>());
    if (it != choices.end()) return static_cast<size_t>(it - choices.begin());
  }
  std::string list;
  for (const auto& c : choices) list += (list.empty() ? "\"" : ", \"") + c + "\"";
  spot.error("expected one of " + list + ", found " + describe(v));
  return std::nullopt;
}

// Reads `obj[key]` with `read` when present; false when present and wrong.
template <class T, class Read>
bool optionalField(const Json& obj, const char* key, const Spot& spot, T& out, Read read) {
  // An absent key counts as success and leaves `out` as it was, so the default is whatever the
  // caller put there. A wrong value leaves it untouched too, and `read` has the job of reporting
  // it.
  if (!obj.contains(key)) return true;
  auto v = read(obj[key], spot.key(key));
  if (!v) return false;
  out = static_cast<T>(*v);
  return true;
}

// Gives back the normalised path, so "./a//b.svg" is stored as "a/b.svg". The file itself is not
// opened here.
std::optional<std::string> readPicturePath(const Json& v, const Spot& spot, const FileSource& files) {
  auto path = readString(v, spot, true);
  if (!path) return std::nullopt;
  std::string why;
  auto norm = normalizePath(*path, why);
  if (!norm) {
    spot.error(why);
    return std::nullopt;
  }
  std::string lower = *norm;
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which the
  // bytes of non-ASCII names can be. Only this copy is lowered; the path returned keeps its case.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // The length test comes first because `size() - 4` would wrap around for a shorter name.
  if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".svg") != 0) {
    spot.error("pictures are SVG files; \"" + *path + "\" is not one");
    return std::nullopt;
  }
  // present() rather than exists(): a FIFO or a broken link passes here, so it is not wrongly
  // reported as missing; read() is what refuses it, with the real reason.
  if (!files.present(*norm)) {
    spot.error("the picture \"" + *norm + "\" does not exist in the content folder");
    return std::nullopt;
  }
  return norm;
}

// Formats numbers as they would stand in the JSON, for example "[10, 20.5]", for use in messages.
std::string numbers(std::initializer_list<double> list) {
  std::string out;
  for (double n : list) out += (out.empty() ? "" : ", ") + formatNumber(n);
  return "[" + out + "]";
}

// A box whose corner lies within the bounds and whose size is within them.
std::optional<Rect> readPlacedBox(const Json& v, const Spot& spot, const Bounds& b) {
  auto r = readBox(v, spot);
  if (!r) return r;
  // Corner and size are checked apart, so the far edge may lie beyond the bounds: a box at x =
  // maxX() with w = maxWidth() is accepted.
  if (r->x >= b.minX() && r->x <= b.maxX() && r->y >= b.minY() && r->y <= b.maxY() && r->w <= b.maxWidth() &&
      r->h <= b.maxHeight()) {
    return r;
  }
  spot.error("the box " + numbers({r->x, r->y, r->w, r->h}) + " is out of range: x from " +
             formatNumber(b.minX()) + " to " + formatNumber(b.maxX()) + ", y from " + formatNumber(b.minY()) +
             " to " + formatNumber(b.maxY()) + ", width up to " + formatNumber(b.maxWidth()) +
             ", height up to " + formatNumber(b.maxHeight()) + " (two stage sizes around the stage)");
  return std::nullopt;
}

// Reads the graphic of kind `kind` described by `obj` (keys already checked).
std::optional<Graphic> readGraphic(const Json& obj, int kind, const Spot& spot, SymbolReader& reader) {
  auto colour = [](const Json& v, const Spot& s) { return readColor(v, s); };
  auto flag = [](const Json& v, const Spot& s) { return readBool(v, s); };
  const Bounds& bounds = reader.bounds;
  auto length = [&bounds](const Json& v, const Spot& s) { return readNumber(v, s, 0, bounds.maxLength()); };
  // Hides the plain readBox on purpose, so that every box read in this function goes through the
  // range check.
  auto readBox = [&bounds](const Json& v, const Spot& s) { return readPlacedBox(v, s, bounds); };
  const std::string key = graphicKinds()[static_cast<size_t>(kind)].key;
  bool ok = true;
  if (key == "rect" || key == "ellipse") {
    ShapeGraphic g;
    g.kind = key == "rect" ? ShapeGraphic::Kind::Rect : ShapeGraphic::Kind::Ellipse;
    // `&` instead of `&&` throughout: it doesn't short-circuit, so each field is read and reports
    // its own fault even after an earlier one failed. A shape's box is the value of its
    // identifying key, as in "rect": [0, 0, 40, 20].
    ok = optionalField(obj, key.c_str(), spot, g.box, readBox) & ok;
    ok = optionalField(obj, "radius", spot, g.radius, length) & ok;
    ok = optionalField(obj, "fill", spot, g.fill, colour) & ok;
    ok = optionalField(obj, "stroke", spot, g.stroke, colour) & ok;
    ok = optionalField(obj, "strokeWidth", spot, g.strokeWidth, length) & ok;
    if (ok) return Graphic(g);
    return std::nullopt;
  }
  // Only text and pictures get this far; shapes carry their box in their own key. Reading goes on
  // after the error so that faults in the other fields show up in the same run.
  if (!obj.contains("box")) {
    spot.error(std::string(key == "text" ? "a text" : "a picture") +
               " needs a \"box\" [x, y, width, height] to be drawn in");
    ok = false;
  }
  if (key == "text") {
    TextGraphic t;
    ok = optionalField(obj, "text", spot, t.text,
                       [](const Json& v, const Spot& s) { return readString(v, s); }) &
         ok;
    ok = optionalField(obj, "box", spot, t.box, readBox) & ok;
    ok = optionalField(obj, "size", spot, t.size,
                       [](const Json& v, const Spot& s) { return readNumber(v, s, 1, 1000); }) &
         ok;
    ok = optionalField(obj, "bold", spot, t.bold, flag) & ok;
    ok = optionalField(obj, "color", spot, t.color, colour) & ok;
    ok = optionalField(obj, "font", spot, t.font,
                       [](const Json& v, const Spot& s) { return readString(v, s); }) &
         ok;
    // Zero is the first choice in each list below, so it is also the default for an absent key:
    // start, auto and center.
    size_t align = 0, dir = 0, valign = 0;
    ok = optionalField(obj, "align", spot, align,
                       [](const Json& v, const Spot& s) {
                         return readChoice(v, s, {"start", "center", "end"});
                       }) &
         ok;
    ok = optionalField(obj, "dir", spot, dir,
                       [](const Json& v, const Spot& s) {
                         return readChoice(v, s, {"auto", "rtl", "ltr"});
                       }) &
         ok;
    ok = optionalField(obj, "valign", spot, valign,
                       [](const Json& v, const Spot& s) {
                         return readChoice(v, s, {"center", "top"});
                       }) &
         ok;
    // The casts rely on the lists above being in the order of the enums' values. Reordering either
    // side alone would silently swap alignments or directions.
    t.align = static_cast<TextGraphic::Align>(align);
    t.direction = static_cast<TextGraphic::Direction>(dir);
    t.vcenter = valign == 0;
    if (ok) return Graphic(t);
    return std::nullopt;
  }
  PictureGraphic p;
  ok = optionalField(obj, "box", spot, p.box, readBox) & ok;
  // The path is read even when the box was wrong, so that both faults are reported. `svg` is
  // certain to be there, as it is the key that made this a picture.
  auto path = readPicturePath(obj["svg"], spot.key("svg"), reader.files);
  if (!path || !ok) return std::nullopt;
  p.file = *path;
  return Graphic(p);
}

// Reads at, scale, rotation and alpha of `obj` into `k`.
bool readTransform(const Json& obj, Keyframe& k, const Spot& spot, const Bounds& b) {
  // Writes only the fields that `obj` holds and that are valid; the rest of `k` keeps what the
  // caller put in. readKeys relies on this to carry values from key to key. `k.frame` must be set
  // before the call, because range errors name it.
  bool ok = true;
  if (obj.contains("at")) {
    const Json& at = obj["at"];
    if (at.is_array() && at.size() == 2 && at[0].is_number() && at[1].is_number()) {
      double x = at[0].get<double>(), y = at[1].get<double>();
      if (x >= b.minX() && x <= b.maxX() && y >= b.minY() && y <= b.maxY()) {
        k.x = x, k.y = y;
      } else {
        spot.key("at").atFrame(k.frame).error(
            "the position " + numbers({x, y}) + " lies too far off the stage: x must be from " +
            formatNumber(b.minX()) + " to " + formatNumber(b.maxX()) + " and y from " +
            formatNumber(b.minY()) + " to " + formatNumber(b.maxY()) + " (two stage sizes around the stage)");
        ok = false;
      }
    } else {
      spot.key("at").error("expected a position [x, y], found " + describe(at));
      ok = false;
    }
  }
  if (obj.contains("scale")) {
    const Json& s = obj["scale"];
    // Negative scales are allowed; they mirror the child.
    auto inRange = [](double v) { return v >= -Bounds::kMaxScale && v <= Bounds::kMaxScale; };
    if (s.is_number() || (s.is_array() && s.size() == 2 && s[0].is_number() && s[1].is_number())) {
      // A single number scales both axes: 2 gives 2 and 2, whereas [2, 0.5] gives 2 across and 0.5
      // down. The pair is stored only when both are in range.
      double sx = s.is_number() ? s.get<double>() : s[0].get<double>();
      double sy = s.is_number() ? sx : s[1].get<double>();
      if (inRange(sx) && inRange(sy)) {
        k.scaleX = sx, k.scaleY = sy;
      } else {
        spot.key("scale").atFrame(k.frame).error("expected a scale from -100 to 100, found " + describe(s));
        ok = false;
      }
    } else {
      spot.key("scale").error("expected a scale (a number, or [sx, sy]), found " + describe(s));
      ok = false;
    }
  }
  // The infinite range means that rotation has no limit, unlike the other three.
  ok = optionalField(obj, "rotation", spot, k.rotation,
                     [](const Json& v, const Spot& s) { return readNumber(v, s, -kInf, kInf); }) &
       ok;
  ok = optionalField(obj, "alpha", spot, k.alpha,
                     [](const Json& v, const Spot& s) { return readNumber(v, s, 0, 1); }) &
       ok;
  return ok;
}

// A frame number written as text ("12"), or nullopt.
std::optional<int> frameText(const std::string& s) {
  // Nine digits at most keep std::stoi within an int: 999999999 fits, while ten digits could
  // overflow and throw. Signs and spaces are refused, but "0" and leading zeros pass, so callers
  // check the lower limit themselves.
  if (s.empty() || s.size() > 9 ||
      !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoi(s);
}

std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Reads a placement's "frames" (absent: every frame of the parent) and checks it lies within the parent.
bool readSpan(const Json* v, int parentFrames, const Spot& spot, int& from, int& to) {
  // Whatever the outcome, `from` and `to` end as a valid span inside the parent (given it has at
  // least one frame), which lets readPlacement ignore the result and read on. A value that can't
  // be understood gives the parent's whole span.
  from = 1, to = parentFrames;
  if (!v) return true;
  if (v->is_number()) {
    auto f = readInt(*v, spot, 1, std::numeric_limits<int>::max());
    if (!f) return false;
    from = to = *f;
  } else if (v->is_string()) {
    const std::string& s = v->get_ref<const std::string&>();
    // Without a dash, `substr(0, npos)` is the whole text and `b` repeats `a`, so "7" means 7-7.
    // "5 - 10" gives 5 and 10 after trimming. "-5" has nothing before the dash and is refused.
    size_t dash = s.find('-');
    auto a = frameText(trimmed(s.substr(0, dash)));
    auto b = dash == std::string::npos ? a : frameText(trimmed(s.substr(dash + 1)));
    // `b` needs no lower limit here: "1-0" is caught below as running backwards.
    if (!a || !b || *a < 1) {
      spot.error("expected frames as a number, \"A-B\" or \"A\" (frames count from 1), found " +
                 describe(*v));
      from = 1, to = parentFrames;
      return false;
    }
    from = *a, to = *b;
  } else {
    spot.error("expected frames as a number, \"A-B\" or \"A\", found " + describe(*v));
    return false;
  }
  std::string span = std::to_string(from) + "-" + std::to_string(to);
  if (from > to) {
    spot.atFrame(from).error("the frames " + span + " run backwards; write the first frame first");
  } else if (to > parentFrames) {
    // Points at the first frame that is outside. With a parent of 20 frames, 10-30 is reported at
    // frame 21 and 25-30 at frame 25.
    spot.atFrame(from > parentFrames ? from : parentFrames + 1)
        .error("the frames " + span + " lie outside the parent's frames 1-" + std::to_string(parentFrames));
  } else {
    return true;
  }
  // `from` goes first, since it is the lower limit for `to`. With 20 parent frames, 10-30 becomes
  // 10-20, and both 25-30 and the backwards 30-10 become 20-20.
  from = std::clamp(from, 1, parentFrames);
  to = std::clamp(to, from, parentFrames);
  return false;
}

bool readKeys(const Json& keys, const Spot& spot, Placement& p, const Bounds& bounds) {
  if (!expectArray(keys, spot)) return false;
  if (keys.empty()) {
    spot.error("\"keys\" needs at least one key (or leave it out)");
    return false;
  }
  bool ok = true;
  // Stands in for the key before the first one, so what the first key leaves out takes Keyframe's
  // own defaults.
  Keyframe prev{p.from};
  int last = 0;
  std::string span = std::to_string(p.from) + "-" + std::to_string(p.to);
  for (size_t i = 0; i < keys.size(); ++i) {
    const Json& key = keys[i];
    Spot one = spot.index(i);
    if (!expectObject(key, one)) {
      ok = false;
      continue;
    }
    checkKeys(key, kKeyframeKeys, one);
    if (!key.contains("frame")) {
      one.error("a key needs its \"frame\"");
      ok = false;
      continue;
    }
    auto f = readInt(key["frame"], one.key("frame"), 1, std::numeric_limits<int>::max());
    if (!f) {
      ok = false;
      continue;
    }
    Spot fs = one.key("frame").atFrame(*f);
    // Tests the position in the array, not the number of keys accepted: if the first entry was
    // unusable and skipped, the second is not blamed for failing to start the span.
    if (i == 0 && *f != p.from) {
      fs.error("the first key must be on the first frame of the child's frames " + span);
      ok = false;
    } else if (i > 0 && *f <= last) {
      fs.error("key frames must ascend: frame " + std::to_string(*f) + " comes after frame " +
               std::to_string(last));
      // A key on a wrong frame is still read and stored after its error, so faults in its other
      // values are found too.
      ok = false;
    } else if (*f > p.to) {
      fs.error("the key's frame lies outside the child's frames " + span);
      ok = false;
    }
    Keyframe k = prev;  // what a key leaves out stays as the key before had it
    k.frame = *f;
    // Tween is the exception to carrying over: each key that wants it must say so, or it is off.
    k.tween = false;
    ok = readTransform(key, k, one, bounds) & ok;
    ok = optionalField(key, "tween", one, k.tween,
                       [](const Json& v, const Spot& s) { return readBool(v, s); }) &
         ok;
    p.keys.push_back(k);
    prev = k;
    // Keeps the highest frame so far, not the latest. For keys on 1, 10, 5 and 7, both 5 and 7 are
    // reported as coming after 10.
    last = std::max(last, *f);
  }
  return ok;
}

void readSettings(const Json& v, const Spot& spot, std::map<std::string, Value>& out) {
  if (!expectObject(v, spot)) return;
  for (const auto& [name, value] : v.items()) {
    // A value that can't be read is left out of `out`; the others still go in.
    if (auto x = readValue(value, spot.key(name))) out[name] = std::move(*x);
  }
}

// Counts one child against the limits shared by all symbols: one placement, plus the frames it
// covers, so 5-14 adds 10. A refused child is not counted. The error is given once, and its flag
// also tells readChild and readSymbol to stop, so a huge table doesn't run on.
bool takePlacement(const Placement& p, const Spot& spot, Budget& budget) {
  // The max keeps a backwards span from turning into a huge size_t.
  size_t span = static_cast<size_t>(std::max(0, p.to - p.from + 1));
  if (budget.placements >= kMaxPlacements || budget.spanFrames + span > kMaxSpanFrames) {
    if (!budget.placementsReported) {
      budget.placementsReported = true;
      spot.error("the content has too many children: more than " + std::to_string(kMaxPlacements) +
                 " in all, or more than " + std::to_string(kMaxSpanFrames) +
                 " frames covered by them; check the tables that \"each\" and \"generate\" use");
    }
    return false;
  }
  ++budget.placements;
  budget.spanFrames += span;
  return true;
}

// The keys "label", "role" and "on" of a symbol or a child: what a screen reader says of it.
void readMeaning(const Json& obj, const Spot& spot, Meaning& m) {
  // "role" has to be read before "on", because "on" is accepted only once the role is known to be
  // a switch.
  if (obj.contains("label")) {
    if (auto t = readString(obj["label"], spot.key("label"))) m.label = *t;
  }
  if (obj.contains("role")) {
    static const std::vector<std::pair<std::string, Meaning::Role>> roles = {
        {"heading", Meaning::Role::Heading},
        {"list", Meaning::Role::List},
        {"switch", Meaning::Role::Switch}};
    if (auto t = readString(obj["role"], spot.key("role"))) {
      auto it = std::find_if(roles.begin(), roles.end(), [&](const auto& r) { return r.first == *t; });
      if (it == roles.end()) {
        spot.key("role").error("expected one of \"heading\", \"list\", \"switch\", found text \"" + *t +
                               "\"");
      } else {
        m.role = it->second;
      }
    }
  }
  if (obj.contains("on")) {
    const Json& v = obj["on"];
    Spot at = spot.key("on");
    if (m.role != Meaning::Role::Switch) {
      // For a switch, "on" is either a fixed state (true or false) or a frame number. The frame is
      // checked against the general limit for symbols, not against the frame count of the symbol
      // concerned.
      at.error("\"on\" says when a switch is on; this one has no \"role\": \"switch\"");
    } else if (v.is_boolean()) {
      m.on = v.get<bool>();
    } else if (v.is_number()) {
      if (auto f = readInt(v, at, 1, kMaxSymbolFrames)) m.onFrame = *f;
    } else {
      at.error("expected true, false or the frame on which the switch is on, found " + describe(v));
    }
  }
}

// Reads one child of `parent`. nullopt when it is not even recognisable as a child.
std::optional<Placement> readPlacement(const Json& obj, const Spot& spot, const SymbolDef& parent,
                                       SymbolReader& reader, size_t index, size_t row) {
  if (!expectObject(obj, spot)) return std::nullopt;
  bool hasSymbol = obj.contains("symbol");
  int kind = graphicKind(obj, spot);
  // graphicKind has already reported this one, so no second error is given.
  if (kind == kSeveralGraphics) return std::nullopt;
  if (hasSymbol && kind >= 0) {
    spot.error("a child is either a symbol (\"symbol\") or a graphic (rect, ellipse, text or svg), not both");
    return std::nullopt;
  }
  if (!hasSymbol && kind < 0) {
    spot.error("a child needs \"symbol\" (a symbol id) or one graphic key: rect, ellipse, text or svg");
    return std::nullopt;
  }
  Placement p;
  if (hasSymbol) {
    checkKeys(obj, kPlacementKeys, spot);
    // The id is only stored; nothing here checks that a symbol of that name exists.
    if (auto id = readString(obj["symbol"], spot.key("symbol"), true)) p.symbol = *id;
  } else {
    // Leaves out "symbol", the first entry, so the message for an unknown key never suggests it
    // for a graphic.
    std::vector<std::string> keys(kPlacementKeys.begin() + 1, kPlacementKeys.end());
    checkGraphicKeys(obj, kind, keys, spot);
    if (auto g = readGraphic(obj, kind, spot, reader)) p.graphic = std::move(*g);
  }
  if (obj.contains("name")) {
    if (auto name = readString(obj["name"], spot.key("name"))) {
      if (name->find('.') != std::string::npos) {
        spot.key("name").error("an instance name cannot hold '.' (paths join instance names with dots)");
      }
      p.name = *name;
    }
  }
  // The result is ignored because the error is already reported and the span left is usable. It
  // must come before the keys, which are checked against it and start at `p.from`.
  readSpan(obj.contains("frames") ? &obj["frames"] : nullptr, parent.frames, spot.key("frames"), p.from,
           p.to);
  if (obj.contains("keys")) {
    for (const auto& k : kTransformKeys) {
      // These values are reported and then not used: with "keys" present, only the transforms
      // inside the keys are read.
      if (obj.contains(k)) {
        spot.key(k).error(
            "with \"keys\", write at, scale, rotation and alpha inside the keys, not beside them");
      }
    }
    readKeys(obj["keys"], spot.key("keys"), p, reader.bounds);
  } else {
    Keyframe k{p.from};
    readTransform(obj, k, spot, reader.bounds);
    p.keys.push_back(k);
  }
  // Every placement leaves here with at least one key, even if "keys" was empty or held nothing
  // usable.
  if (p.keys.empty()) p.keys.push_back(Keyframe{p.from});
  if (obj.contains("settings")) readSettings(obj["settings"], spot.key("settings"), p.settings);
  optionalField(obj, "visible", spot, p.visible, [](const Json& v, const Spot& s) { return readBool(v, s); });
  if (obj.contains("input")) {
    if (auto b = readBool(obj["input"], spot.key("input"))) p.mouseEnabled = *b;
  }
  readMeaning(obj, spot, p.meaning);
  // Comes after the reading so that the span is known and the child's own faults are already
  // reported.
  if (!takePlacement(p, spot, reader.budget)) return std::nullopt;
  // `index` counts from 0, `row` from 1, with 0 for a child that comes from no table. Index 2 and
  // row 4 give "child 3, row 4".
  p.where = spot.file + ": symbol " + parent.id + ", child " + std::to_string(index + 1) +
            (row ? ", row " + std::to_string(row) : "") + (p.name.empty() ? "" : " (\"" + p.name + "\")");
  return p;
}

// Reads one entry of "children": a child, or an "each" child that stands for one child per row.
void readChild(const Json& child, const Spot& spot, SymbolDef& def, SymbolReader& reader, size_t index,
               std::vector<Spot>& spots) {
  if (!child.is_object() || !child.contains("each")) {
    if (child.is_object() && child.contains("where")) {
      spot.key("where").error("\"where\" chooses the rows of \"each\"; this child has no \"each\"");
    }
    if (auto p = readPlacement(child, spot, def, reader, index, 0)) {
      // Placement and Spot are pushed together, here and in the row loop, so that entry i of one
      // belongs to entry i of the other. checkNames indexes both with the same number.
      def.placements.push_back(std::move(*p));
      spots.push_back(spot);
    }
    return;
  }
  auto name = readString(child["each"], spot.key("each"), true);
  if (!name) return;
  const Table* table = reader.defs.table(*name);
  if (!table) {
    spot.key("each").error("unknown table \"" + *name + "\"" + suggest(*name, reader.defs.tableNames()));
    return;
  }
  // Without "where" a null filter is passed. The result holds row indices that count from 0.
  auto rows = filterRows(*table, child.contains("where") ? &child["where"] : nullptr, spot.key("where"));
  if (!rows) return;
  for (size_t r : *rows) {
    // Stops at once when either the expander or the shared budget is used up, instead of failing
    // again for each remaining row.
    if (reader.expander.spent() || reader.budget.placementsReported) return;
    // Each row fills in a copy of its own, so the child as written serves the next row unchanged.
    // "each" and "where" are removed because readPlacement would report them as unknown keys.
    Json copy = child;
    copy.erase("each");
    copy.erase("where");
    Spot rs = spot;
    // Messages then name the row, counted from 1, that produced the faulty child; any note from
    // outside follows it.
    rs.note = " (row " + std::to_string(r + 1) + " of the table \"" + table->name + "\")" + spot.note;
    reader.expander.expandRow(copy, Scope{table, r}, rs);
    if (auto p = readPlacement(copy, rs, def, reader, index, r + 1)) {
      def.placements.push_back(std::move(*p));
      spots.push_back(rs);
    }
  }
}

void readFrameSounds(const Json& v, const Spot& spot, SymbolDef& def, const SymbolReader& reader) {
  if (!expectObject(v, spot)) return;
  std::vector<std::string> known;
  for (const auto& [name, s] : reader.sounds) known.push_back(name);
  for (const auto& [key, names] : v.items()) {
    Spot at = spot.key(key);
    auto frame = frameText(key);
    // JSON keys are text, so the frame comes as "12" in quotes. The range is that of this symbol's
    // own frames, which must therefore be settled before the call.
    if (!frame || *frame < 1 || *frame > def.frames) {
      at.error("a sound's key is a frame number from 1 to " + std::to_string(def.frames) +
               " in quotes, found \"" + key + "\"");
      continue;
    }
    at = at.atFrame(*frame);
    // A single name is treated as a list of one, so one loop serves both forms.
    std::vector<Json> list;
    if (names.is_string()) {
      list.push_back(names);
    } else if (names.is_array()) {
      list.assign(names.begin(), names.end());
    } else {
      at.error("expected a sound name or an array of sound names, found " + describe(names));
      continue;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      // Only an array gets an index in the message's path; a lone name has none to point at.
      Spot one = names.is_array() ? at.index(i) : at;
      auto name = readString(list[i], one, true);
      if (!name) continue;
      if (!reader.sounds.count(*name)) {
        one.error("unknown sound \"" + *name + "\"; sounds are named in the manifest's \"sounds\"" +
                  suggest(*name, known));
        continue;
      }
      // Names are appended and repeats kept, in the order written. The keys "5" and "05" both add
      // to frame 5.
      def.frameSounds[*frame].push_back(*name);
    }
  }
}

// Two children with one instance name on one frame would make a look-up by that name ambiguous.
void checkNames(const SymbolDef& def, const std::vector<Spot>& spots) {
  // Groups the named children by name, sorts each group by first frame and sweeps through it,
  // comparing each start with the furthest end so far. One name may be reused as long as the spans
  // don't meet: 1-10 and 11-20 pass.
  std::map<std::string, std::vector<size_t>> byName;
  for (size_t i = 0; i < def.placements.size(); ++i) {
    if (!def.placements[i].name.empty()) byName[def.placements[i].name].push_back(i);
  }
  for (auto& [name, list] : byName) {
    if (list.size() < 2) continue;
    std::sort(list.begin(), list.end(),
              [&](size_t a, size_t b) { return def.placements[a].from < def.placements[b].from; });
    int reach = def.placements[list[0]].to;
    for (size_t k = 1; k < list.size(); ++k) {
      const Placement& p = def.placements[list[k]];
      if (p.from <= reach) {
        spots[list[k]].key("name").atFrame(p.from).error("two children are named \"" + name + "\" on frame " +
                                                         std::to_string(p.from) + "; code looking up \"" +
                                                         name + "\" could not tell them apart");
      }
      // The maximum is needed for spans inside others. With 1-10, 5-6 and 8-12, the reach stays 10
      // after the second, so 8-12 is caught; taking 6 instead would miss it.
      reach = std::max(reach, p.to);
    }
  }
}

}  // namespace

// Returns null only when `obj` is not an object. Otherwise a definition comes back even after
// errors, with faulty parts left at defaults, clamped or dropped, so a result that isn't null
// doesn't mean the symbol was free of faults.
std::shared_ptr<SymbolDef> readSymbol(const std::string& id, const Json& obj, const Spot& spot,
                                      SymbolReader& reader) {
  if (!expectObject(obj, spot)) return nullptr;
  checkKeys(obj, kSymbolKeys, spot);
  auto def = std::make_shared<SymbolDef>();
  def->id = id;
  def->file = spot.file;
  optionalField(obj, "class", spot, def->className,
                [](const Json& v, const Spot& s) { return readString(v, s); });
  if (obj.contains("frames")) {
    const Json& f = obj["frames"];
    // A whole number over the limit gets its own message and is cut to the limit, so later frame
    // numbers are checked against the widest range. Comparing as a double also copes with numbers
    // too large for an int. Fractions go on to readInt.
    if (f.is_number() && f.get<double>() > kMaxSymbolFrames &&
        f.get<double>() == std::floor(f.get<double>())) {
      spot.key("frames").error("a symbol has at most " + std::to_string(kMaxSymbolFrames) +
                               " frames, found " + numberText(f));
      def->frames = kMaxSymbolFrames;
    } else if (auto n = readInt(f, spot.key("frames"), 1, kMaxSymbolFrames)) {
      def->frames = *n;
    }
  }
  Budget& budget = reader.budget;
  // This limit covers all symbols read with the same reader. The symbol that crosses it goes on
  // with one frame, which still counts, and the error is given only the first time.
  if (budget.frames + static_cast<size_t>(def->frames) > kMaxTotalFrames) {
    if (!budget.framesReported) {
      budget.framesReported = true;
      spot.key("frames").error("the symbols have more than " + std::to_string(kMaxTotalFrames) +
                               " frames in all");
    }
    def->frames = 1;
  }
  budget.frames += static_cast<size_t>(def->frames);

  if (obj.contains("labels") && expectObject(obj["labels"], spot.key("labels"))) {
    for (const auto& [label, frame] : obj["labels"].items()) {
      Spot ls = spot.key("labels").key(label);
      if (label.empty()) {
        ls.error("a label needs a name");
        continue;
      }
      // A label must lie within this symbol's frames; one that doesn't is reported and left out.
      if (auto f = readInt(frame, ls, 1, def->frames)) def->labels[label] = *f;
    }
  }
  if (obj.contains("graphic")) {
    const Json& g = obj["graphic"];
    Spot gs = spot.key("graphic");
    if (expectObject(g, gs)) {
      int kind = graphicKind(g, gs);
      // Only the lack of a graphic is reported here; several at once were reported by graphicKind.
      if (kind == kNoGraphic) gs.error("a graphic needs one of rect, ellipse, text or svg");
      if (kind >= 0) {
        checkGraphicKeys(g, kind, {}, gs);
        if (auto graphic = readGraphic(g, kind, gs, reader)) def->graphic = std::move(*graphic);
      }
    }
  }
  std::vector<Spot> spots;
  if (obj.contains("children") && expectArray(obj["children"], spot.key("children"))) {
    const Json& children = obj["children"];
    // Ends early once the budget for children has been reported as spent.
    for (size_t i = 0; i < children.size() && !budget.placementsReported; ++i) {
      readChild(children[i], spot.key("children").index(i), *def, reader, i, spots);
    }
  }
  if (obj.contains("sounds")) readFrameSounds(obj["sounds"], spot.key("sounds"), *def, reader);
  if (obj.contains("music")) {
    if (auto name = readString(obj["music"], spot.key("music"), true)) {
      // An unknown name leaves the music unset.
      if (reader.sounds.count(*name)) {
        def->music = *name;
      } else {
        spot.key("music").error("unknown sound \"" + *name +
                                "\"; sounds are named in the manifest's \"sounds\"");
      }
    }
  }
  if (obj.contains("fields")) readSettings(obj["fields"], spot.key("fields"), def->fields);
  optionalField(obj, "button", spot, def->buttonMode,
                [](const Json& v, const Spot& s) { return readBool(v, s); });
  readMeaning(obj, spot, def->meaning);
  // Needs all placements and their spots, so it runs after the children and before the spots are
  // moved away below.
  checkNames(*def, spots);
  def->index();
  // The key is the definition's raw address, so an entry means something only while that
  // definition lives. Its spots are in the order of the placements, so reordering or removing
  // placements later would break the match.
  reader.placementSpots[def.get()] = std::move(spots);
  return def;
}

}  // namespace morur::content
