// wholeNumber: the one way a number from the content or a script becomes an integer. A plain cast
// of NaN, an infinity or a number past the integer's range is undefined behaviour; this gives
// nullopt for those, for fractions and for numbers outside [min, max].
// Depends on: the standard library.
#pragma once

#include <cmath>
#include <limits>
#include <optional>

namespace morur {

template <class Int = int>
std::optional<Int> wholeNumber(double v, Int min = std::numeric_limits<Int>::min(),
                               Int max = std::numeric_limits<Int>::max()) {
  // `max + 1` is exact where `max` itself may not be (2^63 - 1 rounds up to 2^63).
  if (!(v >= static_cast<double>(min) && v < static_cast<double>(max) + 1.0) || v != std::floor(v)) {
    return std::nullopt;
  }
  return static_cast<Int>(v);
}

}  // namespace morur
