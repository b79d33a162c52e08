#include "backends/headless/headless_platform.hpp"

#include <ostream>

namespace morur {

HeadlessPlatform::HeadlessPlatform(std::ostream& out, std::ostream* traceOut, std::string architecture,
                                   double contentBytes)
    : out_(out), traceOut_(traceOut), arch_(std::move(architecture)), contentBytes_(contentBytes) {}

void HeadlessPlatform::exitApp() {
  // The app ends once; a second request inside the same handler changes nothing.
  if (exited_) return;
  exited_ = true;
  out_ << "exit\n" << std::flush;
}

void HeadlessPlatform::debugLog(const std::string& line) { out_ << "log: " << line << '\n' << std::flush; }

void HeadlessPlatform::trace(const std::string& line) {
  if (traceOut_) *traceOut_ << "trace: " << line << '\n' << std::flush;
}

}  // namespace morur
