// Fuzz target for the content loader. content_fuzz feeds the input as the text of one symbol file
// of a small content folder; content_fuzz_split cuts the input at its first zero byte into the
// manifest and that symbol file. The loader must answer every input with errors or a library,
// never crash, hang or grow without bound; and a library it accepts must hold together (every
// placement resolved, spans, keys, labels and sounds in range), which is checked here, and its
// snapshot must read back whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "runtime/content_loader.hpp"
#include "runtime/content_snapshot.hpp"

namespace {

// In the single-file target this text is fixed, so start.json must stay listed here: it is the
// entry through which the fuzzed bytes reach the loader.
const char* kManifest = R"({
  "stage": {"width": 720, "height": 1280, "frameRate": 30},
  "root": "AppRoot",
  "start": ["start.json"],
  "files": ["base.json", "more/*.json"],
  "sounds": {"theme": {"file": "sounds/theme.ogg", "duration": 2}, "click": {"file": "sounds/click.ogg", "duration": 0.5}}
})";

// Gives fuzzed symbols something valid to refer to: a table, a button, and a template whose frame
// count comes from the column n.
const char* kBase = R"({
  "tables": {"lessons": {"columns": ["page", "subject", "n"],
                         "rows": [[2, "ejtemai", 1], [3, "ejtemai", 2], [4, "olum", 1]]}},
  "templates": {"Page": {"class": "LessonPage", "frames": "${n}",
                         "children": [{"text": "${subject} ${page}", "name": "title", "box": [0, 0, 100, 20]}]}},
  "symbols": {"Button": {"button": true, "graphic": {"svg": "pictures/button.svg", "box": [0, 0, 10, 10]}}}
})";

// Aborts rather than returns, because the fuzzer notices a broken rule only as a crash; the
// printed text says which rule it was.
void require(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "content_fuzz: %s\n", what.c_str());
  std::abort();
}

void checkResult(const morur::LoadResult& r) {
  require(r.library || !r.errors.empty(), "refused without an error");
  require(r.errors.size() <= 201, "more errors than the cap");
  for (const auto& e : r.errors) {
    // An error that names no file must not be the loader's general failure message; one that names
    // a file passes whatever it says.
    require(!e.file.empty() || e.message.rfind("the content loader failed", 0) != 0, e.text());
  }
  if (!r.library) return;
  require(r.errors.empty(), "a library together with errors");
  const morur::ContentLibrary& lib = *r.library;
  require(lib.find(lib.rootSymbol) != nullptr, "no root symbol");
  require(lib.files.size() == lib.fileBytes.size() && lib.firstFiles <= lib.files.size(),
          "byte counts out of step");
  for (const auto& [id, def] : lib.symbols) {
    require(def && def->id == id, "symbol id " + id);
    require(def->frames >= 1 && def->frames <= 100000, "frames of " + id);
    // Frames count from 1, so the index has one entry more than there are frames: a symbol of 3
    // frames needs 4 entries, which makes byFrame[3] valid.
    require(def->byFrame.size() == static_cast<size_t>(def->frames) + 1, "index of " + id);
    for (const auto& [label, f] : def->labels)
      require(f >= 1 && f <= def->frames, "label " + label + " of " + id);
    for (const auto& [f, names] : def->frameSounds) {
      require(f >= 1 && f <= def->frames, "sound frame of " + id);
      for (const auto& n : names) require(lib.sounds.count(n) != 0, "sound " + n + " of " + id);
    }
    require(def->music.empty() || lib.sounds.count(def->music) != 0, "music of " + id);
    for (const auto& p : def->placements) {
      require(p.from >= 1 && p.from <= p.to && p.to <= def->frames, "span: " + p.where);
      // Keys rise strictly from the start of the span. For a span of 2 to 5, keys at 2, 4 and 5
      // pass; 3 and 5 fail here, and 2, 4 and 4 fail in the loop at k = 2.
      require(!p.keys.empty() && p.keys.front().frame == p.from, "first key: " + p.where);
      for (size_t k = 1; k < p.keys.size(); ++k) {
        require(p.keys[k].frame > p.keys[k - 1].frame && p.keys[k].frame <= p.to, "keys: " + p.where);
      }
      if (p.symbol.empty()) {
        // A placement without a symbol must carry its own graphic, so an empty variant (monostate)
        // is refused.
        require(p.def == nullptr && !std::holds_alternative<std::monostate>(p.graphic),
                "graphic: " + p.where);
      } else {
        require(p.def == lib.find(p.symbol), "unresolved: " + p.where);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> files = {
      {"manifest.json", kManifest},
      {"base.json", kBase},
      {"more/extra.json", R"({"symbols": {"Extra": {"frames": 2, "labels": {"end": 2}}}})"},
      {"pictures/button.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
      {"sounds/theme.ogg", "OggS"},
      {"sounds/click.ogg", "OggS"},
      {"m/baby1.json", R"({"w": 1, "h": 1, "fr": 30, "ip": 0, "op": 1, "layers": []})"},
  };
#ifdef MORUR_FUZZ_SPLIT
  size_t cut = input.find('\0');
  files["manifest.json"] = input.substr(0, cut);
  files["start.json"] = cut == std::string::npos ? std::string() : input.substr(cut + 1);
#else
  files["start.json"] = input;
#endif
  morur::ContentChecks checks;
  checks.requiredChildren = {{"LessonPage", 1, 3, "title", "the lesson chrome"}};
  morur::LoadResult loaded = morur::loadContentFromMemory(files, checks);
  checkResult(loaded);
  if (loaded.library) {
    // What the build would write as the snapshot reads back whole: written again, the same bytes.
    std::string snapshot = morur::writeSnapshot(*loaded.library, 0);
    morur::LoadResult back = morur::readSnapshot(snapshot, "content.snapshot", "");
    require(back.library && back.errors.empty(), "the snapshot does not read back");
    require(morur::writeSnapshot(*back.library, 0) == snapshot, "the snapshot read back differs");
  }
  return 0;
}
