// Content loader, the happy paths: a small content folder (tests/content/fixtures/basic) read from
// disk and from memory, mapped onto symbols, placements, graphics and byte counts; tables,
// templates and "each" expansion.
#include "runtime/content_loader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "support/test_support.hpp"

namespace morur {
namespace {

using testing::errorText;
using testing::readFolder;

namespace fs = std::filesystem;

// Loads sound content and checks that each part of the JSON arrives in the right place in the
// library. The first tests read one fixture folder from disk and look at its symbols, placements,
// graphics, settings and file list; later ones build small folders in memory, so the input stands
// next to the expected result. Tests assert that the library exists before they look inside it,
// printing the loader's errors if it does not. The expected names and numbers of the disk tests
// mirror the files below this path, so changing a fixture means changing the tests that read it.
const std::string kBasic = std::string(MORUR_TEST_DIR) + "/content/fixtures/basic";

// Returns the first placement with that name, as a reference into def, so it is usable only while
// the loaded library lives. A missing name is recorded as a failure but does not stop the test.
const Placement& child(const SymbolDef& def, const std::string& name) {
  for (const auto& p : def.placements) {
    if (p.name == name) return p;
  }
  ADD_FAILURE() << "no child " << name << " in " << def.id;
  // A function that returns a reference needs an object that outlives the call, hence the static.
  // The caller goes on with this empty placement, and its further checks may fail as a consequence
  // of the first failure.
  static Placement none;
  return none;
}

// A manifest with one start file holding `symbols` (a JSON object's inside).
std::map<std::string, std::string> oneFile(const std::string& symbolFile) {
  // The argument is the complete text of a.json, outer braces included. The manifest sets only the
  // root and the start file, so stage size and frame rate fall back to their defaults.
  return {{"manifest.json", R"({"root": "AppRoot", "start": ["a.json"]})"}, {"a.json", symbolFile}};
}

TEST(ContentLoader, ReadsTheBasicFolderFromDisk) {
  LoadResult r = loadContent(kBasic);
  ASSERT_TRUE(r.library) << errorText(r);
  // A reference into r, like the definitions and placements taken from it below, so r has to stay
  // alive until the end of the test.
  const ContentLibrary& lib = *r.library;
  EXPECT_EQ(lib.dir, kBasic);
  EXPECT_EQ(lib.stageWidth, 720);
  EXPECT_EQ(lib.stageHeight, 1280);
  EXPECT_EQ(lib.frameRate, 24);
  EXPECT_EQ(lib.rootSymbol, "AppRoot");
  ASSERT_EQ(lib.sounds.count("theme"), 1u);
  EXPECT_EQ(lib.sounds.at("theme").file, "sounds/theme.ogg");
  EXPECT_EQ(lib.sounds.at("theme").duration, 48.0);

  const SymbolDef* root = lib.find("AppRoot");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->className, "AppRoot");
  EXPECT_EQ(root->file, "start.json");
  EXPECT_EQ(root->frames, 4);
  EXPECT_EQ(root->labelFrame("home"), 4);
  // Sounds are keyed by frame number, counting from 1, and each frame holds a list, so several can
  // start together.
  EXPECT_EQ(root->frameSounds.at(4), std::vector<std::string>{"click"});
  EXPECT_EQ(root->fields.at("link"), Value(1));
  ASSERT_EQ(root->placements.size(), 5u);

  // The picture is taken by position, not through child(). It draws a graphic directly, which is
  // why its symbol is empty.
  const Placement& logo = root->placements[0];
  ASSERT_TRUE(std::holds_alternative<PictureGraphic>(logo.graphic));
  EXPECT_EQ(std::get<PictureGraphic>(logo.graphic).file, "pictures/logo.svg");
  EXPECT_EQ(logo.symbol, "");
  // Left unset, the option stays empty instead of becoming false, so code using the library can
  // tell "not stated" from "switched off".
  EXPECT_FALSE(logo.mouseEnabled.has_value());
  // Children count from 1 in this text, so placements[0] is child 1. A child with a name also gets
  // it in brackets, as bar_mc shows below.
  EXPECT_EQ(logo.where, "start.json: symbol AppRoot, child 1");

  const Placement& bar = child(*root, "bar_mc");
  // The symbol id has already been resolved to a pointer to the same definition that find returns,
  // so no lookup by name is left for later.
  EXPECT_EQ(bar.def, lib.find("Bar"));
  EXPECT_EQ(bar.from, 1);
  EXPECT_EQ(bar.to, 1);
  // Position and scale are kept in keys, not in the placement itself. A child that does not move
  // is read through its single key, which stands at its first frame.
  ASSERT_EQ(bar.keys.size(), 1u);
  EXPECT_EQ(bar.keys[0].frame, 1);
  EXPECT_EQ(bar.keys[0].x, 100);
  EXPECT_EQ(bar.keys[0].y, 600);
  EXPECT_EQ(bar.keys[0].scaleX, 2);
  EXPECT_EQ(bar.keys[0].scaleY, 1);
  EXPECT_EQ(bar.where, "start.json: symbol AppRoot, child 2 (\"bar_mc\")");

  // std::get throws if the graphic holds another kind, so this line also checks that loader_txt is
  // text.
  const auto& text = std::get<TextGraphic>(child(*root, "loader_txt").graphic);
  EXPECT_EQ(text.text, "0");
  EXPECT_EQ(text.box.w, 720);
  EXPECT_EQ(text.size, 32);
  EXPECT_TRUE(text.bold);
  // The extra brackets are needed: the preprocessor would otherwise split the braces at their
  // commas and pass the macro too many arguments.
  EXPECT_EQ(text.color, (Color{0x33, 0x66, 0x99, 255}));
  EXPECT_EQ(text.align, TextGraphic::Align::Center);
  EXPECT_EQ(text.direction, TextGraphic::Direction::Ltr);
  EXPECT_EQ(text.font, "Noto Sans");
  EXPECT_TRUE(text.vcenter);

  // Both ends of the span belong to it: the page is shown on frames 2 and 3.
  EXPECT_EQ(child(*root, "page").from, 2);
  EXPECT_EQ(child(*root, "page").to, 3);
  const Placement& menu = child(*root, "menu");
  // Settings keep their JSON type: text, number, boolean and list each compare equal to a Value of
  // the same kind.
  EXPECT_EQ(menu.settings.at("title"), Value("Home"));
  EXPECT_EQ(menu.settings.at("count"), Value(3));
  EXPECT_EQ(menu.settings.at("open"), Value(false));
  EXPECT_EQ(menu.settings.at("tabs"), Value(Value::List{"a", "b"}));

  // byFrame indexes the placements covering each frame.
  ASSERT_EQ(root->byFrame.size(), 5u);
  EXPECT_EQ(root->byFrame[1], (std::vector<size_t>{0, 1, 2}));
  EXPECT_EQ(root->byFrame[4], (std::vector<size_t>{4}));

  const auto& shape = std::get<ShapeGraphic>(lib.find("Bar")->graphic);
  EXPECT_EQ(shape.kind, ShapeGraphic::Kind::Rect);
  EXPECT_EQ(shape.radius, 3);
  // The alpha of 0x80 can only come from the eight-digit colour form, "#rrggbbaa". The stroke's
  // 255 is fully opaque.
  EXPECT_EQ(shape.fill, (Color{255, 0, 0, 0x80}));
  EXPECT_EQ(shape.stroke, (Color{0, 0, 0, 255}));
  EXPECT_EQ(shape.strokeWidth, 2);
  EXPECT_TRUE(lib.find("Button")->buttonMode);
}

TEST(ContentLoader, EachPlacementsAndKeyframes) {
  LoadResult r = loadContent(kBasic);
  ASSERT_TRUE(r.library) << errorText(r);
  const SymbolDef& menu = *r.library->find("Menu");
  EXPECT_EQ(menu.music, "theme");
  const Placement& dot = child(menu, "dot");
  EXPECT_EQ(std::get<ShapeGraphic>(dot.graphic).kind, ShapeGraphic::Kind::Ellipse);
  // mouseEnabled is optional, and an empty optional is not equal to true, so this also proves that
  // the value was set.
  EXPECT_EQ(dot.mouseEnabled, true);

  // One Button per "ejtemai" row, in row order, with the row's values written in.
  const Placement& b1 = child(menu, "b1");
  const Placement& b2 = child(menu, "b2");
  EXPECT_EQ(b1.keys[0].x, 1);
  EXPECT_EQ(b2.keys[0].x, 2);
  EXPECT_EQ(b1.settings.at("link"), Value(2));  // a whole-placeholder keeps the number
  EXPECT_EQ(b2.settings.at("label"), Value("Rivers (3)"));
  // The child number counts the entries as written in the file, not the placements they expand to,
  // and the row tells the copies apart. Both buttons therefore come from child 2, and this is the
  // one from row 2.
  EXPECT_EQ(b2.where, "shell.json: symbol Menu, child 2, row 2 (\"b2\")");
  // The dot, the two buttons made by one "each" entry, and the slide.
  EXPECT_EQ(menu.placements.size(), 4u);

  // Keys leave out what stays as the key before had it.
  const Placement& slide = child(menu, "slide");
  EXPECT_FALSE(slide.visible);
  ASSERT_EQ(slide.keys.size(), 2u);
  EXPECT_TRUE(slide.keys[0].tween);
  // Only what a key sets itself changes at frame 2. Its scale was carried over from the first key,
  // where it had the ordinary value 1.
  EXPECT_EQ(slide.keys[1].frame, 2);
  EXPECT_EQ(slide.keys[1].x, 100);
  EXPECT_EQ(slide.keys[1].alpha, 0.5);
  EXPECT_EQ(slide.keys[1].scaleX, 1);
  EXPECT_TRUE(slide.animated());
}

TEST(ContentLoader, GeneratesSymbolsFromATemplate) {
  LoadResult r = loadContent(kBasic);
  ASSERT_TRUE(r.library) << errorText(r);
  const ContentLibrary& lib = *r.library;
  // Asserting here stops the test before find's result is dereferenced below; a missing id gives a
  // null pointer.
  for (const char* id : {"Lesson2", "Lesson3", "Lesson4"}) ASSERT_TRUE(lib.find(id)) << id;
  const SymbolDef& l3 = *lib.find("Lesson3");
  EXPECT_EQ(l3.className, "LessonPage");
  EXPECT_EQ(l3.file, "lessons/pages.json");
  // A placeholder standing alone gives the number itself, not text, so it can fill a field that
  // needs a whole number. This row has n = 2, as the title below confirms, and its page is 3.
  EXPECT_EQ(l3.frames, 2);  // "${n}" takes the row's number
  EXPECT_EQ(l3.fields.at("page"), Value(3));
  EXPECT_EQ(l3.fields.at("next"), Value(4));
  EXPECT_EQ(std::get<TextGraphic>(child(l3, "title").graphic).text, "Rivers: lesson 2 of ejtemai");
  // The picture's file name is filled in per row as well, so generated symbols can show different
  // pictures from one template.
  EXPECT_EQ(std::get<PictureGraphic>(lib.find("Lesson4")->placements[1].graphic).file, "pictures/olum.svg");
}

// The order matters, because firstFiles is just a count from the front of the list. Its three
// entries, the manifest, the start file and the picture that file uses, are what the start page
// needs; everything after them can arrive later. A file moved across that border changes how much
// has to be there before the first page shows.
TEST(ContentLoader, CountsTheBytesOfTheFilesTheAppUsesStartPageFirst) {
  LoadResult r = loadContent(kBasic);
  ASSERT_TRUE(r.library) << errorText(r);
  const ContentLibrary& lib = *r.library;
  std::vector<std::string> want = {"manifest.json",        "start.json",         "pictures/logo.svg",
                                   "shell.json",           "lessons/pages.json", "pictures/button.svg",
                                   "pictures/ejtemai.svg", "pictures/olum.svg",  "sounds/click.ogg",
                                   "sounds/theme.ogg",     "m/baby1.json",       "m/khab.json"};
  EXPECT_EQ(lib.files, want);
  EXPECT_EQ(lib.firstFiles, 3u);
  // fileBytes runs parallel to files, so equal lengths are asserted before both are indexed
  // together. Each size is compared with the real file, so editing a fixture does not break this
  // test, while adding one that the app uses does.
  ASSERT_EQ(lib.fileBytes.size(), want.size());
  uint64_t total = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(lib.fileBytes[i], fs::file_size(kBasic + "/" + want[i])) << want[i];
    total += lib.fileBytes[i];
  }
  EXPECT_EQ(lib.totalBytes(), total);
}

// Many tests here load from memory only, and their results say something about the disk path only
// as long as both give the same library. File order is compared too, since it decides which files
// belong to the start page.
TEST(ContentLoader, MemoryAndDiskGiveTheSameLibrary) {
  LoadResult disk = loadContent(kBasic);
  LoadResult memory = loadContentFromMemory(readFolder(kBasic));
  ASSERT_TRUE(disk.library && memory.library) << errorText(disk) << errorText(memory);
  EXPECT_EQ(disk.library->files, memory.library->files);
  EXPECT_EQ(disk.library->fileBytes, memory.library->fileBytes);
  // Equal counts, together with every disk id being found in memory, mean that both libraries hold
  // the same set of symbols.
  ASSERT_EQ(disk.library->symbols.size(), memory.library->symbols.size());
  for (const auto& [id, def] : disk.library->symbols) {
    const SymbolDef* other = memory.library->find(id);
    ASSERT_TRUE(other) << id;
    EXPECT_EQ(def->placements.size(), other->placements.size()) << id;
    // Besides the number of placements this compares which of them cover each frame, so a span
    // read differently would show up.
    EXPECT_EQ(def->byFrame, other->byFrame) << id;
  }
}

// The window reads the stage size from the manifest alone, to open while the rest loads.
TEST(ContentLoader, StageSizeFromTheManifestAlone) {
  // The folder name is fixed, so leftovers of an earlier run are removed before the folder is made
  // again.
  const fs::path dir = fs::path(::testing::TempDir()) / "morur_stage_size";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The file is named by the manifests but defines no symbol "R". The size is expected all the
  // same, which shows that the root is not looked up here.
  std::ofstream(dir / "x.json") << "{}";
  auto manifest = [&](const std::string& text) { std::ofstream(dir / "manifest.json") << text; };
  struct Case {
    const char* about;
    const char* manifest;  // nullptr: no manifest
    // Empty means that no size could be read. A manifest that merely leaves the stage out is
    // different: it gives the default of 720 by 1280.
    std::optional<std::pair<double, double>> size;
  } cases[] = {
      {"the size it sets", R"({"stage": {"width": 540, "height": 960}, "root": "R", "start": ["x.json"]})",
       std::pair{540.0, 960.0}},
      {"none set: the default", R"({"root": "R", "start": ["x.json"]})", std::pair{720.0, 1280.0}},
      {"a broken manifest", R"({"stage": {"width": "wide"}, "root": "R", "start": ["x.json"]})",
       std::nullopt},
      {"a syntax error", R"({"stage": )", std::nullopt},
      {"no manifest", nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    // The file from the previous case has to go first, or the case without a manifest would read
    // the one before it.
    fs::remove(dir / "manifest.json");
    if (c.manifest) manifest(c.manifest);
    // An EXPECT lets the loop go on after a failure, so the folder is still removed at the end.
    EXPECT_EQ(readStageSize(dir.string()), c.size) << c.about;
  }
  fs::remove_all(dir);
}

// The files that hold "not json" are traps: the load would fail if the pattern picked up the
// hidden file or the one with another extension. Matches come in name order, p/a.json before
// p/b.json, although they were added the other way round. a.json is named under both "start" and
// "files" but is listed and loaded once, in its place among the start files.
TEST(ContentLoader, ManifestDefaultsAndGlobOrder) {
  auto files = oneFile(R"({"symbols": {"AppRoot": {}}})");
  files["manifest.json"] = R"({"root": "AppRoot", "start": ["a.json"], "files": ["p/*.json", "a.json"]})";
  files["p/b.json"] = R"({"symbols": {"B": {}}})";
  files["p/a.json"] = R"({"symbols": {"A": {}}})";
  files["p/.hidden.json"] = "not json";
  files["p/readme.txt"] = "not json";
  LoadResult r = loadContentFromMemory(files);
  ASSERT_TRUE(r.library) << errorText(r);
  EXPECT_EQ(r.library->stageWidth, 720);
  EXPECT_EQ(r.library->frameRate, 30);
  EXPECT_EQ(r.library->files, (std::vector<std::string>{"manifest.json", "a.json", "p/a.json", "p/b.json"}));
  // The manifest and a.json; files found through "files" do not count towards the start page.
  EXPECT_EQ(r.library->firstFiles, 2u);
  const SymbolDef& root = *r.library->find("AppRoot");
  EXPECT_EQ(root.frames, 1);
  // A symbol with no graphic holds the variant's empty alternative, and without "frames" it has
  // one frame.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(root.graphic));
}

// Substitution rules, one case each: the template's field "v" after expansion with row
// [7, "x", 2.5, true].
TEST(ContentLoader, PlaceholderSubstitution) {
  // A placeholder that makes up the whole text keeps the type of its column, so "${n}" is the
  // number 7, and with "+1" it becomes 8. Mixed with other text, the result is text:
  // "${s}${n}/${f} ${b}" gives "x7/2.5 true". A dollar sign without a brace stays as it is, and
  // lists are filled in entry by entry.
  struct Case {
    std::string written;  // JSON of the template's value
    Value want;
  } cases[] = {
      {R"("${n}")", Value(7)},
      {R"("${s}")", Value("x")},
      {R"("${f}")", Value(2.5)},
      {R"("${b}")", Value(true)},
      {R"("${n+1}")", Value(8)},
      {R"("${n-10}")", Value(-3)},
      {R"("p${n}")", Value("p7")},
      {R"("${s}${n}/${f} ${b}")", Value("x7/2.5 true")},
      {R"("cost $5")", Value("cost $5")},
      {R"(["${s}", "n${n}"])", Value(Value::List{"x", "n7"})},
  };
  for (const auto& c : cases) {
    std::string file = R"({"tables": {"t": {"columns": ["n", "s", "f", "b"], "rows": [[7, "x", 2.5, true]]}},
      "templates": {"T": {"fields": {"v": )" +
                       c.written + R"(}}},
      "generate": [{"template": "T", "table": "t", "id": "S${n}"}],
      "symbols": {"AppRoot": {}}})";
    LoadResult r = loadContentFromMemory(oneFile(file));
    ASSERT_TRUE(r.library) << c.written << "\n" << errorText(r);
    // The id is written "S${n}" and the row has n = 7, so the generated symbol is S7 in each case.
    EXPECT_EQ(r.library->find("S7")->fields.at("v"), c.want) << c.written;
  }
}

TEST(ContentLoader, EachInsideATemplateTakesItsOwnRowsFilteredByTheTemplateRow) {
  // "n" is a column of both tables: inside the "each" child it names the lesson's n; "subject" in
  // "where" comes from the template's row.
  std::string file = R"({
    "tables": {
      "subjects": {"columns": ["subject", "n"], "rows": [["geo", 10], ["bio", 20]]},
      "lessons": {"columns": ["subject", "n"], "rows": [["geo", 1], ["bio", 2], ["geo", 3]]}
    },
    "templates": {"List": {"fields": {"n": "${n}"}, "children": [
      {"each": "lessons", "where": {"subject": "${subject}"}, "symbol": "B", "name": "b${n}", "settings": {"of": "${n}"}}
    ]}},
    "generate": [{"template": "List", "table": "subjects", "id": "List_${subject}"}],
    "symbols": {"AppRoot": {}, "B": {}}
  })";
  LoadResult r = loadContentFromMemory(oneFile(file));
  ASSERT_TRUE(r.library) << errorText(r);
  const SymbolDef& geo = *r.library->find("List_geo");
  // Outside the "each" child, n is the template row's own, 10 for geo.
  EXPECT_EQ(geo.fields.at("n"), Value(10));
  // The filter keeps the lessons whose subject is geo, rows 1 and 3, in table order. The names b1
  // and b3 show that n was replaced by the lesson's number, and the setting below is 3, not 10,
  // for the same reason. If the template row were filled in first everywhere, both children would
  // be named b10.
  ASSERT_EQ(geo.placements.size(), 2u);
  EXPECT_EQ(geo.placements[0].name, "b1");
  EXPECT_EQ(geo.placements[1].name, "b3");
  EXPECT_EQ(geo.placements[1].settings.at("of"), Value(3));
  EXPECT_EQ(r.library->find("List_bio")->placements.size(), 1u);
}

// A list in "where" matches a row whose value is any one of its entries, so rows a and c each make
// a symbol and b makes none. Placeholders work in keys as well as values: for row c the label
// entry becomes "at_c" at frame 3, which is why the template has three frames.
TEST(ContentLoader, WhereAcceptsAListOfValuesAndKeysTakePlaceholders) {
  std::string file = R"({
    "tables": {"t": {"columns": ["k", "f"], "rows": [["a", 1], ["b", 2], ["c", 3]]}},
    "templates": {"T": {"frames": 3, "labels": {"at_${k}": "${f}"}}},
    "generate": [{"template": "T", "table": "t", "id": "S_${k}", "where": {"k": ["a", "c"]}}],
    "symbols": {"AppRoot": {}}
  })";
  LoadResult r = loadContentFromMemory(oneFile(file));
  ASSERT_TRUE(r.library) << errorText(r);
  EXPECT_TRUE(r.library->find("S_a"));
  // For an id that was never made, find returns null, not an empty definition.
  EXPECT_FALSE(r.library->find("S_b"));
  EXPECT_EQ(r.library->find("S_c")->labelFrame("at_c"), 3);
}

TEST(ContentLoader, ContentChecksPassOnGoodContentAndCustomChecksSeeTheLibrary) {
  ContentChecks checks;
  checks.knownClasses = {"AppRoot", "MenuScreen", "LessonPage"};
  // The last frame of 99 stands for "to the end": the range is cut to the length of the page,
  // which is 2 for Lesson3.
  checks.requiredChildren = {{"AppRoot", 1, 1, "bar_mc", "the preloader"},
                             {"LessonPage", 1, 99, "title", "chrome"}};
  // Starting at 0 makes the final comparison fail if the custom check never ran, since the loaded
  // library has symbols.
  size_t seen = 0;
  // Adding no error lets the load succeed. The symbol count it sees equals that of the returned
  // library, so generated symbols are already in place when custom checks run.
  checks.custom.push_back(
      [&seen](const ContentLibrary& lib, std::vector<ContentError>&) { seen = lib.symbols.size(); });
  LoadResult r = loadContent(kBasic, checks);
  ASSERT_TRUE(r.library) << errorText(r);
  EXPECT_EQ(seen, r.library->symbols.size());
}

}  // namespace
}  // namespace morur
