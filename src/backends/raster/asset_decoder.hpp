// The content's asset decoder for every host that has the rasterisers: SVG pictures parsed by
// librsvg (within its own limits), their intrinsic size bounded, and those that may refer to
// other elements drawn once, small, so that references librsvg refuses are found at load;
// animation files parsed by the animation renderer; OGG sounds opened by libvorbisfile and their
// first packets decoded. A batch of files may be decoded on several threads.
// Depends on: librsvg, cairo, rlottie, libvorbisfile, runtime/asset_decoder.
#pragma once

#include <memory>

#include "runtime/asset_decoder.hpp"

namespace morur {

inline constexpr double kMaxPictureSide = 16384;  // a picture's intrinsic width and height, in pixels

// A decoder that checks a batch of files on up to `threads` threads at once (1: on the caller's
// thread alone). The answers do not depend on the number of threads.
std::shared_ptr<const AssetDecoder> rasterAssetDecoder(int threads = 1);

// The threads worth decoding on here: the processor's cores, at most 8.
int decodeThreads();

}  // namespace morur
