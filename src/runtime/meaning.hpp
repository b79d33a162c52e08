// Meaning: what a node is for a pupil who does not see it, as content authors it. The label is the
// name a screen reader says (a button's «راهنما», a picture's «نقشهٔ شهر»; an empty label marks a
// picture, or a whole clip, as decoration to leave out); the role says what the semantics tree
// cannot tell from behaviour (a heading, a list, a switch and when it is on).
// Depends on: the standard library. Plain data: the loader reads it, clips copy it onto their nodes.
#pragma once

#include <optional>
#include <string>

namespace morur {

struct Meaning {
  enum class Role { Auto, Heading, List, Switch };
  std::optional<std::string> label;
  Role role = Role::Auto;
  std::optional<bool> on;  // a switch that is always on or off (a toggle shows one button per state)
  int onFrame = 0;         // a switch that is on while its clip shows this frame

  bool any() const { return label || role != Role::Auto || on || onFrame; }
  // `over`'s keys win (a placement's meaning over its symbol's).
  Meaning with(const Meaning& over) const {
    Meaning m = *this;
    if (over.label) m.label = over.label;
    if (over.role != Role::Auto) m.role = over.role;
    if (over.on) m.on = over.on;
    if (over.onFrame) m.onFrame = over.onFrame;
    return m;
  }
};

}  // namespace morur
