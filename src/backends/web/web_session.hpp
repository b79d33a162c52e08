// WebSession: the app running in a browser tab. It owns the platform, the mixer, the animation loader,
// the app and its stage over content that the page has put into the module's file system
// (/content), and it answers the page's calls: the frame clock, pointer, keys, the lifecycle. Each
// frame it hands the page the draw list (web_painter), and the page paints it on its canvas.
// Sound goes to the page's WebAudio player; the headless mixer's model keeps what plays for queries.
// Scripted (the browser tests), the page leaves the clock and the lifecycle to scenario scripts
// (docs/scenario.md) run through the headless driver's own code, and a screenshot is the canvas.
// Depends on: runtime, app, the headless mixer and file loader, emscripten (calls into the page).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/app.hpp"
#include "backends/files/file_animation_loader.hpp"
#include "backends/headless/headless_mixer.hpp"
#include "backends/headless/scenario.hpp"
#include "backends/web/web_boundary.hpp"
#include "backends/web/web_painter.hpp"
#include "backends/web/web_semantics.hpp"
#include "runtime/stage.hpp"

namespace morur {

class WebPlatform : public Platform {
 public:
  WebPlatform(std::string architecture, double contentBytes)
      : arch_(std::move(architecture)), arrived_(contentBytes, contentBytes) {}
  std::string architecture() const override { return arch_; }
  void keepAwake() override;
  void exitApp() override;
  double contentBytesTotal() override { return (override_ ? *override_ : arrived_).second; }
  double contentBytesLoaded() override { return (override_ ? *override_ : arrived_).first; }
  // The counts a script gives (`bytes`), or none: the real ones again.
  void setBytes(std::optional<std::pair<double, double>> loadedTotal) { override_ = loadedTotal; }
  // The real counts: what the page has received of the files it streams (the module and the
  // content); until it says, the content's own size, all of it loaded.
  void setArrived(double loaded, double total) { arrived_ = {loaded, total}; }
  void debugLog(const std::string& line) override;
  void trace(const std::string& line) override;
  bool exited() const { return exited_; }

 private:
  std::string arch_;
  std::pair<double, double> arrived_;
  std::optional<std::pair<double, double>> override_;
  bool exited_ = false;
};

// The page's WebAudio player, with the headless model beside it for what plays now.
class WebMixer : public SoundMixer {
 public:
  // The model decides what plays; the page's player follows it, including the music the model
  // brings back after a stop-all while its clip goes on playing.
  WebMixer(const ContentLibrary& lib, HeadlessMixer::TraceFn trace);
  void setClock(std::function<double()> now) { model_.setClock(std::move(now)); }
  void playSound(const std::string& name) override;
  void setMusic(const void* owner, const std::string& name, bool playing) override;
  void releaseMusic(const void* owner) override;
  void stopAll() override;
  std::vector<std::string> playing() const override { return model_.playing(); }
  void update(double now) override { model_.update(now); }

 private:
  std::string file(const std::string& name) const;
  const ContentLibrary& lib_;
  HeadlessMixer model_;
};

class WebSession : public ScenarioHost {
 public:
  // `scripted`: the stage keeps its own random seed and moves only by scripts.
  WebSession(std::shared_ptr<const ContentLibrary> library, const std::string& architecture, bool scripted);
  ~WebSession() override;

  // Moves the clock to `micros` (ticks and timers falling due) and paints when something changed.
  void advance(double micros);
  // A pointer event at stage coordinates (x, y; ignored for a leave).
  void pointer(web::PointerKind kind, double x, double y);
  void key(int code);
  // The app's screen now, "DEPTH NAME" (App::screen), for the page's history and its URL's hash;
  // and showing a screen by its name (a link's or a reload's hash), false when none has it yet.
  std::string screen() const;
  bool openScreen(const std::string& name);
  void setActive(bool active);
  // Paints the frame now (the canvas was resized or its contents lost).
  void repaint();
  // When the page's clock (microseconds) next has to call advance: -1 while nothing is due until
  // the next event. The page's frame loop rests until then.
  double nextDue() const;
  // The bytes the page has received of the files it streams, for the preloader.
  void arrived(double loaded, double total) { platform_.setArrived(loaded, total); }
  // Runs scenario lines; gives what they print, then the errors, then "status N".
  std::string runScript(const std::string& lines);
  // A screen reader activated, or put its focus on, the semantics node `id`.
  void activate(uint64_t id);
  void focus(uint64_t id);
  // Whether painted frames update the semantics layer (on from the start; the benchmark compares).
  void setSemantics(bool on) { semanticsOn_ = on; }

  Stage& stage() override { return *stage_; }
  void setBytes(std::optional<std::pair<double, double>> loadedTotal) override {
    platform_.setBytes(loadedTotal);
  }
  bool exited() const override { return platform_.exited(); }
  bool screenshot(const std::string& file, std::string& error) override;

 private:
  void paint();
  // While an animation on the screen is still moving, every tick paints.
  void followAnimations(bool moving);
  std::shared_ptr<const ContentLibrary> library_;
  WebPlatform platform_;
  WebMixer mixer_;
  FileAnimationLoader loader_;
  App app_;
  std::unique_ptr<Stage> stage_;
  WebPainter painter_;
  WebSemantics semantics_;
  bool semanticsOn_ = true;
  bool active_ = true;      // the launch counts as the first activation
  bool animating_ = false;  // an animation on screen is still moving: every tick paints
  int64_t skipped_ = 0;     // clock time skipped after the tab stood still
  double lastNow_ = 0;
};

}  // namespace morur
