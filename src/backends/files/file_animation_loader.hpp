// FileAnimationLoader: reads the animation files of the content folder ("m/baby1" is
// CONTENT/m/baby1.json) and parses them. Threaded, one worker thread reads the files in request
// order and calls `done` there (the window uses this; the stage moves results to its own thread);
// otherwise `done` runs inside load() and the stage delivers the result on its next tick anyway.
// A path that leaves the content folder (absolute, or with a ".." step) is refused with an error.
// Each file is read and parsed once: later loads of it share the parsed animation (and with it the
// renderer's document and rasters of its frames); a failed read is tried again next time.
// Depends on: runtime/platform, runtime/animation_file. Used by every host (window, headless). Destruction
// finishes the file being read, drops requests not yet started (their `done` is never called) and joins the
// worker.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "runtime/platform.hpp"

namespace morur {

class FileAnimationLoader : public AnimationLoader {
 public:
  FileAnimationLoader(std::string contentDir, bool threaded);
  ~FileAnimationLoader() override;
  FileAnimationLoader(const FileAnimationLoader&) = delete;
  FileAnimationLoader& operator=(const FileAnimationLoader&) = delete;

  void load(const std::string& path, Done done) override;
  // Stops the worker (as destruction does); later loads run synchronously.
  void shutdown();

  // Reads and parses one animation now, on the calling thread (or gives the one parsed before).
  std::shared_ptr<const AnimationData> read(const std::string& path, std::string& error) const;

 private:
  void work();

  std::string dir_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<std::string, Done>> queue_;
  bool stopping_ = false;
  std::thread worker_;
  mutable std::mutex parsedMutex_;
  mutable std::map<std::string, std::shared_ptr<const AnimationData>> parsed_;  // by path
};

}  // namespace morur
