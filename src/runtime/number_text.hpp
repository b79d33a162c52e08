// Number text: reading a decimal number from text and writing a number as the shortest decimal text
// that reads back exactly. Every build (native and WebAssembly) goes through these two functions, so
// every build reads and prints the same numbers.
// Depends on: fast_float (reading) and fmt, header-only (shortest round-trip digits).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morur {

// The number that all of `text` spells ("12", "-0.5", "1e3", "inf", "nan"); nothing for anything
// else: empty text, a leading '+' or white space, trailing characters, or a finite number too large
// for a double.
std::optional<double> parseDecimal(std::string_view text);

// The shortest decimal text that reads back as exactly `n`, in plain digits without an exponent
// ("100000", "0.00000025") below 1e21, from there with an exponent ("1e+21") unless the exact digits
// are no longer; "nan", "inf", "-inf"; "0" for both zeros.
std::string formatNumber(double n);

}  // namespace morur
