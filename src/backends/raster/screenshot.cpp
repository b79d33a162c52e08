/*
 * Each call builds its own rasteriser and painter, paints the current frame into a cairo surface
 * in memory and encodes that surface.
 */
#include "backends/raster/screenshot.hpp"

#include <cairo.h>

#include <cmath>

#include "backends/raster/frame_painter.hpp"
#include "backends/raster/png_io.hpp"

namespace morur {

bool writeScreenshot(Stage& stage, int width, int height, const std::string& file, std::string& error) {
  const ContentLibrary& lib = stage.library();
  // Each side falls back separately: width 800 with height 0 gives 800 by the stage's rounded
  // height.
  if (width <= 0) width = int(std::lround(lib.stageWidth));
  if (height <= 0) height = int(std::lround(lib.stageHeight));
  // Tested after the fallback, so a stage without a size also ends here, before a surface is made.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    error =
        "a screenshot of " + std::to_string(width) + "x" + std::to_string(height) + " pixels cannot be made";
    return false;
  }
  Rasterizer rasterizer(lib.dir, {}, [&stage](const std::string& line) { stage.trace(line); });
  FramePainter painter(rasterizer);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  painter.paint(stage, surface);
  bool ok = writePng(surface, file, error);
  cairo_surface_destroy(surface);
  return ok;
}

bool writeScreenshot(Stage& stage, const std::string& file, std::string& error) {
  return writeScreenshot(stage, 0, 0, file, error);
}

}  // namespace morur
