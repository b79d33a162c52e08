// Animation files: checks the timeline animation documents of the content folder "m" (Lottie JSON)
// and reads the size and timing the runtime needs. The document text is kept exactly as read: the
// renderer depends on the original key order, so it is never re-serialised.
// Depends on: graphic, nlohmann-json (an event parser: no document tree is built).
#pragma once

#include <memory>
#include <string>

#include "runtime/graphic.hpp"

namespace morur {

// The bounds of an animation file: its canvas, its frame rate and span, its layers (precompositions
// included) and how deeply its JSON nests.
inline constexpr double kMaxAnimationSide = 4096;
inline constexpr double kMaxAnimationFrameRate = 240;
inline constexpr double kMaxAnimationFrames = 18000;
inline constexpr size_t kMaxAnimationLayers = 2000;
inline constexpr size_t kMaxAnimationDepth = 128;

// Checks `text` (read from `path`): an object with numeric "w", "h", "fr", "ip", "op" and an array
// "layers", where 0 < w, h <= 4096, 0 < fr <= 240, 0 <= ip < op <= ip + 18000, at most 2000 layers
// and 128 levels of nesting. Returns the data, or nullptr with `error` set to
// "PATH: what is wrong".
std::shared_ptr<const AnimationData> parseAnimation(const std::string& path, const std::string& text,
                                                    std::string& error);

}  // namespace morur
