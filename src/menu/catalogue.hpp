// The home menu's fixed screens: the title, the subject chooser, then the lesson lists (as many as
// the page book makes, from frame 3), then the about and details screens. The lists themselves, with
// their lesson buttons and pages, are the page book's.
// Depends on: the page book.
#pragma once

#include <string>

#include "book/page_book.hpp"

namespace morur::catalogue {

inline constexpr int kTitleFrame = 1;
inline constexpr int kChooserFrame = 2;
inline constexpr int kFirstListFrame = PageBook::kFirstListFrame;
inline constexpr const char* kCarousel = "entekhabedars";

// The about and details screens follow the last list.
inline int firstInfoFrame(const PageBook& book) { return book.lastListFrame() + 1; }
inline int secondInfoFrame(const PageBook& book) { return book.lastListFrame() + 2; }
inline int menuFrames(const PageBook& book) { return secondInfoFrame(book); }

// The carousel's letter label of the subject ("f" for farsi).
inline std::string letterLabel(const PageBook::Subject& s) { return s.letter; }

}  // namespace morur::catalogue
