// morur_text_lines: the lines of texts as the native rasteriser sets them, for the browser's text
// layout test. Reads a JSON array of text graphics as the browser painter receives them (text, box,
// size, bold, align, direction, font, vcenter) and writes a JSON array with, for each, its lines:
// [{"text", "x", "baseline", "width", "runs": [{"text", "x", "width", "rtl"}, ...]}, ...], the
// runs left to right as drawn.
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "backends/raster/text_raster.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: morur_text_lines TEXTS.json\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  nlohmann::json texts = nlohmann::json::parse(in, nullptr, false);
  if (!texts.is_array()) {
    std::cerr << "morur_text_lines: " << argv[1] << " is not a JSON array\n";
    return 2;
  }
  morur::TextRasterizer raster;
  nlohmann::json out = nlohmann::json::array();
  for (const auto& g : texts) {
    morur::TextGraphic t;
    t.text = g.value("text", "");
    auto box = g.value("box", std::vector<double>{0, 0, 0, 0});
    t.box = {box.at(0), box.at(1), box.at(2), box.at(3)};
    t.size = g.value("size", 28.0);
    t.bold = g.value("bold", false);
    std::string align = g.value("align", "start"), direction = g.value("direction", "auto");
    t.align = align == "center" ? morur::TextGraphic::Align::Center
              : align == "end"  ? morur::TextGraphic::Align::End
                                : morur::TextGraphic::Align::Start;
    t.direction = direction == "rtl"   ? morur::TextGraphic::Direction::Rtl
                  : direction == "ltr" ? morur::TextGraphic::Direction::Ltr
                                       : morur::TextGraphic::Direction::Auto;
    t.font = g.value("font", "");
    t.vcenter = g.value("vcenter", true);
    nlohmann::json lines = nlohmann::json::array();
    for (const auto& l : raster.lines(t)) {
      nlohmann::json runs = nlohmann::json::array();
      for (const auto& r : l.runs)
        runs.push_back({{"text", r.text}, {"x", r.x}, {"width", r.width}, {"rtl", r.rightToLeft}});
      lines.push_back(
          {{"text", l.text}, {"x", l.x}, {"baseline", l.baseline}, {"width", l.width}, {"runs", runs}});
    }
    out.push_back(lines);
  }
  std::cout << out.dump() << '\n';
  return 0;
}
