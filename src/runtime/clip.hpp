// Clip: an instance of a symbol on the screen: its current frame, whether it plays, and the children
// its placements put on the current frame. Code behaviours derive from it and override frameAction.
// Depends on: node, symbol. The playhead rules (arrival order, synchronous frame actions, the later
// instruction wins, no action for the frame already shown) are written down in docs/runtime.md.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "runtime/node.hpp"
#include "runtime/symbol.hpp"

namespace morur {

// A frame by number (from 1) or by label.
using FrameRef = std::variant<int, std::string>;

class Clip : public Node {
 public:
  Clip(Stage& stage, const SymbolDef& def);
  Clip* asClip() override { return this; }

  const SymbolDef& def() const { return *def_; }
  const std::string& className() const { return def_->className; }
  int currentFrame() const { return frame_; }
  int totalFrames() const { return def_->frames; }
  bool isPlaying() const { return playing_; }
  // The label on the current frame, or "" when it has none.
  std::string currentLabel() const;
  // A frame number for a label or number; an unknown label is a content fault.
  int resolve(const FrameRef& f) const;

  // ---- the playhead
  void stopAt(const FrameRef& f);    // go to the frame and stop
  void playFrom(const FrameRef& f);  // go to the frame and play
  void play();
  void stop();
  void stepForward();  // one frame on and stop; nothing on the last frame
  void stepBack();     // one frame back and stop; nothing on frame 1
  // One frame tick of a playing clip: the next frame, or frame 1 after the last.
  void advance();

 protected:
  // The code behaviour of a frame: runs each time the clip arrives on `frame`.
  virtual void frameAction(int frame) { (void)frame; }
  // Runs once, right after the clip is created and attached to its parent, before the content's
  // settings are applied and before its own frame-1 children are built.
  virtual void created() {}
  // An animation file shown over everything this clip holds: a new topmost child that lets the
  // pointer through loads `path` ("m/<stem>"), and the field `field` names it. The node the field
  // named before, when it is still a child, gives way to it.
  std::shared_ptr<Node> showAnimation(const std::string& field, const std::string& path);

 private:
  friend class Stage;
  friend class Node;
  void goTo(int f);
  void setPlaying(bool p);
  // Builds the placements of frame f that are not there yet; collects the clips made (children
  // before parents) and the nodes that came onto the screen.
  void buildFrame(int f, std::vector<std::shared_ptr<Clip>>& made,
                  std::vector<std::shared_ptr<Node>>& arrived);
  // A new clip's frame 1: built, and the clip itself collected after the clips it made.
  void buildFirstFrame(std::vector<std::shared_ptr<Clip>>& made, std::vector<std::shared_ptr<Node>>& arrived);
  void insertPlaced(size_t index, std::shared_ptr<Node> n);
  void runFrameAction(int f);
  // Starts the sounds of frame f when the clip is on the screen.
  void startFrameSounds(int f);
  // Frame-1 actions of the clips just made (children before parents), for those still on frame 1.
  static void runBirthActions(const std::vector<std::shared_ptr<Clip>>& made);
  // An instance made by code runs its frame-1 actions when it is first added to a parent.
  void runPendingBirth();

  const SymbolDef* def_;
  int frame_ = 0;
  bool playing_ = true;
  uint64_t bornTick_ = 0;
  std::map<size_t, std::weak_ptr<Node>> placed_;  // placement index -> its instance
  // Made by code: this clip and its frame-1 children, whose frame-1 actions have not run yet.
  std::vector<std::weak_ptr<Clip>> pendingBirth_;
};

}  // namespace morur
