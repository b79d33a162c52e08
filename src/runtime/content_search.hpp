// Where the app finds its content folder when none is named on the command line: the installed
// folder beside the binary (BINDIR/../share/morur, so a copy unpacked or installed anywhere finds its
// own), then the build tree's. A folder counts when it holds a manifest.json.
// Depends on: the C++ standard library only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace morur {

struct ContentSearch {
  std::filesystem::path found;                // empty when no place holds content
  std::vector<std::filesystem::path> looked;  // every place tried, in order
  // What to tell the user when nothing was found: the places looked in and how to name one.
  std::string notFound() const;
};

// exe: the running binary's own path (empty when unknown); installed: the content folder relative
// to the binary's folder; built: the build tree's content folder (empty when there is none).
ContentSearch findContent(const std::filesystem::path& exe, const std::filesystem::path& installed,
                          const std::filesystem::path& built);

}  // namespace morur
