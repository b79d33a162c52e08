// The way back, off handheld devices: the Back key (Escape in the window, the browser's Back) walks
// back the way the pupil came. It closes the topmost open popup or overlay as its own close button
// would; with nothing open, a lesson page leaves for the lesson list that holds it (through the leave
// confirmation where the page's previous button asks), a list for the subject chooser, the chooser
// and the information screens for the title screen. On the title screen it does nothing: the
// platform has it. On a handheld device the Back key ends the app instead (AppRoot).
// Each screen has a name and a depth, the number of Back steps from it to the title screen, so a host
// that keeps a history (the browser: one entry per step, the screen's name in the URL's hash) can
// keep it in step and open a named screen again. Depends on: the app root, the home menu, the widgets'
// Closable. Keeps no state: everything is read from the display tree and the root.
#pragma once

#include <string>

#include "app/app_root.hpp"

namespace morur {

struct Screen {
  // "start" (the start page), "title", "subjects", "subject-olom", "subject-olom-2", "about",
  // "details", "lesson-100" (a lesson key).
  std::string name;
  int depth = 0;
};

// One step back; false when there is nowhere to go back to (the title screen, the start page).
bool goBack(AppRoot& root);
// The screen shown now, or the one a transition under way is about to show; open popups and
// overlays each add one to the depth.
Screen currentScreen(const AppRoot& root);
// Shows the named screen at once (a lesson page, or a screen of the home menu); false for a name no
// screen has, or while the start page waits for the content.
bool openScreen(AppRoot& root, const std::string& name);

}  // namespace morur
