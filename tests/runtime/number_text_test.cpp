#include "runtime/number_text.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

namespace morur::testing {
namespace {

TEST(NumberText, ReadsOnlyTextThatIsWhollyANumber) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"12", 12},           {"-0.5", -0.5},          {"1e3", 1000},        {"340.5", 340.5},
      {".5", 0.5},          {"inf", INFINITY},       {"", std::nullopt},   {"+1", std::nullopt},
      {" 1", std::nullopt}, {"1 ", std::nullopt},    {"1x", std::nullopt}, {"x", std::nullopt},
      {"-", std::nullopt},  {"1e400", std::nullopt},
  };
  for (auto [text, want] : cases) EXPECT_EQ(parseDecimal(text), want) << '"' << text << '"';
  EXPECT_TRUE(std::isnan(parseDecimal("nan").value()));
}

// The printed text is what the C++ library's shortest fixed form gives (the form every native build
// printed before), and it reads back as the same number, over numbers of every magnitude.
TEST(NumberText, PrintsTheShortestPlainDecimalThatReadsBack) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  // Drawn from 0..34 and shifted: the library's own code for a range below zero trips the
  // sanitizer's implicit-conversion check.
  std::uniform_int_distribution<int> exponent(0, 34);
  for (int i = 0; i < 20000; ++i) {
    double n = mantissa(random) * std::pow(10.0, exponent(random) - 12);
    if (i % 4 == 0) n = std::round(n);
    char buf[512];
    auto res = std::fabs(n) < 1e21 ? std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed)
                                   : std::to_chars(buf, buf + sizeof buf, n);
    std::string want = n == 0 ? "0" : std::string(buf, res.ptr);
    std::string got = formatNumber(n);
    ASSERT_EQ(got, want) << "for " << want;
    ASSERT_EQ(parseDecimal(got), n) << got;
  }
}

}  // namespace
}  // namespace morur::testing
