// The content snapshot: the real content written and read back loses nothing, and a snapshot that
// is not one this build wrote, or whose bytes were damaged, is refused with an error that names the
// file. That the app behaves the same from the snapshot as from the JSON is shown by the whole
// scenario suite, which runs both ways (tests/scenario_tests.cmake).
#include "runtime/content_snapshot.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/real_app.hpp"

namespace morur {
namespace {

using testing::RealApp;

constexpr size_t kHeader = 64;

std::string snapshotOfRealContent() { return writeSnapshot(*RealApp::content(), 0x1234); }

TEST(ContentSnapshot, RealContentReadsBackWhole) {
  const std::string bytes = snapshotOfRealContent();
  LoadResult back = readSnapshot(bytes, "content.snapshot", "content-dir");
  ASSERT_TRUE(back.errors.empty()) << back.errors.front().text();
  ASSERT_TRUE(back.library);
  const ContentLibrary& lib = *back.library;
  const ContentLibrary& json = *RealApp::content();
  EXPECT_EQ(lib.dir, "content-dir");
  EXPECT_EQ(lib.symbols.size(), json.symbols.size());
  EXPECT_EQ(lib.tables.size(), json.tables.size());
  EXPECT_EQ(lib.files, json.files);
  EXPECT_EQ(lib.fileBytes, json.fileBytes);
  EXPECT_EQ(lib.firstFiles, json.firstFiles);
  // Every placement is tied to the symbol it names, as the loader ties them.
  for (const auto& [id, def] : lib.symbols) {
    for (const auto& p : def->placements) {
      if (!p.symbol.empty()) {
        ASSERT_EQ(p.def, lib.find(p.symbol)) << id;
      }
    }
  }
  // Written again, it gives the same bytes: every field the writer keeps came back.
  EXPECT_EQ(writeSnapshot(lib, 0x1234), bytes);
  std::string why;
  auto header = readSnapshotHeader(bytes, why);
  ASSERT_TRUE(header) << why;
  EXPECT_EQ(header->sourcesHash, 0x1234u);
  EXPECT_EQ(header->format, snapshotFormat());
  EXPECT_EQ(header->stageWidth, json.stageWidth);
  EXPECT_EQ(header->stageHeight, json.stageHeight);
}

TEST(ContentSnapshot, ForeignOrDamagedSnapshotsAreErrorsNamingTheFile) {
  const std::string good = snapshotOfRealContent();
  auto with = [&](auto change) {
    std::string b = good;
    change(b);
    return b;
  };
  auto rechecksum = [](std::string& b) {  // a body damaged behind a checksum made to match it
    uint64_t sum = snapshotHash(std::string_view(b).substr(kHeader));
    for (int i = 0; i < 8; ++i) b[24 + size_t(i)] = char((sum >> (8 * i)) & 0xff);
  };
  struct Case {
    const char* about;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty", "", "not a content snapshot"},
      {"a JSON file", "{\"stage\": {\"width\": 720}, \"root\": \"AppRoot\", \"start\": []}",
       "not a content snapshot"},
      {"another format", with([](std::string& b) { b[8] ^= 1; }), "another format"},
      {"cut short", good.substr(0, good.size() - 100), "it should hold"},
      {"longer than written", good + "xx", "it should hold"},
      {"a byte changed", with([](std::string& b) { b[b.size() / 2] ^= 0x40; }), "checksum"},
      {"the body's root moved out of it", with([&](std::string& b) {
         uint32_t far = uint32_t(b.size());
         std::memcpy(&b[kHeader], &far, 4);
         rechecksum(b);
       }),
       "does not verify"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    LoadResult r = readSnapshot(c.bytes, "build/content.snapshot", "content");
    EXPECT_FALSE(r.library);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].file, "build/content.snapshot");
    EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos) << r.errors[0].message;
  }
}

TEST(ContentSnapshot, PlacementOfAMissingSymbolIsDamage) {
  ContentLibrary lib;
  auto root = std::make_shared<SymbolDef>();
  root->id = "AppRoot";
  Placement p;
  p.symbol = "Gone";
  root->placements.push_back(p);
  root->index();
  lib.symbols["AppRoot"] = root;
  lib.rootSymbol = "AppRoot";
  LoadResult r = readSnapshot(writeSnapshot(lib, 0), "x.snapshot", "");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].text(),
            "x.snapshot: the content snapshot is damaged: the symbol AppRoot places \"Gone\", "
            "which it does not hold");
}

TEST(ContentSnapshot, UnreadableFileIsAnErrorNamingIt) {
  const std::string missing = ::testing::TempDir() + "/no-such.snapshot";
  std::filesystem::remove(missing);
  LoadResult r = readSnapshotFile(missing, "content");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].file, missing);
  EXPECT_NE(r.errors[0].message.find("cannot be read"), std::string::npos);
}

TEST(ContentSnapshot, SourcesHashFollowsEveryFileItCounts) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "morur_snapshot_sources";
  fs::remove_all(dir);
  fs::create_directories(dir / "pictures");
  std::ofstream(dir / "manifest.json") << "{}";
  std::ofstream(dir / "pictures/a.svg") << "<svg/>";
  ContentLibrary lib;
  lib.files = {"manifest.json", "pictures/a.svg"};
  lib.fileBytes = {2, 6};
  std::string why;
  auto before = hashSources(lib, dir.string(), why);
  ASSERT_TRUE(before) << why;
  std::ofstream(dir / "pictures/a.svg") << "<svg></svg>";
  auto after = hashSources(lib, dir.string(), why);
  ASSERT_TRUE(after) << why;
  EXPECT_NE(*before, *after);
  fs::remove(dir / "pictures/a.svg");
  EXPECT_FALSE(hashSources(lib, dir.string(), why));
  EXPECT_NE(why.find("pictures/a.svg"), std::string::npos);
}

}  // namespace
}  // namespace morur
