// Event dispatch through the display tree (bubbling, snapshots) and the arrival and leaving notices.
#include <gtest/gtest.h>

#include "support/test_support.hpp"

namespace morur::testing {
namespace {

using Lines = std::vector<std::string>;

// root > a > b > c, built at run time; every node records "NAME saw TARGET".
struct Chain {
  // Declared before the nodes, so it is destroyed after them. They are built on its stage.
  World w;
  Lines record;
  std::shared_ptr<Node> a, b, c;

  // Builds the chain from the top down under the running root. The root and the stage node listen
  // as well, so a bubbling event leaves five lines when it starts at c.
  Chain() {
    w.b.symbol("Root", 1);
    w.start();
    a = make("a", w.root());
    b = make("b", *a);
    c = make("c", *b);
    listen(w.root());
    listen(w.stage->stageNode());
  }
  // The chain shares the node with its parent, so a case can take the node out of the tree and
  // still dispatch on it.
  std::shared_ptr<Node> make(const std::string& name, Node& parent) {
    auto n = std::make_shared<Node>(*w.stage);
    n->setName(name);
    parent.addChild(n);
    listen(*n);
    return n;
  }
  void listen(Node& n) {
    // Every node uses the same key, the chain and "record", which is how a case can later remove
    // the listener of one chosen node. The node is captured by reference and must outlive its
    // listener.
    n.addListener("poke", {this, "record"}, [this, &n](Event& e) {
      // On the way up currentTarget changes from node to node, while target stays the node the
      // event was sent to.
      EXPECT_EQ(e.currentTarget, &n);
      record.push_back(n.name() + " saw " + e.target->name());
    });
  }
};

TEST(Dispatch, ABubblingEventGoesToItsTargetThenEachAncestor) {
  struct Case {
    const char* what;
    bool bubbles;
    const char* target;
    Lines record;
  };
  const Case cases[] = {
      {"bubbling from the bottom", true, "c", {"c saw c", "b saw c", "a saw c", "root saw c", "stage saw c"}},
      {"bubbling from the middle", true, "b", {"b saw b", "a saw b", "root saw b", "stage saw b"}},
      {"not bubbling", false, "c", {"c saw c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Chain t;
    Event e("poke", c.bubbles);
    (std::string(c.target) == "c" ? t.c : t.b)->dispatch(e);
    EXPECT_EQ(t.record, c.record);
    // The current target is set only while listeners run and is cleared once the dispatch is over.
    EXPECT_EQ(e.currentTarget, nullptr);
  }
}

TEST(Dispatch, ChangesToListenersDuringADispatchFollowTheSnapshotRule) {
  struct Case {
    const char* what;
    // It runs after c's recording listener, so "c saw c" stands first in every record, whatever
    // the change does.
    std::function<void(Chain&)> duringC;  // what c's second listener does
    Lines first, second;                  // what the first and a second dispatch record
  };
  const Case cases[] = {
      {"a listener added on an ancestor waits for the next dispatch",
       [](Chain& t) {
         // The second dispatch attaches this again under the same key, which adds nothing, so
         // "late on a" appears once.
         t.a->addListener("poke", {&t, "late"}, [&t](Event&) { t.record.push_back("late on a"); });
       },
       {"c saw c", "b saw c", "a saw c", "root saw c", "stage saw c"},
       {"c saw c", "b saw c", "a saw c", "late on a", "root saw c", "stage saw c"}},
      {"a listener removed before its turn does not run",
       [](Chain& t) {
         // The change is made while c is handling the event, before b's turn, so b is left out of
         // the first dispatch already.
         t.b->removeListener("poke", {&t, "record"});
       },
       {"c saw c", "a saw c", "root saw c", "stage saw c"},
       {"c saw c", "a saw c", "root saw c", "stage saw c"}},
      {"the path is fixed when the dispatch starts",
       [](Chain& t) {
         // The second dispatch finds c without a parent, hence the check. The first still climbs
         // the old path to the stage, while the second has only c itself.
         if (t.c->parent()) t.b->removeChild(*t.c);
       },
       {"c saw c", "b saw c", "a saw c", "root saw c", "stage saw c"},
       {"c saw c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Chain t;
    t.c->addListener("poke", {&t, "change"}, [&](Event&) { c.duringC(t); });
    Event e1("poke", true);
    t.c->dispatch(e1);
    EXPECT_EQ(t.record, c.first);
    // Cleared so that the second record holds the second dispatch alone.
    t.record.clear();
    Event e2("poke", true);
    t.c->dispatch(e2);
    EXPECT_EQ(t.record, c.second);
  }
}

// Tree order means a parent before its children and siblings as they were added: x, then y with z
// below it, then v.
TEST(Notices, NodesArrivingOnAndLeavingTheScreenAreToldInTreeOrder) {
  World w;
  w.b.symbol("Root", 1);
  w.start();
  Lines record;
  auto make = [&](const std::string& name) {
    auto n = std::make_shared<Node>(*w.stage);
    n->setName(name);
    // The name is captured by value, because the parameter of make refers to a string that ends
    // with the call.
    n->addListener(events::kAddedToStage, {&w, "r"},
                   [&record, name](Event&) { record.push_back("arrived " + name); });
    n->addListener(events::kRemovedFromStage, {&w, "r"},
                   [&record, name](Event&) { record.push_back("left " + name); });
    return n;
  };
  auto x = make("x"), y = make("y"), z = make("z"), v = make("v");
  y->addChild(z);
  x->addChild(y);
  x->addChild(v);
  EXPECT_EQ(record, Lines{});  // built off the screen: no notices yet
  w.root().addChild(x);
  EXPECT_EQ(record, (Lines{"arrived x", "arrived y", "arrived z", "arrived v"}));
  record.clear();
  auto u = make("u");
  // Its parent is already on the screen, so the notice comes with this call.
  z->addChild(u);  // one more arrives under a node already on the screen
  EXPECT_EQ(record, Lines{"arrived u"});
  record.clear();
  w.root().removeChild(*x);
  // The late child u is told right after its parent z and before v, so the order follows the tree
  // and not the time of adding.
  EXPECT_EQ(record, (Lines{"left x", "left y", "left z", "left u", "left v"}));
  EXPECT_FALSE(u->onStage());
  record.clear();
  x->removeChild(*y);  // off the screen already: nothing to tell
  EXPECT_EQ(record, Lines{});
}

// The root listens and then gets a child. It was on the screen before it listened, so a count
// above zero could only come from the child's notice passing upwards.
TEST(Notices, NoticesDoNotBubble) {
  World w;
  w.b.symbol("Root", 1);
  w.start();
  int heard = 0;
  w.root().addListener(events::kAddedToStage, {&w, "r"}, [&](Event&) { ++heard; });
  w.root().addChild(std::make_shared<Node>(*w.stage));
  EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace morur::testing
