/*
 * Hands a clip's music to the mixer on arrival and releases it on leaving, by the clip's address.
 */
#include "runtime/sound.hpp"

#include "runtime/clip.hpp"

namespace morur {

void Sound::clipArrived(Clip& clip) {
  // A stopped clip's music is handed over too, with the flag false.
  if (!clip.def().music.empty()) mixer_.setMusic(&clip, clip.def().music, clip.isPlaying());
}

void Sound::clipLeft(Clip& clip) {
  if (!clip.def().music.empty()) mixer_.releaseMusic(&clip);
}

}  // namespace morur
