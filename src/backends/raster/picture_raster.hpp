// Picture rasteriser: SVG files of the content drawn with librsvg into their box at any density.
// Each file is parsed once and its document kept; the bytes come from an asset reader (the window
// serves them from its in-memory copy of the content, the headless path reads the disk).
// Depends on: librsvg, raster_canvas. A file that is missing or does not parse draws nothing and is
// reported once through the trace callback;
// one that librsvg refuses to draw is left empty from then on.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "backends/raster/raster_image.hpp"
#include "runtime/graphic.hpp"

typedef struct _RsvgHandle RsvgHandle;

namespace morur {

// The bytes of a content file by its path below the content folder, or nullptr when unreadable.
using AssetReader = std::function<std::shared_ptr<const std::string>(const std::string& file)>;
// Reads content files from the disk below `contentDir`.
AssetReader diskAssetReader(const std::string& contentDir);

// Parses an SVG document from its bytes (`path` is where it lies, for the references it makes), or
// returns nullptr with librsvg's reason in `problem`.
RsvgHandle* parsePicture(const std::string& path, const std::string& bytes, std::string& problem);

class PictureRasterizer {
 public:
  PictureRasterizer(std::string contentDir, AssetReader read, std::function<void(const std::string&)> trace);
  ~PictureRasterizer();
  PictureRasterizer(const PictureRasterizer&) = delete;
  PictureRasterizer& operator=(const PictureRasterizer&) = delete;

  RasterImage rasterize(const PictureGraphic& picture, double density);
  // The parsed document of a file, or nullptr (parsed on first use).
  RsvgHandle* document(const std::string& file);

 private:
  std::string dir_;
  AssetReader read_;
  std::function<void(const std::string&)> trace_;
  std::map<std::string, RsvgHandle*> documents_;  // nullptr: failed once, not tried again
};

}  // namespace morur
