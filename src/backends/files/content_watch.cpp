#include "backends/files/content_watch.hpp"

#include <system_error>

namespace morur {

ContentWatch::ContentWatch(std::filesystem::path dir) : dir_(std::move(dir)), seen_(scan()) {}

bool ContentWatch::poll() {
  auto now = scan();
  if (now == seen_) return false;
  seen_ = std::move(now);
  return true;
}

std::map<std::string, ContentWatch::Stamp> ContentWatch::scan() const {
  namespace fs = std::filesystem;
  std::map<std::string, Stamp> out;
  std::error_code ec;
  // A file that goes away while the walk passes it (an editor's save) is simply not seen this time.
  for (fs::recursive_directory_iterator it(dir_, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc) || fileEc) continue;
    Stamp s;
    s.size = it->file_size(fileEc);
    if (fileEc) continue;
    s.written = static_cast<int64_t>(it->last_write_time(fileEc).time_since_epoch().count());
    if (fileEc) continue;
    out[fs::relative(it->path(), dir_, fileEc).generic_string()] = s;
  }
  return out;
}

}  // namespace morur
