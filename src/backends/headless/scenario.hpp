// Scenario driver: runs a script of lines (ticks, waits, pointer steps, clicks, keys, lifecycle
// events, jumps, queries, screenshots) against a running app and prints one line per event and
// query. The language is described in docs/scenario.md.
// Depends on: runtime, the app's entry point (its screens). A host supplies the stage and the few
// things that differ between the headless run and a real window.
#pragma once

#include <fstream>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

#include "runtime/stage.hpp"

namespace morur {

class ScenarioHost {
 public:
  virtual ~ScenarioHost() = default;
  virtual Stage& stage() = 0;
  // Overrides the content byte counts the preloader reads (nullopt: the real counts).
  virtual void setBytes(std::optional<std::pair<double, double>> loadedTotal) = 0;
  // True once the app has ended (the platform's exit was called).
  virtual bool exited() const = 0;
  // Called after every script line: a window host draws and handles its events here.
  virtual void present() {}
  // Called before every script line: a host that watches its content folder reloads it here.
  virtual void poll() {}
  // Writes the current screen as a PNG file.
  virtual bool screenshot(const std::string& file, std::string& error) = 0;
};

// Opens the script to run: "-" is standard input, anything else must be a regular file (a folder,
// a device or a FIFO is refused). Returns the stream, or nullptr with `error` saying why.
std::istream* openScript(const std::string& path, std::ifstream& file, std::string& error);

// Runs the script read from `in` line by line (each line runs as soon as it is read and its output
// is flushed); a UTF-8 byte-order mark before the first line is skipped. Returns 0 at the end of the script
// or when the app exits; 2 after printing "script:LINE: what is wrong" to `err` for a malformed line; 1 after
// printing "script:LINE: the app failed: REASON" when the app itself throws something other than a content
// fault.
int runScenario(std::istream& in, std::ostream& out, std::ostream& err, ScenarioHost& host);

}  // namespace morur
