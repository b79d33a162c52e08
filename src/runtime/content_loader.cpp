// Content loader: the manifest, the order in which symbol files are read, tables, templates and
// generated symbols, resolving placements, the whole-library checks (cycles, root, classes,
// required children, the app's own checks) and the byte counts of the files the app uses.
#include "runtime/content_loader.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "runtime/animation_file.hpp"
#include "runtime/content_json.hpp"
#include "runtime/content_source.hpp"
#include "runtime/content_symbols.hpp"
#include "runtime/content_templates.hpp"

namespace morur {

// Joins whichever of file, symbol, frame and field are set, then the message. File "a.json",
// symbol "Door" and frame 3 give "a.json: symbol Door, frame 3: ..."; frame 0 stands for no frame,
// and an error with no place at all is the bare message.
std::string ContentError::text() const {
  std::string where;
  auto part = [&where](const std::string& s) { where += (where.empty() ? "" : ", ") + s; };
  if (!symbol.empty()) part("symbol " + symbol);
  if (frame != 0) part("frame " + std::to_string(frame));
  if (!field.empty()) part("field " + field);
  std::string out = file;
  if (!where.empty()) out += (out.empty() ? "" : ": ") + where;
  return out.empty() ? message : out + ": " + message;
}

namespace content {
namespace {

constexpr const char* kManifest = "manifest.json";
constexpr const char* kAnimationFolder = "m";

// One load, used for a single call of run() or stageSize(). The steps share errors_, defs_ and the
// library under construction: they report a problem and go on with what is still usable, so one
// run lists many mistakes. Files are read first, then tables and templates are complete before
// symbols are built, then placements are linked and the whole library is checked. The file source
// is held by reference and must outlive the loader.
class Loader {
 public:
  Loader(const FileSource& files, std::string dir) : files_(files), lib_(std::make_shared<ContentLibrary>()) {
    lib_->dir = std::move(dir);
  }

  // The stage size the manifest sets, from the manifest alone; nothing when it has an error.
  std::optional<std::pair<double, double>> stageSize() {
    try {
      // readManifest() also returns true when single fields were wrong, so the error list has to
      // be looked at as well.
      if (!readManifest() || !errors_.empty()) return std::nullopt;
    } catch (const std::exception&) {
      return std::nullopt;
    }
    return std::pair{lib_->stageWidth, lib_->stageHeight};
  }

  // The order of the steps matters. Derived tables must exist before buildSymbols() expands
  // templates from them, resolve() needs every symbol to be known, and startPictures(), called by
  // countBytes(), follows the links that resolve() sets.
  LoadResult run(const ContentChecks& checks) {
    try {
      if (readManifest()) {
        readSymbolFiles();
        deriveTables(checks);
        buildSymbols();
        keepTables();
        resolve();
        checkClasses(checks);
        checkRequiredChildren(checks);
        checkAssets(checks);
        countBytes();
        // The app's own checks see only a library without errors, so they can rely on every named
        // symbol being linked and on there being no cycles. Their findings are gathered first, so
        // one check's errors do not keep the next from running.
        if (errors_.empty()) {
          std::vector<ContentError> found;
          for (const auto& check : checks.custom) check(*lib_, found);
          for (auto& e : found) errors_.add(std::move(e));
        }
      }
    } catch (const std::bad_alloc&) {
      // Running out of memory is not a content mistake, so it goes up to the caller; other
      // standard exceptions become an entry in the error list.
      throw;
    } catch (const std::exception& e) {
      errors_.add(ContentError{"", "", 0, "", std::string("the content loader failed: ") + e.what()});
    }
    LoadResult out;
    out.errors = errors_.finish();
    // The library is handed out only when the list is empty, so a caller gets either errors or a
    // library, not both.
    if (out.errors.empty()) out.library = lib_;
    return out;
  }

 private:
  Spot at(const std::string& file, const std::string& symbol = "", const std::string& field = "") {
    return Spot{&errors_, file, symbol, field, 0, ""};
  }

  // [SECTION] Manifest

  bool readManifest() {
    // Returns false only when there is no JSON object to work with. Wrong fields are reported but
    // still give true, so the symbol files are read and their mistakes show in the same run.
    std::string why;
    auto text = files_.read(kManifest, why);
    if (!text) {
      at(kManifest).error("the content folder has no readable manifest.json (" + why + ")");
      return false;
    }
    auto doc = parseContentJson(kManifest, *text, errors_);
    if (!doc) return false;
    Spot spot = at(kManifest);
    if (!expectObject(*doc, spot)) return false;
    checkKeys(*doc, {"stage", "root", "start", "files", "sounds"}, spot);
    if (doc->contains("stage") && expectObject((*doc)["stage"], spot.key("stage"))) {
      const Json& stage = (*doc)["stage"];
      Spot ss = spot.key("stage");
      checkKeys(stage, {"width", "height", "frameRate"}, ss);
      // A value that is refused has been reported by the reader; the fallback only gives the later
      // steps a usable number, as the errors keep the library from being returned. A key that is
      // absent leaves the library's default in place.
      if (stage.contains("width"))
        lib_->stageWidth = readNumber(stage["width"], ss.key("width"), 1, 100000).value_or(1);
      if (stage.contains("height")) {
        lib_->stageHeight = readNumber(stage["height"], ss.key("height"), 1, 100000).value_or(1);
      }
      if (stage.contains("frameRate")) {
        lib_->frameRate = readInt(stage["frameRate"], ss.key("frameRate"), 1, 240).value_or(30);
      }
    }
    if (!doc->contains("root")) {
      spot.key("root").error("the manifest needs \"root\", the id of the root symbol");
    } else if (auto root = readString((*doc)["root"], spot.key("root"), true)) {
      lib_->rootSymbol = *root;
    }
    if (!doc->contains("start")) {
      spot.key("start").error("the manifest needs \"start\", the symbol files the start page needs");
    } else {
      // "start" is read before "files", so a file that both lists name stays among the start files
      // and countBytes() counts it there.
      listFiles((*doc)["start"], spot.key("start"), startFiles_);
    }
    if (doc->contains("files")) listFiles((*doc)["files"], spot.key("files"), otherFiles_);
    if (doc->contains("sounds")) readSounds((*doc)["sounds"], spot.key("sounds"));
    return true;
  }

  // Adds the files named by `list` (paths, '*' allowed in the last part) to `out`, each file once.
  void listFiles(const Json& list, const Spot& spot, std::vector<std::string>& out) {
    if (!expectArray(list, spot)) return;
    for (size_t i = 0; i < list.size(); ++i) {
      Spot one = spot.index(i);
      auto path = readString(list[i], one, true);
      if (!path) continue;
      std::string why;
      auto norm = normalizePath(*path, why);
      if (!norm) {
        one.error(why);
        continue;
      }
      // Splits at the last slash: "rooms/door*.json" gives the folder "rooms" and the name
      // "door*.json", while a path without a slash has an empty folder and is all name.
      size_t slash = norm->rfind('/');
      std::string folder = slash == std::string::npos ? "" : norm->substr(0, slash);
      std::string name = norm->substr(slash == std::string::npos ? 0 : slash + 1);
      if (folder.find('*') != std::string::npos) {
        one.error("'*' may only stand in the last part of a path, not in \"" + folder + "\"");
        continue;
      }
      if (name.find('*') == std::string::npos) {
        if (!files_.present(*norm)) {
          one.error("the file \"" + *norm + "\" does not exist in the content folder");
          // Symbols this file would have defined will be missing too. Recording it here lets
          // resolve() fold them into one error instead of one for each use.
          unreadable_.push_back(*norm);
        } else if (*norm == kManifest) {
          one.error("the manifest is not a symbol file");
        } else {
          if (!listed(*norm)) out.push_back(*norm);
        }
        continue;
      }
      // Counts files that are already listed as well, so a pattern whose files were all named
      // earlier is not reported as matching nothing.
      size_t matched = 0;
      for (const auto& entry : files_.list(folder)) {
        std::string full = folder.empty() ? entry : folder + "/" + entry;
        // A pattern such as "*.json" passes over the manifest silently, while naming the manifest
        // outright is an error above.
        if (!wildcardMatch(name, entry) || full == kManifest) continue;
        ++matched;
        if (!listed(full)) out.push_back(full);
      }
      if (matched == 0) one.error("\"" + *norm + "\" matches no file");
    }
  }

  // Whether a file is in the start list or the other list already (listFiles fills one of them).
  bool listed(const std::string& file) const {
    return std::find(startFiles_.begin(), startFiles_.end(), file) != startFiles_.end() ||
           std::find(otherFiles_.begin(), otherFiles_.end(), file) != otherFiles_.end();
  }

  void readSounds(const Json& sounds, const Spot& spot) {
    if (!expectObject(sounds, spot)) return;
    for (const auto& [name, body] : sounds.items()) {
      Spot one = spot.key(name);
      if (name.empty()) {
        one.error("a sound needs a name");
        continue;
      }
      if (!expectObject(body, one)) continue;
      checkKeys(body, {"file", "duration"}, one);
      if (!body.contains("file") || !body.contains("duration")) {
        one.error("a sound needs \"file\" (its path) and \"duration\" (its length in seconds)");
        continue;
      }
      SoundDef s{name, "", 0};
      // Both fields are checked before deciding, so a sound with a bad path and a bad duration
      // gives two errors. It is stored only when both are good.
      bool ok = true;
      if (auto file = readString(body["file"], one.key("file"), true)) {
        std::string why;
        auto norm = normalizePath(*file, why);
        if (!norm) {
          one.key("file").error(why);
          ok = false;
        } else if (!files_.present(*norm)) {
          one.key("file").error("the sound file \"" + *norm + "\" does not exist in the content folder");
          ok = false;
        } else {
          s.file = *norm;
        }
      } else {
        ok = false;
      }
      const Json& d = body["duration"];
      // The type test comes first because get<double>() throws on a text. The limit is one day:
      // 86400 seconds is accepted, 0 and 86401 are not.
      if (d.is_number() && d.get<double>() > 0 && d.get<double>() <= 24 * 3600) {
        s.duration = d.get<double>();
      } else {
        one.key("duration").error("expected a duration in seconds, more than 0, found " + describe(d));
        ok = false;
      }
      if (ok) lib_->sounds[name] = s;
    }
  }

  // [SECTION] Symbol files

  struct SymbolFile {
    std::string path;
    Json doc;
  };

  // Collects the tables and templates of every file and sets the parsed documents aside. Symbols
  // are built later, so a file may use a template that a later file defines.
  void readSymbolFiles() {
    std::vector<std::string> all = startFiles_;
    all.insert(all.end(), otherFiles_.begin(), otherFiles_.end());
    for (const auto& path : all) {
      std::string why;
      auto text = files_.read(path, why);
      if (!text) {
        at(path).error("cannot be read: " + why);
        unreadable_.push_back(path);
        continue;
      }
      // A file that does not parse cannot be used either: what follows from it is folded under it.
      auto doc = parseContentJson(path, *text, errors_);
      Spot spot = at(path);
      if (!doc || !expectObject(*doc, spot)) {
        unreadable_.push_back(path);
        continue;
      }
      checkKeys(*doc, {"tables", "templates", "symbols", "generate"}, spot);
      if (doc->contains("tables")) readTables((*doc)["tables"], spot.key("tables"), defs_);
      if (doc->contains("templates")) readTemplates((*doc)["templates"], spot.key("templates"), defs_);
      // The move empties the document, so it has to come after the tables and templates have been
      // read from it.
      symbolFiles_.push_back(SymbolFile{path, std::move(*doc)});
    }
  }

  // [SECTION] Tables the app derives

  static Value toValue(const Json& v) {
    if (v.is_number()) return Value(v.get<double>());
    if (v.is_boolean()) return Value(v.get<bool>());
    if (v.is_string()) return Value(v.get<std::string>());
    Value::List list;
    if (v.is_array()) {
      for (const auto& s : v) {
        if (s.is_string()) list.push_back(s.get<std::string>());
      }
    }
    return Value(std::move(list));
  }

  static Json toJson(const Value& v) {
    if (v.isNumber()) {
      double n = v.toNumber();
      // Whole numbers are stored as JSON integers, so 3.0 becomes 3 while 0.5 stays a fraction.
      // The bound lies just under 2^53, where a double still holds every whole number exactly, and
      // keeps the cast to int64_t in range; infinity fails it and NaN fails the comparison before
      // it.
      if (std::floor(n) == n && std::abs(n) < 9e15) return Json(static_cast<int64_t>(n));
      return Json(n);
    }
    if (v.isBool()) return Json(v.toBool());
    if (v.isList()) return Json(v.list());
    return Json(v.toText());
  }

  static DataTable toDataTable(const Table& t) {
    DataTable d{t.name, t.file, t.columns, {}};
    for (const auto& row : t.rows) {
      std::vector<Value> values;
      for (const auto& v : row) values.push_back(toValue(v));
      d.rows.push_back(std::move(values));
    }
    return d;
  }

  std::map<std::string, DataTable> dataTables() const {
    std::map<std::string, DataTable> out;
    for (const auto& [name, t] : defs_.tables) out.emplace(name, toDataTable(t));
    return out;
  }

  void deriveTables(const ContentChecks& checks) {
    if (checks.derivedTables.empty()) return;
    // Taken once before the loop, so each function sees the tables of the content files but not
    // those made by the functions before it.
    const auto given = dataTables();
    for (const auto& derive : checks.derivedTables) {
      std::vector<DataTable> made;
      std::vector<ContentError> found;
      derive(given, made, found);
      for (auto& e : found) errors_.add(std::move(e));
      for (const auto& d : made) {
        // A name that is already taken keeps its existing table, and the made one is dropped with
        // an error.
        if (auto it = defs_.tables.find(d.name); it != defs_.tables.end()) {
          at(it->second.file, "", "tables." + d.name)
              .error("the table \"" + d.name + "\" is made by the app from other tables; remove it from " +
                     it->second.file);
          continue;
        }
        Table t{d.name, d.file, d.columns, {}};
        for (const auto& row : d.rows) {
          std::vector<Json> values;
          for (const auto& v : row) values.push_back(toJson(v));
          t.rows.push_back(std::move(values));
        }
        // From here on templates and "generate" find the made table like one from a file, and
        // keepTables() copies it into the library.
        defs_.tables.emplace(d.name, std::move(t));
      }
    }
  }

  void keepTables() { lib_->tables = dataTables(); }

  void buildSymbols() {
    // One expander, one reader and one budget serve all the files, so the limits count over the
    // whole load and not per file.
    Expander expander(defs_, kMaxExpandedValues);
    SymbolReader reader{
        defs_, lib_->sounds, files_, expander, budget_, spots_, Bounds{lib_->stageWidth, lib_->stageHeight}};
    for (const auto& file : symbolFiles_) {
      // The test with contains() must come first: the document is const here, and operator[] on a
      // const JSON object has no defined result for a missing key.
      if (file.doc.contains("symbols") && expectObject(file.doc["symbols"], at(file.path, "", "symbols"))) {
        for (const auto& [id, body] : file.doc["symbols"].items()) {
          addSymbol(id, body, at(file.path, id), reader);
        }
      }
      if (file.doc.contains("generate") && expectArray(file.doc["generate"], at(file.path, "", "generate"))) {
        const Json& list = file.doc["generate"];
        for (size_t i = 0; i < list.size(); ++i)
          generate(list[i], at(file.path, "", "generate").index(i), reader);
      }
    }
  }

  void addSymbol(const std::string& id, const Json& body, const Spot& spot, SymbolReader& reader) {
    if (id.empty()) {
      spot.error("a symbol needs a non-empty id");
      return;
    }
    // The first definition wins, and files are taken in manifest order with the start files first.
    // The later one is reported and not read.
    if (auto it = symbolFile_.find(id); it != symbolFile_.end()) {
      spot.error("the symbol id \"" + id + "\" is defined twice: in " + it->second + " and in " + spot.file);
      return;
    }
    if (budget_.symbols >= kMaxSymbols) {
      // The limit is reported once, however many symbols follow. The flag also ends the row loop
      // in generate().
      if (!budget_.symbolsReported) {
        budget_.symbolsReported = true;
        spot.error("the content has more than " + std::to_string(kMaxSymbols) + " symbols");
      }
      return;
    }
    ++budget_.symbols;
    // Recorded before the body is read, so an id whose body turns out to be bad is still taken,
    // and a second definition of it is reported as a duplicate.
    symbolFile_[id] = spot.file;
    auto def = readSymbol(id, body, spot, reader);
    if (!def) {  // still known, so that placing it adds no error of its own
      def = std::make_shared<SymbolDef>();
      def->id = id;
      def->file = spot.file;
      def->index();
    }
    lib_->symbols[id] = std::move(def);
  }

  // One "generate" entry: a symbol per row of the table, from the template.
  void generate(const Json& entry, const Spot& spot, SymbolReader& reader) {
    // Each chosen row gives an id from the pattern and a filled-in copy of the template's body,
    // which then goes through addSymbol() like a symbol written by hand. Errors are collected per
    // row and thinned out before they reach errors_.
    if (!expectObject(entry, spot)) return;
    checkKeys(entry, {"template", "table", "id", "where"}, spot);
    if (!entry.contains("template") || !entry.contains("table") || !entry.contains("id")) {
      spot.error("\"generate\" needs \"template\", \"table\" and \"id\" (such as \"Lesson${page}\")");
      return;
    }
    auto templateName = readString(entry["template"], spot.key("template"), true);
    auto tableName = readString(entry["table"], spot.key("table"), true);
    auto idPattern = readString(entry["id"], spot.key("id"), true);
    if (!templateName || !tableName || !idPattern) return;
    const Template* tmpl = defs_.findTemplate(*templateName);
    const Table* table = defs_.table(*tableName);
    if (!tmpl) {
      spot.key("template")
          .error("unknown template \"" + *templateName + "\"" +
                 suggest(*templateName, defs_.templateNames()));
    }
    if (!table)
      spot.key("table").error("unknown table \"" + *tableName + "\"" +
                              suggest(*tableName, defs_.tableNames()));
    // Returns only after both names were looked up, so an unknown template and an unknown table
    // are reported together.
    if (!tmpl || !table) return;
    // A fixed id is fine for a table of one row; with more rows the second symbol would already be
    // a duplicate. For the id "Lesson" and a first column "page" the message proposes
    // "Lesson${page}".
    if (idPattern->find("${") == std::string::npos && table->rows.size() > 1) {
      spot.key("id").error("the id \"" + *idPattern +
                           "\" is the same for every row; write a placeholder into it, such as \"" +
                           *idPattern + "${" + table->columns[0] + "}\"");
      return;
    }
    auto rows = filterRows(*table, entry.contains("where") ? &entry["where"] : nullptr, spot.key("where"));
    if (!rows) return;

    // The same mistake in a template shows in every symbol made from it: report it for the first
    // symbol only, then count the repeats.
    std::set<std::string> seen;
    size_t repeats = 0;
    for (size_t r : *rows) {
      // Once a limit over the whole load has been reached, further rows could only run into it
      // again.
      if (reader.expander.spent() || budget_.symbolsReported || budget_.placementsReported) break;
      std::string note = " (made by the template \"" + tmpl->name + "\" from row " + std::to_string(r + 1) +
                         " of the table \"" + table->name + "\")";
      // A list of its own for each row, so its errors can be compared with those of earlier rows
      // first. The spots made below point to it and must not be used through that pointer after
      // this round of the loop.
      Errors rowErrors;
      Spot idSpot = spot.key("id");
      idSpot.errors = &rowErrors;
      idSpot.note = note;
      Scope scope{table, r};
      std::string id = reader.expander.expandText(*idPattern, scope, idSpot);
      Spot symbolSpot{&rowErrors, spot.file, id, "", 0, note};
      // A copy, because the expansion changes the body in place and the next row needs the
      // template with its placeholders intact.
      Json body = tmpl->body;
      reader.expander.expandTemplate(body, scope, symbolSpot);
      addSymbol(id, body, symbolSpot, reader);
      // Errors past the row's cap have no text left to compare, so they count as repeats: 230
      // errors with a cap of 200 add 30.
      repeats += rowErrors.count() - rowErrors.kept().size();
      for (const auto& e : rowErrors.kept()) {
        std::string message = e.message;
        // The note names the row, so with it no two rows would give the same message. It is cut
        // off for the comparison only; the error that is added keeps it.
        if (message.size() >= note.size() &&
            message.compare(message.size() - note.size(), note.size(), note) == 0) {
          message.resize(message.size() - note.size());
        }
        // The separator keeps the parts from running together: field "a1" on frame 2 and field "a"
        // on frame 12 would otherwise give the same key. The symbol id is left out on purpose,
        // since it differs from row to row.
        if (seen.insert(e.field + '\x1f' + std::to_string(e.frame) + '\x1f' + message).second) {
          errors_.add(e);
        } else {
          ++repeats;
        }
      }
    }
    if (repeats > 0) {
      spot.error(std::to_string(repeats) +
                 " more problems like the ones above, in further symbols made here, are not listed");
    }
  }

  // [SECTION] Whole-library checks

  Spot placementSpot(const SymbolDef& def, size_t i) {
    auto it = spots_.find(&def);
    // A placement without a recorded spot falls back to the symbol's "children" field, so the
    // caller always has a place to report.
    if (it != spots_.end() && i < it->second.size()) {
      Spot s = it->second[i];
      // A spot recorded while generate() ran can still point to that row's own error list, which
      // is gone by now, so it is redirected before use.
      s.errors = &errors_;
      return s;
    }
    return at(def.file, def.id, "children");
  }

  // Links each placement to the symbol it names, then checks the root and looks for cycles. An
  // unknown name is reported where it is used when all files could be read; otherwise the names
  // are gathered into one error.
  void resolve() {
    std::set<std::string> unknown;  // used but not defined, while a symbol file could not be read
    std::vector<std::string> ids;
    // With more than 5000 symbols the list stays empty, and unknown symbols are reported without a
    // suggestion.
    if (lib_->symbols.size() <= 5000) {
      for (const auto& [id, def] : lib_->symbols) ids.push_back(id);
    }
    for (auto& [id, def] : lib_->symbols) {
      for (size_t i = 0; i < def->placements.size(); ++i) {
        Placement& p = def->placements[i];
        if (p.symbol.empty()) continue;
        p.def = lib_->find(p.symbol);
        if (p.def) continue;
        if (unreadable_.empty()) {
          placementSpot(*def, i).key("symbol").error("unknown symbol \"" + p.symbol + "\"" +
                                                     suggest(p.symbol, ids));
        } else {
          unknown.insert(p.symbol);
        }
      }
    }
    // An empty root id is skipped here because readManifest() has already reported it.
    bool noRoot = !lib_->rootSymbol.empty() && !lib_->find(lib_->rootSymbol);
    if (noRoot && unreadable_.empty()) {
      at(kManifest, "", "root")
          .error("the root symbol \"" + lib_->rootSymbol + "\" is not defined in any symbol file");
    }
    if (noRoot && !unreadable_.empty()) unknown.insert(lib_->rootSymbol);
    // With a symbol file that cannot be read, the symbols it defines are unknown everywhere they are
    // used: that follows from the one file, so it is told once, under it.
    if (!unknown.empty()) {
      std::string names;
      size_t shown = 0;
      for (const auto& name : unknown) {
        // Names at most five symbols, in sorted order: of seven unknown ones, five are written,
        // followed by ", ...".
        if (++shown > 5) {
          names += ", ...";
          break;
        }
        names += (names.empty() ? "" : ", ") + name;
      }
      std::string files;
      for (const auto& f : unreadable_) files += (files.empty() ? "" : ", ") + f;
      bool one = unknown.size() == 1;
      at(unreadable_.front())
          .error(std::to_string(unknown.size()) +
                 (one ? " symbol used elsewhere is" : " symbols used elsewhere are") + " not defined (" +
                 names + "), perhaps because " + (one ? "it is" : "they are") + " in " + files +
                 "; the places that use " + (one ? "it" : "them") + " are not listed");
    }
    checkCycles();
  }

  // A symbol placed inside itself, directly or through others, would build without end.
  void checkCycles() {
    // A depth-first walk with its own stack, so long chains of placements cannot exhaust the call
    // stack. kOpen marks symbols on the current path and kDone those fully walked, which are not
    // entered again. kNew must stay 0, the value a first lookup in the map creates.
    enum : uint8_t { kNew, kOpen, kDone };
    std::unordered_map<const SymbolDef*, uint8_t> state;
    struct Step {
      const SymbolDef* def;
      size_t next;
    };
    for (const auto& [id, start] : lib_->symbols) {
      if (state[start.get()] != kNew) continue;
      std::vector<Step> stack{{start.get(), 0}};
      state[start.get()] = kOpen;
      while (!stack.empty()) {
        // The push_back below may move the steps and leave this reference dangling, so nothing may
        // use it after that.
        Step& top = stack.back();
        if (top.next >= top.def->placements.size()) {
          state[top.def] = kDone;
          stack.pop_back();
          continue;
        }
        // Moves on before the child is entered, so the walk continues with the next placement when
        // it comes back here.
        size_t i = top.next++;
        const SymbolDef* child = top.def->placements[i].def;
        if (!child) continue;
        uint8_t& s = state[child];
        if (s == kNew) {
          s = kOpen;
          stack.push_back({child, 0});
        } else if (s == kOpen) {
          // An open child is on the stack, so the search for it ends. With the stack A, B, C and a
          // placement of B in C, it stops at B and the chain reads "B > C > B", leaving out A,
          // which only leads into the cycle.
          std::string chain;
          size_t from = 0;
          while (stack[from].def != child) ++from;
          for (size_t k = from; k < stack.size(); ++k) chain += stack[k].def->id + " > ";
          chain += child->id;
          const SymbolDef* owner = stack.back().def;
          placementSpot(*owner, i).key("symbol").error("the symbol \"" + child->id +
                                                       "\" is placed inside itself (" + chain +
                                                       "), so it would build without end");
        }
      }
    }
  }

  void checkClasses(const ContentChecks& checks) {
    // An empty list turns the check off altogether, even when knownClassesOf has entries. Those
    // functions add names that depend on the content.
    if (checks.knownClasses.empty()) return;
    std::vector<std::string> names = checks.knownClasses;
    for (const auto& more : checks.knownClassesOf) more(*lib_, names);
    std::unordered_set<std::string> known(names.begin(), names.end());
    for (const auto& [id, def] : lib_->symbols) {
      if (def->className.empty() || known.count(def->className)) continue;
      at(def->file, id, "class")
          .error("no code behaviour is registered for class " + def->className +
                 suggest(def->className, names));
    }
  }

  void checkRequiredChildren(const ContentChecks& checks) {
    std::vector<ChildRequirement> needs = checks.requiredChildren;
    for (const auto& more : checks.requiredChildrenOf) more(*lib_, needs);
    for (const auto& need : needs) {
      for (const auto& [id, def] : lib_->symbols) {
        if (def->className != need.className) continue;
        // Cuts the range to the frames the symbol has: a need from 0 to 99 on a symbol of 10
        // frames looks at 1 to 10. A range that starts past the last frame asks for nothing.
        int from = std::max(1, need.from), to = std::min(def->frames, need.to);
        for (int f = from; f <= to; ++f) {
          if (def->placedOn(need.name, f)) continue;
          Spot s = at(def->file, id, "children");
          s.frame = f;
          s.error("no child named \"" + need.name + "\" on frame " + std::to_string(f) +
                  (need.why.empty() ? "" : ": " + need.why));
          // Only the first frame that lacks the child is reported for each need and symbol.
          break;
        }
      }
    }
  }

  // [SECTION] Pictures, sounds and animation files

  std::set<std::string> pictures() const {
    // A set, so a picture used in many places is read once and the order is the same on every run.
    std::set<std::string> out;
    for (const auto& [id, def] : lib_->symbols) {
      if (auto* p = std::get_if<PictureGraphic>(&def->graphic)) out.insert(p->file);
      for (const auto& pl : def->placements) {
        if (auto* p = std::get_if<PictureGraphic>(&pl.graphic)) out.insert(p->file);
      }
    }
    return out;
  }

  // Every picture the symbols use, every sound file and every animation file of m/ is read with
  // its kind's size cap and decoded; one that cannot be is an error of that file. The files are
  // handed to the decoder in batches (which it may decode on several threads) and their errors
  // reported in this fixed order, whatever order the decoding ends in.
  void checkAssets(const ContentChecks& checks) {
    // May be null. The files are then still read against their size caps and the animations
    // parsed, but nothing is decoded.
    const AssetDecoder* decoder = checks.decoder.get();
    std::string prefix = lib_->dir.empty() ? "" : lib_->dir + "/";
    struct Entry {
      std::string file;
      std::string problem;  // known before decoding ("cannot be read: ...")
      std::optional<std::string> bytes;
      int check = -1;  // its index in `batch`, or -1 when it is not decoded
    };
    std::vector<Entry> entries;
    std::vector<AssetCheck> batch;
    uint64_t batchBytes = 0;
    constexpr uint64_t kBatchBytes = 64ull << 20;  // what the files of one batch may hold at most
    // Decodes the waiting batch, reports the problems in the order the files were added, and
    // empties both lists. An entry that failed before decoding has check -1 and brings its own
    // message.
    auto flush = [&] {
      if (decoder && !batch.empty()) decoder->checkAll(batch);
      for (auto& e : entries) {
        std::string problem = e.check >= 0 ? batch[size_t(e.check)].problem : e.problem;
        if (!problem.empty()) at(e.file).error(problem);
      }
      // clear() keeps the vector's capacity, so the single reserve() below holds for all later
      // batches too.
      entries.clear();
      batch.clear();
      batchBytes = 0;
    };
    auto check = [&](const std::string& file, FileKind kind) {
      Entry& e = entries.emplace_back();
      e.file = file;
      std::string why;
      e.bytes = files_.read(file, why, maxBytes(kind));
      if (!e.bytes) {
        e.problem = "cannot be read: " + why;
        return;
      }
      if (kind == FileKind::Animation && !parseAnimation(file, *e.bytes, e.problem)) {
        // The error's spot names the file already. For "m/walk.json", 11 characters long, the
        // first 13 are cut; the min() keeps substr() from throwing when the message is shorter
        // than that.
        e.problem = e.problem.substr(std::min(e.problem.size(), file.size() + 2));  // without "FILE: "
      }
      if (!e.problem.empty() || !decoder) {
        // Frees the contents at once, so only files waiting for the decoder stay in memory.
        e.bytes.reset();
        return;
      }
      e.check = int(batch.size());
      AssetCheck& c = batch.emplace_back();
      c.kind = kind == FileKind::Picture     ? AssetCheck::Kind::Picture
               : kind == FileKind::Animation ? AssetCheck::Kind::Animation
                                             : AssetCheck::Kind::Sound;
      c.file = prefix + file;
      c.bytes = &*e.bytes;  // entries do not move until the batch is flushed (reserved below)
      batchBytes += e.bytes->size();
      // The file just added is part of the batch being flushed, so neither `e` nor `c` may be used
      // after this.
      if (batchBytes >= kBatchBytes) flush();
    };
    std::vector<std::pair<std::string, FileKind>> todo;
    for (const auto& f : pictures()) todo.emplace_back(f, FileKind::Picture);
    // Several sound names may share one file, which is then read only once.
    std::set<std::string> sounds;
    for (const auto& [name, s] : lib_->sounds) sounds.insert(s.file);
    for (const auto& f : sounds) todo.emplace_back(f, FileKind::Sound);
    for (const auto& f : files_.listAll(kAnimationFolder)) {
      if (f.size() > 5 && f.compare(f.size() - 5, 5, ".json") == 0) todo.emplace_back(f, FileKind::Animation);
    }
    // Needed for correctness, not only speed: the batch holds pointers to the bytes inside the
    // entries, and a growing vector would move them.
    entries.reserve(todo.size());
    for (const auto& [file, kind] : todo) check(file, kind);
    // Handles the last batch, which has usually not reached the size limit.
    flush();
  }

  // [SECTION] Byte counts

  static void addPicture(const Graphic& g, std::vector<std::string>& out) {
    if (auto* p = std::get_if<PictureGraphic>(&g)) out.push_back(p->file);
  }

  // The pictures that the root's frame 1 and everything placed there use.
  std::vector<std::string> startPictures() const {
    std::vector<std::string> out;
    const SymbolDef* root = lib_->find(lib_->rootSymbol);
    if (!root) return out;
    // The root is marked from the start, and each symbol is queued only when first seen, so shared
    // symbols are walked once and the walk ends even if the placements form a cycle.
    std::unordered_set<const SymbolDef*> seen{root};
    std::vector<const SymbolDef*> todo;
    addPicture(root->graphic, out);
    for (const auto& p : root->placements) {
      // Only the root is limited to frame 1. Symbols placed there are followed through all their
      // frames, since they may play on while the root stands still.
      if (!p.covers(1)) continue;
      addPicture(p.graphic, out);
      if (p.def && seen.insert(p.def).second) todo.push_back(p.def);
    }
    while (!todo.empty()) {
      const SymbolDef* def = todo.back();
      todo.pop_back();
      addPicture(def->graphic, out);
      for (const auto& p : def->placements) {
        addPicture(p.graphic, out);
        if (p.def && seen.insert(p.def).second) todo.push_back(p.def);
      }
    }
    // The list may hold the same picture several times; countBytes() drops the repeats.
    std::sort(out.begin(), out.end());
    return out;
  }

  // Fills files and fileBytes in step, so the same index in both belongs to one file. A path
  // counts once, in the first group that names it: a picture used on the root's frame 1 and again
  // later belongs to the first files.
  void countBytes() {
    std::unordered_set<std::string> counted;
    auto add = [&](const std::string& path) {
      if (path.empty() || !counted.insert(path).second || !files_.exists(path)) return;
      lib_->files.push_back(path);
      lib_->fileBytes.push_back(files_.size(path));
    };
    add(kManifest);
    for (const auto& f : startFiles_) add(f);
    for (const auto& f : startPictures()) add(f);
    // Everything added so far is needed for the start page, so this count divides the list:
    // entries before it come first, the rest later.
    lib_->firstFiles = lib_->files.size();
    for (const auto& f : otherFiles_) add(f);
    for (const auto& f : pictures()) add(f);
    for (const auto& [name, s] : lib_->sounds) add(s.file);
    for (const auto& f : files_.listAll(kAnimationFolder)) add(f);
  }

  const FileSource& files_;
  std::shared_ptr<ContentLibrary> lib_;
  // Any entry here, from whatever step, keeps run() from returning the library.
  Errors errors_;
  std::vector<std::string> startFiles_, otherFiles_;
  std::vector<SymbolFile> symbolFiles_;
  Definitions defs_;
  std::map<std::string, std::string> symbolFile_;  // symbol id -> the file that defined it
  Budget budget_;
  // For each symbol, the spots of its placements by the same index, so that checks made after
  // reading can still name the exact field.
  std::unordered_map<const SymbolDef*, std::vector<Spot>> spots_;
  std::vector<std::string> unreadable_;  // symbol files the manifest names that cannot be read or parsed
};

}  // namespace
}  // namespace content

LoadResult loadContent(const std::string& dir, const ContentChecks& checks) {
  // The source stays alive until run() has returned, as the loader only refers to it. The library
  // is shared and outlives both.
  auto files = content::diskSource(dir);
  return content::Loader(*files, dir).run(checks);
}

std::optional<std::pair<double, double>> readStageSize(const std::string& dir) {
  auto files = content::diskSource(dir);
  return content::Loader(*files, dir).stageSize();
}

LoadResult loadContentFromMemory(const std::map<std::string, std::string>& files,
                                 const ContentChecks& checks) {
  auto source = content::memorySource(files);
  // Without a folder, the decoder is given the file names as they stand in the map, with no
  // prefix.
  return content::Loader(*source, "").run(checks);
}

}  // namespace morur
