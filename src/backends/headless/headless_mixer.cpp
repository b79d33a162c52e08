/*
 * Works out which sounds and music would be audible from clock times alone, without producing any
 * audio. A plain sound is stored with its end time, while music is kept per owner with two flags:
 * carried holds what the caller last asked for, playing whether it is audible. stopAll clears
 * playing but leaves carried set, and update() restarts the music where the two differ.
 */
#include "backends/headless/headless_mixer.hpp"

#include <algorithm>
#include <cmath>

namespace morur {

HeadlessMixer::HeadlessMixer(const ContentLibrary& lib, TraceFn trace)
    : lib_(lib), trace_(std::move(trace)) {}

void HeadlessMixer::playSound(const std::string& name) {
  auto it = lib_.sounds.find(name);
  if (it == lib_.sounds.end()) {
    if (trace_) trace_("sound \"" + name + "\" is not in the content; nothing plays");
    return;
  }
  // A negative duration counts as zero, so the sound has already ended when it starts.
  sounds_.push_back({name, now() + std::max(0.0, it->second.duration)});
}

void HeadlessMixer::setMusic(const void* owner, const std::string& name, bool playing) {
  auto it = music_.find(owner);
  // A different name replaces the owner's entry and begins at position 0; the same name keeps its
  // entry and stored position.
  if (it == music_.end() || it->second.name != name) {
    auto sound = lib_.sounds.find(name);
    if (sound == lib_.sounds.end()) {
      if (trace_) trace_("music \"" + name + "\" is not in the content; nothing plays");
      if (it != music_.end()) music_.erase(it);
      return;
    }
    Music fresh;
    fresh.name = name;
    fresh.duration = std::max(0.0, sound->second.duration);
    it = music_.insert_or_assign(owner, fresh).first;
  }
  Music& m = it->second;
  m.carried = playing;
  double t = now();
  if (playing && !m.playing) {
    m.playing = true;
    m.since = t;
    m.order = ++musicOrder_;
  } else if (!playing && m.playing) {
    // Read the position before clearing the flag, or positionAt would return the old one.
    m.position = positionAt(m, t);
    m.playing = false;
  }
}

void HeadlessMixer::releaseMusic(const void* owner) { music_.erase(owner); }

void HeadlessMixer::stopAll() {
  sounds_.clear();
  double t = now();
  for (auto& [owner, m] : music_) {
    if (!m.playing) continue;
    m.position = positionAt(m, t);
    m.playing = false;
  }
}

std::vector<std::string> HeadlessMixer::playing() const {
  double t = now();
  std::vector<std::string> out;
  for (const auto& s : sounds_) {
    if (s.end > t) out.push_back(s.name);
  }
  std::vector<const Music*> music;
  for (const auto& [owner, m] : music_) {
    if (m.playing) music.push_back(&m);
  }
  std::sort(music.begin(), music.end(), [](const Music* a, const Music* b) { return a->order < b->order; });
  for (const Music* m : music) out.push_back("music:" + m->name);
  return out;
}

void HeadlessMixer::update(double now) {
  lastUpdate_ = now;
  std::erase_if(sounds_, [now](const Sound& s) { return s.end <= now; });
  for (auto& [owner, m] : music_) {
    if (m.carried && !m.playing) {
      m.playing = true;
      m.since = now;
      m.order = ++musicOrder_;
      if (resumed_) resumed_(owner, m.name);
    }
  }
}

std::optional<double> HeadlessMixer::musicPosition(const void* owner) const {
  auto it = music_.find(owner);
  if (it == music_.end()) return std::nullopt;
  return positionAt(it->second, now());
}

double HeadlessMixer::positionAt(const Music& m, double t) const {
  double p = m.playing ? m.position + (t - m.since) : m.position;
  // Paused at 3 s and restarted at 20 s, music of 5 s stands at fmod(7, 5) = 2 when t is 24. A
  // zero duration skips fmod, which would give NaN.
  return m.duration > 0 ? std::fmod(p, m.duration) : p;
}

}  // namespace morur
