#include "widgets/menu_overlay.hpp"

#include <cstdlib>
#include <sstream>

#include "runtime/content_loader.hpp"
#include "runtime/stage.hpp"

namespace morur {

std::optional<MenuOverlay::Member> MenuOverlay::read(const RoleSettings& settings, std::string& error) {
  Member m;
  auto open = settings.find("openFrame");
  m.openFrame = open == settings.end() ? 0 : static_cast<int>(open->second.toNumber());
  if (m.openFrame < 2) {
    error = "a menu overlay needs its open frame (the setting openFrame, 2 or more)";
    return std::nullopt;
  }
  auto buttons = settings.find("buttons");
  for (const std::string& text : buttons == settings.end() ? Value::List{} : buttons->second.list()) {
    std::istringstream words(text);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    Button b;
    bool ok = w.size() >= 2;
    if (ok) b.name = w[0];
    if (ok && w[1] == "help" && w.size() == 2) {
      b.kind = Button::Kind::OpenHelp;
    } else if (ok && w[1] == "close" && w.size() == 2) {
      b.kind = Button::Kind::Close;
    } else if (ok && w[1] == "page" && (w.size() == 3 || (w.size() == 4 && w[3] == "stopSounds"))) {
      b.kind = Button::Kind::GoToPage;
      b.stopSounds = w.size() == 4;
      if (w[2] != "home") {
        char* end = nullptr;
        long key = std::strtol(w[2].c_str(), &end, 10);
        ok = *end == 0 && key > 0 && key < 1000000;
        b.lesson = static_cast<int>(key);
      }
    } else {
      ok = false;
    }
    if (!ok) {
      error = "the menu overlay's button " + quoted(text) +
              " must read NAME page home, NAME page LESSON (then stopSounds, optionally), NAME help or NAME "
              "close";
      return std::nullopt;
    }
    m.buttons.push_back(b);
  }
  return m;
}

MenuOverlay::MenuOverlay(Stage& stage, const SymbolDef& def, const RoleSettings& settings,
                         const Services& services)
    : Clip(stage, def), navigation_(services.navigation), book_(services.book) {
  modal = true;  // while open, the keyboard focus stays on its buttons
  std::string error;
  // The content checks reported a member that does not read; such an overlay attaches nothing.
  member_ = read(settings, error).value_or(Member{});
}

void MenuOverlay::frameAction(int frame) {
  if (frame == 1) {
    stop();
  } else if (frame == member_.openFrame) {
    stop();
    for (const Button& b : member_.buttons) {
      child(std::string(b.name)).onClick(this, std::string(b.name), [this, &b] { act(b); });
    }
  }
}

void MenuOverlay::act(const Button& b) {
  switch (b.kind) {
    case Button::Kind::GoToPage:
      // The page changes one tick later, when the transition clip reaches its switch frame; until
      // then the menu stays open and its buttons stay live.
      if (b.stopSounds) navigation_.stopAllSounds(*this);
      navigation_.transitionTo(*this, b.lesson == 0 ? book_.homePage() : book_.pageOf(b.lesson));
      break;
    case Button::Kind::OpenHelp:
      navigation_.root(*this).clip("help").playFrom(2);
      break;
    case Button::Kind::Close:
      play();  // on through the closing animation, then frame 1 stops it closed
      break;
  }
}

bool MenuOverlay::isOpen() const {
  const int f = currentFrame();
  // Playing on the open frame: its close button was pressed this moment.
  return f > 1 && (f < member_.openFrame || (f == member_.openFrame && !isPlaying()));
}

void MenuOverlay::close() {
  if (!isOpen()) return;
  if (currentFrame() < member_.openFrame) {
    playFrom(member_.openFrame + 1);
  } else {
    play();
  }
}

}  // namespace morur
