// AssetDecoder: decodes the content's pictures, animations and sounds once when the content is
// loaded, so that a file the renderers or the mixer would refuse is a content error (file and
// reason) rather than a blank or a silence at run time. The runtime includes no decoder of its own:
// a backend that has them (the raster backend: librsvg, the animation renderer, libvorbisfile)
// provides one, and the content loader calls it for every such file after its own checks.
// Depends on: the standard library.
#pragma once

#include <string>

namespace morur {

class AssetDecoder {
 public:
  virtual ~AssetDecoder() = default;
  // Each returns "" when `bytes`, read from `file` (its path on disk, or below the content folder),
  // decode and lie within the limits, else what is wrong ("the picture does not parse: ...").
  virtual std::string checkPicture(const std::string& file, const std::string& bytes) const = 0;
  virtual std::string checkAnimation(const std::string& file, const std::string& bytes) const = 0;
  virtual std::string checkSound(const std::string& file, const std::string& bytes) const = 0;
};

}  // namespace morur
