// The drag-and-drop kit, as the app sees it: the behaviours to register and the content checks of
// the exercise pages.
// Depends on: runtime (class registry, content loader).
#pragma once

#include "book/navigation.hpp"
#include "runtime/class_registry.hpp"
#include "runtime/content_loader.hpp"

namespace morur {

// Registers Drag, Target, Parameters and the 45 members of the ExercisePage family.
void registerDragDropClasses(ClassRegistry& registry, const Services& services);

// Adds the checks of exercise content: `tries` a whole number; flags true or false; every
// `correctTargets` name a target element of the page; every hook name an operation of the page;
// every component tied to an element placed on the page; one Parameters per exercise page, which
// holds `feedback` (with its text field `_field`) and `submit`.
void addDragDropChecks(ContentChecks& checks);

}  // namespace morur
