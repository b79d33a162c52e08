// morur-snapshot: the build step that turns the content folder into the snapshot the app reads at
// start. It loads the folder with every check the app has (and, where the build has the rasterisers,
// decodes every picture, animation and sound), prints every problem and exits 1; when all is well it
// writes the snapshot (through a new file renamed over the old one), carrying the hash of the files
// it came from.
//   morur-snapshot --content DIR --out FILE
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/app.hpp"
#ifndef MORUR_HEADLESS_ONLY
#include "backends/raster/asset_decoder.hpp"
#endif
#include "runtime/content_snapshot.hpp"

namespace {

constexpr const char* kUsage = "usage: morur-snapshot --content DIR --out FILE\n";

}  // namespace

int main(int argc, char** argv) {
  std::string dir, out;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "--content" || args[i] == "--out") && i + 1 < args.size()) {
      (args[i] == "--content" ? dir : out) = args[i + 1];
      ++i;
    } else {
      std::cerr << "morur-snapshot: unknown option \"" << args[i] << "\"\n" << kUsage;
      return 2;
    }
  }
  if (dir.empty() || out.empty()) {
    std::cerr << kUsage;
    return 2;
  }

#ifdef MORUR_HEADLESS_ONLY
  morur::LoadResult content = morur::App::load(dir);
#else
  morur::LoadResult content = morur::App::load(dir, morur::rasterAssetDecoder(morur::decodeThreads()));
#endif
  if (!content.errors.empty() || !content.library) {
    for (const auto& e : content.errors) std::cerr << e.text() << '\n';
    if (content.errors.empty()) std::cerr << "morur-snapshot: the content in " << dir << " did not load\n";
    return 1;
  }
  std::string why;
  auto sources = morur::hashSources(*content.library, dir, why);
  if (!sources) {
    std::cerr << "morur-snapshot: " << why << '\n';
    return 1;
  }
  std::string bytes = morur::writeSnapshot(*content.library, *sources);
  std::string temp = out + ".new";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    file.close();
    if (!file) {
      std::cerr << "morur-snapshot: cannot write " << temp << '\n';
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, out, ec);
  if (ec) {
    std::cerr << "morur-snapshot: cannot write " << out << ": " << ec.message() << '\n';
    return 1;
  }
  return 0;
}
