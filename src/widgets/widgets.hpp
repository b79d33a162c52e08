// The page widgets: the sound toggle and its music, the mascot idle animation, the closing
// animations, the two small animations, the twelve-item board and the completion gate.
// Registration of their behaviours and the content checks that keep the content in step with the
// member tables the frame actions use.
// Depends on: runtime (class registry, content loader).
#pragma once

#include "book/navigation.hpp"
#include "runtime/class_registry.hpp"
#include "runtime/content_loader.hpp"

namespace morur {

// Registers every member of SoundToggle, MascotIdle and ClosingAnimation, the two small animations,
// the board, the completion gate, and StateClip (the toggle's `equalizer`).
void registerWidgetClasses(ClassRegistry& registry, const Services& services);

// Adds the checks of widget content: each widget's named children on the frames that address
// them, enough frames for every frame action, the mascot's six labels, and a music clip `mmm` on
// every root page that holds a sound toggle.
void addWidgetChecks(ContentChecks& checks);

}  // namespace morur
