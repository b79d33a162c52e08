// Content sources: the files of a content folder, read from disk or from an in-memory map, behind
// one small interface, and the path rules that keep every read below the content folder.
// Depends on: the standard library. Paths are relative, '/'-separated; names starting with '.'
// (editor and version-control leftovers) are left out of folder listings.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace morur::content {

inline constexpr uint64_t kMaxFileBytes = 64ull << 20;  // a larger content file is refused

class FileSource {
 public:
  virtual ~FileSource() = default;
  // Whether `path` names a file (not a folder).
  virtual bool exists(const std::string& path) const = 0;
  // The file's bytes, or nullopt with the reason in `why`.
  virtual std::optional<std::string> read(const std::string& path, std::string& why) const = 0;
  virtual uint64_t size(const std::string& path) const = 0;
  // Names of the files directly inside `folder` ("" is the content folder), sorted.
  virtual std::vector<std::string> list(const std::string& folder) const = 0;
  // Paths of every file below `folder`, at any depth, sorted.
  virtual std::vector<std::string> listAll(const std::string& folder) const = 0;
};

std::unique_ptr<FileSource> diskSource(const std::string& dir);
std::unique_ptr<FileSource> memorySource(const std::map<std::string, std::string>& files);

// The path in its plain form ("./a//b.svg" -> "a/b.svg"), or nullopt with the reason when it is
// empty, absolute, or climbs out of the content folder with "..".
std::optional<std::string> normalizePath(const std::string& path, std::string& why);

// Whether `name` matches `pattern`, where '*' stands for any run of characters.
bool wildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace morur::content
