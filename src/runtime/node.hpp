// Node: one element of the 2D display tree. It owns its children (bottom to top), has a transform
// relative to its parent, an optional graphic, named fields that code and content write onto it,
// and listeners keyed by handler identity.
// Depends on: value, event, graphic, geometry. Every node belongs to one Stage, which runs its
// handlers through the guard; a node removed while one of its handlers runs stays alive until the
// handler returns, because dispatch holds the nodes of its path.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/event.hpp"
#include "runtime/geometry.hpp"
#include "runtime/graphic.hpp"
#include "runtime/meaning.hpp"
#include "runtime/value.hpp"

namespace morur {

class Stage;
class Clip;

class Node : public std::enable_shared_from_this<Node> {
 public:
  explicit Node(Stage& stage);
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  Stage& stage() const { return *stage_; }
  virtual Clip* asClip() { return nullptr; }

  // ---- tree
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  Node* parent() const { return parent_; }
  const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
  // The dotted instance-name path from the root ("gavab.b3"); "root" for the root itself.
  std::string path() const;

  // The first child (bottom to top) with this instance name; nullptr when there is none.
  Node* findChild(const std::string& name) const;
  // The same, but a missing child is a content fault that ends the running handler.
  Node& child(const std::string& name) const;
  Clip& clip(const std::string& name) const;  // a child that must be a clip
  // Follows a dotted path of instance names from this node; nullptr when any step is missing.
  Node* findPath(const std::string& dotted);

  // Adds on top of the other children (or at `index`); the child arrives on the screen, with its
  // arrival notices, when this node is on it.
  void addChild(std::shared_ptr<Node> child);
  void addChildAt(std::shared_ptr<Node> child, size_t index);
  // Takes a child away; it and its subtree get their leaving notices when they were on the screen.
  void removeChild(Node& child);
  // Moves a child to the top of the stacking order.
  void bringToFront(Node& child);
  size_t indexOf(const Node& child) const;

  bool onStage() const { return onStage_; }

  // ---- transform and look
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  // Input: a node that takes input is the target of pointer events on it and its graphic-only
  // descendants; with mouseChildren false its subtree is one target. A node with both false lets
  // the pointer through to what lies below.
  bool mouseEnabled = true;
  bool mouseChildren = true;
  bool buttonMode = false;  // shows a hand pointer over it; the keyboard focus stops on it
  bool dropSpot = false;    // a place a node carried by keys can be moved onto (KeyNavigation)
  // A popup or overlay: while it shows a button on the screen, the keyboard focus stays within it,
  // and the pointer reaches nothing outside it but a node that stays live (the sound switch).
  bool modal = false;
  bool staysLive = false;
  // How many times a second the motion of this subtree's playing clips needs to be seen, at most
  // (0: at every frame tick). A decoration that moves on its own while nothing else happens (the
  // sound switch's equalizer) sets it, so that a resting screen wakes the host less often; the
  // ticks themselves all run, only later and together (Stage::nextDueMicros).
  int drawRate = 0;
  bool draggable = false;  // a card: a press picks it up (the semantics tree calls it one)
  Meaning meaning;         // its label and role from content (runtime/semantics.hpp)
  int gliding = 0;         // glides under way on it (a moving card is not said to lie anywhere yet)

  Affine localTransform() const { return Affine::fromParts(x, y, scaleX, scaleY, rotation); }
  Affine worldTransform() const;
  void setPosition(double nx, double ny);

  Graphic& graphic() { return graphic_; }
  const Graphic& graphic() const { return graphic_; }
  void setGraphic(Graphic g);
  // The text of this node's text graphic; setting it on a node without one gives it a text graphic.
  std::string text() const;
  void setText(const std::string& t);
  uint64_t graphicVersion() const { return graphicVersion_; }

  // Bounding box of the visible graphics of this node and its subtree, in screen coordinates.
  Rect screenBounds() const;
  // The overlap test: the two screenBounds() share an area (boxes that only touch do not overlap).
  bool overlaps(const Node& other) const { return screenBounds().intersects(other.screenBounds()); }

  // ---- fields
  Value field(const std::string& name) const;
  bool hasField(const std::string& name) const { return fields_.count(name) != 0; }
  void setField(const std::string& name, Value v) { fields_[name] = std::move(v); }

  // ---- events
  // Returns false when a handler with this key is already attached for this kind.
  bool addListener(const std::string& type, HandlerKey key, Handler fn);
  bool removeListener(const std::string& type, const HandlerKey& key);
  bool hasListener(const std::string& type, const HandlerKey& key) const;
  size_t listenerCount(const std::string& type) const;
  // Convenience for buttons: a click handler with a stable key.
  bool onClick(const void* owner, std::string name, std::function<void()> fn);
  // Delivers the event to this node and, when it bubbles, to each ancestor in turn, synchronously.
  void dispatch(Event& e);

 protected:
  friend class Stage;
  friend class Clip;
  void markOnStage(std::vector<std::shared_ptr<Node>>& arrived);
  void markOffStage(std::vector<std::shared_ptr<Node>>& left);
  void touch();  // something visible changed

  Stage* stage_;
  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::shared_ptr<Node>> children_;
  bool onStage_ = false;
  Graphic graphic_;
  uint64_t graphicVersion_ = 1;
  std::map<std::string, Value> fields_;

  struct Listener {
    HandlerKey key;
    Handler fn;
    bool live = true;
  };
  std::map<std::string, std::vector<std::shared_ptr<Listener>>> listeners_;
};

}  // namespace morur
