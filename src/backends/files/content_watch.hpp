// Watches a content folder for an author's edits: each poll compares every file below the folder
// (its path, size and modification time) with what the last poll saw, so a file written, added,
// removed or renamed counts as a change. Polling costs a walk of the folder (a few hundred files),
// so a host polls a few times a second at most, and only when asked to watch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace morur {

class ContentWatch {
 public:
  // Takes the folder's state now; the first poll reports changes since then.
  explicit ContentWatch(std::filesystem::path dir);
  // True when anything below the folder changed since the last poll (or since construction).
  bool poll();

 private:
  struct Stamp {
    uintmax_t size = 0;
    int64_t written = 0;
    bool operator==(const Stamp&) const = default;
  };
  std::map<std::string, Stamp> scan() const;

  std::filesystem::path dir_;
  std::map<std::string, Stamp> seen_;
};

}  // namespace morur
