// Screenshots through the software path: the stage's current frame painted by a FramePainter and
// written as a PNG. Width and height of 0 mean the stage's own size.
// Depends on: frame_painter, png_io.
#pragma once

#include <string>

#include "runtime/stage.hpp"

namespace morur {

bool writeScreenshot(Stage& stage, int width, int height, const std::string& file, std::string& error);
// The same at the stage's own size.
bool writeScreenshot(Stage& stage, const std::string& file, std::string& error);

}  // namespace morur
