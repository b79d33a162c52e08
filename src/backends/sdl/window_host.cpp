/*
 * Pumps window events first, so the dirty test sees their changes.
 */
#include "backends/sdl/window_host.hpp"

namespace morur {

void WindowHost::present() {
  session_.pumpEvents(false);
  if (session_.stage().dirty()) session_.stage().requestRedraw();
}

}  // namespace morur
