// RandomSource: the stage's uniform random numbers (the board's shuffles, a mascot's idle turns),
// seeded by the host so a scenario runs the same every time.
// Depends on: the standard library only.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace morur {

class RandomSource {
 public:
  // A uniform number in [0, 1).
  double next() {
    std::uniform_real_distribution<double> dist(0.0, 1.0);
    double r = dist(rng_);
    return r >= 1.0 ? std::nextafter(1.0, 0.0) : r;
  }
  void seed(uint64_t s) { rng_.seed(s); }

 private:
  std::mt19937_64 rng_{1};
};

}  // namespace morur
