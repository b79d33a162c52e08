/*
 * Validates one animation document in a single streaming pass and hands back its text with the
 * canvas size and timing. A parse handler gathers facts as events arrive: the top-level numbers,
 * the kind of the top-level "layers" value, the layer count and whether nesting went too far.
 * parseAnimation then tests these facts in a fixed order, syntax before shape and shape before
 * limits. The first failing test sets the error and returns null, and later tests rely on the
 * earlier ones having passed.
 */
#include "runtime/animation_file.hpp"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "runtime/content_json.hpp"
#include "runtime/value.hpp"

namespace morur {

namespace {

using Json = nlohmann::json;

// Reads the numbers named below and whether "layers" is an array from the top level, and counts
// the layers (the elements of every "layers" array, precompositions included) and the nesting.
class TopLevel : public nlohmann::json_sax<Json> {
 public:
  explicit TopLevel(const std::string& text) : text_(text) {}
  bool null() override { return scalar(std::nullopt); }
  bool boolean(bool) override { return scalar(std::nullopt); }
  bool number_integer(number_integer_t v) override { return scalar(static_cast<double>(v)); }
  bool number_unsigned(number_unsigned_t v) override { return scalar(static_cast<double>(v)); }
  bool number_float(number_float_t v, const string_t&) override { return scalar(v); }
  bool string(string_t&) override { return scalar(std::nullopt); }
  bool binary(binary_t&) override { return scalar(std::nullopt); }
  bool start_object(std::size_t) override { return open(false); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(true); }
  bool end_array() override { return close(); }
  bool key(string_t& k) override {
    key_ = k;
    // With one container open the key belongs to the outermost object. Keeping it apart from key_
    // matters because nested keys overwrite key_ while the top-level value is still being read.
    if (open_.size() == 1) topKey_ = k;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    failure = content::describeParseError(text_, ex);
    return false;
  }

  bool topIsObject = false;
  bool layersArray = false;
  std::map<std::string, std::optional<double>> numbers;  // top-level keys -> number (nullopt: not a number)
  std::string failure;                                   // the syntax error, when there was one
  size_t layers = 0;
  bool tooDeep = false;

 private:
  enum class Kind { Object, Array, Layers };
  // Runs before a new container is pushed, so an array or object counts towards the list that
  // holds it and not towards itself.
  void element() {
    if (!open_.empty() && open_.back() == Kind::Layers) ++layers;
  }
  bool scalar(std::optional<double> v) {
    element();
    if (open_.size() == 1) numbers[topKey_] = v;
    return true;
  }
  bool open(bool array) {
    element();
    if (open_.empty()) topIsObject = !array;
    if (open_.size() == 1) {
      // A container under a top-level key is not a number. Recording that also replaces a number
      // stored earlier under the same key, so {"w": 5, "w": []} ends up lacking "w".
      numbers[topKey_] = std::nullopt;
      if (topKey_ == "layers") layersArray = array;
    }
    // The enclosing container must be an object because key_ outlives its value: in "layers": [[1,
    // 2]] the inner array still sees key_ as "layers", yet its elements are not layers.
    bool layerList = array && !open_.empty() && open_.back() == Kind::Object && key_ == "layers";
    open_.push_back(layerList ? Kind::Layers : array ? Kind::Array : Kind::Object);
    // The size includes the container just pushed, so level 128 passes and level 129 stops the
    // parse. The flag tells this stop apart from a syntax error.
    if (open_.size() > kMaxAnimationDepth) {
      tooDeep = true;
      return false;
    }
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  const std::string& text_;
  std::vector<Kind> open_;
  std::string key_, topKey_;
};

}  // namespace

std::shared_ptr<const AnimationData> parseAnimation(const std::string& path, const std::string& text,
                                                    std::string& error) {
  TopLevel top(text);
  bool parsed = false;
  try {
    // The last two arguments refuse text after the document and refuse comments.
    parsed = Json::sax_parse(text, &top, nlohmann::detail::input_format_t::json, true, false);
  } catch (const Json::exception& e) {
    error = path + ": " + content::describeParseError(text, e);
    return nullptr;
  }
  // Tested before the parse result, since stopping at the depth limit also leaves parsed false,
  // with no failure text to show.
  if (top.tooDeep) {
    error = path + ": the animation nests arrays and objects more than " +
            std::to_string(kMaxAnimationDepth) + " levels deep";
    return nullptr;
  }
  if (!parsed) {
    error = path + ": " + (top.failure.empty() ? "the file is not valid JSON" : top.failure);
    return nullptr;
  }
  if (!top.topIsObject) {
    error = path + ": an animation file holds one JSON object";
    return nullptr;
  }
  // Gives nothing for a key that is absent, holds another kind of value or is not finite, so the
  // dereferences further down are valid once the missing check has passed.
  auto number = [&](const char* key) -> std::optional<double> {
    auto it = top.numbers.find(key);
    if (it == top.numbers.end() || !it->second || !std::isfinite(*it->second)) return std::nullopt;
    return it->second;
  };
  std::string missing;
  for (const char* key : {"w", "h", "fr", "ip", "op"}) {
    // Collects every absent name before failing, so one message can read: lacks "w", "fr",
    // "layers" (an array).
    if (!number(key)) missing += std::string(missing.empty() ? "" : ", ") + "\"" + key + "\"";
  }
  if (!top.layersArray) missing += std::string(missing.empty() ? "" : ", ") + "\"layers\" (an array)";
  if (!missing.empty()) {
    error = path + ": the animation lacks " + missing;
    return nullptr;
  }
  auto data = std::make_shared<AnimationData>();
  data->path = path;
  data->width = *number("w"), data->height = *number("h"), data->frameRate = *number("fr");
  data->inPoint = *number("ip"), data->outPoint = *number("op");
  auto limit = [](double v) { return formatNumber(v); };
  if (!(data->width > 0 && data->height > 0 && data->width <= kMaxAnimationSide &&
        data->height <= kMaxAnimationSide)) {
    error = path + ": the animation's canvas " + limit(data->width) + " x " + limit(data->height) +
            " must be more than 0 and at most " + limit(kMaxAnimationSide) + " on each side";
    return nullptr;
  }
  if (!(data->frameRate > 0 && data->frameRate <= kMaxAnimationFrameRate)) {
    error = path + ": the animation's frame rate \"fr\" must be more than 0 and at most " +
            limit(kMaxAnimationFrameRate) + " (it is " + limit(data->frameRate) + ")";
    return nullptr;
  }
  if (!(data->outPoint > data->inPoint)) {
    error = path + ": the animation must end (\"op\") after it begins (\"ip\")";
    return nullptr;
  }
  // The span is the difference of the two points: 100 to 18100 is exactly 18000 frames and passes,
  // while 100 to 18101 is refused.
  if (data->inPoint < 0 || data->outPoint - data->inPoint > kMaxAnimationFrames) {
    error = path + ": the animation's frames " + limit(data->inPoint) + " to " + limit(data->outPoint) +
            " must start at 0 or later and span at most " + limit(kMaxAnimationFrames) + " frames";
    return nullptr;
  }
  if (top.layers > kMaxAnimationLayers) {
    error = path + ": the animation has " + std::to_string(top.layers) + " layers; at most " +
            std::to_string(kMaxAnimationLayers) + " are drawn";
    return nullptr;
  }
  data->document = text;
  return data;
}

}  // namespace morur
