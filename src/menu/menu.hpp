// The home menu, the subject carousel and the lesson catalogue, as the app sees them: the behaviours
// to register and the content checks of the menu's screens.
// Depends on: runtime (class registry, content loader).
#pragma once

#include "book/navigation.hpp"
#include "runtime/class_registry.hpp"
#include "runtime/content_loader.hpp"

namespace morur {

// The roles the content's table of classes gives the home menu's and the carousel's class.
inline constexpr const char* kHomeMenuRole = "HomeMenu";
inline constexpr const char* kCarouselRole = "SubjectCarousel";

// Registers the home menu and the subject carousel.
void registerMenuClasses(ClassRegistry& registry, const Services& services);

// Adds the checks of menu content: every button a frame's action wires is placed on that frame; the
// menu has its 34 frames with the screen labels on their frames; the carousel has at least 90 frames,
// the labels its buttons and the lesson lists address, and each letter label on a stop of its subject.
void addMenuChecks(ContentChecks& checks);

}  // namespace morur
