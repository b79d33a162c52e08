// Animation files: checks the timeline animation documents of the content folder "m" (Lottie JSON)
// and reads the size and timing the runtime needs. The document text is kept exactly as read: the
// renderer depends on the original key order, so it is never re-serialised.
// Depends on: graphic, nlohmann-json (an event parser: no document tree is built).
#pragma once

#include <memory>
#include <string>

#include "runtime/graphic.hpp"

namespace morur {

// Checks `text` (read from `path`): an object with numeric "w", "h", "fr", "ip", "op" and an array
// "layers", where w, h > 0, fr > 0 and op > ip. Returns the data, or nullptr with `error` set to
// "PATH: what is wrong".
std::shared_ptr<const AnimationData> parseAnimation(const std::string& path, const std::string& text,
                                                    std::string& error);

}  // namespace morur
