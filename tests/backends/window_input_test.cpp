// SDL events into the stage: mouse and the first finger as one pointer through the letterbox and
// a high-density window, SDL's made-up mouse events from touches ignored, Escape and the Android
// Back key as the Back key, and the lifecycle from minimising, hiding and the phone's background.
#include <SDL.h>
#include <gtest/gtest.h>

#include "backends/sdl/input_router.hpp"
#include "support/test_support.hpp"

namespace morur::testing {
namespace {

struct Fixture {
  World w;
  std::vector<std::string> seen;
  std::unique_ptr<InputRouter> router;
  Fixture() {
    w.b.symbol("Root");
    w.b.symbol("Button");
    w.b.box("Button", 100, 100);
    w.b.place("Root", "Button", "b", 1, 1, 300, 600);
    w.start();
    Node& b = w.at("b");
    for (const char* type : {events::kMouseDown, events::kMouseUp, events::kClick}) {
      b.addListener(type, {this, type}, [this, type](Event& e) {
        auto& p = static_cast<PointerEvent&>(e);
        seen.push_back(std::string(type) + " " + std::to_string(int(p.stageX)) + "," +
                       std::to_string(int(p.stageY)));
      });
    }
    Node& app = w.stage->application();
    app.addListener(events::kKeyDown, {this, "key"}, [this](Event& e) {
      seen.push_back("key " + std::to_string(static_cast<KeyEvent&>(e).keyCode));
    });
    for (const char* type : {events::kActivate, events::kDeactivate}) {
      app.addListener(type, {this, type}, [this, type](Event&) { seen.push_back(type); });
    }
    w.stage->stageNode().addListener(events::kMouseLeave, {this, "leave"},
                                     [this](Event&) { seen.push_back("leave"); });
    router = std::make_unique<InputRouter>(*w.stage);
    // A 540x960 window with 1080x1920 pixels: stage units = window units * 2 / 1.5.
    router->setLayout(1080, 1920, 540, 960, fitStage(720, 1280, 1080, 1920));
  }
  void send(SDL_Event e) { router->handle(e); }
  SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which, e.motion.x = x, e.motion.y = y;
    } else {
      e.button.which = which, e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
    }
    return e;
  }
  SDL_Event finger(Uint32 type, SDL_FingerID id, float fx, float fy, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = fx;
    e.tfinger.y = fy;
    return e;
  }
  SDL_Event key(SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
  }
  SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
};

TEST(WindowInput, MouseMapsThroughTheLetterboxAndHighDensity) {
  Fixture f;
  // Window point (262.5, 487.5) is pixel (525, 975), stage (350, 650): the button's centre.
  f.send(f.mouse(SDL_MOUSEBUTTONDOWN, 262, 487));
  f.send(f.mouse(SDL_MOUSEBUTTONUP, 263, 488));
  std::vector<std::string> want = {"mouseDown 349,649", "mouseUp 350,650", "click 350,650"};
  EXPECT_EQ(f.seen, want);
  Point p = f.router->fromWindow(0, 0);
  EXPECT_DOUBLE_EQ(p.x, 0);
  EXPECT_DOUBLE_EQ(p.y, 0);
}

TEST(WindowInput, FirstFingerIsThePointerAndTouchMadeMouseIsIgnored) {
  Fixture f;
  f.send(f.finger(SDL_FINGERDOWN, 7, 350 / 720.0f, 650 / 1280.0f));
  f.send(f.mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));  // SDL's copy of the touch
  f.send(f.finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));                  // a second finger
  f.send(f.finger(SDL_FINGERUP, 8, 0.1f, 0.1f));
  f.send(f.finger(SDL_FINGERMOTION, 7, 360 / 720.0f, 660 / 1280.0f));
  f.send(f.finger(SDL_FINGERUP, 7, 360 / 720.0f, 660 / 1280.0f));
  f.send(f.mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_TOUCH_MOUSEID));
  ASSERT_EQ(f.seen.size(), 3u);
  EXPECT_EQ(f.seen[0].rfind("mouseDown 3", 0), 0u) << f.seen[0];
  EXPECT_EQ(f.seen[2].rfind("click 3", 0), 0u) << f.seen[2];
  EXPECT_NEAR(f.w.stage->input().position().x, 360, 0.1);
  EXPECT_NEAR(f.w.stage->input().position().y, 660, 0.1);

  // Touches SDL makes from the mouse are not taken twice.
  f.seen.clear();
  f.send(f.finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  EXPECT_TRUE(f.seen.empty());
}

TEST(WindowInput, KeysAndTheBackKey) {
  Fixture f;
  f.send(f.key(SDLK_ESCAPE));
  f.send(f.key(SDLK_AC_BACK));
  f.send(f.key(SDLK_AC_BACK, true));  // held: no repeat
  f.send(f.key(SDLK_a));
  std::vector<std::string> want = {"key 4", "key 4", "key " + std::to_string(int(SDLK_a))};
  EXPECT_EQ(f.seen, want);
}

TEST(WindowInput, LifecycleChangesAreSentOnce) {
  Fixture f;
  for (Uint8 e : {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN,
                  SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_LEAVE}) {
    f.send(f.window(e));
  }
  SDL_Event bg{}, fg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  fg.type = SDL_APP_DIDENTERFOREGROUND;
  f.send(bg);
  f.send(fg);
  std::vector<std::string> want = {"deactivate", "activate", "leave", "deactivate", "activate"};
  EXPECT_EQ(f.seen, want);

  // While a script drives the window the system's lifecycle does not reach the app.
  f.seen.clear();
  f.router->setLifecycle(false);
  f.send(bg);
  f.send(f.window(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_TRUE(f.seen.empty());
}

}  // namespace
}  // namespace morur::testing
