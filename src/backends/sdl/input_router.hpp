// InputRouter: turns SDL events into the stage's input and the application's events. Mouse and
// touch are one pointer: the left mouse button, or the first finger down until it lifts (other
// fingers are ignored, and so are the mouse events SDL makes up from touches). Window pixels map
// to stage units through the letterbox. The pointer leaving the window is a pointer leave.
// Escape and the Android Back key are the device Back key (keys::kBack); Tab (with or without
// Shift), Enter, Space and the arrows are the navigation keys (keys::kTab and so on); other keys send
// their SDL key code; held keys do not repeat. Every key goes to the stage's keyDown. Activation and
// deactivation follow the app going to the foreground and background: minimised or hidden and restored or
// shown on a desktop, the system's background and foreground events on a phone; each change is sent once.
// Depends on: SDL2 events, runtime stage, letterbox.
#pragma once

#include <SDL.h>

#include "backends/raster/letterbox.hpp"
#include "runtime/stage.hpp"

namespace morur {

class InputRouter {
 public:
  explicit InputRouter(Stage& stage) : stage_(stage) {}

  // The output's size in pixels, the window's size in its own units (they differ on high-density
  // screens), and where the stage stands in the output.
  void setLayout(int pixelW, int pixelH, int windowW, int windowH, const Letterbox& box);
  // Whether the system's foreground/background events reach the app (off while a script drives it).
  void setLifecycle(bool on) { lifecycle_ = on; }

  // The runtime's code for an SDL key.
  static int keyCode(SDL_Keycode k, bool shift);

  // Handles one event; returns true when it was input for the app.
  bool handle(const SDL_Event& e);

  // Stage coordinates of a point in window units (mouse events).
  Point fromWindow(double x, double y) const;
  // Stage coordinates of a touch point (fractions of the window).
  Point fromTouch(double fx, double fy) const;

 private:
  void setActive(bool on);

  Stage& stage_;
  int pixelW_ = 1, pixelH_ = 1;
  double pointScaleX_ = 1, pointScaleY_ = 1;
  Letterbox box_;
  bool lifecycle_ = true;
  bool active_ = true;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace morur
