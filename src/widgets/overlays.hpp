// The overlays that lie over a lesson page: the menu overlay, the help overlay and the picture
// viewer. Registration of their behaviours and the content checks that keep the content in step
// with the member tables.
// Depends on: runtime (class registry, content loader).
#pragma once

#include "book/navigation.hpp"
#include "runtime/class_registry.hpp"
#include "runtime/content_loader.hpp"

namespace morur {

// The picture holder class a picture viewer's `pic` may use.
inline constexpr const char* kPictureHolderClass = "PictureHolder";

// Registers every member of MenuOverlay, HelpOverlay and PictureViewer, and PictureHolder.
void registerOverlayClasses(ClassRegistry& registry, const Services& services);

// Adds the checks of overlay content: each member's buttons on the frame that attaches them, enough
// frames for the member's states, a `pic` with a picture frame, and the root's `menoo` and `help` on
// every lesson page, each an instance of its family.
void addOverlayChecks(ContentChecks& checks);

}  // namespace morur
