// WindowSession: one run of the app in an SDL window. It owns, in order of construction, the
// window and its renderer, the content reader, the platform, the mixer, the animation loader, the
// code behaviours, the stage, the rasteriser, the compositor and the input router, and it tears
// them down in reverse. The compositor is the GPU one (an SDL renderer) where there is a real GPU,
// and the software painter drawing straight into the window's surface where OpenGL is emulated on
// the processor (or SDL has only its software renderer), showing only the damaged rectangles;
// `--renderer` or MORUR_RENDERER forces one. The stage renders through it straight to the window
// (a redraw request draws and presents at once); while an animation is playing every tick counts
// as a change. A frame draws only what changed, and one that would show exactly what the screen
// shows already is not drawn or presented at all. Between changes the loop sleeps until the next
// event, timer or (while something plays) tick.
// Interactive runs use real time (SDL's performance counter) for the stage's clock; a stall (the
// machine asleep, the window dragged) is skipped rather than replayed. Scripted runs leave the clock
// to the scenario driver and the lifecycle to the script.
// Depends on: SDL2, the rest of this folder, the rasterisers, the headless file loader, app.
#pragma once

#include <SDL.h>

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "backends/files/file_animation_loader.hpp"
#include "backends/raster/frame_painter.hpp"
#include "backends/raster/rasterizer.hpp"
#include "backends/sdl/content_reader.hpp"
#include "backends/sdl/gpu_compositor.hpp"
#include "backends/sdl/input_router.hpp"
#include "backends/sdl/sdl_mixer.hpp"
#include "backends/sdl/window_app.hpp"
#include "backends/sdl/window_platform.hpp"
#include "runtime/class_registry.hpp"
#include "runtime/stage.hpp"

namespace morur {

// Whether an OpenGL renderer string names a rasteriser that runs on the processor (Mesa's
// llvmpipe and softpipe, swrast, SwiftShader): compositing through it costs more than painting
// directly.
bool emulatedGl(const std::string& rendererName);

struct SessionSetup {
  WindowOptions options;
  bool scripted = false;
  int width = 540, height = 960;  // the window's size in its own units
  bool vsync = true;
  std::function<void(ClassRegistry&)> classes;  // empty: the app's own
  std::ostream* out = nullptr;                  // "log:" and "exit" lines (default: standard output)
  // A command that prints the renderer SDL gives here (this program with --probe-renderer):
  // where it is set and the compositor is not forced, the choice is made without loading the GL
  // driver into this process. Empty: the window asks in this process.
  std::vector<std::string> probeCommand;
};

// `morur --probe-renderer`: opens a hidden window with SDL's accelerated renderer and prints its
// name and the OpenGL renderer's ("opengl<tab>llvmpipe (...)"); returns the process status.
int probeRenderer();

class WindowSession {
 public:
  using LibrarySource = std::function<std::shared_ptr<const ContentLibrary>()>;
  // Opens the window over loaded content; nullptr (with `error` set) when SDL cannot give one.
  static std::unique_ptr<WindowSession> open(std::shared_ptr<const ContentLibrary> library,
                                             const SessionSetup& setup, std::string& error);
  // The same, asking `library` for the content only once the window and its renderer are there, so
  // that loading the content (on another thread) and starting the video system overlap. A source
  // that gives nothing ends the opening with nullptr and an empty `error`.
  static std::unique_ptr<WindowSession> open(const LibrarySource& library, const SessionSetup& setup,
                                             std::string& error);
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  Stage& stage() { return *stage_; }
  SDL_Window* window() const { return window_; }
  WindowPlatform& platform() { return *platform_; }
  bool closed() const { return closed_; }

  // Shows the start page (interactive: reads the start page's content first and the rest behind).
  void start();
  // Draws the frame and presents it (unless it shows what the screen shows already).
  void render();
  // Handles the events queued now; `input` false leaves pointer and keys out (a script drives).
  void pumpEvents(bool input);
  // Reads the window's pixels back into a PNG: the kept frame, brought up to date first.
  bool screenshot(const std::string& file, std::string& error);
  // The interactive main loop, until the window closes or the app exits, or until `stopWhen`
  // (asked a few times a second at least) says so.
  void run(const std::function<bool()>& stopWhen = {});
  // Whether the window composites with the software painter (else with the GPU compositor).
  bool software() const { return renderer_ == nullptr; }
  uint64_t presented() const { return presented_; }

 private:
  WindowSession() = default;
  void handle(const SDL_Event& e, bool input);
  void updateLayout();
  // (Software) takes the window's surface again (after a resize) and wraps it for the painter.
  bool attachSurface(std::string& error);
  void showSurface(const DamageRegion& region);
  // Ticks while a loaded animation in the last frame still moves.
  void followAnimations(bool moving);

  SessionSetup setup_;
  std::shared_ptr<const ContentLibrary> library_;
  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<ContentReader> reader_;
  std::unique_ptr<WindowPlatform> platform_;
  std::unique_ptr<SdlMixer> mixer_;
  std::unique_ptr<FileAnimationLoader> loader_;
  std::unique_ptr<App> app_;
  ClassRegistry classes_;
  std::unique_ptr<Stage> stage_;
  std::unique_ptr<Rasterizer> rasterizer_;
  std::unique_ptr<GpuCompositor> compositor_;
  std::unique_ptr<FramePainter> painter_;
  SDL_Surface* surface_ = nullptr;     // the window's surface (software)
  cairo_surface_t* canvas_ = nullptr;  // what the painter paints into: the surface's pixels, or
  SDL_Surface* shadow_ = nullptr;      // a copy of another format, blitted over damaged rectangles
  bool animating_ = false;
  std::unique_ptr<InputRouter> input_;
  bool closed_ = false;
  bool redrawAll_ = true;  // the window's contents are lost: draw even an unchanged frame
  uint64_t presented_ = 0;
};

}  // namespace morur
