/*
 * Resets the root's `link` on frame 1, which frame 3 reads back to show that page.
 */
#include "app/transition_clip.hpp"

#include "app/app_root.hpp"

namespace morur {

void TransitionClip::frameAction(int frame) {
  if (frame == 1) {
    stop();
    appRoot(*this).setField("link", 1);
  } else if (frame == 3) {
    AppRoot& root = appRoot(*this);
    root.showPage(root.link());
  }
}

}  // namespace morur
