#include "runtime/number_text.hpp"

#include <cmath>

#define FMT_HEADER_ONLY
#include <fast_float/fast_float.h>
#include <fmt/format.h>

namespace morur {

std::optional<double> parseDecimal(std::string_view text) {
  const char* end = text.data() + text.size();
  double out = 0;
  auto res = fast_float::from_chars(text.data(), end, out);
  if (text.empty() || res.ec != std::errc() || res.ptr != end) return std::nullopt;
  // fast_float rounds an out-of-range number to infinity; a written number too large is not one.
  if (std::isinf(out) && text.find_first_of("iI") == std::string_view::npos) return std::nullopt;
  return out;
}

std::string formatNumber(double n) {
  if (std::isnan(n)) return "nan";
  if (std::isinf(n)) return n > 0 ? "inf" : "-inf";
  if (n == 0) return "0";
  // fmt gives the shortest round-trip digits, with an exponent for very large or small magnitudes
  // ("1e-05", "1.5e+16"); below 1e21 the same digits are written out in full.
  std::string s = fmt::format("{}", n);
  if (std::fabs(n) >= 1e21) {
    // From 1e21 the exponent form, unless the exact digits are no longer.
    std::string whole = fmt::format("{:.0f}", n);
    return whole.size() <= s.size() ? whole : s;
  }
  size_t e = s.find('e');
  if (e == std::string::npos) return s;
  bool negative = s[0] == '-';
  int exponent = std::stoi(s.substr(e + 1));
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  // The value is 0.DIGITS times 10^(exponent + 1).
  int point = exponent + 1;
  std::string out = negative ? "-" : "";
  if (point <= 0) {
    out += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    // A whole number: every plain spelling is as long, and the exact digits are the closest.
    return fmt::format("{:.0f}", n);
  } else {
    out += digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  }
  return out;
}

}  // namespace morur
