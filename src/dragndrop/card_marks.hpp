// Card marks: what a submit shows on the cards themselves. A card that lies right gets a tick, one
// that lies wrong a cross (shapes that read without colour): the content's `CardMark` symbol (frame 1
// the tick, frame 2 the cross), added to the card as its child `mark`, inside the card's box so the
// card's bounds, and so every overlap test, stay as they were.
// Depends on: runtime. The marks belong to the card: a press on it or a reset takes them away.
#pragma once

#include "runtime/node.hpp"

namespace morur {

namespace card_marks {
inline constexpr const char* kChild = "mark";
inline constexpr const char* kSymbol = "CardMark";
inline constexpr int kRightFrame = 1;
inline constexpr int kWrongFrame = 2;

// Puts a tick (right) or a cross on the card, replacing a mark it had; nothing when the content
// has no `CardMark`.
void mark(Node& card, bool right);
void unmark(Node& card);
}  // namespace card_marks

}  // namespace morur
