/*
 * Runs the app's stage for the page: calls come in as clock, pointer, key and lifecycle events,
 * and drawing, sound and logging go out through the EM_JS functions below. An event changes the
 * stage, and if that leaves it dirty a redraw is requested, which reaches paint through the
 * renderer set in the constructor. paint draws the frame, then publishes semantics, and keeps
 * ticks repainting while something still moves. Once the app has exited, events are ignored.
 */
#include "backends/web/web_session.hpp"

#include <emscripten.h>

#include <sstream>

#include "runtime/event.hpp"

// The page's side of the platform and the sound player (app.js, audio.js).
EM_JS(void, morurKeepAwake, (), { Module.morur.keepAwake(); });
EM_JS(void, morurExit, (), { Module.morur.exit(); });
EM_JS(void, morurLog, (const char* line, int trace), { Module.morur.log(UTF8ToString(line), !!trace); });
EM_JS(void, morurPlaySound, (const char* file), { Module.morur.audio.play(UTF8ToString(file)); });
EM_JS(void, morurSetMusic, (int owner, const char* file, int playing),
      { Module.morur.audio.music(owner, UTF8ToString(file), !!playing); });
EM_JS(void, morurReleaseMusic, (int owner), { Module.morur.audio.release(owner); });
EM_JS(void, morurStopAll, (), { Module.morur.audio.stopAll(); });
EM_JS(int, morurScreenshot, (const char* file),
      { return Module.morur.screenshot(UTF8ToString(file)) ? 1 : 0; });

namespace morur {

void WebPlatform::keepAwake() { morurKeepAwake(); }

void WebPlatform::exitApp() {
  // Only the first call reaches the page. The flag is never cleared, and the session's event
  // methods return early on it.
  if (exited_) return;
  exited_ = true;
  morurExit();
}

void WebPlatform::debugLog(const std::string& line) { morurLog(line.c_str(), 0); }
void WebPlatform::trace(const std::string& line) { morurLog(line.c_str(), 1); }

WebMixer::WebMixer(const ContentLibrary& lib, HeadlessMixer::TraceFn trace)
    : lib_(lib), model_(lib, std::move(trace)) {
  // The model can start music again by itself, with no setMusic call, so this callback passes the
  // restart on to the page. The owner is cast as in setMusic and releaseMusic, so all three give
  // the page the same number.
  model_.setOnResumed([this](const void* owner, const std::string& name) {
    if (auto f = file(name); !f.empty()) morurSetMusic(int(reinterpret_cast<intptr_t>(owner)), f.c_str(), 1);
  });
}

// An unknown name gives an empty string. Callers then leave the page alone, though the model has
// still been told.
std::string WebMixer::file(const std::string& name) const {
  auto it = lib_.sounds.find(name);
  return it == lib_.sounds.end() ? std::string() : it->second.file;
}

void WebMixer::playSound(const std::string& name) {
  model_.playSound(name);
  if (auto f = file(name); !f.empty()) morurPlaySound(f.c_str());
}

// Owners are clips; the page knows them by the pointer's value as a number.
void WebMixer::setMusic(const void* owner, const std::string& name, bool playing) {
  model_.setMusic(owner, name, playing);
  if (auto f = file(name); !f.empty())
    morurSetMusic(int(reinterpret_cast<intptr_t>(owner)), f.c_str(), playing);
}

void WebMixer::releaseMusic(const void* owner) {
  model_.releaseMusic(owner);
  morurReleaseMusic(int(reinterpret_cast<intptr_t>(owner)));
}

void WebMixer::stopAll() {
  model_.stopAll();
  morurStopAll();
}

WebSession::WebSession(std::shared_ptr<const ContentLibrary> library, const std::string& architecture,
                       bool scripted)
    : library_(std::move(library)),
      platform_(architecture, double(library_->totalBytes())),
      mixer_(*library_, [this](const std::string& line) { platform_.trace(line); }),
      loader_(library_->dir, false),
      app_(library_) {
  stage_ = app_.createStage(platform_, mixer_, loader_);
  // emscripten_get_now counts milliseconds, so the factor keeps the microseconds in the seed.
  // Seeding comes before start, so anything start draws at random already uses it.
  if (!scripted) stage_->random().seed(uint64_t(emscripten_get_now() * 1000));
  // The mixer outlives the stage, so its clock must also answer without one; see the destructor.
  mixer_.setClock([this] { return stage_ ? stage_->clock().now() : lastNow_; });
  stage_->setRenderer([this] { paint(); });
  stage_->start();
  stage_->requestRedraw();
}

WebSession::~WebSession() {
  // reset clears stage_ before it destroys the stage, so a mixer call made during that destruction
  // finds null and reads lastNow_. The time therefore has to be saved first.
  lastNow_ = stage_->clock().now();
  stage_.reset();
}

void WebSession::paint() {
  followAnimations(painter_.paint(*stage_));
  if (semanticsOn_) semantics_.publish(*stage_);
}

void WebSession::followAnimations(bool moving) {
  // Acting only on a change keeps one tick handler registered. The handler marks the stage dirty,
  // advance then requests a redraw, and paint reports here again, so the loop ends with the first
  // frame that says nothing is moving.
  if (moving == animating_) return;
  animating_ = moving;
  HandlerKey key{this, "web: animation frames"};
  if (moving) {
    stage_->clock().onTick(key, [this] { stage_->markDirty(); });
  } else {
    stage_->clock().offTick(key);
  }
}

double WebSession::nextDue() const {
  if (platform_.exited()) return -1;
  int64_t due = stage_->nextDueMicros();
  // INT64_MAX means nothing is due and is tested before the addition, which would overflow. Adding
  // skipped_ turns stage time back into the page's clock, the reverse of the subtraction in
  // advance.
  return due == INT64_MAX ? -1 : double(due + skipped_);
}

void WebSession::activate(uint64_t id) {
  if (platform_.exited()) return;
  semantics_.activate(*stage_, id);
  if (stage_->dirty()) stage_->requestRedraw();
}

void WebSession::focus(uint64_t id) {
  if (platform_.exited()) return;
  semantics_.focus(*stage_, id);
  if (stage_->dirty()) stage_->requestRedraw();
}

void WebSession::repaint() { stage_->requestRedraw(); }

std::string WebSession::runScript(const std::string& lines) {
  std::istringstream in(lines);
  std::ostringstream out, err;
  int status = runScenario(in, out, err, *this);
  return out.str() + err.str() + "status " + std::to_string(status) + "\n";
}

bool WebSession::screenshot(const std::string& file, std::string& error) {
  // Painting first makes the canvas show the stage as it is now, even if no redraw has run since
  // the last change.
  paint();
  if (morurScreenshot(file.c_str())) return true;
  error = "the canvas cannot be read";
  return false;
}

void WebSession::advance(double micros) {
  if (platform_.exited()) return;
  // The page's clock stands still while the tab is hidden; a long gap is skipped, not replayed.
  int64_t now = int64_t(micros) - skipped_;
  if (now - stage_->clock().nowMicros() > 250000) {
    // After a gap of more than 250000 microseconds the stage moves by a single frame. At 25 frames
    // a second, with the stage at 1000000, nothing skipped yet and micros at 6000000, skipped_
    // becomes 5000000 - 40000 = 4960000 and now becomes 1040000. The max keeps a frame rate of 0
    // from dividing by zero.
    skipped_ += now - stage_->clock().nowMicros() - 1000000 / std::max(1, library_->frameRate);
    now = int64_t(micros) - skipped_;
  }
  stage_->advanceTo(now);
  // The exit is checked again because a tick or timer run by advanceTo may have called exitApp.
  if (stage_->dirty() && !platform_.exited()) stage_->requestRedraw();
}

void WebSession::pointer(web::PointerKind kind, double x, double y) {
  if (platform_.exited()) return;
  switch (kind) {
    case web::PointerKind::Down:
      stage_->input().down({x, y});
      break;
    case web::PointerKind::Move:
      stage_->input().move({x, y});
      break;
    case web::PointerKind::Up:
      stage_->input().up({x, y});
      break;
    case web::PointerKind::Leave:
      stage_->input().leave();
      break;
  }
  if (stage_->dirty()) stage_->requestRedraw();
}

void WebSession::key(int code) {
  if (platform_.exited()) return;
  // The stage moves the focus and carries cards for the navigation keys and hands every other key
  // to the application, as in the window.
  stage_->keyDown(code);
  if (stage_->dirty()) stage_->requestRedraw();
}

std::string WebSession::screen() const {
  const Screen s = App::screen(*stage_);
  return std::to_string(s.depth) + " " + s.name;
}

bool WebSession::openScreen(const std::string& name) {
  if (platform_.exited()) return false;
  bool opened = false;
  // opened is assigned only when App::openScreen returns, so a call cut short by an exception
  // leaves it false.
  stage_->guard("open " + name, [&] { opened = App::openScreen(*stage_, name); });
  if (stage_->dirty()) stage_->requestRedraw();
  return opened;
}

void WebSession::setActive(bool active) {
  // Repeated reports of the same state are dropped, so the application gets one event per change;
  // a first setActive(true) sends nothing because active_ starts true.
  if (active == active_ || platform_.exited()) return;
  active_ = active;
  Event e(active ? events::kActivate : events::kDeactivate);
  stage_->application().dispatch(e);
  if (stage_->dirty()) stage_->requestRedraw();
}

}  // namespace morur
