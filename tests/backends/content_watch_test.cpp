// Watching the content while an author edits it: a headless host with --watch over a copy of the
// real content. A changed summary and a changed exercise pair show on the same page at the next
// script line; a broken file keeps the last content that loaded and shows its error over it, and
// the error goes once the file is fixed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/app.hpp"
#include "backends/headless/watching_host.hpp"
#include "runtime/node.hpp"
#include "runtime/stage.hpp"

namespace morur {
namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  Folder() : dir_(fs::temp_directory_path() / ("morur-watch-" + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::copy(MORUR_CONTENT_DIR, dir_, fs::copy_options::recursive);
  }
  ~Folder() { fs::remove_all(dir_); }
  const fs::path& dir() const { return dir_; }
  // Replaces the one place `from` stands in `file` with `to`, as an editor's save does.
  void edit(const std::string& file, const std::string& from, const std::string& to) {
    std::ifstream in(dir_ / file);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
    // A later modification time even where the file system counts whole seconds.
    const auto before = fs::last_write_time(dir_ / file);
    std::ofstream(dir_ / file, std::ios::trunc) << s;
    if (fs::last_write_time(dir_ / file) == before)
      fs::last_write_time(dir_ / file, before + std::chrono::seconds(1));
  }

 private:
  fs::path dir_;
};

// Every text in a node's subtree, joined.
std::string textsUnder(const Node& n) {
  std::string out = n.text();
  for (const auto& c : n.children()) out += textsUnder(*c);
  return out;
}

std::string run(WatchingHost& host, const std::string& lines) {
  std::istringstream in(lines);
  std::ostringstream out, err;
  EXPECT_EQ(runScenario(in, out, err, host), 0) << err.str();
  return out.str();
}

TEST(ContentWatch, ThePageFollowsTheEditsAndAnErrorComesAndGoes) {
  Folder folder;
  const std::string dir = folder.dir().string();
  std::ostringstream log;
  auto load = [dir] { return App::load(dir); };
  auto make = [&log](std::shared_ptr<const ContentLibrary> lib) {
    return std::make_unique<HeadlessHost>(std::move(lib), HeadlessOptions{}, log, nullptr);
  };
  LoadResult first = load();
  ASSERT_TRUE(first.library);
  WatchingHost host(folder.dir(), first.library, load, make);
  host.start();
  EXPECT_EQ(run(host, "tick\npage 100\ntick\nprint page\nprint errors\n"), "page 100\nerrors none\n");

  // A summary point and a card's answer change: the same page shows them.
  folder.edit("lessons/farsi.json", "پیک و پیام‌رسان", "پیک و قاصد");
  folder.edit("exercises/pairs.json", R"("پیغام", "پیام"])", R"("پیغام", "نامه"])");
  EXPECT_EQ(run(host, "print page\nprint errors\n"), "page 100\nerrors none\n");
  EXPECT_NE(host.stage().root()->child("lesson").child("summary").child("body").text().find("پیک و قاصد"),
            std::string::npos);
  EXPECT_NE(textsUnder(*host.stage().root()->findPath("exercise.dovom1")).find("نامه"), std::string::npos);

  // A broken file: the page stays as it was, with the error shown over it.
  folder.edit("exercises/pairs.json", R"([100, 1, "dovom1")", R"([100, 1 "dovom1")");
  const std::string broken = run(host, "print page\nprint errors\n");
  EXPECT_EQ(broken.substr(0, broken.find('\n')), "page 100");
  EXPECT_NE(broken.find("errors exercises/"), std::string::npos) << broken;
  EXPECT_NE(textsUnder(*host.stage().root()->findPath("exercise.dovom1")).find("نامه"), std::string::npos);

  // Fixed again: the error goes and the page follows the content.
  folder.edit("exercises/pairs.json", R"([100, 1 "dovom1")", R"([100, 1, "dovom1")");
  EXPECT_EQ(run(host, "print page\nprint errors\n"), "page 100\nerrors none\n");
}

}  // namespace
}  // namespace morur
