#include "backends/sdl/window_session.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>

#include "backends/raster/png_io.hpp"

namespace morur {

std::unique_ptr<WindowSession> WindowSession::open(std::shared_ptr<const ContentLibrary> library,
                                                   const SessionSetup& setup, std::string& error) {
  return open([library] { return library; }, setup, error);
}

std::unique_ptr<WindowSession> WindowSession::open(const LibrarySource& library, const SessionSetup& setup,
                                                   std::string& error) {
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
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
  s->sdlStarted_ = true;

  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (setup.options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int w = setup.width, h = setup.height;
  SDL_Rect usable;
  if (!setup.scripted && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h) {
    // A short screen: keep the portrait shape, smaller.
    w = std::max(1, int(std::lround(double(w) * usable.h / h)));
    h = usable.h;
  }
  s->window_ = SDL_CreateWindow("morur", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!s->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  Uint32 rflags = SDL_RENDERER_ACCELERATED | (setup.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  s->renderer_ = SDL_CreateRenderer(s->window_, -1, rflags);
  if (!s->renderer_) {
    if (traceOut)
      *traceOut << "trace: no accelerated renderer (" << SDL_GetError() << "); drawing in software\n";
    s->renderer_ = SDL_CreateRenderer(s->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!s->renderer_) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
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
    s->stage_->seed(setup.options.seed);
  } else if (!setup.scripted) {
    s->stage_->seed(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    SDL_GetPerformanceCounter());
  }
  s->rasterizer_ = std::make_unique<Rasterizer>(lib.dir, read, trace);
  s->compositor_ = std::make_unique<GpuCompositor>(s->renderer_, *s->rasterizer_);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(s->renderer_, &info) == 0) {
    s->platform_->trace(std::string("window: renderer ") + info.name +
                        (s->compositor_->premultiplied()
                             ? ", premultiplied blending"
                             : ", straight alpha (pixels un-premultiplied on upload)"));
  }
  s->input_ = std::make_unique<InputRouter>(*s->stage_);
  s->input_->setLifecycle(!setup.scripted);
  s->updateLayout();

  WindowSession* self = s.get();
  s->stage_->setRenderer([self] { self->render(); });
  // A playing animation shows a new frame on every tick.
  s->stage_->onTick(HandlerKey{self, "window: animation frames"}, [self] {
    if (self->compositor_->moving()) self->stage_->markDirty();
  });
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
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_Quit();
}

void WindowSession::updateLayout() {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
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
  if (compositor_->draw(*stage_, redrawAll_)) {
    SDL_RenderPresent(renderer_);
    ++presented_;
  }
  redrawAll_ = false;
}

bool WindowSession::screenshot(const std::string& file, std::string& error) {
  compositor_->draw(*stage_, true);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  std::vector<uint32_t> pixels(size_t(std::max(0, w)) * size_t(std::max(0, h)));
  bool ok = w > 0 && h > 0 &&
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
  SDL_RenderPresent(renderer_);
  if (!ok) {
    error = std::string("cannot read the window's pixels: ") + SDL_GetError();
    return false;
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
      compositor_->dropTextures();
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

void WindowSession::run() {
  const double perMicro = 1e6 / double(SDL_GetPerformanceFrequency());
  const Uint64 base = SDL_GetPerformanceCounter();
  const int64_t frame = 1000000 / std::max(1, library_->frameRate);
  int64_t skipped = 0;
  auto clock = [&] { return int64_t(double(SDL_GetPerformanceCounter() - base) * perMicro) - skipped; };
  while (!closed_ && !platform_->exited()) {
    int64_t wait = stage_->nextTickMicros() - clock();
    if (stage_->hasTimers()) wait = std::min<int64_t>(wait, 4000);
    int ms = int(std::clamp<int64_t>((wait + 999) / 1000, 0, 1000));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms)) {
      handle(e, true);
      pumpEvents(true);
    }
    if (closed_ || platform_->exited()) break;
    int64_t now = clock();
    if (now - stage_->nowMicros() > 250000) {
      // A stall: the stage's clock takes up again one frame later instead of replaying it all.
      skipped += now - stage_->nowMicros() - frame;
      now = clock();
    }
    stage_->advanceTo(now);
    // Input and glides between ticks show at once.
    if (stage_->dirty() && !platform_->exited()) stage_->requestRedraw();
  }
  platform_->trace("window: " + std::to_string(presented_) + " frames drawn in " +
                   std::to_string(stage_->tickCount()) + " ticks");
}

}  // namespace morur
