// morur_png_compare: compares two PNG screens under a tolerance (the rules of the golden-image
// tests), for scripts/window-test. Exit status 0 when they match, 1 when they differ, 2 on a bad
// command line or an unreadable file.
#include <cstdlib>
#include <iostream>
#include <string>

#include "backends/raster/png_io.hpp"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: morur_png_compare A.png B.png [CHANNEL_TOLERANCE [MAX_SHARE [SHIFT]]]\n";
    return 2;
  }
  int tolerance = argc > 3 ? std::atoi(argv[3]) : 32;
  double maxShare = argc > 4 ? std::atof(argv[4]) : 0.003;
  int shift = argc > 5 ? std::atoi(argv[5]) : 1;
  morur::RasterImage a, b;
  std::string error;
  if (!morur::readPng(argv[1], a, error) || !morur::readPng(argv[2], b, error)) {
    std::cerr << "morur_png_compare: " << error << '\n';
    return 2;
  }
  morur::ImageDifference d = morur::compareImages(a, b, tolerance, shift);
  bool same = d.sameSize && d.differingShare <= maxShare;
  std::cout << (same ? "same: " : "different: ") << d.describe() << " (" << a.width << "x" << a.height
            << " and " << b.width << "x" << b.height << ")\n";
  return same ? 0 : 1;
}
