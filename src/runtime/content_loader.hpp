// Content loader: reads the content folder (a manifest, symbol files with tables and templates,
// pictures, sounds, animation files) into an immutable ContentLibrary, and checks it. Every problem
// is reported with the file, the symbol, the frame and the field it concerns; a broken file never
// crashes the loader. The format is described in docs/content-format.md.
// Depends on: symbol, nlohmann-json.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/asset_decoder.hpp"
#include "runtime/symbol.hpp"

namespace morur {

struct ContentError {
  std::string file;    // relative to the content folder
  std::string symbol;  // "" when the problem is not inside a symbol
  int frame = 0;       // 0 when no frame is concerned
  std::string field;   // the key or setting concerned, "" when none
  std::string message;
  // "FILE: symbol S, frame F, field X: MESSAGE", leaving out the parts that are empty.
  std::string text() const;
};

// A name as check messages quote it: "bbb".
inline std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A named child that code expects on some frames of every symbol of a class.
struct ChildRequirement {
  std::string className;
  int from = 1, to = 1;
  std::string name;
  std::string why;  // what needs it, for the message
};

// Tables an app derives from the content's own: it reads the tables the symbol files define and
// adds new ones, which "each" and "generate" then use like any other. Problems go to `errors`.
using TableDeriver = std::function<void(const std::map<std::string, DataTable>& given,
                                        std::vector<DataTable>& made, std::vector<ContentError>& errors)>;

// What the app adds to the loader's own checks.
struct ContentChecks {
  // Run once every symbol file's tables are read, before any symbol is built.
  std::vector<TableDeriver> derivedTables;
  // Class names that have code behaviour; a symbol naming another class is an error. Empty: no check.
  std::vector<std::string> knownClasses;
  // Further known class names that the content itself declares (a table of classes and roles).
  std::vector<std::function<void(const ContentLibrary&, std::vector<std::string>&)>> knownClassesOf;
  std::vector<ChildRequirement> requiredChildren;
  // Further requirements that depend on the content itself (its tables, say), asked once it is built.
  std::vector<std::function<void(const ContentLibrary&, std::vector<ChildRequirement>&)>> requiredChildrenOf;
  // Further checks over the whole library (exercise settings and the like).
  std::vector<std::function<void(const ContentLibrary&, std::vector<ContentError>&)>> custom;
  // Decodes every picture, animation and sound of the content; null: they are read and their
  // animation files checked by the loader alone.
  std::shared_ptr<const AssetDecoder> decoder;
};

struct LoadResult {
  std::shared_ptr<ContentLibrary> library;  // null when there were errors
  std::vector<ContentError> errors;
};

// Loads and checks the content folder `dir`.
LoadResult loadContent(const std::string& dir, const ContentChecks& checks = {});

// The stage width and height that the manifest of `dir` sets (720 x 1280 where it sets none), read
// from the manifest alone, so a window can be made the stage's size while the rest loads; nothing
// when the manifest is missing or has an error (loadContent then reports it).
std::optional<std::pair<double, double>> readStageSize(const std::string& dir);

// The same over in-memory files (relative path -> text); pictures and sounds are looked up in the
// same map. Used by tests and the fuzz target.
LoadResult loadContentFromMemory(const std::map<std::string, std::string>& files,
                                 const ContentChecks& checks = {});

}  // namespace morur
