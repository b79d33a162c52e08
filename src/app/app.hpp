// The app on the runtime: registers every class with code behaviour and the content checks that
// say which named children the code expects where.
// Depends on: runtime only.
#pragma once

#include "runtime/class_registry.hpp"
#include "runtime/content_loader.hpp"

namespace morur {

// Registers the behaviours of the shell, the menu, the exercises and the widgets.
void registerAppClasses(ClassRegistry& registry);

// The checks the content must pass for this app: known class names, expected children, settings.
ContentChecks appContentChecks();

}  // namespace morur
