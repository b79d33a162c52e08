// The labels check: every button, switch and picture the pupil can reach from the root has a name
// a screen reader can say. A button or switch is named by its label (on its symbol or on the child
// that places it) or by the texts it shows; a picture outside a button by its label, or marked as
// decoration with the empty label. A labelled clip is one picture: what it holds needs no label.
// Depends on: symbol, content_loader (ContentError). Runs over the loaded definitions only.
#pragma once

#include <vector>

#include "runtime/content_loader.hpp"

namespace morur {

// Adds one error per unnamed button, switch or picture, naming the file, the symbol, the frame of
// the child and its instance name.
void checkLabels(const ContentLibrary& lib, std::vector<ContentError>& errors);

}  // namespace morur
