/*
 * Turns content paths into bytes, from disk or from a map, and answers a failed read with nullopt
 * and a reason for the user. Paths should come through normalizePath() first, because the sources
 * join or look them up exactly as given. On disk a second barrier follows links and compares the
 * real place with the real root, which a check of the text alone cannot do. Both sources leave
 * hidden names out of listings and return them in the same sorted order, so code above them
 * behaves alike on either.
 */
#include "runtime/content_source.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace morur::content {

namespace fs = std::filesystem;

// Splits at '/', drops empty and "." parts and joins the rest again. A ".." part is refused even
// where it would stay inside, as in "a/../b". `why` is written only on failure.
std::optional<std::string> normalizePath(const std::string& path, std::string& why) {
  if (path.empty()) {
    why = "the path is empty";
    return std::nullopt;
  }
  if (path[0] == '/') {
    why = "the path \"" + path + "\" is absolute; write it relative to the content folder";
    return std::nullopt;
  }
  // Windows treats a backslash as a separator too, so there "a\..\b" would pass the split below as
  // one harmless-looking part.
  if (path.find('\\') != std::string::npos) {
    why = "the path \"" + path + "\" uses '\\'; separate folders with '/'";
    return std::nullopt;
  }
  // System calls end a name at its first zero byte, so the file opened would not be the one
  // checked here.
  if (path.find('\0') != std::string::npos) {
    why = "the path holds a zero byte";
    return std::nullopt;
  }
  std::string out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == "..") {
      why = "the path \"" + path +
            "\" leaves the content folder (\"..\"); content files are only read from below it";
      return std::nullopt;
    }
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    start = end + 1;
  }
  // Reached by paths such as "." or "./", whose parts have all been dropped.
  if (out.empty()) {
    why = "the path \"" + path + "\" names no file";
    return std::nullopt;
  }
  return out;
}

// Matches the whole name, case-sensitively; '*' also takes '/' and the empty run. For "*.svg" and
// "a.b.svg" the star first takes nothing, then "a"; the '.' fits but 's' does not meet 'b', so the
// star grows to "a.b" and the rest fits.
bool wildcardMatch(const std::string& pattern, const std::string& name) {
  // Greedy match with backtracking to the last '*': linear in practice, no recursion.
  size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p, ++n;
    } else if (star != std::string::npos) {
      // Gives the last star one more character and tries the pattern after it again. Earlier stars
      // need no second try, since their shortest fit leaves the most of the name for what follows.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// A shift by 20 counts in units of 1048576 bytes, so 8ull << 20 is 8388608. Symbols leaves the
// switch for the general cap.
uint64_t maxBytes(FileKind kind) {
  switch (kind) {
    case FileKind::Picture:
      return 8ull << 20;
    case FileKind::Animation:
      return 16ull << 20;
    case FileKind::Sound:
      return 32ull << 20;
    case FileKind::Symbols:
      break;
  }
  return kMaxFileBytes;
}

namespace {

std::string megabytes(uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// What a path that is not a regular file is, for the reason a read is refused.
std::string notRegular(const fs::file_status& st) {
  switch (st.type()) {
    case fs::file_type::not_found:
      return "it does not exist (or is a link to nothing)";
    case fs::file_type::directory:
      return "it is a folder, not a file";
    case fs::file_type::fifo:
      return "it is a FIFO (a named pipe), not a regular file";
    case fs::file_type::socket:
      return "it is a socket, not a regular file";
    case fs::file_type::block:
    case fs::file_type::character:
      return "it is a device, not a regular file";
    default:
      return "it is not a regular file";
  }
}

}  // namespace

// Checks the type before opening, because opening a FIFO would wait for a writer. Links are
// followed, so a link to a regular file is accepted; whether it leaves the content folder is for
// DiskSource::read() to decide.
std::optional<std::string> readRegularFile(const fs::path& file, uint64_t maxBytes, std::string& why) {
  std::error_code ec;
  fs::file_status st = fs::status(file, ec);
  // A missing file may set `ec` as well; it passes on to notRegular(), which words it more
  // plainly.
  if (ec && st.type() != fs::file_type::not_found) {
    why = ec.value() == ELOOP ? "its links lead round in a loop" : ec.message();
    return std::nullopt;
  }
  if (st.type() != fs::file_type::regular) {
    why = notRegular(st);
    return std::nullopt;
  }
  uint64_t bytes = fs::file_size(file, ec);
  if (ec) {
    why = ec.message();
    return std::nullopt;
  }
  auto tooLarge = [&] { why = "it is larger than " + megabytes(maxBytes); };
  if (bytes > maxBytes) {
    tooLarge();
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "it cannot be opened";
    return std::nullopt;
  }
  // Read at most one byte past the cap, whatever the size said: a file may grow while it is read.
  std::string text;
  constexpr size_t kChunk = 1 << 16;
  std::vector<char> buf(kChunk);
  while (in) {
    // With a cap of 8388608, 128 full chunks reach it exactly; the next read then asks for 1 byte,
    // and getting it proves the file too large.
    in.read(buf.data(), std::streamsize(std::min<uint64_t>(kChunk, maxBytes + 1 - text.size())));
    text.append(buf.data(), size_t(in.gcount()));
    if (text.size() > maxBytes) {
      tooLarge();
      return std::nullopt;
    }
    if (in.gcount() == 0) break;
  }
  // Reaching the end also puts the stream in a failed state, so bad() is what tells a real read
  // error from a normal end.
  if (in.bad()) {
    why = "it cannot be read";
    return std::nullopt;
  }
  return text;
}

namespace {

bool hidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

// Keeps two forms of the root: the one given, for opening files, and the one with links resolved,
// for comparing places.
class DiskSource : public FileSource {
 public:
  explicit DiskSource(std::string dir) : root_(std::move(dir)) {
    std::error_code ec;
    // The root may itself be reached through a link; unless it is resolved too, files inside it
    // would seem to lie elsewhere.
    canonicalRoot_ = fs::weakly_canonical(root_, ec);
    if (ec) canonicalRoot_ = root_;
  }

  bool exists(const std::string& path) const override {
    std::error_code ec;
    return fs::is_regular_file(root_ / path, ec) && inside(root_ / path);
  }

  bool present(const std::string& path) const override {
    fs::path full = root_ / path;
    std::error_code ec;
    // Looks at the entry itself, so a link to nothing counts as present; following it here would
    // report it as not found.
    fs::file_status own = fs::symlink_status(full, ec);
    if (ec || own.type() == fs::file_type::not_found) return false;
    fs::file_status st = fs::status(full, ec);
    if (st.type() == fs::file_type::directory) return false;
    // A regular file that a link brings in from outside is not in the content folder.
    if (st.type() == fs::file_type::regular) return inside(full);
    return true;  // a FIFO, a device, a link to nothing or a link loop: named, then refused by read()
  }

  std::optional<std::string> read(const std::string& path, std::string& why,
                                  uint64_t maxBytes) const override {
    fs::path full = root_ / path;
    std::error_code ec;
    // A device or a FIFO is refused as such even behind a link that leads out of the folder.
    fs::file_status st = fs::status(full, ec);
    if (!ec && st.type() == fs::file_type::regular && !inside(full)) {
      why = "it is a link to a place outside the content folder";
      return std::nullopt;
    }
    return readRegularFile(full, maxBytes, why);
  }

  // A failure also gives 0, so the result does not tell an empty file from a missing one.
  uint64_t size(const std::string& path) const override {
    std::error_code ec;
    uint64_t n = fs::file_size(root_ / path, ec);
    return ec ? 0 : n;
  }

  std::vector<std::string> list(const std::string& folder) const override {
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? root_ : root_ / folder, ec), end;
    // A folder that cannot be opened gives an empty list, and an error midway ends the walk with
    // the names found so far.
    for (; !ec && it != end; it.increment(ec)) {
      std::error_code fec;
      std::string name = it->path().filename().string();
      // is_directory() follows links, so a link to a folder is left out like a folder.
      if (!hidden(name) && !fs::is_directory(it->path(), fec)) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  std::vector<std::string> listAll(const std::string& folder) const override {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path base = root_ / folder;
    fs::recursive_directory_iterator it(base, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      std::error_code fec;
      if (hidden(name)) {
        // Skipping the entry is not enough: the walk would still go down into a hidden folder and
        // list the ordinary names in it.
        if (it->is_directory(fec)) it.disable_recursion_pending();
        continue;
      }
      if (!fs::is_directory(it->path(), fec)) {
        // For the folder "img", the entry ROOT/img/a/b.svg becomes "a/b.svg" relative to the base
        // and "img/a/b.svg" in the list, with '/' on every platform.
        out.push_back((fs::path(folder) / it->path().lexically_relative(base)).generic_string());
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  // Whether `p`, with every link followed, still lies below the content folder.
  bool inside(const fs::path& p) const {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(p, ec);
    if (ec) return false;
    // Under the root /c, /c/a/b.svg gives "a/b.svg" and passes, while /d/x gives "../d/x" and
    // fails. An empty result means the two paths cannot be related.
    fs::path rel = real.lexically_relative(canonicalRoot_);
    return !rel.empty() && *rel.begin() != "..";
  }

  fs::path root_, canonicalRoot_;
};

class MemorySource : public FileSource {
 public:
  explicit MemorySource(const std::map<std::string, std::string>& files) : files_(files) {}

  bool exists(const std::string& path) const override { return files_.count(path) != 0; }
  bool present(const std::string& path) const override { return exists(path); }

  std::optional<std::string> read(const std::string& path, std::string& why,
                                  uint64_t maxBytes) const override {
    auto it = files_.find(path);
    if (it == files_.end()) {
      why = "it does not exist";
      return std::nullopt;
    }
    if (it->second.size() > maxBytes) {
      why = "it is larger than " + megabytes(maxBytes);
      return std::nullopt;
    }
    return it->second;
  }

  uint64_t size(const std::string& path) const override {
    auto it = files_.find(path);
    return it == files_.end() ? 0 : it->second.size();
  }

  std::vector<std::string> list(const std::string& folder) const override {
    std::string prefix = folder.empty() ? "" : folder + "/";
    std::vector<std::string> out;
    // Keys that share a prefix stand together in the sorted map, so the loop starts at the first
    // and stops at the first that differs. The map's order also makes a sort needless.
    for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.rfind(prefix, 0) == 0; ++it) {
      std::string rest = it->first.substr(prefix.size());
      if (!rest.empty() && rest.find('/') == std::string::npos && !hidden(rest)) out.push_back(rest);
    }
    return out;
  }

  std::vector<std::string> listAll(const std::string& folder) const override {
    std::string prefix = folder.empty() ? "" : folder + "/";
    std::vector<std::string> out;
    for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.rfind(prefix, 0) == 0; ++it) {
      std::string rest = it->first.substr(prefix.size());
      // Tests the names below the top level as well, so files in a hidden folder are skipped as
      // they are on disk.
      bool anyHidden = hidden(rest) || rest.find("/.") != std::string::npos;
      if (!rest.empty() && !anyHidden) out.push_back(it->first);
    }
    return out;
  }

 private:
  // A reference, not a copy: the map must outlive this source.
  const std::map<std::string, std::string>& files_;
};

}  // namespace

std::unique_ptr<FileSource> diskSource(const std::string& dir) { return std::make_unique<DiskSource>(dir); }

std::unique_ptr<FileSource> memorySource(const std::map<std::string, std::string>& files) {
  return std::make_unique<MemorySource>(files);
}

}  // namespace morur::content
