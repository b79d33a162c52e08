// HeadlessMixer: a deterministic model of the sound mixer on the stage's clock, for runs without a
// sound card. A started sound plays for its duration from the content's sound table and ends when
// the clock reaches its end; a sound started twice plays twice. Music carried by a clip plays while
// the clip plays and pauses where it stops, keeping its position (it loops over its duration).
// Stop-all silences every sound playing at that moment, music included; music whose clip goes on
// playing comes back at the next update (the next frame tick), from where it was silenced, since
// the clip still carries it. Music whose clip has stopped stays paused until the clip plays again.
// Depends on: runtime/platform, runtime/symbol. Single-threaded, like the stage.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/platform.hpp"
#include "runtime/symbol.hpp"

namespace morur {

class HeadlessMixer : public SoundMixer {
 public:
  using TraceFn = std::function<void(const std::string&)>;
  HeadlessMixer(const ContentLibrary& lib, TraceFn trace);

  // The clock sounds start and end by (seconds); without one, the time of the last update.
  void setClock(std::function<double()> now) { clock_ = std::move(now); }
  // Told of each music an update brings back after a stop-all (a host that plays the model's
  // sounds somewhere else plays it there again).
  using ResumedFn = std::function<void(const void* owner, const std::string& name)>;
  void setOnResumed(ResumedFn fn) { resumed_ = std::move(fn); }

  void playSound(const std::string& name) override;
  void setMusic(const void* owner, const std::string& name, bool playing) override;
  void releaseMusic(const void* owner) override;
  void stopAll() override;
  // Sounds playing now in start order, then "music:NAME" for each playing music in the order it
  // last started.
  std::vector<std::string> playing() const override;
  void update(double now) override;

  // Where an owner's music stands (seconds into it), or nullopt when the owner carries none.
  std::optional<double> musicPosition(const void* owner) const;

 private:
  struct Sound {
    std::string name;
    double end;
  };
  struct Music {
    std::string name;
    double duration = 0;
    bool playing = false;  // audible now
    bool carried = false;  // its clip plays
    double position = 0;   // where it stood when it last paused
    double since = 0;      // when it last started
    uint64_t order = 0;    // start order among the music
  };
  double now() const { return clock_ ? clock_() : lastUpdate_; }
  double positionAt(const Music& m, double t) const;

  const ContentLibrary& lib_;
  TraceFn trace_;
  std::function<double()> clock_;
  ResumedFn resumed_;
  double lastUpdate_ = 0;
  std::vector<Sound> sounds_;
  std::map<const void*, Music> music_;
  uint64_t musicOrder_ = 0;
};

}  // namespace morur
