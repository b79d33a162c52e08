// PNG files of whole screens: written from (and read back into) premultiplied ARGB pixels with
// cairo. Also a comparison of two screens under a tolerance, for the golden-image and window tests.
// Depends on: cairo, raster_image.
#pragma once

#include <cairo.h>

#include <string>

#include "backends/raster/raster_image.hpp"

namespace morur {

// Writes a cairo image surface as a PNG file; `error` says why it could not be written (no such
// folder, the name is a folder, no space, no permission).
bool writePng(cairo_surface_t* surface, const std::string& file, std::string& error);
// Writes `stride` bytes per row of `pixels` (premultiplied ARGB, 0xAARRGGBB) as a PNG.
bool writePng(const uint32_t* pixels, int width, int height, int stride, const std::string& file,
              std::string& error);
bool writePng(const RasterImage& image, const std::string& file, std::string& error);
bool readPng(const std::string& file, RasterImage& image, std::string& error);

struct ImageDifference {
  bool sameSize = false;
  int maxChannel = 0;         // the largest difference of one channel of one pixel (0-255)
  double differingShare = 0;  // the share of pixels with a channel differing beyond the tolerance
  std::string describe() const;
};

// Compares two images pixel by pixel: a pixel differs when one of its channels differs by more
// than `channelTolerance` from the pixel at the same place in the other image and, with a
// `shiftRadius`, from every pixel of the other image within that many pixels (so that an edge
// drawn one pixel over does not count). Both directions are checked; the worse one is reported.
ImageDifference compareImages(const RasterImage& a, const RasterImage& b, int channelTolerance,
                              int shiftRadius = 0);

}  // namespace morur
