// MenuOverlay: the menu that the lesson page's `home` button opens over the page (root instance
// `menoo`). Its frame is its state: frame 1 closed, frames 2 up to the open frame the opening
// animation, the open frame holding still with its buttons live, the frames after it the closing
// animation, which wraps to frame 1 and stops there. The members differ in their open frame and in
// what their buttons do (a small table per member).
// Depends on: runtime and the navigation the app hands it. The root is reached by name (`help`),
// never by type, so the overlay also works inside the board's own copy of the chrome.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/closable.hpp"
#include "book/navigation.hpp"
#include "book/page_book.hpp"
#include "runtime/class_registry.hpp"
#include "runtime/clip.hpp"

namespace morur {

class MenuOverlay : public Clip, public Closable {
 public:
  // What one of the open frame's buttons does.
  struct Button {
    enum class Kind { GoToPage, OpenHelp, Close };
    std::string name;
    Kind kind;
    int lesson = 0;           // GoToPage: the page of this lesson key (the page book's); 0 the home page
    bool stopSounds = false;  // GoToPage: stop all sounds first
  };
  struct Member {
    int openFrame = 0;
    std::vector<Button> buttons;  // attached in this order at the open frame
  };
  static constexpr const char* kRole = "MenuOverlay";
  // The member its class's settings describe: `openFrame`, and `buttons`, a list of texts "NAME
  // page home", "NAME page LESSON" (a lesson key; "stopSounds" after it stops every sound first),
  // "NAME help" or "NAME close". Nothing, with `error` set, when a text does not read so.
  static std::optional<Member> read(const RoleSettings& settings, std::string& error);

  MenuOverlay(Stage& stage, const SymbolDef& def, const RoleSettings& settings, const Services& services);

  // Open while opening or holding on the open frame; its closing animation counts as closed.
  bool isOpen() const override;
  // As its close button: on through the closing animation (from the open frame on, when it is still
  // opening).
  void close() override;

 protected:
  void frameAction(int frame) override;

 private:
  void act(const Button& b);

  const Navigation& navigation_;
  const PageBook& book_;
  Member member_;
};

}  // namespace morur
