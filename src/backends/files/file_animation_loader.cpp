/*
 * Turns animation paths into parsed data, either inside load() or on one worker thread fed by a
 * queue. Both ways go through read(), which checks the path, then the cache, then the disk. mutex_
 * guards the queue and the stop flag, parsedMutex_ only the cache, so neither is held while a file
 * is read or parsed.
 */
#include "backends/files/file_animation_loader.hpp"

#include "runtime/animation_file.hpp"
#include "runtime/content_source.hpp"

namespace morur {

namespace {

// A relative path of plain steps: no leading "/", no "..", no empty step.
bool staysInside(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    // "m/baby1" gives the steps "m" and "baby1"; "m/" ends in an empty step and is refused.
    std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (step.empty() || step == "..") return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

}  // namespace

FileAnimationLoader::FileAnimationLoader(std::string contentDir, bool threaded)
    : dir_(std::move(contentDir)) {
  if (threaded) worker_ = std::thread([this] { work(); });
}

FileAnimationLoader::~FileAnimationLoader() { shutdown(); }

void FileAnimationLoader::shutdown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  // joinable() is false without a worker and after an earlier shutdown, so the destructor may call
  // this a second time.
  if (worker_.joinable()) worker_.join();
}

std::shared_ptr<const AnimationData> FileAnimationLoader::read(const std::string& path,
                                                               std::string& error) const {
  if (!staysInside(path)) {
    error = "animation path \"" + path + "\" leaves the content folder";
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(parsedMutex_);
    if (auto it = parsed_.find(path); it != parsed_.end()) return it->second;
  }
  std::string file = dir_ + "/" + path + ".json";
  std::string why;
  auto text = content::readRegularFile(file, content::maxBytes(content::FileKind::Animation), why);
  if (!text) {
    error = "cannot read " + file + ": " + why;
    return nullptr;
  }
  auto data = parseAnimation(file, *text, error);
  if (!data) {
    if (error.empty()) error = file + ": not an animation";
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(parsedMutex_);
  // emplace keeps an entry that another thread stored in the meantime, so callers of one path
  // share one object even when two threads parsed it at once.
  return parsed_.emplace(path, std::move(data)).first->second;
}

void FileAnimationLoader::load(const std::string& path, Done done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (worker_.joinable() && !stopping_) {
      queue_.emplace_back(path, std::move(done));
      wake_.notify_one();
      return;
    }
  }
  // Reached without a running worker. The lock is already released here, so `done` may call load()
  // again without a deadlock.
  std::string error;
  auto data = read(path, error);
  if (data) error.clear();
  done(std::move(data), std::move(error));
}

void FileAnimationLoader::work() {
  for (;;) {
    std::pair<std::string, Done> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    std::string error;
    auto data = read(job.first, error);
    if (data) error.clear();
    job.second(std::move(data), std::move(error));
  }
}

}  // namespace morur
