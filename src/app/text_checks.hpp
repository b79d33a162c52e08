// Checks of what the content writes on screen, run with the other content checks at load and at
// build time: Persian texts use Persian digits and Persian letter forms, and every button a help
// topic or a popup line names in «…» is a button on a page where that text can show.
#pragma once

#include "runtime/content_loader.hpp"

namespace morur {

void addTextChecks(ContentChecks& checks);

// The same checks on one library, for tests and tools.
void checkPersianTexts(const ContentLibrary& lib, std::vector<ContentError>& errors);
void checkQuotedButtons(const ContentLibrary& lib, std::vector<ContentError>& errors);

}  // namespace morur
