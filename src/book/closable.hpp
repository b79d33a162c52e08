// Closable: a popup or overlay the Back key can close. Each one says whether it is open now and
// closes the way one of its own buttons closes it (the answer popup as its close button, the leave
// confirmation as its no, the help overlay as its back button, the menu overlay as its close button,
// the picture viewer as its close button), so Back and the button always leave the same state.
// Depends on: nothing. The widgets implement it; the app's Back rule asks the topmost open one.
#pragma once

namespace morur {

class Closable {
 public:
  virtual ~Closable() = default;
  // Open: showing its question, result or panel, or on the way to it; a closing animation under way
  // counts as closed.
  virtual bool isOpen() const = 0;
  // Closes it as its own close button would; it stays where it is when it is not open.
  virtual void close() = 0;
};

}  // namespace morur
