// The error panel of a content preview: while the content an author is editing does not load, the
// app goes on with the last content that did and shows what is wrong over it, one problem a line
// (file, symbol, frame, field, message), Persian shaped as everywhere else. It lies above the root
// on the stage, takes no input and is gone once the content loads again.
#pragma once

#include <vector>

#include "runtime/content_loader.hpp"
#include "runtime/stage.hpp"

namespace morur {

// The panel's instance name on the stage node.
inline constexpr const char* kErrorPanelName = "contentErrors";

// Shows `errors` (at most the first few, and how many more), replacing a panel shown before.
void showContentErrors(Stage& stage, const std::vector<ContentError>& errors);
// Takes the panel away; nothing when none is shown.
void clearContentErrors(Stage& stage);
// The panel's lines, "" when none is shown.
std::string contentErrorsShown(Stage& stage);

}  // namespace morur
