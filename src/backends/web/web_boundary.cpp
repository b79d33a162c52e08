/*
 * Turns the shared constants into one JSON object with three groups, pointer, keys and frame, so a
 * number changed in its header reaches the page without a second edit there. morur_boundary calls
 * the function once and keeps the text for later calls.
 */
#include "backends/web/web_boundary.hpp"

#include <nlohmann/json.hpp>

#include "runtime/platform.hpp"

namespace morur::web {

std::string boundaryJson() {
  // The strings on the left are what the page looks up: a changed value carries over by itself,
  // but a renamed key must be renamed on the page too.
  const nlohmann::json j = {
      {"pointer",
       {{"down", int(PointerKind::Down)},
        {"move", int(PointerKind::Move)},
        {"up", int(PointerKind::Up)},
        {"leave", int(PointerKind::Leave)}}},
      {"keys",
       {{"back", keys::kBack},
        {"tab", keys::kTab},
        {"shiftTab", keys::kShiftTab},
        {"enter", keys::kEnter},
        {"space", keys::kSpace},
        {"left", keys::kLeft},
        {"up", keys::kUp},
        {"right", keys::kRight},
        {"down", keys::kDown}}},
      {"frame",
       {{"raster", frame::kRaster},
        {"a", frame::kA},
        {"b", frame::kB},
        {"c", frame::kC},
        {"d", frame::kD},
        {"tx", frame::kTx},
        {"ty", frame::kTy},
        {"alpha", frame::kAlpha},
        {"red", frame::kRed},
        {"green", frame::kGreen},
        {"blue", frame::kBlue},
        {"opacity", frame::kOpacity},
        {"boxX", frame::kBoxX},
        {"boxY", frame::kBoxY},
        {"boxW", frame::kBoxW},
        {"boxH", frame::kBoxH},
        {"stride", frame::kStride}}},
  };
  return j.dump();
}

}  // namespace morur::web
