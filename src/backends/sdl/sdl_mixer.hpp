// SdlMixer: the sound mixer on SDL2_mixer. Sounds started by frames play once on a free channel
// (decoded from the content's OGG files, kept decoded after the first use); the music carried by a
// clip streams from its file on SDL_mixer's music channel, pausing where the clip stops and
// resuming from the same position. One music plays at a time: when another clip's music starts,
// the first one's position is remembered and it resumes from there when its clip plays again.
// Stop-all halts every sound and pauses the music; music whose clip goes on playing comes back at
// the next update (the next frame tick), from where it stood.
// If no audio device opens, or a file does not decode, the app runs on silently: a trace line says
// so and playing() reports nothing for what could not play.
// Depends on: SDL2, SDL2_mixer, runtime platform and symbol. Used from the runtime's thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/platform.hpp"
#include "runtime/symbol.hpp"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace morur {

class SdlMixer : public SoundMixer {
 public:
  using Reader = std::function<std::shared_ptr<const std::string>(const std::string& file)>;
  SdlMixer(const ContentLibrary& lib, Reader read, std::function<void(const std::string&)> trace);
  ~SdlMixer() override;
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  // True when an audio device is open.
  bool open() const { return open_; }

  void playSound(const std::string& name) override;
  void setMusic(const void* owner, const std::string& name, bool playing) override;
  void update(double now) override;
  void releaseMusic(const void* owner) override;
  void stopAll() override;
  std::vector<std::string> playing() const override;

 private:
  Mix_Chunk* chunk(const std::string& name);
  void startMusic(const void* owner);
  void dropCurrent(bool remember);

  const ContentLibrary& lib_;
  Reader read_;
  std::function<void(const std::string&)> trace_;
  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;  // nullptr: failed once
  struct Channel {
    std::string name;
    uint64_t order = 0;
  };
  std::vector<Channel> channels_;
  uint64_t order_ = 0;

  struct Music {
    std::string name;
    bool playing = false;
    double position = 0;  // seconds, where it stood when another music took the stream
  };
  std::map<const void*, Music> music_;
  const void* current_ = nullptr;  // the owner whose music is in the stream
  Mix_Music* stream_ = nullptr;
};

}  // namespace morur
