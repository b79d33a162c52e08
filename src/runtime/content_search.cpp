/*
 * Probes a short list of candidate folders in order and stops at the first that holds a manifest,
 * keeping the tried ones for the message shown when none does.
 */
#include "runtime/content_search.hpp"

#include <algorithm>
#include <system_error>

namespace morur {

namespace fs = std::filesystem;

std::string ContentSearch::notFound() const {
  std::string places;
  for (size_t i = 0; i < looked.size(); ++i) {
    // Three places read "A, B or C": the last one gets " or ", those between get a comma.
    if (i > 0) places += i + 1 == looked.size() ? " or " : ", ";
    places += looked[i].string();
  }
  std::string text =
      looked.empty() ? "no content found (the app's own folder is unknown)" : "no content found in " + places;
  text += "; name the content folder with --content DIR";
  return text;
}

ContentSearch findContent(const fs::path& exe, const fs::path& installed, const fs::path& built) {
  ContentSearch search;
  std::vector<fs::path> places;
  if (!exe.empty()) places.push_back((exe.parent_path() / installed).lexically_normal());
  if (!built.empty()) places.push_back(built.lexically_normal());
  for (const auto& dir : places) {
    // Two candidates that normalize to one path are probed and listed once.
    if (std::find(search.looked.begin(), search.looked.end(), dir) != search.looked.end()) continue;
    search.looked.push_back(dir);
    // With an error code, an unreadable folder counts as no match instead of throwing.
    std::error_code ec;
    if (fs::is_regular_file(dir / "manifest.json", ec)) {
      search.found = dir;
      break;
    }
  }
  return search;
}

}  // namespace morur
