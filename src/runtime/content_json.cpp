/*
 * Parses content JSON strictly and converts its values to typed ones, reporting each problem with
 * the place where it was found. A Spot carries that place: callers narrow it by key, index or
 * frame as they descend, and its error call passes a finished record to the shared Errors
 * collector. parseContentJson comes first and yields a document only when syntax, nesting and key
 * uniqueness hold. The readers then return a value, or report and return nothing, so a caller can
 * go on and gather more errors.
 */
#include "runtime/content_json.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "runtime/whole_number.hpp"

namespace morur::content {

// [SECTION] Errors and spots

void Errors::add(ContentError e) {
  // Past the cap errors are only counted. With a cap of 20, 23 errors finish as 20 entries and a
  // last line "... 3 more".
  if (kept_.size() < cap_) {
    kept_.push_back(std::move(e));
  } else {
    ++dropped_;
  }
}

std::vector<ContentError> Errors::finish() const {
  std::vector<ContentError> out = kept_;
  if (dropped_ > 0) out.push_back(ContentError{"", "", 0, "", "... " + std::to_string(dropped_) + " more"});
  return out;
}

Spot Spot::key(std::string_view k) const {
  Spot s = *this;
  // Joins with a dot except at the root, so "a" then "b" gives "a.b" and no path starts with a
  // dot.
  s.field = field.empty() ? std::string(k) : field + "." + std::string(k);
  return s;
}

Spot Spot::index(size_t zeroBased) const {
  Spot s = *this;
  // Shown positions count from 1: element 0 of "items" reads "items[1]".
  s.field = field + "[" + std::to_string(zeroBased + 1) + "]";
  return s;
}

Spot Spot::atFrame(int f) const {
  Spot s = *this;
  s.frame = f;
  return s;
}

void Spot::error(std::string message) const {
  // A spot without a collector discards the message, so the readers can run without reporting.
  if (errors) errors->add(ContentError{file, symbol, frame, field, std::move(message) + note});
}

// [SECTION] Parsing

namespace {

// Thrown out of the parser callback to abandon the parse. It is not a JSON exception, so it gets
// its own handler and message.
struct TooDeep {};

// Follows the parser's events to find keys written twice in one object and to refuse deep nesting.
class KeyTracker {
 public:
  bool event(int depth, Json::parse_event_t ev, Json& parsed) {
    switch (ev) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        // The outermost container arrives with depth 0, so kMaxDepth levels are accepted and the
        // next one is refused before it is recorded.
        if (depth >= kMaxDepth) throw TooDeep{};
        // Must precede the push, so that the new container counts as an element of its parent
        // array.
        countElement();
        levels_.push_back(Level{ev == Json::parse_event_t::array_start, 0, {}, {}});
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!levels_.empty()) levels_.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!levels_.empty() && parsed.is_string()) {
          Level& top = levels_.back();
          top.key = parsed.get<std::string>();
          // A failed insert means this object already had the key; a third copy is recorded again.
          if (!top.keys.insert(top.key).second) duplicates.emplace_back(path(), top.key);
        }
        break;
      case Json::parse_event_t::value:
        countElement();
        break;
    }
    return true;
  }

  std::vector<std::pair<std::string, std::string>> duplicates;  // (object's path, key)

 private:
  struct Level {
    bool array;
    size_t index;
    std::string key;
    std::unordered_set<std::string> keys;
  };

  void countElement() {
    if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
  }

  std::string path() const {
    std::string out;
    // The innermost level is left out because it is the object being described. In {"a": [{},
    // {"b": 1, "b": 2}]} the path is "a[2]": the array's index was raised to 2 when its second
    // element began.
    for (size_t i = 0; i + 1 < levels_.size(); ++i) {
      const Level& l = levels_[i];
      if (l.array) {
        out += "[" + std::to_string(l.index) + "]";
      } else {
        if (!out.empty()) out += '.';
        out += l.key;
      }
    }
    return out;
  }

  std::vector<Level> levels_;
};

}  // namespace

std::pair<size_t, size_t> lineColumn(const std::string& text, size_t pos) {
  // Clamping lets an error at the end of the text, or beyond it, still get a position.
  pos = std::min(pos, text.size());
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < pos; ++i) {
    if (text[i] == '\n') ++line, lineStart = i + 1;
  }
  size_t column = 1;
  for (size_t i = lineStart; i < pos; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  }
  return {line, column};
}

std::string describeParseError(const std::string& text, const std::exception& e) {
  std::string reason = e.what();
  // Strips the library's bracketed tag and then its own "parse error at ...: " lead-in, since the
  // position is worked out afresh below. Text without these parts stays as it is.
  if (reason.rfind("[json.exception.", 0) == 0) {
    size_t close = reason.find("] ");
    if (close != std::string::npos) reason.erase(0, close + 2);
  }
  if (reason.rfind("parse error", 0) == 0) {
    size_t colon = reason.find(": ");
    if (colon != std::string::npos) reason.erase(0, colon + 2);
  }
  if (auto* pe = dynamic_cast<const Json::parse_error*>(&e)) {
    // The library counts bytes from 1, while lineColumn takes an offset from 0; a byte of 0 stays
    // 0 to avoid wrapping round.
    size_t pos = pe->byte > 0 ? pe->byte - 1 : 0;
    auto [line, column] = lineColumn(text, pos);
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
  }
  return reason;
}

std::optional<Json> parseContentJson(const std::string& file, const std::string& text, Errors& errors) {
  KeyTracker tracker;
  Spot spot{&errors, file, "", "", 0, ""};
  Json doc;
  try {
    // The callback keeps every value and only observes. The last two arguments turn exceptions on
    // and let comments through, unlike the animation parser.
    doc = Json::parse(
        text,
        [&tracker](int depth, Json::parse_event_t ev, Json& parsed) {
          return tracker.event(depth, ev, parsed);
        },
        true, true);
  } catch (const TooDeep&) {
    spot.error("the file nests arrays and objects more than " + std::to_string(kMaxDepth) + " levels deep");
    return std::nullopt;
  } catch (const Json::exception& e) {
    spot.error(describeParseError(text, e));
    return std::nullopt;
  }
  for (const auto& [path, key] : tracker.duplicates) {
    Spot s = spot;
    s.field = path;
    s.error("the key \"" + key + "\" is written twice in one object (only one of them would count)");
  }
  // Refused as a whole, after each duplicate has been reported, because the parsed tree holds just
  // one value per key.
  if (!tracker.duplicates.empty()) return std::nullopt;
  return doc;
}

// [SECTION] Descriptions and suggestions

std::string numberText(double n) {
  // Whole numbers of up to 15 digits print without a fraction or exponent. Other values from 1e-6
  // up to 1e15 in size print as the shortest fixed decimal, and the rest fall to formatNumber.
  if (auto whole = wholeNumber<int64_t>(n, -999999999999999, 999999999999999)) return std::to_string(*whole);
  if (std::isfinite(n) && std::fabs(n) >= 1e-6 && std::fabs(n) < 1e15) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed);
    if (res.ec == std::errc()) return std::string(buf, res.ptr);
  }
  return formatNumber(n);
}

std::string numberText(const Json& v) {
  // Unsigned must be tested first: the library also calls unsigned values integers, and one above
  // the signed range would be misprinted as int64_t.
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number()) return numberText(v.get<double>());
  return "";
}

std::string describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::string: {
      const auto& s = v.get_ref<const std::string&>();
      if (s.size() <= 40) return "text \"" + s + "\"";
      // Long text is cut at byte 40, moved back while that byte continues a UTF-8 character. If a
      // two-byte letter fills bytes 39 and 40, the cut falls at 39 and the letter is dropped
      // whole.
      size_t cut = 40;
      while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
      return "text \"" + s.substr(0, cut) + "...\"";
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "the number " + numberText(v);
    case Json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case Json::value_t::null:
      return "null";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "a value of another kind";
  }
}

namespace {

// Edit distance, giving up (returning limit + 1) once it must exceed `limit`.
size_t boundedDistance(const std::string& a, const std::string& b, size_t limit) {
  // Each edit changes the length by at most one, so a larger difference in length already exceeds
  // the limit.
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return limit + 1;
  auto same = [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  };
  // Rows i-2, i-1 and i of the table; a swap of two neighbouring letters counts as one edit.
  std::vector<size_t> before(b.size() + 1), prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    size_t rowMin = cur[0];
    for (size_t j = 1; j <= b.size(); ++j) {
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
      // For "naem" and "name" the last two letters are swapped, so the final cell becomes
      // before[2] + 1 = 1 where plain edits would give 2.
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1])) {
        cur[j] = std::min(cur[j], before[j - 2] + 1);
      }
      rowMin = std::min(rowMin, cur[j]);
    }
    // Later rows build on this one and, for swaps, on the row before at a cost of one. That row's
    // minimum is at least the limit here, so no later cell can come back within it.
    if (rowMin > limit) return limit + 1;
    // Rotates the three rows without copying; cur receives the oldest one and is overwritten on
    // the next pass.
    std::swap(before, prev);
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

}  // namespace

std::string suggest(const std::string& word, const std::vector<std::string>& candidates) {
  // Bounds the work, since the table grows with word length and is filled again for each candidate
  // of similar length.
  if (word.empty() || word.size() > 100 || candidates.size() > 5000) return "";
  // Words of up to 5 bytes allow one edit and longer ones two, so short names do not attract
  // unrelated suggestions.
  size_t limit = std::min<size_t>(2, std::max<size_t>(1, word.size() / 3));
  const std::string* best = nullptr;
  size_t bestDistance = limit + 1;
  for (const auto& c : candidates) {
    if (c == word) continue;
    size_t d = boundedDistance(word, c, limit);
    // The strict comparison keeps the first of equally near candidates. A name differing only in
    // letter case has distance 0 and wins at once over nearer-looking edits.
    if (d < bestDistance) bestDistance = d, best = &c;
  }
  return best ? " (did you mean \"" + *best + "\"?)" : "";
}

// [SECTION] Typed readers

void checkKeys(const Json& obj, const std::vector<std::string>& allowed, const Spot& spot) {
  // A value of another kind is passed over silently; expectObject is the check that reports it.
  if (!obj.is_object()) return;
  for (const auto& [k, v] : obj.items()) {
    if (std::find(allowed.begin(), allowed.end(), k) == allowed.end()) {
      spot.key(k).error("unknown key \"" + k + "\"" + suggest(k, allowed));
    }
  }
}

bool expectObject(const Json& v, const Spot& spot) {
  if (v.is_object()) return true;
  spot.error("expected an object {...}, found " + describe(v));
  return false;
}

bool expectArray(const Json& v, const Spot& spot) {
  if (v.is_array()) return true;
  spot.error("expected an array [...], found " + describe(v));
  return false;
}

namespace {

std::string rangeText(double min, double max, bool whole) {
  std::string kind = whole ? "a whole number" : "a number";
  // A bound at the limit of int counts as no bound, so readInt with the full range says just "a
  // whole number", and with a minimum of 0 "a whole number of at least 0".
  bool lo = std::isfinite(min) && min > std::numeric_limits<int>::min();
  bool hi = std::isfinite(max) && max < std::numeric_limits<int>::max();
  if (lo && hi) return kind + " from " + numberText(min) + " to " + numberText(max);
  if (lo) return kind + " of at least " + numberText(min);
  if (hi) return kind + " of at most " + numberText(max);
  return kind;
}

}  // namespace

std::optional<double> readNumber(const Json& v, const Spot& spot, double min, double max) {
  if (v.is_number()) {
    double d = v.get<double>();
    if (std::isfinite(d) && d >= min && d <= max) return d;
  }
  spot.error("expected " + rangeText(min, max, false) + ", found " + describe(v));
  return std::nullopt;
}

std::optional<int> readInt(const Json& v, const Spot& spot, int min, int max) {
  if (v.is_number()) {
    if (auto n = wholeNumber(v.get<double>(), min, max)) return n;
  }
  spot.error("expected " + rangeText(min, max, true) + ", found " + describe(v));
  return std::nullopt;
}

std::optional<std::string> readString(const Json& v, const Spot& spot, bool nonEmpty) {
  if (v.is_string() && !(nonEmpty && v.get_ref<const std::string&>().empty())) return v.get<std::string>();
  spot.error(std::string(nonEmpty ? "expected a non-empty text" : "expected a text") + ", found " +
             (v.is_string() ? std::string("an empty text") : describe(v)));
  return std::nullopt;
}

std::optional<bool> readBool(const Json& v, const Spot& spot) {
  if (v.is_boolean()) return v.get<bool>();
  spot.error("expected true or false, found " + describe(v));
  return std::nullopt;
}

std::optional<Color> readColor(const Json& v, const Spot& spot) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    // The length test comes first, so reading s[0] and the digit pairs stays in bounds.
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        std::all_of(s.begin() + 1, s.end(), [&](char c) { return hex(c) >= 0; })) {
      auto byte = [&](size_t i) { return static_cast<uint8_t>(hex(s[i]) * 16 + hex(s[i + 1])); };
      // "#ff800040" gives 255, 128, 0 and alpha 64; the seven-character form has no alpha digits
      // and becomes opaque.
      return Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : uint8_t{255}};
    }
  }
  spot.error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + describe(v));
  return std::nullopt;
}

std::optional<Rect> readBox(const Json& v, const Spot& spot) {
  if (v.is_array() && v.size() == 4 &&
      std::all_of(v.begin(), v.end(), [](const Json& n) { return n.is_number(); })) {
    Rect r{v[0].get<double>(), v[1].get<double>(), v[2].get<double>(), v[3].get<double>()};
    // Zero sizes and negative positions are accepted; a negative size gets its own message.
    if (r.w < 0 || r.h < 0) {
      spot.error("the width and height of a box [x, y, width, height] must not be negative");
      return std::nullopt;
    }
    return r;
  }
  spot.error("expected a box [x, y, width, height] of four numbers, found " + describe(v));
  return std::nullopt;
}

std::optional<Value> readValue(const Json& v, const Spot& spot) {
  if (v.is_number()) return Value(v.get<double>());
  if (v.is_boolean()) return Value(v.get<bool>());
  if (v.is_string()) return Value(v.get<std::string>());
  // An empty array passes this test and becomes an empty list, while one non-text element refuses
  // the whole array.
  if (v.is_array() && std::all_of(v.begin(), v.end(), [](const Json& s) { return s.is_string(); })) {
    Value::List list;
    for (const auto& s : v) list.push_back(s.get<std::string>());
    return Value(std::move(list));
  }
  spot.error("expected a number, true or false, a text or an array of texts, found " +
             (v.is_array() ? std::string("an array holding something other than texts") : describe(v)));
  return std::nullopt;
}

}  // namespace morur::content
