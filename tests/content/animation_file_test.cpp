// Animation files: the checks on a timeline animation document and that its text is kept as read.
#include "runtime/animation_file.hpp"

#include <gtest/gtest.h>

namespace morur {
namespace {

// The layer repeats "ip" and "op" with other values (0 and 1e3 against 10 and 70), and "fr2"
// resembles "fr", so a reader that takes a key from the wrong level or by its prefix fails here.
TEST(AnimationFile, KeepsTheDocumentAsWrittenAndReadsSizeAndTiming) {
  // Keys out of alphabetical order, as the renderer needs them ("ty" first in a shape).
  std::string text =
      R"({"v": "5.7.4", "fr": 29.97, "ip": 10, "op": 70, "w": 320, "h": 240, "nm": "baby",
          "layers": [{"ty": 4, "shapes": [{"ty": "gr", "it": []}], "ip": 0, "op": 1e3}], "fr2": "x"})";
  std::string error;
  auto data = parseAnimation("/c/m/baby1.json", text, error);
  ASSERT_TRUE(data) << error;
  // Compared as one whole string, since parsing the JSON and writing it out again could reorder
  // keys or drop the line break.
  EXPECT_EQ(data->document, text);
  EXPECT_EQ(data->path, "/c/m/baby1.json");
  EXPECT_EQ(data->width, 320);
  EXPECT_EQ(data->height, 240);
  EXPECT_EQ(data->frameRate, 29.97);
  EXPECT_EQ(data->inPoint, 10);  // the top-level ip, not the layer's
  EXPECT_EQ(data->outPoint, 70);
}

// 1000 layers at the top and 1001 in a precomposition.
std::string manyLayers() {
  std::string layers;
  for (int i = 0; i < 1000; ++i) layers += std::string(i ? "," : "") + R"({"ty": 4})";
  // The extra {} makes 1001 layers in the precomposition and 2001 in all. Neither list passes the
  // limit of 2000 alone, so the refusal shows that both are counted together.
  return R"({"w": 1, "h": 1, "fr": 30, "ip": 0, "op": 10, "assets": [{"id": "p", "layers": [{},)" + layers +
         R"(]}], "layers": [)" + layers + "]}";
}

TEST(AnimationFile, RefusesDocumentsThatCannotPlay) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "m/a.json: line 1, column 1: syntax error"},
      {"{\"w\": 1,\n \"h\": }", "m/a.json: line 2, column 7: syntax error"},
      {R"([1, 2])", "m/a.json: an animation file holds one JSON object"},
      {R"({"w": 1, "h": 1, "fr": 30, "ip": 0, "op": 10})",
       "m/a.json: the animation lacks \"layers\" (an array)"},
      {R"({"w": "1", "h": 1, "ip": 0, "op": 10, "layers": {}})",
       "m/a.json: the animation lacks \"w\", \"fr\", \"layers\" (an array)"},
      {R"({"w": 0, "h": 1, "fr": 30, "ip": 0, "op": 10, "layers": []})", "must be more than 0"},
      {R"({"w": 1, "h": 1, "fr": -3, "ip": 0, "op": 10, "layers": []})",
       "frame rate \"fr\" must be more than 0"},
      {R"({"w": 1, "h": 1, "fr": 30, "ip": 10, "op": 10, "layers": []})",
       "must end (\"op\") after it begins"},
      {R"({"w": 1e999, "h": 1, "fr": 30, "ip": 0, "op": 10, "layers": []})", "number overflow"},
      {R"({"w": 1, "h": 1, "fr": 30, "ip": 0, "op": 10, "layers": []} trailing)", "syntax error"},
      // Bounds: nothing past them is worth drawing, and each costs time or memory.
      {R"({"w": 100000, "h": 100000, "fr": 30, "ip": 0, "op": 10, "layers": []})",
       "the animation's canvas 100000 x 100000 must be more than 0 and at most 4096 on each side"},
      {R"({"w": 1, "h": 1, "fr": 1000, "ip": 0, "op": 10, "layers": []})", "at most 240 (it is 1000)"},
      {R"({"w": 1, "h": 1, "fr": 30, "ip": 0, "op": 1e9, "layers": []})",
       "the animation's frames 0 to 1000000000 must start at 0 or later and span at most 18000 frames"},
      {R"({"w": 1, "h": 1, "fr": 30, "ip": -5, "op": 10, "layers": []})", "must start at 0 or later"},
      {manyLayers(), "the animation has 2001 layers; at most 2000 are drawn"},
      {R"({"w": 1, "h": 1, "fr": 30, "ip": 0, "op": 10, "layers": [], "x": )" + std::string(200, '[') +
           std::string(200, ']') + "}",
       "m/a.json: the animation nests arrays and objects more than 128 levels deep"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so a message left by an earlier one cannot satisfy the search.
    std::string error;
    EXPECT_FALSE(parseAnimation("m/a.json", c.text, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n" << error;
  }
}

}  // namespace
}  // namespace morur
