// The app in a window: the content, the app's code and the stage shown in an SDL2 window (GPU
// compositing, or software compositing where OpenGL runs on the processor), mouse and touch as one
// pointer, the Back key, the lifecycle from the system, sound through SDL2_mixer and the content
// read into memory while the preloader fills. With a script it drives the real window through the
// scenario driver on a virtual clock instead of real time.
// Depends on: the SDL backend of this folder, the rasterisers, the headless scenario driver.
#pragma once

#include <cstdint>
#include <string>

namespace morur {

struct WindowOptions {
  std::string contentDir;
  std::string snapshot;  // the content's snapshot file; empty: the folder's JSON, parsed and checked
  bool fullscreen = false;
  std::string arch;    // the architecture name the app is told; empty: the machine's own
  uint64_t seed = 0;   // the stage's random source; 0: from the clock (interactive), the stage's own (script)
  std::string script;  /* empty: interactive */
  bool stay = false;   // after the script, go on in real time until the window closes
  bool trace = false;  // developer trace lines on stderr
  bool watch = false;  // interactive: load the content again when a file of its folder changes
  // "gpu" or "software" forces a compositor; empty: the environment's MORUR_RENDERER, else the
  // software one where OpenGL is emulated on the processor and the GPU one elsewhere.
  std::string renderer;
};

// Runs until the window is closed or the app exits; returns the process status (0 on a normal end,
// 1 when the content does not load or no window can be opened, 2 for a malformed script line).
int runWindowApp(const WindowOptions& options);

}  // namespace morur
