// The corpus of broken content (tests/content/broken/*.json): every case must be refused with an
// error whose text holds the case's "expect", never with a crash or an internal failure. A case is
// {"about": "...", "expect": "...", "files": {"manifest.json": ..., ...}}; a file given as a JSON
// string is that text as it is, anything else is the file's JSON (written in the case's key order).
// With "exactly": true the errors must be the expected text and nothing more.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "runtime/content_loader.hpp"

namespace morur {
namespace {

namespace fs = std::filesystem;

const std::string kCorpus = std::string(MORUR_TEST_DIR) + "/content/broken";

// The cases loaded from memory; those with a "folder" are laid over a fixture folder on disk and
// loaded with the asset decoders (tests/backends/broken_assets_test.cpp).
std::vector<std::string> caseNames() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(kCorpus)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    if (!nlohmann::json::parse(in).contains("folder")) out.push_back(e.path().stem().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

class BrokenContent : public ::testing::TestWithParam<std::string> {};

TEST_P(BrokenContent, IsRefusedWithTheExpectedError) {
  std::ifstream in(kCorpus + "/" + GetParam() + ".json");
  std::ostringstream text;
  text << in.rdbuf();
  auto doc = nlohmann::ordered_json::parse(text.str());
  std::map<std::string, std::string> files;
  for (const auto& [path, body] : doc.at("files").items()) {
    files[path] = body.is_string() ? body.get<std::string>() : body.dump(1);
  }
  const std::string expect = doc.at("expect").get<std::string>();
  ASSERT_FALSE(expect.empty());

  LoadResult r = loadContentFromMemory(files);
  EXPECT_FALSE(r.library) << doc.value("about", "");
  std::string all;
  for (const auto& e : r.errors) {
    all += e.text() + "\n";
    EXPECT_FALSE(e.file.empty() && e.message.rfind("the content loader failed", 0) == 0) << e.text();
  }
  if (doc.value("exactly", false)) {
    EXPECT_EQ(all, expect) << doc.value("about", "");
  } else {
    EXPECT_NE(all.find(expect), std::string::npos)
        << doc.value("about", "") << "\nwanted: " << expect << "\ngot:\n"
        << all;
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, BrokenContent, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(BrokenContentCorpus, IsFound) { EXPECT_FALSE(caseNames().empty()) << kCorpus; }

}  // namespace
}  // namespace morur
