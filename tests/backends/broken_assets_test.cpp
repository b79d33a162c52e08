// The corpus cases of broken pictures, animations, sounds and symbol files that need a real folder
// and the app's asset decoders (tests/content/broken/*.json with a "folder"): each is laid over
// that fixture folder in a temporary copy and must be refused at load with its expected error.
// Besides "files" (text, JSON, or null to remove the fixture's file) a case may give "copies"
// (path -> a file below tests/), "links" (path -> link target), "fifos" (paths) and "generate"
// (path -> {"start", "fill", "bytes", "end"}: a large file written at test time, never committed).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/app.hpp"
#include "backends/raster/asset_decoder.hpp"
#include "runtime/content_loader.hpp"

namespace morur {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const fs::path kTests = MORUR_TEST_DIR;
const fs::path kCorpus = kTests / "content" / "broken";

Json readCase(const std::string& name) {
  std::ifstream in(kCorpus / (name + ".json"));
  return Json::parse(in);
}

std::vector<std::string> caseNames() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(kCorpus)) {
    if (e.path().extension() == ".json" && readCase(e.path().stem().string()).contains("folder"))
      out.push_back(e.path().stem().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// The case's member `key`, or an empty one.
const Json& member(const Json& c, const char* key) {
  static const Json none = Json::object();
  auto it = c.find(key);
  return it == c.end() ? none : *it;
}

// Lays the case over a copy of its fixture folder in `dir`.
void layOut(const Json& c, const fs::path& dir) {
  fs::copy(kTests / "content" / "fixtures" / c.at("folder").get<std::string>(), dir,
           fs::copy_options::recursive);
  for (const auto& [path, body] : member(c, "files").items()) {
    fs::remove(dir / path);
    if (!body.is_null()) writeFile(dir / path, body.is_string() ? body.get<std::string>() : body.dump(1));
  }
  for (const auto& [path, from] : member(c, "copies").items()) {
    fs::remove(dir / path);
    fs::copy_file(kTests / from.get<std::string>(), dir / path);
  }
  for (const auto& [path, target] : member(c, "links").items())
    fs::create_symlink(target.get<std::string>(), dir / path);
  for (const auto& path : member(c, "fifos"))
    ASSERT_EQ(::mkfifo((dir / path.get<std::string>()).c_str(), 0600), 0);
  for (const auto& [path, g] : member(c, "generate").items()) {
    std::ofstream out(dir / path, std::ios::binary);
    std::string start = g.at("start"), end = g.at("end"),
                chunk(1 << 20, g.at("fill").get<std::string>().at(0));
    out << start;
    for (uint64_t left = g.at("bytes").get<uint64_t>() - start.size() - end.size(); left > 0;) {
      size_t n = size_t(std::min<uint64_t>(left, chunk.size()));
      out.write(chunk.data(), std::streamsize(n));
      left -= n;
    }
    out << end;
  }
}

class BrokenAssets : public ::testing::TestWithParam<std::string> {};

TEST_P(BrokenAssets, AreRefusedAtLoadNamingTheFile) {
  Json c = readCase(GetParam());
  fs::path dir =
      fs::path(::testing::TempDir()) / ("morur_broken_" + std::to_string(::getpid()) + "_" + GetParam());
  fs::remove_all(dir);
  layOut(c, dir);
  ContentChecks checks = App::contentChecks();
  checks.decoder = rasterAssetDecoder(4);  // as the app decodes, on several threads
  LoadResult r = loadContent(dir.string(), checks);
  fs::remove_all(dir);

  EXPECT_FALSE(r.library) << c.value("about", "");
  std::string all;
  for (const auto& e : r.errors) all += e.text() + "\n";
  std::string expect = c.at("expect");
  if (c.value("exactly", false)) {
    EXPECT_EQ(all, expect) << c.value("about", "");
  } else {
    EXPECT_NE(all.find(expect), std::string::npos)
        << c.value("about", "") << "\nwanted: " << expect << "\ngot:\n"
        << all;
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, BrokenAssets, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(BrokenAssets, TheFixtureItselfLoads) {
  ContentChecks checks = App::contentChecks();
  checks.decoder = rasterAssetDecoder();
  LoadResult r = loadContent((kTests / "content" / "fixtures" / "assets").string(), checks);
  std::string all;
  for (const auto& e : r.errors) all += e.text() + "\n";
  EXPECT_TRUE(r.library) << all;
}

// Many broken files among good ones, decoded on several threads: the same errors, in the same order,
// as decoded one after another, however the threads run.
TEST(BrokenAssets, ThreadsGiveTheSameErrorsInTheSameOrder) {
  fs::path dir = fs::path(::testing::TempDir()) / ("morur_broken_threads_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(kTests / "content" / "fixtures" / "assets", dir, fs::copy_options::recursive);
  std::string good;
  {
    std::ifstream in(dir / "pictures" / "p.svg");
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::vector<std::string> pictures = {
      good,
      "<svg",
      "",
      "\x89PNG\r\n",
      "not xml at all",
      good,
      readCase("asset-svg-nested-use").at("files").at("pictures/p.svg"),
      good,
      "<svg xmlns='http://www.w3.org/2000/svg' width='1e9' height='1'/>"};
  std::string children;
  for (size_t i = 0; i < pictures.size(); ++i) {
    std::string name = "pictures/q" + std::to_string(i) + ".svg";
    writeFile(dir / name, pictures[i]);
    children += R"({"svg": ")" + name + R"(", "box": [0, 0, 10, 10]},)";
  }
  writeFile(dir / "start.json", R"({"symbols": {"AppRoot": {"frames": 2, "children": [)" + children +
                                    R"({"symbol": "Lesson1", "name": "lesson", "frames": 2}]}}})");
  writeFile(dir / "m" / "broken.json", "{\"v\": ");
  writeFile(dir / "m" / "empty.json", "");

  auto errors = [&](int threads) {
    ContentChecks checks = App::contentChecks();
    checks.decoder = rasterAssetDecoder(threads);
    std::string all;
    for (const auto& e : loadContent(dir.string(), checks).errors) all += e.text() + "\n";
    return all;
  };
  std::string serial = errors(1);
  EXPECT_NE(serial.find("pictures/q1.svg: the picture does not parse"), std::string::npos) << serial;
  EXPECT_NE(serial.find("pictures/q6.svg: librsvg refuses to draw"), std::string::npos) << serial;
  EXPECT_NE(serial.find("m/empty.json"), std::string::npos) << serial;
  for (int run = 0; run < 2; ++run) EXPECT_EQ(errors(4), serial);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace morur
