// AssetDecoder: decodes the content's pictures, animations and sounds once when the content is
// loaded, so that a file the renderers or the mixer would refuse is a content error (file and
// reason) rather than a blank or a silence at run time. The runtime includes no decoder of its own:
// a backend that has them (the raster backend: librsvg, the animation renderer, libvorbisfile)
// provides one, and the content loader calls it for every such file after its own checks.
// Depends on: the standard library.
#pragma once

#include <string>
#include <vector>

namespace morur {

// One file for the decoder: its kind, its path (on disk, or below the content folder), its bytes,
// and, once checked, what is wrong with it ("" when nothing is).
struct AssetCheck {
  enum class Kind { Picture, Animation, Sound };
  Kind kind = Kind::Picture;
  std::string file;
  const std::string* bytes = nullptr;
  std::string problem;
};

class AssetDecoder {
 public:
  virtual ~AssetDecoder() = default;
  // Each returns "" when `bytes`, read from `file` (its path on disk, or below the content folder),
  // decode and lie within the limits, else what is wrong ("the picture does not parse: ...").
  virtual std::string checkPicture(const std::string& file, const std::string& bytes) const = 0;
  virtual std::string checkAnimation(const std::string& file, const std::string& bytes) const = 0;
  virtual std::string checkSound(const std::string& file, const std::string& bytes) const = 0;

  // Fills in the `problem` of every check. This one decodes them one after another on the calling
  // thread (a host without threads); a decoder may spread them over threads, as long as each
  // check's answer is the one it would give alone.
  virtual void checkAll(std::vector<AssetCheck>& checks) const {
    for (auto& c : checks) c.problem = check(c);
  }

  std::string check(const AssetCheck& c) const {
    switch (c.kind) {
      case AssetCheck::Kind::Picture:
        return checkPicture(c.file, *c.bytes);
      case AssetCheck::Kind::Animation:
        return checkAnimation(c.file, *c.bytes);
      case AssetCheck::Kind::Sound:
        return checkSound(c.file, *c.bytes);
    }
    return "";
  }
};

}  // namespace morur
