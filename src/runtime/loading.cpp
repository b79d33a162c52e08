/*
 * Loads animations into nodes and carries each result to the main thread through a locked queue,
 * which drain() empties under the guard. The node is held weakly, so it may go while its file
 * loads.
 */
#include "runtime/loading.hpp"

#include "runtime/node.hpp"

namespace morur {

void Loading::load(Node& into, const std::string& path) {
  std::weak_ptr<Node> target = into.weak_from_this();
  loader_.load(path, [this, target, path](std::shared_ptr<const AnimationData> data, std::string error) {
    postToMain([this, target, path, data, error] {
      auto node = target.lock();
      if (!data) {
        platform_.trace("animation " + path + " left empty: " + error);
        return;
      }
      if (!node) return;
      node->setGraphic(AnimationGraphic{data, clock_.now(), Rect{0, 0, data->width, data->height}});
    });
  });
}

void Loading::postToMain(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(fn));
  }
  if (wake_) wake_();
}

bool Loading::pending() const {
  std::lock_guard<std::mutex> lock(postedMutex_);
  return !posted_.empty();
}

void Loading::drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    // The batch is taken under the lock but run outside it, so a completion can post again without
    // deadlock; that waits for the next drain.
    batch.swap(posted_);
  }
  for (auto& fn : batch) guard_.run("load completion", fn);
}

}  // namespace morur
