/*
 * Translates SDL events into calls on the stage. The event handler converts positions with the
 * scales and letterbox last stored by the layout call, then passes them on as pointer down, move
 * or up. The layout must therefore be set again whenever the output or window size changes, or
 * positions land in the wrong place. Mouse and touch cases share one finger flag, which decides
 * who holds the pointer.
 */
#include "backends/sdl/input_router.hpp"

namespace morur {

// A 1600-pixel output over an 800-unit window gives a scale of 2, so mouse x 100 becomes pixel
// 200. A window size of zero or less falls back to 1 instead of dividing by it.
void InputRouter::setLayout(int pixelW, int pixelH, int windowW, int windowH, const Letterbox& box) {
  pixelW_ = std::max(1, pixelW);
  pixelH_ = std::max(1, pixelH);
  pointScaleX_ = windowW > 0 ? double(pixelW_) / windowW : 1;
  pointScaleY_ = windowH > 0 ? double(pixelH_) / windowH : 1;
  box_ = box;
}

Point InputRouter::fromWindow(double x, double y) const {
  return box_.toStage({x * pointScaleX_, y * pointScaleY_});
}

// Fractions multiply the pixel size directly, so the window-unit scales play no part: 0.5 of 1600
// is pixel 800.
Point InputRouter::fromTouch(double fx, double fy) const {
  return box_.toStage({fx * pixelW_, fy * pixelH_});
}

void InputRouter::setActive(bool on) {
  // A window that is minimised and then hidden deactivates once. The state starts active, so an
  // initial shown event sends nothing.
  if (!lifecycle_ || on == active_) return;
  active_ = on;
  Event e(on ? events::kActivate : events::kDeactivate);
  stage_.application().dispatch(e);
}

int InputRouter::keyCode(SDL_Keycode k, bool shift) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return keys::kBack;
    case SDLK_TAB:
      return shift ? keys::kShiftTab : keys::kTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SELECT:  // a switch or remote's select button
      return keys::kEnter;
    case SDLK_SPACE:
      return keys::kSpace;
    case SDLK_LEFT:
      return keys::kLeft;
    case SDLK_RIGHT:
      return keys::kRight;
    case SDLK_UP:
      return keys::kUp;
    case SDLK_DOWN:
      return keys::kDown;
    default:
      return int(k);
  }
}

bool InputRouter::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_)
        return false;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        stage_.input().down(fromWindow(e.button.x, e.button.y));
      } else {
        stage_.input().up(fromWindow(e.button.x, e.button.y));
      }
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) return false;
      stage_.input().move(fromWindow(e.motion.x, e.motion.y));
      return true;
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || fingerDown_) return false;
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      stage_.input().down(fromTouch(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERMOTION:
      // Movement counts only from the finger that took the pointer; a second finger cannot drag
      // it.
      if (!fingerDown_ || e.tfinger.fingerId != finger_ || e.tfinger.touchId == SDL_MOUSE_TOUCHID)
        return false;
      stage_.input().move(fromTouch(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERUP:
      if (!fingerDown_ || e.tfinger.fingerId != finger_ || e.tfinger.touchId == SDL_MOUSE_TOUCHID)
        return false;
      // Frees the pointer for the next finger or the mouse.
      fingerDown_ = false;
      stage_.input().up(fromTouch(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_KEYDOWN: {
      if (e.key.repeat) return false;
      stage_.keyDown(keyCode(e.key.keysym.sym, (e.key.keysym.mod & KMOD_SHIFT) != 0));
      return true;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_LEAVE:
          stage_.input().leave();
          return true;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          setActive(false);
          return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          setActive(true);
          return true;
        default:
          return false;
      }
    case SDL_APP_WILLENTERBACKGROUND:
      setActive(false);
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      setActive(true);
      return true;
    default:
      return false;
  }
}

}  // namespace morur
