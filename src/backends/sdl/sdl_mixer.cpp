/*
 * Handles two kinds of sound: short ones are decoded whole, cached by name and played on mixer
 * channels, while music is a single stream held by one owner at a time. music_ keeps what each
 * owner asked for, current_ and stream_ tell whose music is loaded, and startMusic and dropCurrent
 * hand the stream over. Without a device open_ stays false and nothing sounds, though setMusic
 * still records its request.
 */
#include "backends/sdl/sdl_mixer.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace morur {

SdlMixer::SdlMixer(const ContentLibrary& lib, Reader read, std::function<void(const std::string&)> trace)
    : lib_(lib), read_(std::move(read)), trace_(std::move(trace)) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (trace_) trace_(std::string("audio: no sound (") + SDL_GetError() + "); running silent");
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    if (trace_) trace_(std::string("audio: no sound device (") + Mix_GetError() + "); running silent");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // Set last, so the destructor tears down only a complete setup.
  open_ = true;
  channels_.resize(size_t(Mix_AllocateChannels(16)));
}

SdlMixer::~SdlMixer() {
  if (!open_) return;
  // Playback stops and the music and chunks are freed while the device is still open, before
  // SDL_mixer shuts down.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (stream_) Mix_FreeMusic(stream_);
  for (auto& [name, c] : chunks_) {
    if (c) Mix_FreeChunk(c);
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixer::chunk(const std::string& name) {
  auto it = chunks_.find(name);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  auto def = lib_.sounds.find(name);
  if (def == lib_.sounds.end()) {
    if (trace_) trace_("audio: no sound named " + name);
  } else if (auto bytes = read_ ? read_(def->second.file) : nullptr; !bytes) {
    if (trace_) trace_("audio: " + def->second.file + " cannot be read");
  } else {
    // The final 1 makes SDL_mixer close the memory stream; bytes stays alive until decoding is
    // done.
    c = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1);
    if (!c && trace_) trace_("audio: " + def->second.file + " does not decode (" + Mix_GetError() + ")");
  }
  // A failure is stored as null, so it is read and traced only once.
  chunks_[name] = c;
  return c;
}

void SdlMixer::playSound(const std::string& name) {
  if (!open_) return;
  Mix_Chunk* c = chunk(name);
  if (!c) return;
  // -1 takes a free channel and 0 means no repeats. If 16 channels are all busy, the count doubles
  // to 32 and the sound is tried again.
  int ch = Mix_PlayChannel(-1, c, 0);
  if (ch < 0) {
    // Every channel is busy: make more.
    channels_.resize(size_t(Mix_AllocateChannels(int(channels_.size()) * 2)));
    ch = Mix_PlayChannel(-1, c, 0);
  }
  if (ch < 0 || size_t(ch) >= channels_.size()) {
    if (trace_) trace_("audio: " + name + " not started (" + Mix_GetError() + ")");
    return;
  }
  // order_ grows with each start, so playing() can list sounds oldest first although channels are
  // reused.
  channels_[size_t(ch)] = Channel{name, ++order_};
}

void SdlMixer::dropCurrent(bool remember) {
  if (!current_) return;
  if (remember) {
    auto it = music_.find(current_);
    if (it != music_.end() && stream_) {
      double pos = Mix_GetMusicPosition(stream_);
      // An unknown position is reported as negative and kept as 0, the beginning.
      it->second.position = pos > 0 ? pos : 0;
    }
  }
  Mix_HaltMusic();
  if (stream_) Mix_FreeMusic(stream_);
  stream_ = nullptr;
  current_ = nullptr;
}

void SdlMixer::startMusic(const void* owner) {
  Music& m = music_[owner];
  if (current_ == owner && stream_) {
    if (Mix_PausedMusic()) {
      Mix_ResumeMusic();
    } else if (!Mix_PlayingMusic()) {
      Mix_PlayMusic(stream_, -1);
    }
    return;
  }
  // Saves the old owner's position before its stream goes. If the new music does not open,
  // current_ stays null and a later setMusic tries again.
  dropCurrent(true);
  auto def = lib_.sounds.find(m.name);
  if (def == lib_.sounds.end()) {
    if (trace_) trace_("audio: no music named " + m.name);
    return;
  }
  std::string path = def->second.file;
  // With dir "content", "a.ogg" becomes "content/a.ogg"; an absolute path is left alone.
  if (!lib_.dir.empty() && (path.empty() || path[0] != '/')) path = lib_.dir + "/" + path;
  stream_ = Mix_LoadMUS(path.c_str());
  if (!stream_) {
    if (trace_) trace_("audio: music " + def->second.file + " does not open (" + Mix_GetError() + ")");
    return;
  }
  current_ = owner;
  if (Mix_PlayMusic(stream_, -1) != 0) {
    if (trace_) trace_(std::string("audio: music not started (") + Mix_GetError() + ")");
    return;
  }
  // Seeking needs music that is already playing, so it follows Mix_PlayMusic.
  if (m.position > 0) Mix_SetMusicPosition(m.position);
}

void SdlMixer::setMusic(const void* owner, const std::string& name, bool playing) {
  Music& m = music_[owner];
  if (m.name != name) {
    // A new name is different music, so the old position is discarded.
    if (current_ == owner) dropCurrent(false);
    m = Music{name};
  }
  m.playing = playing;
  if (!open_) return;
  if (playing) {
    startMusic(owner);
  } else if (current_ == owner) {
    Mix_PauseMusic();
  }
}

void SdlMixer::releaseMusic(const void* owner) {
  // The stream goes before the entry, because playing() looks current_ up with at().
  if (current_ == owner && open_) dropCurrent(false);
  music_.erase(owner);
}

void SdlMixer::stopAll() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  // The music is silenced now; if its clip goes on playing, update() brings it back at the next
  // tick from where it stood.
  if (current_) Mix_PauseMusic();
}

void SdlMixer::update(double now) {
  (void)now;
  if (!open_ || !current_) return;
  auto it = music_.find(current_);
  // Music that setMusic paused has playing false and stays paused.
  if (it != music_.end() && it->second.playing && Mix_PausedMusic()) Mix_ResumeMusic();
}

std::vector<std::string> SdlMixer::playing() const {
  std::vector<std::string> out;
  if (!open_) return out;
  std::vector<const Channel*> live;
  for (size_t ch = 0; ch < channels_.size(); ++ch) {
    if (!channels_[ch].name.empty() && Mix_Playing(int(ch))) live.push_back(&channels_[ch]);
  }
  std::sort(live.begin(), live.end(), [](auto* a, auto* b) { return a->order < b->order; });
  for (auto* c : live) out.push_back(c->name);
  if (current_ && Mix_PlayingMusic() && !Mix_PausedMusic())
    out.push_back("music:" + music_.at(current_).name);
  return out;
}

}  // namespace morur
