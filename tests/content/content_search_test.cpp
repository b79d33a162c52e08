// Finding the content folder when none is named: beside the binary first (BINDIR/../share/morur),
// then the build tree's; a folder without a manifest.json does not count.
#include "runtime/content_search.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace morur {
namespace {

namespace fs = std::filesystem;

// Paths compare by their text, so findContent must return usr/share/morur itself, with the ../
// already resolved against the binary's folder; usr/bin/../share/morur would not be equal.
TEST(ContentSearch, InstalledFirstThenTheBuildTree) {
  const fs::path root = fs::path(::testing::TempDir()) / "morur_content_search";
  const fs::path exe = root / "usr/bin/morur";  // never run: only its folder matters
  const fs::path installed = root / "usr/share/morur", built = root / "src/content";
  struct Case {
    const char* about;
    bool installedDir, installedManifest, builtManifest;
    fs::path found;
  } cases[] = {
      {"both: the installed one wins", true, true, true, installed},
      {"only the build tree's", false, false, true, built},
      {"an installed folder without a manifest is passed over", true, false, true, built},
      {"neither", true, false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    // A manifest left by the case before would decide this one, so each case starts from an empty
    // tree.
    fs::remove_all(root);
    // The build folder exists even without a manifest, so the last case turns on the missing file,
    // not on a missing folder.
    fs::create_directories(built);
    if (c.installedDir) fs::create_directories(installed);
    if (c.installedManifest) std::ofstream(installed / "manifest.json") << "{}";
    if (c.builtManifest) std::ofstream(built / "manifest.json") << "{}";

    ContentSearch s = findContent(exe, "../share/morur", built);
    EXPECT_EQ(s.found, c.found);
    if (c.found.empty()) {
      // Both places are listed in the order tried, although both folders exist here.
      EXPECT_EQ(s.looked, (std::vector<fs::path>{installed, built}));
      EXPECT_EQ(s.notFound(), "no content found in " + installed.string() + " or " + built.string() +
                                  "; name the content folder with --content DIR");
    }
  }
  fs::remove_all(root);
}

TEST(ContentSearch, SaysSoWhenItHadNowhereToLook) {
  // An empty path gives nothing to look in, so neither argument adds an entry to looked, and the
  // message changes to match.
  ContentSearch s = findContent({}, "../share/morur", {});
  EXPECT_TRUE(s.found.empty());
  EXPECT_TRUE(s.looked.empty());
  EXPECT_EQ(s.notFound(),
            "no content found (the app's own folder is unknown); name the content folder with --content DIR");
}

}  // namespace
}  // namespace morur
