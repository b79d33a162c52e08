// Content JSON helpers: parsing a content file with line and column in syntax errors, the capped
// error list, and typed readers that report wrong types, unknown keys and values out of range in a
// content author's words ("expected a whole number from 1 to 12, found text \"x\"").
// Depends on: content_loader (ContentError), nlohmann-json. Nesting deeper than kMaxDepth is refused
// while parsing, so every later walk over a parsed document is shallow.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/content_loader.hpp"
#include "runtime/geometry.hpp"
#include "runtime/graphic.hpp"
#include "runtime/value.hpp"

namespace morur::content {

using Json = nlohmann::json;

inline constexpr size_t kMaxErrors = 200;
inline constexpr int kMaxDepth = 64;

// The errors of one load, in the order found. Past the cap they are only counted.
class Errors {
 public:
  explicit Errors(size_t cap = kMaxErrors) : cap_(cap) {}
  void add(ContentError e);
  size_t count() const { return kept_.size() + dropped_; }
  bool empty() const { return count() == 0; }
  const std::vector<ContentError>& kept() const { return kept_; }
  // The list, ending with "... N more" when some were past the cap.
  std::vector<ContentError> finish() const;

 private:
  size_t cap_;
  std::vector<ContentError> kept_;
  size_t dropped_ = 0;
};

// Where a value sits: the file, the symbol, the frame and the field path ("children[2].at") that
// an error about it names. Array positions count from 1.
struct Spot {
  Errors* errors = nullptr;
  std::string file, symbol, field;
  int frame = 0;
  std::string note;  // appended to every message (" (row 2 of the table \"lessons\")")

  Spot key(std::string_view k) const;
  Spot index(size_t zeroBased) const;
  Spot atFrame(int f) const;
  void error(std::string message) const;
};

// Parses a content file. Syntax errors name the line and column; a key written twice in one object
// and nesting deeper than kMaxDepth are errors too. Comments (// and /* */) are allowed.
std::optional<Json> parseContentJson(const std::string& file, const std::string& text, Errors& errors);

// 1-based line and column of byte offset `pos` in `text`; columns count characters, not bytes.
std::pair<size_t, size_t> lineColumn(const std::string& text, size_t pos);
// A parse exception's reason without the library's own prefix, prefixed with "line L, column C: "
// when the exception carries a position.
std::string describeParseError(const std::string& text, const std::exception& e);

// A short description of a value for messages: text "abc", the number 3, true, null, an array, an object.
std::string describe(const Json& v);
// " (did you mean \"x\"?)" when one of `candidates` is a likely typo of `word`, else "".
std::string suggest(const std::string& word, const std::vector<std::string>& candidates);

// Reports every key of `obj` that is not in `allowed` (with a suggestion).
void checkKeys(const Json& obj, const std::vector<std::string>& allowed, const Spot& spot);

bool expectObject(const Json& v, const Spot& spot);
bool expectArray(const Json& v, const Spot& spot);
std::optional<double> readNumber(const Json& v, const Spot& spot, double min, double max);
std::optional<int> readInt(const Json& v, const Spot& spot, int min, int max);
std::optional<std::string> readString(const Json& v, const Spot& spot, bool nonEmpty = false);
std::optional<bool> readBool(const Json& v, const Spot& spot);
// "#rrggbb" or "#rrggbbaa".
std::optional<Color> readColor(const Json& v, const Spot& spot);
// [x, y, w, h] with w, h >= 0.
std::optional<Rect> readBox(const Json& v, const Spot& spot);
// A setting or field value: a number, true/false, a text or an array of texts.
std::optional<Value> readValue(const Json& v, const Spot& spot);

// A number as text in its shortest plain decimal form ("3", "100000", "0.5").
std::string numberText(const Json& v);
std::string numberText(double n);

}  // namespace morur::content
