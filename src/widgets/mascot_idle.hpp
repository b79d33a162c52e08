// MascotIdle: the mascot's long idle timeline (members `lcd5copy10_430` and `lcd5copy_99`). Each
// time it shows frame 1 it stops, picks one of five performances at random (`randomNumber`, 0 to
// 4, from the stage's random source) and plays from that performance's label; the chaining frames
// below lead every performance on to the others and to the "loop" stretch. `lcd5copy10_430` also
// loads an animation file of the folder "m" into a new node on top of its children at frames 217,
// 353 and 418, and keeps the newest node in `mvKhab`, `mvTeleskob` and `mvGerye`.
// Depends on: runtime. A later pass over a load frame replaces the node of the earlier pass, so a
// mascot left running for hours keeps a constant number of nodes.
#pragma once

#include <span>
#include <string_view>

#include "runtime/class_registry.hpp"
#include "runtime/clip.hpp"

namespace morur {

class MascotIdle : public Clip {
 public:
  static constexpr const char* kRole = "MascotIdle";
  // A frame whose action plays on from a label, or from a frame number when `label` is empty.
  struct Chain {
    int frame;
    std::string_view label;
    int toFrame;
  };
  struct Load {
    int frame;
    std::string_view stem;   // file of the folder "m"
    std::string_view field;  // refers to the newest node
  };
  // Every label the timeline must carry: the five performances and "loop".
  static std::span<const std::string_view> labels();
  static constexpr int kMinFrames = 1186;

  // `settings`: loads (its three load frames load the extra animation files).
  MascotIdle(Stage& stage, const SymbolDef& def, const RoleSettings& settings);

 protected:
  void frameAction(int frame) override;

 private:
  void pick();
  void load(const Load& l);

  bool loads_ = false;
};

}  // namespace morur
