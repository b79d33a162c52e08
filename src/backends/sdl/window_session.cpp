#include "backends/sdl/window_session.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <thread>
#include <tuple>

#include "backends/raster/png_io.hpp"
#include "backends/raster/text_raster.hpp"

namespace morur {

std::unique_ptr<WindowSession> WindowSession::open(std::shared_ptr<const ContentLibrary> library,
                                                   const SessionSetup& setup, std::string& error) {
  return open([library] { return library; }, setup, error);
}

namespace {

// One text of each style the content's texts have (families, size, weight; a short text in the
// same direction), the styles most texts have first.
std::vector<TextGraphic> textStyles(const ContentLibrary& lib) {
  std::map<std::tuple<std::string, double, bool>, std::pair<size_t, TextGraphic>> styles;
  auto add = [&styles](const Graphic& g) {
    const auto* t = std::get_if<TextGraphic>(&g);
    if (!t || t->text.empty()) return;
    auto& [count, sample] = styles[{fontFamiliesFor(*t), t->size, t->bold}];
    if (count++ == 0) {
      sample = *t;
      sample.box = Rect{};
      sample.text = isRightToLeft(*t) ? "\u0633\u0644\u0627\u0645 Ag" : "Ag \u0633\u0644\u0627\u0645";
    }
  };
  for (const auto& [id, def] : lib.symbols) {
    add(def->graphic);
    for (const auto& p : def->placements) add(p.graphic);
  }
  std::vector<std::pair<size_t, TextGraphic>> order;
  for (auto& [key, entry] : styles) order.push_back(std::move(entry));
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<TextGraphic> out;
  for (auto& [count, sample] : order) out.push_back(std::move(sample));
  return out;
}

// The name of the OpenGL renderer behind the current context ("" when there is none).
std::string glRendererName() {
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// Asks another process which renderer SDL gives here: `command` (this program with
// --probe-renderer) opens a hidden window with an accelerated renderer and prints
// "NAME<tab>GL RENDERER". Nothing when it cannot tell (it could not start, failed or took too long).
std::optional<std::pair<std::string, std::string>> probeElsewhere(const std::vector<std::string>& command) {
  if (command.empty()) return std::nullopt;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return std::nullopt;
  }
  std::string out;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) {
      kill(pid, SIGKILL);
      out.clear();
      break;
    }
    char buf[512];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, size_t(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  auto tab = out.find('\t');
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || tab == std::string::npos) return std::nullopt;
  std::string gl = out.substr(tab + 1);
  while (!gl.empty() && (gl.back() == '\n' || gl.back() == '\r')) gl.pop_back();
  return std::pair{out.substr(0, tab), gl};
}

// Whether the system shows any GPU device at all. On a desktop Linux without one (a virtual machine,
// a container), whatever OpenGL SDL would get runs on the processor.
bool gpuDevicePresent() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code ec;
  for (const char* dev : {"/dev/nvidia0", "/dev/dxg"}) {
    if (std::filesystem::exists(dev, ec)) return true;
  }
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
    std::string name = e.path().filename().string();
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
  }
  return false;
#else
  return true;  // not known here: ask the renderer
#endif
}

}  // namespace

int probeRenderer() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  int status = 1;
  if (SDL_Window* w = SDL_CreateWindow("morur", 0, 0, 1, 1, SDL_WINDOW_HIDDEN)) {
    if (SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED)) {
      SDL_RendererInfo info;
      std::string name = SDL_GetRendererInfo(r, &info) == 0 ? info.name : "";
      std::string gl = name.rfind("opengl", 0) == 0 ? glRendererName() : "";
      std::cout << name << '\t' << gl << '\n' << std::flush;
      status = name.empty() ? 1 : 0;
      SDL_DestroyRenderer(r);
    }
    SDL_DestroyWindow(w);
  }
  SDL_Quit();
  return status;
}

bool emulatedGl(const std::string& name) {
  std::string low;
  for (char c : name) low += char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* soft : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader"}) {
    if (low.find(soft) != std::string::npos) return true;
  }
  return false;
}

std::unique_ptr<WindowSession> WindowSession::open(const LibrarySource& library, const SessionSetup& setup,
                                                   std::string& error) {
  // Which compositor: forced by the command line or the environment, else chosen below by the
  // renderer SDL gives.
  std::string choice = setup.options.renderer, why;
  if (!choice.empty()) {
    why = "chosen by --renderer";
  } else if (const char* env = std::getenv("MORUR_RENDERER"); env && *env) {
    choice = env;
    why = "chosen by MORUR_RENDERER";
  }
  if (!choice.empty() && choice != "gpu" && choice != "software") {
    error = "--renderer and MORUR_RENDERER take gpu or software, not \"" + choice + "\"";
    return nullptr;
  }
#if defined(__GLIBC__)
  // Rasters and textures are large blocks made and freed on every page change. A fixed threshold
  // keeps them mapped on their own and handed back to the system when freed; glibc would otherwise
  // raise the threshold after the first such free and let the heap grow page after page.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  std::unique_ptr<WindowSession> s(new WindowSession());
  s->setup_ = setup;
  std::ostream& out = setup.out ? *setup.out : std::cout;
  std::ostream* traceOut = setup.options.trace ? &std::cerr : nullptr;

  // The Back key comes to the app instead of closing it; the screen saver keeps its normal
  // behaviour until the app asks to keep the screen awake; touches are not made into mouse events
  // twice and mouse events are not made into touches.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The software path's window surface is the system's own framebuffer, not a texture drawn
  // through another renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Without a display SDL falls back to drawing off the screen, where the app would run unseen; a
  // driver asked for by name (SDL_VIDEODRIVER: the tests' dummy, a console's kmsdrm) is taken as meant.
  const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  const std::string noDisplay =
      "no display: set DISPLAY or WAYLAND_DISPLAY, or run headless with --headless --script FILE";
  if (!chosen && !display) {
    error = noDisplay;
    return nullptr;
  }
  // The first frames' texts are the first use of the fonts: finding and loading the content's
  // two families, then the faces of every text style the content uses (most used first), at the
  // density the window is made for, takes longer than starting the video system and opening the
  // window. It runs beside them on this thread's font map, which this thread leaves alone until it
  // stops the helper (after the style in hand) just before it draws.
  std::atomic<bool> enough{false};
  struct Joined {
    std::atomic<bool>& enough;
    std::thread thread;
    void join() {
      enough = true;
      if (thread.joinable()) thread.join();
    }
    ~Joined() { join(); }
  } fonts{enough, std::thread([map = TextRasterizer::threadFonts(), &enough, &library, w = setup.width,
                               h = setup.height] {
            TextRasterizer text(map);
            TextGraphic sample;
            sample.text = "Ag \u0633\u0644\u0627\u0645";
            for (bool bold : {false, true}) {
              sample.bold = bold;
              text.measure(sample);
            }
            std::shared_ptr<const ContentLibrary> lib = library();
            if (!lib || enough) return;
            const double density = fitStage(lib->stageWidth, lib->stageHeight, w, h).scale;
            for (const TextGraphic& style : textStyles(*lib)) {
              if (enough) break;
              text.prepare(style, density);
            }
          })};
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
  s->sdlStarted_ = true;
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!chosen && (driver == "offscreen" || driver == "dummy")) {
    error = noDisplay;
    return nullptr;
  }

  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  int w = setup.width, h = setup.height, x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  SDL_Rect usable, screen;
  if (setup.options.fullscreen && SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0) {
    // The screen's size from the start, where it lies: without a window manager nobody else makes
    // the window as big as the screen; with one it is made full-screen as well.
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    w = screen.w, h = screen.h, x = screen.x, y = screen.y;
  } else if (setup.options.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  } else if (!setup.scripted && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h) {
    // A short screen: keep the portrait shape, smaller.
    w = std::max(1, int(std::lround(double(w) * usable.h / h)));
    h = usable.h;
  }
  // Where the compositor is still to be chosen, another process tells which renderer SDL gives
  // here, so that a window that paints in software never loads the GL driver (LLVM, for
  // llvmpipe, stays in the process once loaded). Failing that the window asks in this process,
  // hidden until it knows; one that turns out to paint in software is opened again without OpenGL.
  bool probed = false;
  if (choice.empty() && !gpuDevicePresent()) {
    choice = "software";
    why = "no GPU device in /dev (dri, nvidia0, dxg), so OpenGL would run on the processor";
  } else if (choice.empty()) {
    if (auto given = probeElsewhere(setup.probeCommand)) {
      auto& [name, gl] = *given;
      bool emulated = name == "software" || emulatedGl(gl);
      why = (gl.empty() ? "SDL's " + name + " renderer" : "OpenGL is " + gl) +
            (emulated ? ", which runs on the processor" : "");
      choice = emulated ? "software" : "gpu";
      probed = true;
    }
  }
  const bool probe = choice.empty();
  s->window_ = SDL_CreateWindow("morur", x, y, w, h, flags | (probe ? SDL_WINDOW_HIDDEN : 0));
  if (!s->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  if (choice != "software") {
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (setup.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    s->renderer_ = SDL_CreateRenderer(s->window_, -1, rflags);
    std::string found;
    if (!s->renderer_) {
      found = std::string("no accelerated renderer (") + SDL_GetError() + ")";
      s->renderer_ = SDL_CreateRenderer(s->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s->renderer_) {
      error = std::string("cannot draw in the window: ") + SDL_GetError();
      return nullptr;
    }
    SDL_RendererInfo info;
    std::string name = SDL_GetRendererInfo(s->renderer_, &info) == 0 ? info.name : "";
    std::string gl = name.rfind("opengl", 0) == 0 ? glRendererName() : "";
    if (found.empty()) found = gl.empty() ? "SDL's " + name + " renderer" : "OpenGL is " + gl;
    if (choice.empty()) {
      bool emulated = name == "software" || emulatedGl(gl);
      why = found + (emulated ? ", which runs on the processor" : "");
      if (emulated) {
        SDL_DestroyRenderer(s->renderer_);
        s->renderer_ = nullptr;
        SDL_DestroyWindow(s->window_);
        // Closing the display connection unloads the GL driver, which is kept per connection.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
          error = std::string("cannot start the video system again: ") + SDL_GetError();
          return nullptr;
        }
#if defined(__GLIBC__)
        malloc_trim(0);  // what the GL driver's threads had allocated goes back to the system
#endif
        s->window_ = SDL_CreateWindow("morur", x, y, w, h, flags);
        if (!s->window_) {
          error = std::string("cannot open a window: ") + SDL_GetError();
          return nullptr;
        }
      } else {
        SDL_ShowWindow(s->window_);
      }
    } else {
      if (!probed) why += "; " + found;
    }
  }
  if (!s->renderer_) {
    std::string surfaceError;
    if (!s->attachSurface(surfaceError)) {
      error = "cannot draw in the window: " + surfaceError;
      return nullptr;
    }
  }

  s->library_ = library();
  if (!s->library_) {
    error.clear();
    return nullptr;
  }
  const ContentLibrary& lib = *s->library_;
  s->reader_ = std::make_unique<ContentReader>(lib, [p = s.get()](const std::string& line) {
    // The reader's worker may report before the platform exists only in theory; lines go to the
    // platform's trace once it is there.
    if (p->platform_) p->platform_->trace(line);
  });
  std::string arch = setup.options.arch.empty() ? machineArchitecture() : setup.options.arch;
  s->platform_ = std::make_unique<WindowPlatform>(arch, *s->reader_, out, traceOut);
  auto trace = [p = s->platform_.get()](const std::string& line) { p->trace(line); };
  auto read = [r = s->reader_.get()](const std::string& file) { return r->bytes(file); };
  s->mixer_ = std::make_unique<SdlMixer>(lib, read, trace);
  s->loader_ = std::make_unique<FileAnimationLoader>(lib.dir, true);
  if (setup.classes) {
    setup.classes(s->classes_);
    s->stage_ = std::make_unique<Stage>(lib, s->classes_, *s->platform_, *s->mixer_, *s->loader_);
  } else {
    s->app_ = std::make_unique<App>(s->library_);
    s->stage_ = s->app_->createStage(*s->platform_, *s->mixer_, *s->loader_);
  }
  if (setup.options.seed != 0) {
    s->stage_->random().seed(setup.options.seed);
  } else if (!setup.scripted) {
    s->stage_->random().seed(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                             SDL_GetPerformanceCounter());
  }
  fonts.join();
  s->rasterizer_ = std::make_unique<Rasterizer>(lib.dir, read, trace);
  if (s->renderer_) {
    s->compositor_ = std::make_unique<GpuCompositor>(s->renderer_, *s->rasterizer_);
    SDL_RendererInfo info;
    SDL_GetRendererInfo(s->renderer_, &info);
    s->platform_->trace(std::string("window: gpu compositor on SDL's ") + info.name + " renderer, " +
                        (s->compositor_->premultiplied()
                             ? "premultiplied blending"
                             : "straight alpha (pixels un-premultiplied on upload)") +
                        " (" + why + ")");
  } else {
    s->painter_ = std::make_unique<FramePainter>(*s->rasterizer_);
    s->platform_->trace("window: software compositor into the window surface, damaged rectangles only (" +
                        why + ")");
  }
  s->input_ = std::make_unique<InputRouter>(*s->stage_);
  s->input_->setLifecycle(!setup.scripted);
  s->updateLayout();

  WindowSession* self = s.get();
  s->stage_->setRenderer([self] { self->render(); });
  // A completion posted by another thread wakes the sleeping loop.
  Uint32 wake = SDL_RegisterEvents(1);
  if (wake != Uint32(-1)) {
    s->stage_->loading().setWake([wake] {
      SDL_Event e{};
      e.type = wake;
      SDL_PushEvent(&e);
    });
  }
  return s;
}

WindowSession::~WindowSession() {
  if (loader_) loader_->shutdown();
  stage_.reset();
  input_.reset();
  compositor_.reset();
  rasterizer_.reset();
  loader_.reset();
  mixer_.reset();
  reader_.reset();  // joins its worker, which traces through the platform
  platform_.reset();
  painter_.reset();
  if (canvas_) cairo_surface_destroy(canvas_);
  if (shadow_) SDL_FreeSurface(shadow_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_Quit();
}

bool WindowSession::attachSurface(std::string& error) {
  if (canvas_) cairo_surface_destroy(canvas_);
  if (shadow_) SDL_FreeSurface(shadow_);
  canvas_ = nullptr;
  shadow_ = nullptr;
  surface_ = SDL_GetWindowSurface(window_);
  if (!surface_) {
    error = SDL_GetError();
    return false;
  }
  Uint32 format = surface_->format->format;
  if ((format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) && !SDL_MUSTLOCK(surface_)) {
    // cairo's own pixel layouts: paint straight into the window's pixels.
    canvas_ = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(surface_->pixels),
        format == SDL_PIXELFORMAT_ARGB8888 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, surface_->w,
        surface_->h, surface_->pitch);
  } else {
    canvas_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, surface_->w, surface_->h);
    shadow_ = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(canvas_), surface_->w,
                                                 surface_->h, 32, cairo_image_surface_get_stride(canvas_),
                                                 SDL_PIXELFORMAT_RGB888);
    if (shadow_) SDL_SetSurfaceBlendMode(shadow_, SDL_BLENDMODE_NONE);
  }
  if (cairo_surface_status(canvas_) != CAIRO_STATUS_SUCCESS) {
    error = "cannot paint into a window surface of " + std::to_string(surface_->w) + "x" +
            std::to_string(surface_->h) + " pixels";
    return false;
  }
  if (painter_) painter_->invalidate();
  return true;
}

void WindowSession::showSurface(const DamageRegion& region) {
  std::vector<SDL_Rect> rects;
  for (const Rect& r : region.areas({0, 0, double(surface_->w), double(surface_->h)})) {
    rects.push_back(SDL_Rect{int(r.x), int(r.y), int(r.w), int(r.h)});
  }
  if (shadow_) {
    for (SDL_Rect r : rects) {
      SDL_Rect to = r;
      SDL_BlitSurface(shadow_, &r, surface_, &to);
    }
  }
  if (region.full) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
  }
}

void WindowSession::followAnimations(bool moving) {
  if (moving == animating_) return;
  animating_ = moving;
  // A playing animation shows a new frame on every tick.
  HandlerKey key{this, "window: animation frames"};
  if (moving) {
    stage_->clock().onTick(key, [this] { stage_->markDirty(); });
  } else {
    stage_->clock().offTick(key);
  }
}

void WindowSession::updateLayout() {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  } else {
    std::string error;
    if (!attachSurface(error)) platform_->trace("window: " + error);
    if (surface_) pw = surface_->w, ph = surface_->h;
  }
  SDL_GetWindowSize(window_, &ww, &wh);
  input_->setLayout(pw, ph, ww, wh, fitStage(library_->stageWidth, library_->stageHeight, pw, ph));
}

void WindowSession::start() {
  if (setup_.scripted) {
    reader_->readAll();
  } else {
    reader_->readFirst();
  }
  stage_->start();
  // (The launch counts as the app's first activation; the app's start page sees to that itself.)
  if (!setup_.scripted) reader_->startRest();
  stage_->requestRedraw();
}

void WindowSession::render() {
  if (renderer_) {
    if (compositor_->draw(*stage_, redrawAll_)) {
      SDL_RenderPresent(renderer_);
      ++presented_;
    }
    followAnimations(compositor_->moving());
  } else if (canvas_) {
    if (redrawAll_) painter_->invalidate();
    const DamageRegion& region = painter_->paintChanges(*stage_, canvas_);
    if (!region.empty()) {
      showSurface(region);
      ++presented_;
    }
    followAnimations(painter_->moving());
  }
  redrawAll_ = false;
}

bool WindowSession::screenshot(const std::string& file, std::string& error) {
  // The frame is brought up to date as the window would draw it (only where it changed), and the
  // kept copy it was drawn onto is read: what the screen shows.
  render();
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  if (!renderer_) {
    if (!canvas_) {
      error = "the window has no surface to read";
      return false;
    }
    w = cairo_image_surface_get_width(canvas_), h = cairo_image_surface_get_height(canvas_);
    int stride = cairo_image_surface_get_stride(canvas_);
    const unsigned char* data = cairo_image_surface_get_data(canvas_);
    pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
      std::copy(row, row + w, pixels.begin() + long(y) * w);
    }
  } else {
    bool kept = compositor_->keepsFrames() && compositor_->frameTexture();
    if (!kept) compositor_->draw(*stage_, true);  // the back buffer holds this frame only until presented
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    pixels.resize(size_t(std::max(0, w)) * size_t(std::max(0, h)));
    if (kept) SDL_SetRenderTarget(renderer_, compositor_->frameTexture());
    bool ok = w > 0 && h > 0 &&
              SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
    if (kept) {
      SDL_SetRenderTarget(renderer_, nullptr);
    } else {
      SDL_RenderPresent(renderer_);
    }
    if (!ok) {
      error = std::string("cannot read the window's pixels: ") + SDL_GetError();
      return false;
    }
  }
  // The frame is opaque, whatever the read-back left in the alpha channel.
  for (auto& p : pixels) p |= 0xFF000000u;
  return writePng(pixels.data(), w, h, w * 4, file, error);
}

void WindowSession::handle(const SDL_Event& e, bool input) {
  switch (e.type) {
    case SDL_QUIT:
      closed_ = true;
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (compositor_) compositor_->dropTextures();
      redrawAll_ = true;
      stage_->markDirty();
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        updateLayout();
        redrawAll_ = true;
        stage_->markDirty();
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        redrawAll_ = true;
        stage_->markDirty();
      }
      break;
    default:
      break;
  }
  if (!input) return;
  if (e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION) {
    // Of several moves in a row only the last one matters: skip this one if another follows.
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == e.type &&
        (e.type == SDL_MOUSEMOTION || next.tfinger.fingerId == e.tfinger.fingerId)) {
      return;
    }
  }
  input_->handle(e);
}

void WindowSession::pumpEvents(bool input) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e, input);
}

void WindowSession::run(const std::function<bool()>& stopWhen) {
  const double perMicro = 1e6 / double(SDL_GetPerformanceFrequency());
  const Uint64 base = SDL_GetPerformanceCounter();
  const int64_t frame = 1000000 / std::max(1, library_->frameRate);
  int64_t skipped = -stage_->clock().nowMicros();  // real time goes on from where the stage's clock is
  auto clock = [&] { return int64_t(double(SDL_GetPerformanceCounter() - base) * perMicro) - skipped; };
  const int64_t longestSleep = stopWhen ? 250000 : 1000000;
  while (!closed_ && !platform_->exited()) {
    if (stopWhen && stopWhen()) return;
    // Sleep until the next event or until the stage has something due (a timer; a tick while
    // anything plays or listens, less often where only decorations move); an unchanged screen with
    // nothing playing costs nothing but a wake-up now and then.
    int64_t start = clock();
    int64_t due = std::min(stage_->nextDueMicros(), start + longestSleep);
    int ms = int(std::clamp<int64_t>((due - start + 999) / 1000, 0, 1000));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms)) {
      handle(e, true);
      pumpEvents(true);
    }
    if (closed_ || platform_->exited()) break;
    int64_t now = clock();
    int64_t expected = std::max(stage_->clock().nowMicros(), std::min(now, start + int64_t(ms) * 1000));
    if (now - expected > 250000) {
      // A stall: the stage's clock takes up again one frame later instead of replaying it all.
      skipped += now - expected - frame;
      now = clock();
    }
    // Ticks that fell due while nothing played change nothing, and a frame that shows what the
    // screen shows is not presented.
    stage_->advanceTo(now);
    // Input and glides between ticks show at once.
    if (stage_->dirty() && !platform_->exited()) stage_->requestRedraw();
  }
  platform_->trace("window: " + std::to_string(presented_) + " frames drawn in " +
                   std::to_string(stage_->clock().tickCount()) + " ticks");
}

}  // namespace morur
