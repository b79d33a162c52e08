// The popups that lie over a lesson page: the answer popup (`gavab`) and the leave confirmation
// (`tark`). Registration of their behaviours and the content checks that keep the content in step
// with the member tables.
// Depends on: runtime (class registry, content loader).
#pragma once

#include "book/navigation.hpp"
#include "runtime/class_registry.hpp"
#include "runtime/content_loader.hpp"

namespace morur {

// The class of the twelve items' markers that the solved popup's reset puts back on frame 1.
inline constexpr const char* kStarMarkerClass = "StarMarker";

// Registers every member of AnswerPopup and LeaveConfirm, and StarMarker.
void registerPopupClasses(ClassRegistry& registry, const Services& services);

// Adds the checks of popup content: each member's buttons on the frame that attaches them and enough
// frames for its states; the root's `gavab` an answer popup on every page that holds an `exercise`,
// its `tark` a leave confirmation on every lesson page whose `ghabl` has an action, and an `asli`
// with its twelve items, each `c12_mc` holding a marker `MOR1`, wherever the popup that resets them
// is placed.
void addPopupChecks(ContentChecks& checks);

}  // namespace morur
