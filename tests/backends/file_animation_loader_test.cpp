// The animation file loader: reads CONTENT/m/NAME.json, refuses paths that leave the content
// folder, reports unreadable and broken files through `done`, and in threaded mode delivers on its
// worker thread and shuts down cleanly with requests still queued.
#include "backends/files/file_animation_loader.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

namespace morur {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder with a small content tree inside it and a decoy file
// beside that tree, then asks a loader for paths and looks at what reaches the `done` callback.
// Most tests use the synchronous mode, where loadNow can hand the outcome back as a value. The
// threaded tests collect results under a mutex or in an atomic counter, since their callbacks run
// on another thread.
constexpr const char* kAnimation =
    R"({"v":"5.7.4","fr":25,"ip":0,"op":50,"w":120,"h":80,"nm":"fixture","ddd":0,"assets":[],"layers":[]})";

// `calls` tells a callback that never ran from one that ran with a failure, and shows up a second
// call.
struct Result {
  std::shared_ptr<const AnimationData> data;
  std::string error;
  int calls = 0;
};

class LoaderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder name, so tests do not share files, and remove_all
    // clears what an interrupted run left behind.
    root = fs::path(::testing::TempDir()) /
           ("morur_loader_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    content = root / "content";
    fs::create_directories(content / "m");
    write(content / "m" / "baby1.json", kAnimation);
    // The text breaks off inside the array, so the file can be read but not parsed.
    write(content / "m" / "broken.json", R"({"v":"5.7.4","layers":[)");
    write(root / "outside.json", kAnimation);  // what an escaping path would reach
    // A second copy inside the content folder catches a loader that merely drops the ".." and then
    // finds a file: that load would succeed where a refusal is expected.
    write(content / "outside.json", kAnimation);
  }
  void TearDown() override { fs::remove_all(root); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // loader reads it.
  static void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

  // The callback writes to a local by reference, so this works only where `done` runs before load
  // returns: in synchronous mode or after shutdown.
  Result loadNow(FileAnimationLoader& loader, const std::string& path) {
    Result r;
    loader.load(path, [&r](std::shared_ptr<const AnimationData> d, std::string e) {
      r.data = std::move(d);
      r.error = std::move(e);
      ++r.calls;
    });
    return r;
  }

  fs::path root, content;
};

TEST_F(LoaderFixture, ReadsTheAnimationSynchronously) {
  FileAnimationLoader loader(content.string(), false);
  Result r = loadNow(loader, "m/baby1");
  ASSERT_EQ(r.calls, 1);  // done ran inside load()
  ASSERT_TRUE(r.data) << r.error;
  EXPECT_TRUE(r.error.empty());
  EXPECT_DOUBLE_EQ(r.data->width, 120);
  EXPECT_DOUBLE_EQ(r.data->height, 80);
  EXPECT_EQ(r.data->document, kAnimation);
}

// A file is parsed once and shared by later loads; a failed one is read again.
TEST_F(LoaderFixture, LaterLoadsShareTheParsedFileAndFailuresAreTriedAgain) {
  FileAnimationLoader loader(content.string(), false);
  Result first = loadNow(loader, "m/baby1");
  Result again = loadNow(loader, "m/baby1");
  ASSERT_TRUE(first.data) << first.error;
  // This compares pointers: both loads must return the same object, not just equal contents.
  EXPECT_EQ(again.data, first.data);
  EXPECT_FALSE(loadNow(loader, "m/broken").data);
  // The same loader sees the repaired file, which shows that the earlier failure was not
  // remembered.
  write(content / "m" / "broken.json", kAnimation);
  Result mended = loadNow(loader, "m/broken");
  EXPECT_TRUE(mended.data) << mended.error;
}

TEST_F(LoaderFixture, FailuresReachDoneWithTheReason) {
  struct Case {
    std::string path;
    std::string mentions;
  };
  const std::string absolute = (root / "outside").string();
  // Several refused paths would lead to real files: `absolute` plus ".json" exists, and "m//baby1"
  // would normally open baby1.json. Their failure therefore comes from the check on the path and
  // not from a missing file.
  const Case cases[] = {
      {"m/khab", "khab.json"},  // missing file
      {"m/broken", "broken"},   // not valid JSON
      {"../outside", "leaves the content folder"},
      {"m/../../outside", "leaves the content folder"},
      {"m/..", "leaves the content folder"},
      {"/etc/hostname", "leaves the content folder"},
      {absolute, "leaves the content folder"},
      {"", "leaves the content folder"},
      {"m//baby1", "leaves the content folder"},
  };
  FileAnimationLoader loader(content.string(), false);
  for (const auto& c : cases) {
    Result r = loadNow(loader, c.path);
    EXPECT_EQ(r.calls, 1) << c.path;
    EXPECT_FALSE(r.data) << c.path;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.path << ": " << r.error;
  }
}

TEST_F(LoaderFixture, ThreadedLoadsFinishOnTheWorkerInRequestOrder) {
  FileAnimationLoader loader(content.string(), true);
  std::mutex m;
  std::vector<std::string> order;
  std::vector<std::thread::id> threads;
  std::promise<void> allDone;
  const std::vector<std::string> paths = {"m/baby1", "m/nosuch", "m/baby1", "../outside"};
  for (const auto& p : paths) {
    loader.load(p, [&, p](std::shared_ptr<const AnimationData> d, std::string e) {
      std::lock_guard<std::mutex> lock(m);
      order.push_back(p + (d ? " ok" : " failed"));
      threads.push_back(std::this_thread::get_id());
      // The size equals 4 only in the last callback, so the promise is set once; setting it again
      // would throw.
      if (order.size() == paths.size()) allDone.set_value();
      (void)e;
    });
  }
  allDone.get_future().wait();
  // The last callback sets the promise while it still holds the mutex. Taking the mutex here waits
  // until that callback has finished with these locals.
  std::lock_guard<std::mutex> lock(m);
  EXPECT_EQ(order,
            (std::vector<std::string>{"m/baby1 ok", "m/nosuch failed", "m/baby1 ok", "../outside failed"}));
  for (auto id : threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(LoaderFixture, DestructionWithQueuedRequestsJoinsCleanly) {
  std::atomic<int> calls{0};
  {
    FileAnimationLoader loader(content.string(), true);
    for (int i = 0; i < 50; ++i) {
      loader.load("m/baby1", [&calls](std::shared_ptr<const AnimationData>, std::string) { ++calls; });
    }
  }
  // Requests still queued at destruction may be dropped, so any count up to 50 is right. It is
  // read after the loader is gone, and the check at the end of the test would notice a late
  // callback.
  int seen = calls.load();
  EXPECT_LE(seen, 50);
  // After shutdown a loader still answers, on the calling thread.
  FileAnimationLoader loader(content.string(), true);
  loader.shutdown();
  Result r = loadNow(loader, "m/baby1");
  EXPECT_EQ(r.calls, 1);
  EXPECT_TRUE(r.data);
  EXPECT_EQ(calls.load(), seen);  // nothing arrives after the loader is gone
}

}  // namespace
}  // namespace morur
