// ContentReader: reads every file of the content into memory, in the library's order (the start
// page's files first), counting the bytes as they come so that the preloader shows real progress.
// The start page's files are read before the stage starts; the rest on a worker thread. The bytes
// read are kept as an asset cache that the rasterisers and the mixer read from; a file asked for
// before the worker reaches it is read from the disk at once. Files larger than kKeepLimit are
// counted but not kept (long music streams from the disk).
// Depends on: runtime symbol (ContentLibrary). loaded() and bytes() may be called from any thread.
// A file that cannot be read still counts as loaded (the content check at start-up saw it), with a
// trace line, so that the preloader never waits for bytes that will not come.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/symbol.hpp"

namespace morur {

class ContentReader {
 public:
  static constexpr uint64_t kKeepLimit = 2 * 1024 * 1024;

  ContentReader(const ContentLibrary& lib, std::function<void(const std::string&)> trace);
  ~ContentReader();
  ContentReader(const ContentReader&) = delete;
  ContentReader& operator=(const ContentReader&) = delete;

  // Reads the files the start page needs, on the calling thread.
  void readFirst();
  // Reads the remaining files on a worker thread.
  void startRest();
  // Reads every remaining file on the calling thread.
  void readAll();

  uint64_t total() const { return total_; }
  uint64_t loaded() const { return loaded_.load(); }
  // The bytes of a content file (path below the content folder), or nullptr when unreadable.
  std::shared_ptr<const std::string> bytes(const std::string& file);

 private:
  void readFrom(size_t first, size_t last);
  // Reads one file, adding its bytes to the count as they arrive; returns nullptr on failure.
  std::shared_ptr<const std::string> readFile(const std::string& file, uint64_t expected, bool count);
  std::string fullPath(const std::string& file) const;

  const ContentLibrary& lib_;
  std::function<void(const std::string&)> trace_;
  uint64_t total_ = 0;
  std::atomic<uint64_t> loaded_{0};
  std::atomic<bool> stopping_{false};
  size_t next_ = 0;  // the first file not yet read in order
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const std::string>> kept_;
  std::thread worker_;
};

}  // namespace morur
