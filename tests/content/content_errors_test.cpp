// Content loader, the error paths that need more than a message fragment: where an error points
// (file, symbol, frame, field), the cap on the list, the limits that keep huge inputs bounded, the
// app's checks, and errors from templates reported once. The corpus in tests/content/broken holds
// the one-line cases.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/content_json.hpp"
#include "runtime/content_loader.hpp"
#include "support/test_support.hpp"

namespace morur {
namespace {

using testing::errorText;

// Feeds deliberately faulty content to the loader and checks what comes back: no library, and
// errors that point at the exact file, symbol, frame and field. Most tests wrap one symbol file in
// a small in-memory content folder, load it, and compare the error list by position or by message
// fragment. The two tests about paths leaving the folder load from disk instead, because they
// concern real files and links. App checks are passed as a second argument to the load, and the
// last of them to run depends on the others finding nothing. Frames, children, keys and rows count
// from 1 in errors, and frame 0 means that no frame applies.
std::map<std::string, std::string> oneFile(const std::string& symbolFile) {
  return {
      {"manifest.json",
       R"({"root": "AppRoot", "start": ["a.json"], "sounds": {"theme": {"file": "t.ogg", "duration": 2}}})"},
      {"a.json", symbolFile},
      {"t.ogg", "ogg"}};
}

// The rows go from all parts filled down to the message alone. Frame 0 counts as empty, and with
// no file, symbol or field the prefix and its colon vanish too, which is how the closing "... 3
// more" entry of a capped list prints bare.
TEST(ContentErrors, TextLeavesOutEmptyParts) {
  struct Case {
    ContentError e;
    std::string want;
  } cases[] = {
      {{"a.json", "S", 3, "children[2].at", "bad"}, "a.json: symbol S, frame 3, field children[2].at: bad"},
      {{"a.json", "S", 0, "", "bad"}, "a.json: symbol S: bad"},
      {{"a.json", "", 0, "root", "bad"}, "a.json: field root: bad"},
      {{"a.json", "", 0, "", "bad"}, "a.json: bad"},
      {{"", "", 0, "", "... 3 more"}, "... 3 more"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.e.text(), c.want);
}

// Each case holds one fault; the error must point at it exactly.
TEST(ContentErrors, ErrorsNameFileSymbolFrameAndField) {
  // The expected frame is the first one at fault: a child on 2-5 in a parent of 3 frames is
  // reported at 4, and key frames 2, 6, 4 are reported at the third key's frame, 4. Symbols made
  // by a template are named by their finished id, so a row with page 2 gives "P2". For column
  // counting, the four Persian letters take eight bytes but four columns, which puts the stray x
  // at column 49, not 53.
  struct Case {
    const char* about;
    std::string file;
    ContentError want;  // message: a fragment
  } cases[] = {
      {"span beyond the parent",
       R"({"symbols": {"AppRoot": {"frames": 3, "children": [{"symbol": "B"}, {"symbol": "B", "frames": "2-5"}]}, "B": {}}})",
       {"a.json", "AppRoot", 4, "children[2].frames", "lie outside the parent's frames 1-3"}},
      {"key frames going back",
       R"({"symbols": {"AppRoot": {"frames": 9, "children": [{"symbol": "B", "frames": "2-9",
          "keys": [{"frame": 2}, {"frame": 6}, {"frame": 4}]}]}, "B": {}}})",
       {"a.json", "AppRoot", 4, "children[1].keys[3].frame", "key frames must ascend"}},
      {"unknown sound on a frame",
       R"({"symbols": {"AppRoot": {"frames": 5, "sounds": {"5": ["theme", "thme"]}}}})",
       {"a.json", "AppRoot", 5, "sounds.5[2]",
        "unknown sound \"thme\"; sounds are named in the manifest's \"sounds\" (did you mean \"theme\"?)"}},
      {"unknown symbol id",
       R"({"symbols": {"AppRoot": {"children": [{"symbol": "Buton", "name": "b"}]}, "Button": {}}})",
       {"a.json", "AppRoot", 0, "children[1].symbol", "unknown symbol \"Buton\" (did you mean \"Button\"?)"}},
      {"typo in a key",
       R"({"symbols": {"AppRoot": {"children": [{"text": "hi", "box": [0, 0, 1, 1], "colour": "#000000"}]}}})",
       {"a.json", "AppRoot", 0, "children[1].colour", "unknown key \"colour\" (did you mean \"color\"?)"}},
      {"bad colour inside a graphic",
       R"({"symbols": {"AppRoot": {"graphic": {"rect": [0, 0, 1, 1], "fill": "red"}}}})",
       {"a.json", "AppRoot", 0, "graphic.fill",
        "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found text \"red\""}},
      {"null setting",
       R"({"symbols": {"AppRoot": {"children": [{"symbol": "B", "settings": {"gap": null}}]}, "B": {}}})",
       {"a.json", "AppRoot", 0, "children[1].settings.gap", "found null"}},
      {"a row of an each child",
       R"({"tables": {"t": {"columns": ["x"], "rows": [[1], ["two"]]}},
          "symbols": {"AppRoot": {"children": [{"each": "t", "symbol": "B", "at": ["${x}", 0]}]}, "B": {}}})",
       {"a.json", "AppRoot", 0, "children[1].at",
        "expected a position [x, y], found an array (row 2 of the table \"t\")"}},
      {"unknown column in a template",
       R"({"tables": {"t": {"columns": ["page"], "rows": [[2]]}},
          "templates": {"P": {"fields": {"x": "${pgae}"}}},
          "generate": [{"template": "P", "table": "t", "id": "P${page}"}], "symbols": {"AppRoot": {}}})",
       {"a.json", "P2", 0, "fields.x",
        "unknown column \"pgae\" in \"${pgae}\" (the table \"t\" has page) (did you mean \"page\"?) (made by "
        "the template \"P\" from row 1 of the table \"t\")"}},
      {"syntax error position",
       "{\"symbols\": {\n  \"AppRoot\": {\"frames\": 2,}\n}}",
       {"a.json", "", 0, "", "line 2, column 27: syntax error"}},
      {"syntax error position counts characters, not bytes",
       "{\"symbols\": {\"AppRoot\": {\"fields\": {\"t\": \"\u0633\u0644\u0627\u0645\" x}}}}",
       {"a.json", "", 0, "", "line 1, column 49: syntax error"}},
  };
  // A case passes if one of the errors matches in all five parts. The message only has to contain
  // the fragment, while the other four must be equal. Further errors are tolerated here, unlike in
  // the tests that assert the size of the list.
  for (const auto& c : cases) {
    LoadResult r = loadContentFromMemory(oneFile(c.file));
    // Any error withholds the whole library; a partly loaded one is not handed out.
    EXPECT_FALSE(r.library) << c.about;
    bool found = false;
    for (const auto& e : r.errors) {
      found = found || (e.file == c.want.file && e.symbol == c.want.symbol && e.frame == c.want.frame &&
                        e.field == c.want.field && e.message.find(c.want.message) != std::string::npos);
    }
    EXPECT_TRUE(found) << c.about << ": wanted " << c.want.text() << "\ngot:\n" << errorText(r);
  }
}

// Every number that places or sizes something is bounded; an outlandish one (a typo, or a value
// made to overflow) is refused where it stands, with its frame where a frame applies.
TEST(ContentErrors, NumbersThatPlaceOrSizeAreWithinRange) {
  // The limits in the fragments follow from the default 720 by 1280 stage with two stage sizes
  // added on each side: x runs from 0 - 2*720 = -1440 to 720 + 2*720 = 2160, and y from -2560 to
  // 3840. Changing the default stage size changes these texts.
  struct Place {
    const char* child;  // a child of AppRoot (3 frames), X standing for the number
    // Position and scale errors carry the frame of the key they belong to: the child's first
    // frame, or 3 for the second key in the list. Faults in a graphic's own numbers hold for the
    // whole child, so they expect 0.
    int frame;
    const char* field;
    // Two fragments are needed where one template meets both signs: a huge height breaks the
    // range, while a negative one may be refused for being negative. Either wording passes.
    const char* fragment;  // or two, split by '|'
  } places[] = {
      {R"({"symbol": "B", "at": [X, 0]})", 1, "children[1].at", "lies too far off the stage"},
      {R"({"symbol": "B", "at": [0, X], "frames": 2})", 2, "children[1].at", "x must be from -1440 to 2160"},
      {R"({"symbol": "B", "frames": "1-3", "keys": [{"frame": 1}, {"frame": 3, "at": [X, 1]}]})", 3,
       "children[1].keys[2].at", "and y from -2560 to 3840 (two stage sizes around the stage)"},
      {R"({"symbol": "B", "scale": X})", 1, "children[1].scale", "expected a scale from -100 to 100"},
      {R"({"symbol": "B", "scale": [1, X]})", 1, "children[1].scale", "expected a scale from -100 to 100"},
      {R"({"rect": [0, 0, 10, X]})", 0, "children[1].rect",
       "is out of range: x from -1440 to 2160|not be negative"},
      {R"({"ellipse": [X, 0, 10, 10]})", 0, "children[1].ellipse", "is out of range"},
      {R"({"text": "t", "box": [0, X, 10, 10]})", 0, "children[1].box", "is out of range"},
      {R"({"svg": "p.svg", "box": [0, 0, X, 10]})", 0, "children[1].box",
       "width up to 2160, height up to 3840|not be negative"},
      {R"({"rect": [0, 0, 10, 10], "radius": X})", 0, "children[1].radius",
       "expected a number from 0 to 3840"},
      {R"({"rect": [0, 0, 10, 10], "strokeWidth": X})", 0, "children[1].strokeWidth", "from 0 to 3840"},
  };
  // The values fail in different ways: near the limit of a double in both signs, close to the top
  // of a 64-bit integer, one below the lowest 32-bit integer, and a modest number that overflows
  // nothing but still lies outside the stage limits. A check made only after narrowing to int
  // could miss the first four.
  const char* numbers[] = {"1e308", "-1e308", "9.2e18", "-2147483649", "5880"};
  for (const auto& p : places) {
    for (const char* n : numbers) {
      std::string child = p.child;
      // Only the first X is replaced, so a template must hold exactly one, and no capital X may
      // come before it in a key or name. Without any X, find returns npos and replace throws.
      child.replace(child.find('X'), 1, n);
      bool sizeOnly = std::string(p.field).find("adius") != std::string::npos ||
                      std::string(p.field).find("stroke") != std::string::npos;
      if (std::string(n) == "5880" && sizeOnly) continue;  // a size of 5880 is out of range only for x or y
      auto files =
          oneFile(R"({"symbols": {"AppRoot": {"frames": 3, "children": [)" + child + R"(]}, "B": {}}})");
      // The picture is present in every case, though only the svg child uses it. Otherwise that
      // child would also report a missing file and break the count of one error below.
      files["p.svg"] = "<svg/>";
      LoadResult r = loadContentFromMemory(files);
      std::string all = errorText(r);
      // One bad number must give one error, not a second one from a later step working with the
      // same value. The assertion also guards the access to errors[0], and it ends the whole test
      // at the first case that fails it.
      ASSERT_EQ(r.errors.size(), 1u) << child << "\n" << all;
      const ContentError& e = r.errors[0];
      EXPECT_EQ(e.file, "a.json") << child;
      EXPECT_EQ(e.symbol, "AppRoot") << child;
      EXPECT_EQ(e.frame, p.frame) << child;
      EXPECT_EQ(e.field, p.field) << child;
      // With no '|' in the text, find returns npos, so first becomes the whole fragment and second
      // is set to the same text. The check below then needs no separate branch.
      std::string fragments = p.fragment, first = fragments.substr(0, fragments.find('|'));
      std::string second =
          fragments.find('|') == std::string::npos ? first : fragments.substr(fragments.find('|') + 1);
      EXPECT_TRUE(e.message.find(first) != std::string::npos || e.message.find(second) != std::string::npos)
          << child << "\n"
          << e.message;
    }
  }
}

// Each of the 250 children names a symbol that does not exist and so adds one error. The first 200
// are kept in document order, and one closing entry counts the rest: 250 - 200 = 50. That entry is
// why the list is one longer than kMaxErrors.
TEST(ContentErrors, EveryErrorIsCollectedUpToTheCap) {
  std::string children;
  for (int i = 0; i < 250; ++i)
    children += std::string(i ? "," : "") + R"({"symbol": "Missing)" + std::to_string(i) + "\"}";
  LoadResult r =
      loadContentFromMemory(oneFile(R"({"symbols": {"AppRoot": {"children": [)" + children + "]}}}"));
  ASSERT_EQ(r.errors.size(), content::kMaxErrors + 1);
  EXPECT_EQ(r.errors[0].field, "children[1].symbol");
  EXPECT_EQ(r.errors[199].field, "children[200].symbol");
  EXPECT_EQ(r.errors.back().text(), "... 50 more");
}

// The misspelt key sits in the template, so all 150 generated symbols would repeat it. The first
// row's symbol, P1, reports it in full, and a single entry on the generate rule stands for the
// other 150 - 1 = 149. Without this, one typo would fill most of the capped list and hide other
// faults.
TEST(ContentErrors, AMistakeInATemplateIsListedOnceNotForEveryRow) {
  std::string rows;
  for (int i = 1; i <= 150; ++i) rows += std::string(i > 1 ? "," : "") + "[" + std::to_string(i) + "]";
  LoadResult r =
      loadContentFromMemory(oneFile(R"({"tables": {"t": {"columns": ["n"], "rows": [)" + rows + R"(]}},
    "templates": {"P": {"frames": 2, "lables": {"a": 1}}},
    "generate": [{"template": "P", "table": "t", "id": "P${n}"}], "symbols": {"AppRoot": {}}})"));
  ASSERT_EQ(r.errors.size(), 2u) << errorText(r);
  EXPECT_EQ(r.errors[0].symbol, "P1");
  EXPECT_EQ(r.errors[0].field, "lables");
  EXPECT_EQ(r.errors[1].field, "generate[1]");
  EXPECT_NE(r.errors[1].message.find("149 more problems like the ones above"), std::string::npos);
}

// Inputs that would build without end, or allocate without bound, end with an error instead.
TEST(ContentErrors, HugeInputsStopAtTheLimits) {
  // Small texts that expand enormously are the point here: the inputs stay cheap to build while
  // the result they ask for passes a limit. A loader that checked its limits only after building
  // would still fail by running out of time or memory.
  struct Case {
    const char* about;
    std::string file;
    std::string message;
  };
  std::string rows;
  for (int i = 0; i < 1000; ++i) rows += std::string(i ? "," : "") + "[" + std::to_string(i) + "]";
  // The text closes the table and the "tables" object but has no outer brace, so each case can put
  // "{" before it and add its own keys after it.
  std::string table = R"("tables": {"t": {"columns": ["n"], "rows": [)" + rows + "]}}";
  std::string manyEach;
  // 200 children, each repeated for 1000 rows, ask for 200 000 placements in one symbol.
  for (int i = 0; i < 200; ++i) manyEach += std::string(i ? "," : "") + R"({"each": "t", "symbol": "B"})";
  std::string manyGenerate;
  for (int i = 0; i < 60; ++i) {
    // The entry's number is part of the id, so entry 5 with row 17 gives "G5_17". All 60 * 1000
    // ids are distinct, and the load must stop at the symbol limit, not at a duplicate id.
    manyGenerate += std::string(i ? "," : "") + R"({"template": "T", "table": "t", "id": "G)" +
                    std::to_string(i) + "_${n}\"}";
  }
  // 1e300 fits no integer type, and converting such a double to int is undefined in C++, so the
  // frame limit has to be tested on the value as read. The 5000 nested brackets test depth, where
  // a recursive reader without a limit could exhaust the stack.
  Case cases[] = {
      {"a billion frames", R"({"symbols": {"AppRoot": {"frames": 1000000000}}})", "at most 100000 frames"},
      {"frames beyond every whole number", R"({"symbols": {"AppRoot": {"frames": 1e300}}})",
       "at most 100000 frames"},
      {"200 000 placements from each",
       "{" + table + R"(, "symbols": {"AppRoot": {"children": [)" + manyEach + R"(]}, "B": {}}})",
       "too many children"},
      {"60 000 generated symbols",
       "{" + table + R"(, "templates": {"T": {}}, "generate": [)" + manyGenerate +
           R"(], "symbols": {"AppRoot": {}}})",
       "more than 50000 symbols"},
      {"deep nesting",
       R"({"symbols": {"AppRoot": {"fields": {"x": )" + std::string(5000, '[') + std::string(5000, ']') +
           "}}}}",
       "levels deep"},
  };
  for (const auto& c : cases) {
    LoadResult r = loadContentFromMemory(oneFile(c.file));
    EXPECT_FALSE(r.library) << c.about;
    EXPECT_NE(errorText(r).find(c.message), std::string::npos) << c.about << "\n" << errorText(r);
  }
}

// A symbol that contains itself would never finish being built. The loop is reported once, at the
// symbol whose child closes it: the walk from AppRoot enters at A and goes on to B and C, and C
// places A again, so C carries the error with the full path. A and B get no error of their own,
// and a direct self-placement counts as a loop of one.
TEST(ContentErrors, PlacedInsideItselfIsReportedOncePerLoop) {
  LoadResult r = loadContentFromMemory(oneFile(R"({"symbols": {
    "AppRoot": {"children": [{"symbol": "A"}, {"symbol": "Self"}]},
    "A": {"children": [{"symbol": "B"}]}, "B": {"children": [{"symbol": "C"}]}, "C": {"children": [{"symbol": "A"}]},
    "Self": {"children": [{"symbol": "Self"}]}}})"));
  ASSERT_EQ(r.errors.size(), 2u) << errorText(r);
  EXPECT_EQ(r.errors[0].symbol, "C");
  EXPECT_NE(r.errors[0].message.find("(A > B > C > A)"), std::string::npos);
  EXPECT_EQ(r.errors[1].symbol, "Self");
  EXPECT_NE(r.errors[1].message.find("(Self > Self)"), std::string::npos);
}

// A page symbol with children on some of its four frames; "bar" is on frames 1-2 only.
const char* kPages = R"({"symbols": {
  "AppRoot": {"class": "Root", "frames": 4, "children": [{"symbol": "B", "name": "bar", "frames": "1-2"},
                                                          {"symbol": "B", "name": "txt"}]},
  "B": {"class": "Plain"}}})";

// A requirement selects symbols by class, not by id, so "Root" applies to AppRoot, and a class
// that no symbol has, such as "Other", requires nothing. The error names the first frame in the
// range where the child is missing: "bar" ends at frame 2, so a range of 1-4 fails at 3. The range
// is cut to the symbol's length, which lets a caller write a large last frame for "to the end".
TEST(ContentErrors, RequiredChildrenNameTheFirstFrameWithout) {
  struct Case {
    ChildRequirement need;
    int wantFrame;  // 0: no error
  } cases[] = {
      {{"Root", 1, 2, "bar", "the preloader"}, 0},    {{"Root", 1, 4, "bar", "the preloader"}, 3},
      {{"Root", 2, 1000, "txt", "the preloader"}, 0},  // clamped to the symbol's frames
      {{"Root", 1, 1, "gone", "the preloader"}, 1},   {{"Other", 1, 1, "gone", "nobody"}, 0},
  };
  for (const auto& c : cases) {
    ContentChecks checks;
    // The list holds one requirement at a time, so an error can be traced to the case that caused
    // it.
    checks.requiredChildren = {c.need};
    LoadResult r = loadContentFromMemory(oneFile(kPages), checks);
    if (c.wantFrame == 0) {
      EXPECT_TRUE(r.library) << c.need.name << errorText(r);
      continue;
    }
    ASSERT_EQ(r.errors.size(), 1u) << c.need.name;
    EXPECT_EQ(r.errors[0].symbol, "AppRoot");
    EXPECT_EQ(r.errors[0].frame, c.wantFrame);
    // The last part of a requirement is free text saying who needs the child, and it ends the
    // message unchanged.
    EXPECT_EQ(r.errors[0].message, "no child named \"" + c.need.name + "\" on frame " +
                                       std::to_string(c.wantFrame) + ": the preloader");
  }
}

// AppRoot's class is in the list, while B's class "Plain" is not, so just one error appears, with
// the nearest known name as the hint. The check applies only when the list has entries: the other
// tests load the same pages with an empty one and hear nothing about classes.
TEST(ContentErrors, ClassesWithoutCodeAreErrorsWhenTheAppListsItsClasses) {
  ContentChecks checks;
  checks.knownClasses = {"Root", "Plains"};
  LoadResult r = loadContentFromMemory(oneFile(kPages), checks);
  ASSERT_EQ(r.errors.size(), 1u) << errorText(r);
  EXPECT_EQ(r.errors[0].text(),
            "a.json: symbol B, field class: no code behaviour is registered for class Plain (did you mean "
            "\"Plains\"?)");
}

TEST(ContentErrors, CustomChecksRunOnlyOnOtherwiseCleanContent) {
  // The lambda holds a reference to this counter, and it is not reset between the two loads.
  // Staying at 1 after the second load therefore proves that the check was skipped there.
  int runs = 0;
  ContentChecks checks;
  // A custom check reports by appending to the shared error list. What it adds counts like the
  // loader's own errors and withholds the library as well.
  checks.custom.push_back([&runs](const ContentLibrary&, std::vector<ContentError>& errors) {
    ++runs;
    errors.push_back({"a.json", "AppRoot", 0, "settings", "custom says no"});
  });
  LoadResult clean = loadContentFromMemory(oneFile(kPages), checks);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(clean.library);
  EXPECT_EQ(errorText(clean), "a.json: symbol AppRoot, field settings: custom says no\n");

  // The same checks object is used again, so the custom check is still registered. The missing
  // child now fails first, and custom code never sees content that broke an earlier rule, so it
  // may rely on those rules holding.
  checks.requiredChildren = {{"Root", 1, 1, "gone", ""}};
  LoadResult broken = loadContentFromMemory(oneFile(kPages), checks);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(broken.errors.size(), 1u);
}

// Both faults must appear in a single load, so a refused path in the manifest does not stop the
// loader from checking the start file. The refusal rests on how the path is written, and the
// absolute path gets the same message whether or not the machine has that picture.
TEST(ContentErrors, ContentIsOnlyReadFromBelowTheContentFolder) {
  // A real file outside the folder: reachable with "..", yet never read.
  LoadResult r = loadContent(std::string(MORUR_TEST_DIR) + "/content/fixtures/escape");
  EXPECT_FALSE(r.library);
  std::string text = errorText(r);
  EXPECT_NE(
      text.find("manifest.json: field files[1]: the path \"../basic/start.json\" leaves the content folder"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("field children[1].svg: the path \"/usr/share/pixmaps/debian-logo.svg\" is absolute"),
            std::string::npos)
      << text;
}

TEST(ContentErrors, LinksOutOfTheContentFolderAreNotFollowed) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time from sharing a folder. The remove_all
  // that follows clears anything left by an earlier run that had the same id.
  fs::path base = fs::temp_directory_path() / ("morur-content-link-" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "content" / "pictures");
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // text is on disk before the loader reads it.
  auto write = [](const fs::path& p, const std::string& text) { std::ofstream(p) << text; };
  write(base / "outside.svg", "<svg/>");
  write(base / "content" / "pictures" / "inside.svg", "<svg/>");
  write(base / "content" / "manifest.json", R"({"root": "AppRoot", "start": ["start.json"]})");
  write(base / "content" / "start.json", R"({"symbols": {"AppRoot": {"children": [
    {"svg": "pictures/linked.svg", "box": [0, 0, 1, 1]}, {"svg": "pictures/alias.svg", "box": [0, 0, 1, 1]}]}}})");
  fs::create_symlink(base / "outside.svg", base / "content" / "pictures" / "linked.svg");
  // A relative target is resolved from the folder that holds the link, so this one leads to
  // pictures/inside.svg. The link before it stores a full path to a file beside the content
  // folder.
  fs::create_symlink("inside.svg", base / "content" / "pictures" / "alias.svg");  // a link within is fine
  LoadResult r = loadContent((base / "content").string());
  // Cleaning up comes before the assertions because a failing ASSERT returns at once and would
  // leave the folder behind. The result no longer needs the files, and remove_all deletes links
  // without following them.
  fs::remove_all(base);
  // One error means that the second child, whose link stays inside, was accepted. The outside link
  // is reported as a file that does not exist, though its target is there.
  ASSERT_EQ(r.errors.size(), 1u) << errorText(r);
  EXPECT_EQ(r.errors[0].field, "children[1].svg");
  EXPECT_NE(r.errors[0].message.find("\"pictures/linked.svg\" does not exist in the content folder"),
            std::string::npos);
}

TEST(ContentErrors, LineAndColumnOfAByte) {
  EXPECT_EQ(content::lineColumn("ab\ncd", 0), std::make_pair(size_t{1}, size_t{1}));
  EXPECT_EQ(content::lineColumn("ab\ncd", 4), std::make_pair(size_t{2}, size_t{2}));
  EXPECT_EQ(content::lineColumn("\xd8\xb3\xd9\x84x", 4), std::make_pair(size_t{1}, size_t{3}));
  EXPECT_EQ(content::lineColumn("ab", 99), std::make_pair(size_t{1}, size_t{3}));
}

}  // namespace
}  // namespace morur
