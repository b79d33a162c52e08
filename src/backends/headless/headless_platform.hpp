// HeadlessPlatform: the platform of a run without a window. The architecture name comes from the
// command line, keep-awake requests are counted, exit prints "exit" and marks the run ended, debug
// log lines print as "log: TEXT" the moment they happen, traces go to a developer stream only when
// one is given. Content byte counts are the library's real totals (all of it present, as headless
// content is complete before the first tick) unless a script overrides them.
// Depends on: runtime/platform. Output is flushed line by line so another program can follow it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

#include "runtime/platform.hpp"

namespace morur {

class HeadlessPlatform : public Platform {
 public:
  // `out` receives "log:" and "exit" lines; `traceOut` (may be null) receives trace lines.
  HeadlessPlatform(std::ostream& out, std::ostream* traceOut, std::string architecture, double contentBytes);

  std::string architecture() const override { return arch_; }
  void keepAwake() override { ++keepAwake_; }
  void exitApp() override;
  double contentBytesTotal() override { return bytes_ ? bytes_->second : contentBytes_; }
  double contentBytesLoaded() override { return bytes_ ? bytes_->first : contentBytes_; }
  void debugLog(const std::string& line) override;
  void trace(const std::string& line) override;

  // Overrides the byte counts (loaded, total); nullopt returns to the real counts.
  void setBytes(std::optional<std::pair<double, double>> loadedTotal) { bytes_ = loadedTotal; }
  bool exited() const { return exited_; }
  int keepAwakeCount() const { return keepAwake_; }

 private:
  std::ostream& out_;
  std::ostream* traceOut_;
  std::string arch_;
  double contentBytes_;
  std::optional<std::pair<double, double>> bytes_;
  bool exited_ = false;
  int keepAwake_ = 0;
};

}  // namespace morur
