/*
 * Writes surfaces and raw pixels as PNG files, reads them back as premultiplied ARGB, and measures
 * how far two images differ. The writePng overloads all end in the one that takes a surface, which
 * streams through writeChunk so that the system's reason for a failed write is kept and
 * writeFailure can put it into words.
 */
#include "backends/raster/png_io.hpp"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace morur {

namespace {

// Handed to cairo as the closure of writeChunk. Cairo passes on only a general write error, so the
// errno travels back to writePng in here.
struct PngFile {
  std::FILE* file = nullptr;
  int error = 0;  // errno of the first failed write
};

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<PngFile*>(closure);
  if (std::fwrite(data, 1, length, out->file) == length) return CAIRO_STATUS_SUCCESS;
  // A short write may leave errno at zero; EIO stands in, because a zero error counts as success
  // later.
  out->error = errno ? errno : EIO;
  return CAIRO_STATUS_WRITE_ERROR;
}

// Why `file` cannot be written, in words that tell what to change.
std::string writeFailure(const std::string& file, int error) {
  std::string folder = std::filesystem::path(file).parent_path().string();
  // A bare name such as shot.png has no parent path, so the message names the current folder; for
  // out/shot.png it names out.
  if (folder.empty()) folder = ".";
  switch (error) {
    case ENOENT:
      return "no such folder " + folder;
    case ENOTDIR:
      return "a part of the folder " + folder + " is not a folder";
    case EISDIR:
      return file + " is a folder";
    case ENOSPC:
    case EDQUOT:
      return "no space left on the device";
    case EACCES:
    case EPERM:
    case EROFS:
      return "no permission to write " + file;
    default:
      return std::generic_category().message(error);
  }
}

}  // namespace

bool writePng(cairo_surface_t* surface, const std::string& file, std::string& error) {
  if (file.empty()) {
    error = "cannot write a file without a name";
    return false;
  }
  PngFile out;
  errno = 0;
  out.file = std::fopen(file.c_str(), "wb");
  if (!out.file) {
    error = "cannot write " + file + ": " + writeFailure(file, errno);
    return false;
  }
  cairo_status_t st = cairo_surface_write_to_png_stream(surface, writeChunk, &out);
  // Output is buffered, so a full disk may show only when the buffer is flushed or the file
  // closed. Both results are checked, and the first error found is the one kept.
  errno = 0;
  if (std::fflush(out.file) != 0 && !out.error) out.error = errno ? errno : EIO;
  if (std::fclose(out.file) != 0 && !out.error) out.error = errno ? errno : EIO;
  // The errno is preferred over cairo's status, since it tells more; the status covers failures
  // that did not come from writing, such as a bad surface.
  if (out.error) {
    error = "cannot write " + file + ": " + writeFailure(file, out.error);
  } else if (st != CAIRO_STATUS_SUCCESS) {
    error = "cannot write " + file + ": " + cairo_status_to_string(st);
  }
  return !out.error && st == CAIRO_STATUS_SUCCESS;
}

bool writePng(const uint32_t* pixels, int width, int height, int stride, const std::string& file,
              std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "nothing to write to " + file;
    return false;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_flush(s);
  unsigned char* dst = cairo_image_surface_get_data(s);
  int dstStride = cairo_image_surface_get_stride(s);
  // Rows are copied one at a time because the two strides, both in bytes, may differ. With a width
  // of 3 and a source stride of 16, 12 bytes are copied and 4 skipped per row.
  for (int y = 0; y < height; ++y) {
    std::memcpy(dst + size_t(y) * dstStride,
                reinterpret_cast<const unsigned char*>(pixels) + size_t(y) * stride, size_t(width) * 4);
  }
  // Cairo has to be told that its pixels were changed directly, just as it was flushed before they
  // were touched.
  cairo_surface_mark_dirty(s);
  bool ok = writePng(s, file, error);
  cairo_surface_destroy(s);
  return ok;
}

bool writePng(const RasterImage& image, const std::string& file, std::string& error) {
  return writePng(image.pixels.data(), image.width, image.height, image.width * 4, file, error);
}

bool readPng(const std::string& file, RasterImage& image, std::string& error) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    error = "cannot read " + file + ": " + cairo_status_to_string(cairo_surface_status(s));
    // Cairo returns an error surface rather than null, so it is released on this path too. The
    // caller's image has not been touched yet.
    cairo_surface_destroy(s);
    return false;
  }
  // Whatever the file's format, read it as premultiplied ARGB.
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  image = RasterImage{};
  image.width = w;
  image.height = h;
  image.pixels.assign(size_t(w) * size_t(h), 0u);
  cairo_surface_t* dst = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(image.pixels.data()), CAIRO_FORMAT_ARGB32, w, h, w * 4);
  cairo_t* cr = cairo_create(dst);
  cairo_set_source_surface(cr, s, 0, 0);
  // Source replaces the pixels with their alpha instead of blending; a file without alpha comes
  // out opaque.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(dst);
  cairo_surface_destroy(dst);
  cairo_surface_destroy(s);
  return true;
}

std::string ImageDifference::describe() const {
  if (!sameSize) return "the images differ in size";
  std::ostringstream s;
  s << "largest channel difference " << maxChannel << ", " << differingShare * 100 << "% of pixels differ";
  return s.str();
}

// The largest difference over the four channels, alpha included. 0xFF102030 against 0xFF142030
// gives 4. The casts to int come before the subtraction, which would otherwise wrap around.
static int channelDistance(uint32_t p, uint32_t q) {
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
  }
  return worst;
}

// The share of pixels of `a` that find no pixel within tolerance near the same place in `b`.
static double unmatchedShare(const RasterImage& a, const RasterImage& b, int tolerance, int radius) {
  size_t unmatched = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      uint32_t p = a.pixels[size_t(y) * a.width + x];
      // The same place is tried first, so the neighbourhood, 9 places for a radius of 1, is
      // searched only for pixels that fail there.
      bool matched = channelDistance(p, b.pixels[size_t(y) * b.width + x]) <= tolerance;
      for (int dy = -radius; dy <= radius && !matched; ++dy) {
        for (int dx = -radius; dx <= radius && !matched; ++dx) {
          int u = x + dx, v = y + dy;
          if (u < 0 || v < 0 || u >= b.width || v >= b.height) continue;
          matched = channelDistance(p, b.pixels[size_t(v) * b.width + u]) <= tolerance;
        }
      }
      if (!matched) ++unmatched;
    }
  }
  return double(unmatched) / double(a.pixels.size());
}

ImageDifference compareImages(const RasterImage& a, const RasterImage& b, int channelTolerance,
                              int shiftRadius) {
  ImageDifference d;
  // Empty images are turned away here too, which keeps unmatchedShare from dividing by zero
  // pixels.
  d.sameSize = a.width == b.width && a.height == b.height && !a.empty();
  if (!d.sameSize) return d;
  // This maximum ignores the tolerance and the shift, so an edge one pixel over can give 255 here
  // while the share stays 0.
  for (size_t i = 0; i < a.pixels.size(); ++i)
    d.maxChannel = std::max(d.maxChannel, channelDistance(a.pixels[i], b.pixels[i]));
  // One direction can miss a change. With a radius of 1, a lone dot in a 10 by 10 image is
  // unmatched in the plain one (0.01), while each plain pixel still finds a plain neighbour (0).
  d.differingShare = std::max(unmatchedShare(a, b, channelTolerance, shiftRadius),
                              unmatchedShare(b, a, channelTolerance, shiftRadius));
  return d;
}

}  // namespace morur
