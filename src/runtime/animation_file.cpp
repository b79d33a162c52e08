#include "runtime/animation_file.hpp"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "runtime/content_json.hpp"

namespace morur {

namespace {

using Json = nlohmann::json;

// Reads only the top level of the document: the numbers named below and whether "layers" is an array.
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
    if (depth_ == 1) key_ = k;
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

 private:
  bool scalar(std::optional<double> v) {
    if (depth_ == 1) numbers[key_] = v;
    return true;
  }
  bool open(bool array) {
    if (depth_ == 0) topIsObject = !array;
    if (depth_ == 1) {
      numbers[key_] = std::nullopt;
      if (key_ == "layers") layersArray = array;
    }
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }

  const std::string& text_;
  int depth_ = 0;
  std::string key_;
};

}  // namespace

std::shared_ptr<const AnimationData> parseAnimation(const std::string& path, const std::string& text,
                                                    std::string& error) {
  TopLevel top(text);
  bool parsed = false;
  try {
    parsed = Json::sax_parse(text, &top, nlohmann::detail::input_format_t::json, true, false);
  } catch (const Json::exception& e) {
    error = path + ": " + content::describeParseError(text, e);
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
  auto number = [&](const char* key) -> std::optional<double> {
    auto it = top.numbers.find(key);
    if (it == top.numbers.end() || !it->second || !std::isfinite(*it->second)) return std::nullopt;
    return it->second;
  };
  std::string missing;
  for (const char* key : {"w", "h", "fr", "ip", "op"}) {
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
  if (!(data->width > 0 && data->height > 0)) {
    error = path + ": the animation's size w x h must be more than 0";
    return nullptr;
  }
  if (!(data->frameRate > 0)) {
    error = path + ": the animation's frame rate \"fr\" must be more than 0";
    return nullptr;
  }
  if (!(data->outPoint > data->inPoint)) {
    error = path + ": the animation must end (\"op\") after it begins (\"ip\")";
    return nullptr;
  }
  data->document = text;
  return data;
}

}  // namespace morur
