/*
 * Answers the app's platform calls from the build target, the content reader and two output
 * streams. Exiting only sets a flag and prints a line; the flag is read through exited().
 */
#include "backends/sdl/window_platform.hpp"

#include <SDL.h>

#include <ostream>

namespace morur {

// Chosen at compile time: a 32-bit x86 build says x86 even on a 64-bit processor.
std::string machineArchitecture() {
#if defined(__aarch64__) || defined(__arm__) || defined(_M_ARM64) || defined(_M_ARM)
  return "ARM";
#elif defined(__x86_64__) || defined(_M_X64)
  return "x86_64";
#elif defined(__i386__) || defined(_M_IX86)
  return "x86";
#else
  return "unknown";
#endif
}

WindowPlatform::WindowPlatform(std::string architecture, ContentReader& reader, std::ostream& out,
                               std::ostream* traceOut)
    : arch_(std::move(architecture)), reader_(reader), out_(out), traceOut_(traceOut) {}

void WindowPlatform::keepAwake() { SDL_DisableScreenSaver(); }

void WindowPlatform::exitApp() {
  if (exited_) return;
  exited_ = true;
  out_ << "exit" << std::endl;
}

// Both counts switch to the setBytes pair together, so loaded and total come from one source.
double WindowPlatform::contentBytesTotal() { return bytes_ ? bytes_->second : double(reader_.total()); }

double WindowPlatform::contentBytesLoaded() { return bytes_ ? bytes_->first : double(reader_.loaded()); }

void WindowPlatform::debugLog(const std::string& line) { out_ << "log: " << line << std::endl; }

void WindowPlatform::trace(const std::string& line) {
  if (traceOut_) *traceOut_ << "trace: " << line << std::endl;
}

}  // namespace morur
