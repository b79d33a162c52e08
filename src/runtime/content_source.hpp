// Content sources: the files of a content folder, read from disk or from an in-memory map, behind
// one small interface, and the path rules that keep every read below the content folder.
// Depends on: the standard library. Paths are relative, '/'-separated; names starting with '.'
// (editor and version-control leftovers) are left out of folder listings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace morur::content {

// The kinds of file the content names, each read with a size cap of its own: a larger file is
// refused before it is read. (The content names no font files: the fonts are the system's.)
enum class FileKind { Symbols, Picture, Animation, Sound };
uint64_t maxBytes(FileKind kind);
inline constexpr uint64_t kMaxFileBytes = 64ull << 20;  // symbol files and the manifest

// Reads the file `file` if it is a regular file (not a folder, FIFO, device or link loop) of at most
// `maxBytes` bytes; reads no more than that even if the file grows meanwhile. Otherwise nullopt,
// with the reason in `why` ("it is a FIFO (a named pipe), not a regular file").
std::optional<std::string> readRegularFile(const std::filesystem::path& file, uint64_t maxBytes,
                                           std::string& why);

class FileSource {
 public:
  virtual ~FileSource() = default;
  // Whether `path` names a readable regular file below the content folder.
  virtual bool exists(const std::string& path) const = 0;
  // Whether `path` names an entry of the content folder other than a folder: a regular file, or a
  // FIFO, device, link to nothing or link loop, which is then reported as unusable, never passed over.
  virtual bool present(const std::string& path) const = 0;
  // The file's bytes (at most `maxBytes` of them), or nullopt with the reason in `why`.
  virtual std::optional<std::string> read(const std::string& path, std::string& why,
                                          uint64_t maxBytes = kMaxFileBytes) const = 0;
  virtual uint64_t size(const std::string& path) const = 0;
  // Names of the entries directly inside `folder` ("" is the content folder) that are not folders,
  // sorted: regular files, and the links, FIFOs and devices that read() then refuses.
  virtual std::vector<std::string> list(const std::string& folder) const = 0;
  // Paths of every such entry below `folder`, at any depth, sorted.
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
