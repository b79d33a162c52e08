// PictureViewer: a panel that shows a picture over the page. Frame 1 is closed; sending it to frame 2
// opens it (one member plays an opening animation to its open frame 44, the other is open on frame 2
// at once). On the open frame `closee` closes it (frame 1) and `aks` reveals the picture: the child
// clip `pic` goes to its frame 2, the picture, and plays on from there or stops, by member.
// PictureHolder is the behaviour of such a `pic`: it rests on frame 1 (picture covered) and on its
// last frame, so a played reveal ends on the finished picture instead of looping.
// Depends on: runtime.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "book/closable.hpp"
#include "runtime/class_registry.hpp"
#include "runtime/clip.hpp"

namespace morur {

class PictureViewer : public Clip, public Closable {
 public:
  static constexpr const char* kRole = "PictureViewer";
  // The settings its class brings: `openFrame` (2: open at once; otherwise frame 2 plays the opening
  // animation on to it) and `picturePlays` (`aks`: `pic` goes to frame 2 and plays, or stops).
  static int openFrame(const RoleSettings& settings);

  PictureViewer(Stage& stage, const SymbolDef& def, const RoleSettings& settings);

  // Open from frame 2 on, its opening animation included.
  bool isOpen() const override { return currentFrame() != 1; }
  // As `closee`: back to frame 1, stopped.
  void close() override;

 protected:
  void frameAction(int frame) override;

 private:
  int openFrame_;
  bool picturePlays_;
};

class PictureHolder : public Clip {
 public:
  using Clip::Clip;

 protected:
  void frameAction(int frame) override;
};

}  // namespace morur
