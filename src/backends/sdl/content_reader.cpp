#include "backends/sdl/content_reader.hpp"

#include <algorithm>
#include <fstream>
#include <vector>

namespace morur {

ContentReader::ContentReader(const ContentLibrary& lib, std::function<void(const std::string&)> trace)
    : lib_(lib), trace_(std::move(trace)) {
  for (size_t i = 0; i < lib_.files.size(); ++i) total_ += i < lib_.fileBytes.size() ? lib_.fileBytes[i] : 0;
}

ContentReader::~ContentReader() {
  // Set before joining, so the worker leaves after its current chunk instead of reading all that
  // remains.
  stopping_ = true;
  if (worker_.joinable()) worker_.join();
}

std::string ContentReader::fullPath(const std::string& file) const {
  if (!file.empty() && file[0] == '/') return file;
  return lib_.dir.empty() ? file : lib_.dir + "/" + file;
}

std::shared_ptr<const std::string> ContentReader::readFile(const std::string& file, uint64_t expected,
                                                           bool count) {
  // The count follows the library's own sizes, so that it ends exactly at the total whatever the
  // disk says: each file adds exactly `expected`, the rest of it once the file is done or failed.
  uint64_t counted = 0;
  auto finish = [&] {
    if (count && counted < expected) loaded_ += expected - counted;
  };
  std::ifstream in(fullPath(file), std::ios::binary | std::ios::ate);
  if (!in) {
    finish();
    return nullptr;
  }
  // Read straight into the file's own string, in chunks of at most kChunk, sized by what the file
  // holds (then a small one, to find its end should it have grown).
  const std::streamoff size = in.tellg();
  in.seekg(0);
  const size_t want = size > 0 ? size_t(size) : 0;
  auto data = std::make_shared<std::string>();
  data->reserve(want);
  constexpr size_t kChunk = 256 * 1024;
  while (!stopping_) {
    size_t have = data->size();
    size_t chunk = have < want ? std::min(kChunk, want - have) : 4096;
    data->resize(have + chunk);
    in.read(data->data() + have, std::streamsize(chunk));
    std::streamsize got = in.gcount();
    data->resize(have + size_t(std::max<std::streamsize>(got, 0)));
    if (got <= 0) break;
    if (count) {
      uint64_t add = std::min<uint64_t>(uint64_t(got), expected - counted);
      counted += add;
      loaded_ += add;
    }
  }
  finish();
  if (in.bad()) return nullptr;
  return data;
}

void ContentReader::readFrom(size_t first, size_t last) {
  for (size_t i = first; i < last && !stopping_; ++i) {
    const std::string& file = lib_.files[i];
    uint64_t expected = i < lib_.fileBytes.size() ? lib_.fileBytes[i] : 0;
    auto data = readFile(file, expected, true);
    // A stop can cut a file short, and partial data must not enter kept_.
    if (stopping_) return;
    if (!data) {
      if (trace_) trace_("content file " + file + " could not be read; counted as present");
    } else if (data->size() <= kKeepLimit) {
      std::lock_guard<std::mutex> lock(mutex_);
      kept_.emplace(file, std::move(data));
    }
  }
}

void ContentReader::readFirst() {
  size_t last = std::min(lib_.firstFiles, lib_.files.size());
  readFrom(next_, last);
  next_ = std::max(next_, last);
}

void ContentReader::startRest() {
  // A started worker stays joinable until it is joined, so a second call does not start another.
  if (worker_.joinable() || next_ >= lib_.files.size()) return;
  size_t first = next_;
  // next_ moves before the thread starts; the worker works from its own copy of the range and
  // never touches next_.
  next_ = lib_.files.size();
  worker_ = std::thread([this, first] { readFrom(first, lib_.files.size()); });
}

void ContentReader::readAll() {
  if (worker_.joinable()) {
    worker_.join();
    return;
  }
  readFrom(next_, lib_.files.size());
  next_ = lib_.files.size();
}

std::shared_ptr<const std::string> ContentReader::bytes(const std::string& file) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = kept_.find(file);
    if (it != kept_.end()) return it->second;
  }
  // Not counted, because the ordered reading counts this file itself; the result is not added to
  // kept_ either.
  return readFile(file, 0, false);
}

}  // namespace morur
