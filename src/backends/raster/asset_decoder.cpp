#include "backends/raster/asset_decoder.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <rlottie_capi.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>
#include <numeric>
#include <system_error>
#include <thread>

#include "backends/raster/picture_raster.hpp"
#include "runtime/value.hpp"

namespace morur {

namespace {

// An OGG file in memory, read through libvorbisfile's callbacks.
struct MemoryFile {
  const std::string& bytes;
  size_t at = 0;
};

size_t readMemory(void* out, size_t size, size_t count, void* source) {
  auto* f = static_cast<MemoryFile*>(source);
  size_t want = size * count, left = f->bytes.size() - f->at;
  size_t n = std::min(want, left);
  std::memcpy(out, f->bytes.data() + f->at, n);
  f->at += n;
  return size ? n / size : 0;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(source);
  ogg_int64_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? ogg_int64_t(f->at)
                                          : ogg_int64_t(f->bytes.size());
  ogg_int64_t to = base + offset;
  if (to < 0 || to > ogg_int64_t(f->bytes.size())) return -1;
  f->at = size_t(to);
  return 0;
}

long tellMemory(void* source) { return long(static_cast<MemoryFile*>(source)->at); }

std::string vorbisError(int code) {
  switch (code) {
    case OV_ENOTVORBIS:
      return "it is not an Ogg Vorbis sound";
    case OV_EBADHEADER:
      return "its Vorbis headers are damaged";
    case OV_EVERSION:
      return "its Vorbis version is not supported";
    case OV_EREAD:
    case OV_EFAULT:
      return "it cannot be read as an Ogg stream";
    default:
      return "it does not decode (error " + std::to_string(code) + ")";
  }
}

class RasterAssetDecoder : public AssetDecoder {
 public:
  explicit RasterAssetDecoder(int threads) : threads_(threads) {}

  // The checks on up to `threads_` threads (this one among them), the largest files first so that
  // the last to end is a small one. Each check touches only its own handle and its own answer.
  void checkAll(std::vector<AssetCheck>& checks) const override {
    size_t threads = std::min(checks.size(), size_t(std::max(1, threads_)));
    if (threads <= 1) return AssetDecoder::checkAll(checks);
    std::vector<size_t> order(checks.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return checks[a].bytes->size() > checks[b].bytes->size(); });
    // librsvg, libxml2 and GLib's types start up once, here, before the threads meet them.
    const std::string tiny = "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>";
    std::string unused;
    if (RsvgHandle* h = parsePicture("", tiny, unused)) g_object_unref(h);
    std::atomic<size_t> next{0};
    std::vector<std::exception_ptr> failed(threads);
    auto work = [&](size_t worker) {
      try {
        for (size_t i; (i = next.fetch_add(1)) < order.size();) {
          checks[order[i]].problem = check(checks[order[i]]);
        }
      } catch (...) {
        failed[worker] = std::current_exception();
        next = order.size();
      }
    };
    std::vector<std::thread> pool;
    for (size_t w = 1; w < threads; ++w) {
      try {
        pool.emplace_back(work, w);
      } catch (const std::system_error&) {
        break;  // no more threads to be had: those there are do the rest
      }
    }
    work(0);
    for (auto& t : pool) t.join();
    for (auto& f : failed) {
      if (f) std::rethrow_exception(f);
    }
  }

  std::string checkPicture(const std::string& file, const std::string& bytes) const override {
    if (bytes.rfind("\x89PNG", 0) == 0) return "the picture holds PNG data; pictures are SVG files";
    std::string problem;
    RsvgHandle* handle = parsePicture(file, bytes, problem);
    if (!handle) return "the picture does not parse: " + problem;
    std::string wrong = checkSize(handle);
    if (wrong.empty() && mayReference(bytes)) wrong = checkDraw(handle);
    g_object_unref(handle);
    return wrong;
  }

  std::string checkAnimation(const std::string& file, const std::string& bytes) const override {
    Lottie_Animation* a = lottie_animation_from_data(bytes.c_str(), file.c_str(), "");
    if (!a) return "the animation renderer cannot read it (not a timeline animation it knows)";
    size_t frames = lottie_animation_get_totalframe(a);
    lottie_animation_destroy(a);
    if (frames == 0) return "the animation has no frame to draw";
    return "";
  }

  std::string checkSound(const std::string&, const std::string& bytes) const override {
    MemoryFile source{bytes};
    OggVorbis_File vf;
    ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    int opened = ov_open_callbacks(&source, &vf, nullptr, 0, callbacks);
    if (opened != 0) return "the sound does not decode: " + vorbisError(opened);
    std::string wrong;
    vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->channels > 8 || info->rate < 1000 || info->rate > 384000) {
      wrong = "the sound does not decode: its channels or sample rate are out of range";
    }
    // A few packets of real audio: the headers alone can be whole in a file cut short after them.
    constexpr long kProbeBytes = 64 * 1024;
    char pcm[4096];
    long decoded = 0;
    int section = 0;
    while (wrong.empty() && decoded < kProbeBytes) {
      long n = ov_read(&vf, pcm, sizeof pcm, 0, 2, 1, &section);
      if (n == 0) break;
      if (n < 0 && n != OV_HOLE) wrong = "the sound does not decode: " + vorbisError(int(n));
      if (n > 0) decoded += n;
    }
    if (wrong.empty() && decoded == 0) wrong = "the sound does not decode: it holds no audio";
    ov_clear(&vf);
    return wrong;
  }

 private:
  static std::string checkSize(RsvgHandle* handle) {
    double w = 0, h = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
      if (!(std::isfinite(w) && std::isfinite(h) && w >= 0 && h >= 0 && w <= kMaxPictureSide &&
            h <= kMaxPictureSide)) {
        return "the picture's size " + formatNumber(w) + " x " + formatNumber(h) +
               " is out of range (at most " + formatNumber(kMaxPictureSide) + " on each side)";
      }
    }
    gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
    RsvgLength width, height;
    RsvgRectangle box{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &box);
    if (hasViewBox &&
        !(std::isfinite(box.x) && std::isfinite(box.y) && box.width > 0 && box.height > 0 &&
          box.width <= 1e7 && box.height <= 1e7 && std::fabs(box.x) <= 1e7 && std::fabs(box.y) <= 1e7)) {
      return "the picture's viewBox " + formatNumber(box.width) + " x " + formatNumber(box.height) +
             " is out of range";
    }
    return "";
  }

  // Whether the document may refer to other elements (<use>, gradients, patterns, clips, masks,
  // filters, markers, images, text paths): librsvg counts and limits references only when it
  // draws, and the parse has already bounded everything else (its element count, libxml2's nesting
  // depth, the intrinsic size), so only such a document needs the test draw. That draw is what
  // costs at load for a picture with text: pango finds and loads its fonts. Conservative: any
  // spelling that could make a reference appear once XML or CSS is decoded (entities, character
  // references, CSS escapes, an encoding other than UTF-8) counts as one.
  static bool mayReference(const std::string& bytes) {
    std::string lower(bytes);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    size_t start = lower.rfind("\xef\xbb\xbf", 0) == 0 ? 3 : 0;
    start = lower.find_first_not_of(" \t\r\n", start);
    if (start == std::string::npos || lower[start] != '<') return true;  // another encoding, or not XML
    if (lower.find('\0') != std::string::npos || lower.find('\\') != std::string::npos) return true;
    for (const char* sign : {"href", "url", "&#", "<!doctype", "<!entity"}) {
      if (lower.find(sign) != std::string::npos) return true;
    }
    for (size_t at = lower.find("encoding"); at != std::string::npos; at = lower.find("encoding", at + 1)) {
      size_t value = lower.find_first_not_of(" \t\r\n=\"'", at + 8);
      if (value == std::string::npos ||
          (lower.compare(value, 5, "utf-8") != 0 && lower.compare(value, 8, "us-ascii") != 0))
        return true;
    }
    return false;
  }

  // Draws the picture once, small: librsvg's limits on references apply when it draws.
  static std::string checkDraw(RsvgHandle* handle) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, 16, 16};
    GError* error = nullptr;
    std::string wrong;
    if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
      wrong =
          std::string("librsvg refuses to draw the picture: ") + (error ? error->message : "no reason given");
    }
    if (error) g_error_free(error);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return wrong;
  }

  int threads_;
};

}  // namespace

std::shared_ptr<const AssetDecoder> rasterAssetDecoder(int threads) {
  return std::make_shared<RasterAssetDecoder>(threads);
}

int decodeThreads() {
  unsigned cores = std::thread::hardware_concurrency();
  return int(std::clamp(cores, 1u, 8u));
}

}  // namespace morur
