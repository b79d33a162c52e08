// morur's command line: runs the app in a window (the default), or headless on a virtual clock
// driven by a scenario script (docs/scenario.md). Bad options print "morur: ..." and exit 2;
// content that fails its checks prints every problem and exits 1. Built with MORUR_HEADLESS_ONLY (the
// WebAssembly driver run by node) it has no window, no screenshots and no rasterisers to check the
// assets with.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "backends/headless/headless_host.hpp"
#include "backends/headless/scenario.hpp"
#include "backends/headless/watching_host.hpp"
#ifndef MORUR_HEADLESS_ONLY
#include "backends/raster/asset_decoder.hpp"
#include "backends/raster/screenshot.hpp"
#include "backends/sdl/window_app.hpp"
#include "backends/sdl/window_session.hpp"
#endif
#include "runtime/content_loader.hpp"
#include "runtime/content_search.hpp"
#include "runtime/content_snapshot.hpp"

namespace {

#ifdef MORUR_HEADLESS_ONLY
// Only runHeadless falls back on this name when --arch is absent; the window run hands its app an
// empty string instead.
constexpr const char* kDefaultArch = "wasm32";
#else
constexpr const char* kDefaultArch = "x86_64";
#endif

// Printed to standard output for --help alone; a usage error prints just its own message. parse
// does not read this text, so a new option has to be added in both places.
constexpr const char* kUsage =
    "usage: morur [options]\n"
    "  (no options)        run the app in a window\n"
    "  --headless          run without a window on a virtual clock; needs --script\n"
    "  --script FILE|-     run the scenario script FILE (- reads standard input)\n"
    "  --window            run the script (or the app) in the real window\n"
    "  --fullscreen        fill the screen (window only)\n"
    "  --stay              after the script, go on in real time until the window closes (window only)\n"
    "  --renderer gpu|software  composite with the GPU or in software (window only; default: software\n"
    "                      where OpenGL runs on the processor; MORUR_RENDERER says the same)\n"
    "  --content DIR       the content folder (default: ../share/morur beside the binary, then\n"
    "                      the one the build was made with); its content.snapshot when it has one,\n"
    "                      else its JSON, parsed and checked\n"
    "  --snapshot FILE     read the content from this snapshot (its pictures and sounds from the\n"
    "                      content folder)\n"
    "  --arch NAME         the processor architecture name the app is told (default x86_64)\n"
    "  --seed N            seed of the app's random numbers\n"
    "  --watch             load the content again whenever a file in its folder changes, and show\n"
    "                      its errors on the screen over the last content that loaded (for authors)\n"
    "  --trace             write developer trace lines to standard error\n"
    "  --help              show this text\n"
    "The scenario language is described in docs/scenario.md.\n";

// An optional without a value means the option was not given, which the checks at the end of parse
// and the defaults in the run code rely on. When an option is repeated, the last value wins.
struct Options {
  bool headless = false, window = false, fullscreen = false, trace = false, stay = false, watch = false;
  std::optional<std::string> script, content, snapshot, arch, renderer;
  std::optional<uint64_t> seed;
};

// Thrown while the options are parsed and caught in main, which prints the message after "morur: "
// and exits 2. It does not derive from std::exception, so a catch of that type would miss it.
struct UsageError {
  std::string message;
};

#ifndef MORUR_INSTALLED_CONTENT
#define MORUR_INSTALLED_CONTENT "../share/morur"
#endif
#ifndef MORUR_CONTENT_DIR
#define MORUR_CONTENT_DIR ""
#endif
#ifndef MORUR_SNAPSHOT
#define MORUR_SNAPSHOT ""
#endif

// The content folder: the one given with --content, else the first that holds content of the
// installed one beside the binary and the build tree's. Empty, after saying where it looked, when
// there is none.
std::string contentDir(const Options& o) {
  // A folder given by hand is returned as it stands, with no search and no test that it exists; a
  // wrong one shows up when the content is loaded.
  if (o.content) return *o.content;
  std::error_code ec;
  // The link names the running binary, so the installed content is looked for relative to the
  // binary and not to the current directory. The overload with an error code does not throw when
  // the link can't be read; the search then goes on with an empty path.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe.clear();
#ifdef MORUR_HEADLESS_ONLY
  exe.clear();  // the running binary is node: nothing is installed beside it
#endif
  morur::ContentSearch search = morur::findContent(exe, MORUR_INSTALLED_CONTENT, MORUR_CONTENT_DIR);
  if (search.found.empty()) {
    std::cerr << "morur: " << search.notFound() << '\n';
    return "";
  }
  if (o.trace) std::cerr << "trace: content from " << search.found.string() << '\n';
  return search.found.string();
}

// The snapshot to read the content of `dir` from: the one given with --snapshot, else the folder's
// own, else the build's when `dir` is the build tree's content folder; empty: the folder's JSON.
std::string snapshotFile(const Options& o, const std::string& dir) {
  // Returned without checking that the file exists, so a mistyped name is not silently replaced by
  // another snapshot or the JSON.
  if (o.snapshot) return *o.snapshot;
  std::error_code ec;
  std::filesystem::path own = std::filesystem::path(dir) / morur::kSnapshotName;
  std::string found;
  // The folder's own snapshot goes before the build's. The build's is considered only without
  // --content and when the two folder paths compare equal as text, so another spelling of the same
  // folder does not match and the JSON is read.
  if (std::filesystem::exists(own, ec)) {
    found = own.string();
  } else if (!o.content && *MORUR_SNAPSHOT &&
             std::filesystem::path(dir) == std::filesystem::path(MORUR_CONTENT_DIR).lexically_normal() &&
             std::filesystem::exists(MORUR_SNAPSHOT, ec)) {
    found = MORUR_SNAPSHOT;
  }
  return found;
}

uint64_t parseSeed(const std::string& s) {
  uint64_t v = 0;
  // Refuses signs, spaces and the empty string, which also guarantees that each c - '0' below lies
  // in 0 to 9.
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) {
    throw UsageError{"--seed needs a whole number, not \"" + s + "\""};
  }
  for (char c : s) {
    // Tests before multiplying, because unsigned overflow would wrap unnoticed. With v at
    // 1844674407370955161, a next digit 5 gives the limit 1844674407370955161 and passes, making
    // exactly UINT64_MAX; a digit 6 gives the limit 1844674407370955160 and is refused.
    if (v > (UINT64_MAX - uint64_t(c - '0')) / 10) throw UsageError{"--seed " + s + " is too large"};
    v = v * 10 + uint64_t(c - '0');
  }
  return v;
}

// Reads the arguments from left to right and throws UsageError at the first bad one; combinations
// are judged only after the loop, so the order of options does not matter. `help` is only ever set
// to true here, so the caller must start it at false.
Options parse(const std::vector<std::string>& args, bool& help) {
  Options o;
#ifdef MORUR_HEADLESS_ONLY
  // Set before the loop, so the checks at the end refuse --window, --fullscreen and --renderer in
  // this build and demand --script.
  o.headless = true;  // the only way this build runs
#endif
  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i], value;
    bool inlineValue = false;
    // Splits at the first equals sign only: "--content=a=b" gives the flag "--content" and the
    // value "a=b". An argument that does not begin with two dashes stays whole.
    if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
      inlineValue = true;
    }
    // Moves `i` past the value it takes, so the loop does not read it as an option; call it once
    // per option at most. The next argument is taken whatever it looks like: "--script --trace"
    // makes "--trace" the script's name.
    auto takeValue = [&]() -> std::string {
      if (inlineValue) return value;
      if (i + 1 >= args.size()) throw UsageError{flag + " needs a value"};
      return args[++i];
    };
    auto noValue = [&] {
      if (inlineValue) throw UsageError{flag + " takes no value"};
    };
    if (flag == "--help" || flag == "-h") {
      noValue();
      help = true;
    } else if (flag == "--headless") {
      noValue();
      o.headless = true;
    } else if (flag == "--window") {
      noValue();
      o.window = true;
    } else if (flag == "--fullscreen") {
      noValue();
      o.fullscreen = true;
    } else if (flag == "--stay") {
      noValue();
      o.stay = true;
    } else if (flag == "--trace") {
      noValue();
      o.trace = true;
    } else if (flag == "--watch") {
      noValue();
      o.watch = true;
    } else if (flag == "--script") {
      o.script = takeValue();
      // Catches "--script=" as well as an empty argument, since takeValue passes both on.
      if (o.script->empty()) throw UsageError{"--script needs a file name or -"};
    } else if (flag == "--snapshot") {
      o.snapshot = takeValue();
      if (o.snapshot->empty()) throw UsageError{"--snapshot needs a file"};
    } else if (flag == "--content") {
      o.content = takeValue();
      if (o.content->empty()) throw UsageError{"--content needs a folder"};
    } else if (flag == "--arch") {
      o.arch = takeValue();
      if (o.arch->empty()) throw UsageError{"--arch needs a name"};
    } else if (flag == "--renderer") {
      o.renderer = takeValue();
      if (*o.renderer != "gpu" && *o.renderer != "software") {
        throw UsageError{"--renderer takes gpu or software, not \"" + *o.renderer + "\""};
      }
    } else if (flag == "--seed") {
      o.seed = parseSeed(takeValue());
    } else {
      // Quotes the argument as typed, with any "=value" part that was cut from `flag`.
      throw UsageError{"unknown option \"" + args[i] + "\" (see --help)"};
    }
  }
  // Help skips the checks of combinations, so "--help --headless" works without a script. Unknown
  // options and missing values have already thrown, even when they follow --help.
  if (help) return o;
  if (o.headless && o.window) throw UsageError{"--headless and --window exclude each other"};
  if (o.headless && o.fullscreen) throw UsageError{"--fullscreen needs the window, not --headless"};
  if (o.headless && o.renderer) throw UsageError{"--renderer needs the window, not --headless"};
  if (o.stay && (o.headless || !o.script)) throw UsageError{"--stay needs --window and --script"};
  if (o.headless && !o.script) throw UsageError{"--headless needs --script FILE (or - for standard input)"};
  // No --headless means the window, whether or not --window was given.
  if (o.watch && !o.headless && o.script) {
    throw UsageError{"--watch goes with the interactive window or with --headless, not with a window script"};
  }
  return o;
}

// Returns 2 when the script can't be opened, 1 when the content can't be found or loaded or the
// run throws, and otherwise what runScenario returns.
int runHeadless(const Options& o) {
  std::string dir = contentDir(o);
  if (dir.empty()) return 1;

  // Declared here because `in` may point to it, so it has to live until runScenario is done.
  std::ifstream file;
  std::string error;
  // The script is opened before the content is loaded, so a wrong name fails early. parse has made
  // sure that `o.script` holds a value in a headless run.
  std::istream* in = morur::openScript(*o.script, file, error);
  if (!in) {
    std::cerr << "morur: " << error << '\n';
    return 2;
  }

  // Watching is for authors editing the JSON: it is read and checked again on every change.
  const std::string snapshot = o.watch ? "" : snapshotFile(o, dir);
  // Captures copies of both strings, so the copy handed to WatchingHost does not depend on this
  // function's variables.
  auto load = [dir, snapshot] {
#ifdef MORUR_HEADLESS_ONLY
    return morur::App::open(dir, snapshot);
#else
    return morur::App::open(dir, snapshot, [] { return morur::rasterAssetDecoder(morur::decodeThreads()); });
#endif
  };
  morur::LoadResult content = load();
  // A missing library counts as a failure even with an empty error list; the extra message below
  // keeps that case from ending silently.
  if (!content.errors.empty() || !content.library) {
    for (const auto& e : content.errors) std::cerr << e.text() << '\n';
    if (content.errors.empty()) std::cerr << "morur: the content in " << dir << " did not load\n";
    return 1;
  }

  morur::HeadlessOptions options;
  options.arch = o.arch.value_or(kDefaultArch);
  options.seed = o.seed;
  try {
#ifdef MORUR_HEADLESS_ONLY
    morur::HeadlessHost::Screenshooter screenshooter;
#else
    morur::HeadlessHost::Screenshooter screenshooter = [](morur::Stage& stage, const std::string& out,
                                                          std::string& error) {
      return morur::writeScreenshot(stage, out, error);
    };
#endif
    // Holds `options`, `screenshooter` and `o` by reference, so it must not outlive this block;
    // the hosts below are declared after it and are destroyed first.
    auto makeHost = [&](std::shared_ptr<const morur::ContentLibrary> library) {
      return std::make_unique<morur::HeadlessHost>(std::move(library), options, std::cout,
                                                   o.trace ? &std::cerr : nullptr, screenshooter);
    };
    if (o.watch) {
      // Starts from the library already loaded above, and gets `load` and `makeHost` to build a
      // fresh host from changed content.
      morur::WatchingHost host(dir, content.library, load, makeHost);
      host.start();
      return morur::runScenario(*in, std::cout, std::cerr, host);
    }
    auto host = makeHost(content.library);
    host->start();
    return morur::runScenario(*in, std::cout, std::cerr, *host);
  } catch (const std::exception& e) {
    // Pushes out what the scenario has printed so far, so that it comes before the error message
    // when both streams go to the same place.
    std::cout.flush();
    std::cerr << "morur: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The window's question to a helper process of its own: which renderer does SDL give here?
#ifndef MORUR_HEADLESS_ONLY
  if (args == std::vector<std::string>{"--probe-renderer"}) return morur::probeRenderer();
#endif
  Options o;
  bool help = false;
  try {
    o = parse(args, help);
  } catch (const UsageError& e) {
    std::cerr << "morur: " << e.message << '\n';
    return 2;
  }
  if (help) {
    std::cout << kUsage;
    return 0;
  }
  if (o.headless) return runHeadless(o);
#ifndef MORUR_HEADLESS_ONLY

  morur::WindowOptions w;
  // contentDir has already said where it looked, so an empty result needs no further message.
  w.contentDir = contentDir(o);
  if (w.contentDir.empty()) return 1;
  w.snapshot = o.watch ? "" : snapshotFile(o, w.contentDir);
  w.fullscreen = o.fullscreen;
  // parse refuses empty values for --renderer, --arch and --script, so an empty string in these
  // fields means the option was not given. The seed has no such mark: "--seed 0" and no --seed
  // both arrive as 0.
  w.renderer = o.renderer.value_or("");
  w.stay = o.stay;
  w.arch = o.arch.value_or("");
  w.seed = o.seed.value_or(0);
  w.script = o.script.value_or("");
  w.trace = o.trace;
  w.watch = o.watch;
  return morur::runWindowApp(w);
#else
  // parse turns headless on in this build, so main has already returned through runHeadless; this
  // line only gives the branch a return value.
  return 2;
#endif
}
