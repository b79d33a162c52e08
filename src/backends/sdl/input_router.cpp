#include "backends/sdl/input_router.hpp"

namespace morur {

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

Point InputRouter::fromTouch(double fx, double fy) const {
  return box_.toStage({fx * pixelW_, fy * pixelH_});
}

void InputRouter::setActive(bool on) {
  if (!lifecycle_ || on == active_) return;
  active_ = on;
  Event e(on ? events::kActivate : events::kDeactivate);
  stage_.application().dispatch(e);
}

bool InputRouter::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_)
        return false;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        stage_.pointerDown(fromWindow(e.button.x, e.button.y));
      } else {
        stage_.pointerUp(fromWindow(e.button.x, e.button.y));
      }
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) return false;
      stage_.pointerMove(fromWindow(e.motion.x, e.motion.y));
      return true;
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || fingerDown_) return false;
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      stage_.pointerDown(fromTouch(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERMOTION:
      if (!fingerDown_ || e.tfinger.fingerId != finger_ || e.tfinger.touchId == SDL_MOUSE_TOUCHID)
        return false;
      stage_.pointerMove(fromTouch(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERUP:
      if (!fingerDown_ || e.tfinger.fingerId != finger_ || e.tfinger.touchId == SDL_MOUSE_TOUCHID)
        return false;
      fingerDown_ = false;
      stage_.pointerUp(fromTouch(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_KEYDOWN: {
      if (e.key.repeat) return false;
      SDL_Keycode k = e.key.keysym.sym;
      int code = (k == SDLK_ESCAPE || k == SDLK_AC_BACK) ? keys::kBack : int(k);
      KeyEvent ke(events::kKeyDown, code);
      stage_.application().dispatch(ke);
      return true;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_LEAVE:
          stage_.pointerLeave();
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
