// WindowPlatform: the platform of the window app. The architecture name is the machine's own
// ("ARM" on ARM processors) unless the command line names one; keep-awake turns the screen saver
// off; exit ends the main loop cleanly; the content byte counts are those of the ContentReader
// (real progress while it reads), unless a script overrides them. Debug log lines print as
// "log: TEXT" on the output at once, traces go to the error stream when asked for.
// Depends on: runtime platform, content_reader, SDL2 (screen saver).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

#include "backends/sdl/content_reader.hpp"
#include "runtime/platform.hpp"

namespace morur {

// The processor architecture this program was built for, as the app is told it.
std::string machineArchitecture();

class WindowPlatform : public Platform {
 public:
  WindowPlatform(std::string architecture, ContentReader& reader, std::ostream& out, std::ostream* traceOut);

  std::string architecture() const override { return arch_; }
  void keepAwake() override;
  void exitApp() override;
  double contentBytesTotal() override;
  double contentBytesLoaded() override;
  void debugLog(const std::string& line) override;
  void trace(const std::string& line) override;

  void setBytes(std::optional<std::pair<double, double>> loadedTotal) { bytes_ = loadedTotal; }
  bool exited() const { return exited_; }

 private:
  std::string arch_;
  ContentReader& reader_;
  std::ostream& out_;
  std::ostream* traceOut_;
  std::optional<std::pair<double, double>> bytes_;
  bool exited_ = false;
};

}  // namespace morur
