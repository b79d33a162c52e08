// The content's asset decoder for every host that has the rasterisers: SVG pictures parsed by
// librsvg (within its own limits), their intrinsic size bounded, and drawn once, small, so that a
// document librsvg refuses to draw is found at load; animation files parsed by the animation
// renderer; OGG sounds opened by libvorbisfile and their first packets decoded.
// Depends on: librsvg, cairo, rlottie, libvorbisfile, runtime/asset_decoder.
#pragma once

#include <memory>

#include "runtime/asset_decoder.hpp"

namespace morur {

inline constexpr double kMaxPictureSide = 16384;  // a picture's intrinsic width and height, in pixels

std::shared_ptr<const AssetDecoder> rasterAssetDecoder();

}  // namespace morur
