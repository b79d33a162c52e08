// Content snapshot: the loaded and checked ContentLibrary written as one binary file, which the app
// reads at start instead of parsing and checking the JSON again. The build writes it (the tool
// morur-snapshot, after every content check); the hosts read it when the content folder holds one.
// The file is a short header (a tag, the format number of the program that wrote it, the hash of
// the sources it came from, a checksum and the length of the body) and a FlatBuffers body
// (content_snapshot.fbs), verified before it is read. A file of another format, a damaged one or a
// truncated one is an error that names the file; nothing falls back to the JSON silently.
// Depends on: symbol, content_loader (LoadResult), flatbuffers (headers only).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/content_loader.hpp"

namespace morur {

// The file name a content folder's snapshot has.
inline constexpr const char* kSnapshotName = "content.snapshot";

// The format number this program writes and reads (derived from the schema when it is built).
uint64_t snapshotFormat();

// A 64-bit hash of `bytes`, seeded with `seed` (chain calls to hash several pieces).
uint64_t snapshotHash(std::string_view bytes, uint64_t seed = 0);

// The hash of the sources `library` was loaded from: the path and bytes of every file it counts
// (manifest, symbol files, pictures, sounds, animation files), read from the content folder `dir`.
// Empty when a file cannot be read (`why` says which).
std::optional<uint64_t> hashSources(const ContentLibrary& library, const std::string& dir, std::string& why);

// The snapshot of `library`, made from sources whose hash is `sourcesHash`.
std::string writeSnapshot(const ContentLibrary& library, uint64_t sourcesHash);

// What a snapshot's header says, or an error (in `why`) when it is not one this program reads;
// `headerOnly`: `bytes` is the header alone, so the body's length is not compared.
struct SnapshotHeader {
  uint64_t format = 0, sourcesHash = 0, checksum = 0, bodyBytes = 0;
  double stageWidth = 0, stageHeight = 0;
};
std::optional<SnapshotHeader> readSnapshotHeader(std::string_view bytes, std::string& why,
                                                 bool headerOnly = false);

// Reads the snapshot in `bytes` (the file `name`, for messages) into a library whose pictures,
// sounds and animation files are read from the folder `dir`. On any fault the result holds one
// error naming `name`.
LoadResult readSnapshot(std::string_view bytes, const std::string& name, const std::string& dir);

// Reads the snapshot file `file` the same way.
LoadResult readSnapshotFile(const std::string& file, const std::string& dir);

// The stage width and height the snapshot file `file` was made with, from its header alone (so a
// window can be made the stage's size while the rest is read); nothing when it is not a snapshot
// of this program's format (reading it then says why).
std::optional<std::pair<double, double>> readSnapshotStageSize(const std::string& file);

}  // namespace morur
