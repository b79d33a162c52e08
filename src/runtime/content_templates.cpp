/*
 * Loads tables and templates from JSON into one Definitions, then fills ${column} placeholders in
 * JSON values and texts from a table row. The readers report problems at their Spot and store only
 * what passed, so later steps can index cells without checking again. filterRows picks row
 * numbers, a Scope points at one such row, and the Expander replaces placeholders in place. Tables
 * must be loaded before templates are expanded, since expansion looks up the table of an "each" to
 * know which columns to leave for later. One budget is shared by all calls on the same Expander.
 */
#include "runtime/content_templates.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/whole_number.hpp"

namespace morur::content {

// [SECTION] Tables and templates

int Table::column(const std::string& c) const {
  // A linear search that gives the position of the column, which is also the index of its cell in
  // every stored row; -1 means there is no such column.
  auto it = std::find(columns.begin(), columns.end(), c);
  return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
}

// Points into the stored definitions instead of copying, so the result must not outlive them; null
// when the name is unknown.
const Table* Definitions::table(const std::string& name) const {
  auto it = tables.find(name);
  return it == tables.end() ? nullptr : &it->second;
}

const Template* Definitions::findTemplate(const std::string& name) const {
  auto it = templates.find(name);
  return it == templates.end() ? nullptr : &it->second;
}

std::vector<std::string> Definitions::tableNames() const {
  std::vector<std::string> out;
  for (const auto& [name, t] : tables) out.push_back(name);
  return out;
}

std::vector<std::string> Definitions::templateNames() const {
  std::vector<std::string> out;
  for (const auto& [name, t] : templates) out.push_back(name);
  return out;
}

namespace {

// Accepts the same names that parsePlaceholder can scan, so a column can always be written as
// ${name}. Allowing '-' or '+' here would make "a-1" ambiguous between a column and an offset. The
// casts matter because std::isalpha and std::isalnum are undefined for negative char values.
bool isName(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

// Checks one table at a time and stores it only at the end of the loop body, so a table refused
// earlier leaves nothing behind. A bad column list drops the whole table, because rows could no
// longer be matched to columns; a bad row drops only itself.
void readTables(const Json& tables, const Spot& spot, Definitions& defs) {
  if (!expectObject(tables, spot)) return;
  for (const auto& [name, body] : tables.items()) {
    Spot at = spot.key(name);
    // The definition read first stays; the later one is reported with both file names and skipped.
    if (auto it = defs.tables.find(name); it != defs.tables.end()) {
      at.error("the table \"" + name + "\" is defined twice: in " + it->second.file + " and in " + spot.file);
      continue;
    }
    if (!expectObject(body, at)) continue;
    checkKeys(body, {"columns", "rows"}, at);
    Table t{name, spot.file, {}, {}};
    bool ok = true;
    if (!body.contains("columns") || !body.contains("rows")) {
      at.error("a table needs \"columns\" (an array of column names) and \"rows\" (an array of rows)");
      continue;
    }
    const Json& columns = body["columns"];
    Spot cs = at.key("columns");
    if (!expectArray(columns, cs)) continue;
    for (size_t i = 0; i < columns.size(); ++i) {
      auto c = readString(columns[i], cs.index(i), true);
      if (!c) {
        ok = false;
      } else if (!isName(*c)) {
        cs.index(i).error("the column name \"" + *c +
                          "\" can hold only letters, digits and '_' and must not start with a digit");
        ok = false;
      } else if (t.column(*c) >= 0) {
        cs.index(i).error("the column \"" + *c + "\" is named twice");
        ok = false;
      } else {
        t.columns.push_back(*c);
      }
    }
    // Waits until all columns are checked, so one load reports every bad column name and not just
    // the first.
    if (!ok) continue;
    const Json& rows = body["rows"];
    Spot rs = at.key("rows");
    if (!expectArray(rows, rs)) continue;
    for (size_t r = 0; r < rows.size(); ++r) {
      const Json& row = rows[r];
      Spot one = rs.index(r);
      // Keeps the rule that each stored row is exactly as wide as the column list, which
      // filterRows and substitute rely on when they index a cell by column number.
      if (!row.is_array() || row.size() != t.columns.size()) {
        one.error("expected a row of " + std::to_string(t.columns.size()) + " values (" + joined(t.columns) +
                  "), found " +
                  (row.is_array() ? "an array of " + std::to_string(row.size()) : describe(row)));
        continue;
      }
      bool rowOk = true;
      for (size_t c = 0; c < row.size(); ++c) {
        const Json& cell = row[c];
        // An empty array passes too, since all_of is true for no elements. valueText depends on
        // this check when it reads each element of a list as text.
        bool listOfTexts = cell.is_array() &&
                           std::all_of(cell.begin(), cell.end(), [](const Json& e) { return e.is_string(); });
        if (!(cell.is_string() || cell.is_number() || cell.is_boolean() || listOfTexts)) {
          one.index(c).error("a table value must be a number, a text, true/false or a list of texts, found " +
                             describe(cell));
          rowOk = false;
        }
      }
      if (rowOk) t.rows.emplace_back(row.begin(), row.end());
    }
    defs.tables.emplace(name, std::move(t));
  }
}

// Stores each body as it was read, placeholders included; they are filled when the template is
// used. As with tables, the first definition of a name wins.
void readTemplates(const Json& templates, const Spot& spot, Definitions& defs) {
  if (!expectObject(templates, spot)) return;
  for (const auto& [name, body] : templates.items()) {
    Spot at = spot.key(name);
    if (auto it = defs.templates.find(name); it != defs.templates.end()) {
      at.error("the template \"" + name + "\" is defined twice: in " + it->second.file + " and in " +
               spot.file);
      continue;
    }
    if (!expectObject(body, at)) continue;
    defs.templates.emplace(name, Template{name, spot.file, body});
  }
}

// Returns matching row numbers in table order. A missing or null "where" selects all rows, so an
// empty table then gives an empty list, which is not an error; nullopt means a problem was
// reported. All tests must hold, and an array lists alternatives: {"level": [1, 2], "kind": "a"}
// keeps rows whose level is 1 or 2 and whose kind is "a".
std::optional<std::vector<size_t>> filterRows(const Table& table, const Json* where, const Spot& spot) {
  std::vector<std::pair<int, const Json*>> tests;
  if (where && !where->is_null()) {
    if (!expectObject(*where, spot)) return std::nullopt;
    bool ok = true;
    for (const auto& [column, want] : where->items()) {
      int c = table.column(column);
      if (c < 0) {
        spot.key(column).error("the table \"" + table.name + "\" has no column \"" + column +
                               "\" (its columns: " + joined(table.columns) + ")" +
                               suggest(column, table.columns));
        ok = false;
        continue;
      }
      tests.emplace_back(c, &want);
    }
    if (!ok) return std::nullopt;
  }
  std::vector<size_t> out;
  for (size_t r = 0; r < table.rows.size(); ++r) {
    bool match = std::all_of(tests.begin(), tests.end(), [&](const auto& t) {
      const Json& have = table.rows[r][static_cast<size_t>(t.first)];
      // The comparison is between JSON values, so the number 3 does not match the text "3".
      if (t.second->is_array()) return std::find(t.second->begin(), t.second->end(), have) != t.second->end();
      return have == *t.second;
    });
    if (match) out.push_back(r);
  }
  if (out.empty() && !tests.empty()) {
    spot.error("no row of the table \"" + table.name + "\" matches this \"where\"");
    return std::nullopt;
  }
  return out;
}

// [SECTION] Placeholders

namespace {

std::string valueText(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_array()) {
    // A list written into a longer text: its texts joined by commas.
    std::string out;
    for (const auto& e : v) out += (out.empty() ? "" : ", ") + e.get<std::string>();
    return out;
  }
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return numberText(v);
}

// Splits "name", "name+3" or "name-1"; false when the inside of ${...} is none of these.
bool parsePlaceholder(const std::string& inner, std::string& name, long long& offset) {
  size_t i = 0;
  while (i < inner.size() && (std::isalnum(static_cast<unsigned char>(inner[i])) || inner[i] == '_')) ++i;
  name = inner.substr(0, i);
  offset = 0;
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  if (i == inner.size()) return true;
  if (inner[i] != '+' && inner[i] != '-') return false;
  std::string digits = inner.substr(i + 1);
  // Nine digits at most keep the offset within 999999999, so std::stoll cannot throw for a number
  // out of range.
  if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
      })) {
    return false;
  }
  offset = std::stoll(digits) * (inner[i] == '-' ? -1 : 1);
  return true;
}

}  // namespace

// Pays for one step of work. The first call that finds the budget empty reports the error and sets
// spent_; later calls fail silently, so the message appears once however much content is left.
bool Expander::take(const Spot& spot) {
  if (spent_) return false;
  if (budget_ == 0) {
    spent_ = true;
    spot.error("the tables and templates expand to too much content; split the tables or use fewer rows");
    return false;
  }
  --budget_;
  return true;
}

// Returns nullopt when nothing was replaced, which tells the caller to keep its original. With
// `typed`, a string that is exactly one placeholder takes the cell's own JSON type: for level 3,
// "${level+1}" becomes the number 4, but "Level ${level}" becomes the text "Level 3". Without
// `typed`, any result is a string.
std::optional<Json> Expander::substitute(const std::string& s, const Scope& scope, const Deferred& deferred,
                                         const Spot& spot, bool typed) {
  if (s.find("${") == std::string::npos) return std::nullopt;
  std::string out;
  std::optional<Json> whole;  // the typed value when `s` is exactly one placeholder
  bool changed = false;
  size_t i = 0;
  while (i < s.size()) {
    size_t d = s.find("${", i);
    if (d == std::string::npos) {
      out.append(s, i, std::string::npos);
      break;
    }
    out.append(s, i, d - i);
    size_t close = s.find('}', d + 2);
    if (close == std::string::npos) {
      spot.error("the placeholder in \"" + s + "\" is not closed with '}'");
      // Drops replacements already made in this string, so the caller keeps the text as it was
      // written.
      return std::nullopt;
    }
    std::string inner = s.substr(d + 2, close - d - 2);
    std::string verbatim = s.substr(d, close - d + 1);
    i = close + 1;
    std::string name;
    long long offset = 0;
    if (!parsePlaceholder(inner, name, offset)) {
      spot.error("bad placeholder \"" + verbatim + "\": write ${column}, ${column+1} or ${column-1}");
      // A placeholder that cannot be filled is copied unchanged and the scan goes on, so the
      // others in the same string are still filled or reported.
      out += verbatim;
      continue;
    }
    // Comes before the lookup in the current row, so when both tables have a column of this name,
    // the placeholder waits for the row of the "each" table.
    if (deferred.all || (deferred.table && deferred.table->column(name) >= 0)) {
      out += verbatim;
      continue;
    }
    int c = scope.table ? scope.table->column(name) : -1;
    if (c < 0) {
      std::string cols = scope.table
                             ? " (the table \"" + scope.table->name + "\" has " +
                                   joined(scope.table->columns) + ")" + suggest(name, scope.table->columns)
                             : " (there is no table row here)";
      spot.error("unknown column \"" + name + "\" in \"" + verbatim + "\"" + cols);
      out += verbatim;
      continue;
    }
    Json value = scope.table->rows[scope.row][static_cast<size_t>(c)];
    if (offset != 0) {
      // A cell that is not a number is passed as NAN, so it ends in the same error as a fraction.
      // The bounds lie below 2^53, where a double holds whole numbers exactly, and adding the
      // offset cannot overflow int64_t.
      auto n = wholeNumber<int64_t>(value.is_number() ? value.get<double>() : NAN, -999999999999999,
                                    999999999999999);
      if (!n) {
        spot.error("\"" + verbatim + "\" needs a whole number in column \"" + name + "\", found " +
                   describe(value) + " in row " + std::to_string(scope.row + 1) + " of the table \"" +
                   scope.table->name + "\"");
        out += verbatim;
        continue;
      }
      value = *n + offset;
    }
    changed = true;
    // `i` is already past the '}', so both conditions hold only if the placeholder spans the whole
    // string; "${a}${b}" fails them and is joined as text.
    if (typed && d == 0 && i == s.size()) whole = value;
    out += valueText(value);
  }
  if (whole) return whole;
  if (!changed) return std::nullopt;
  return Json(std::move(out));
}

// Visits the value depth first and changes it in place. Each value visited costs one unit,
// containers included, so an array of three texts costs four. Once the budget is spent the walk
// stops, leaving the rest unexpanded.
void Expander::walk(Json& v, const Scope& scope, const Deferred& deferred, bool templateMode,
                    const Spot& spot) {
  if (!take(spot)) return;
  if (v.is_string()) {
    if (auto r = substitute(v.get_ref<const std::string&>(), scope, deferred, spot, true)) v = std::move(*r);
    return;
  }
  if (v.is_array()) {
    for (size_t i = 0; i < v.size() && !spent_; ++i) walk(v[i], scope, deferred, templateMode, spot.index(i));
    return;
  }
  if (!v.is_object()) return;

  // Keys may hold placeholders too (a label or a sound frame taken from a row).
  bool keyPlaceholders = false;
  for (const auto& [k, x] : v.items()) keyPlaceholders = keyPlaceholders || k.find("${") != std::string::npos;
  if (keyPlaceholders) {
    // Builds a new object because a key cannot be changed in place. If two keys become equal, the
    // one met first stays and the other is reported and left out.
    Json renamed = Json::object();
    for (auto& [k, x] : v.items()) {
      std::string key = k;
      // Asks for an untyped result, since a key must stay a string even when its placeholder names
      // a number column.
      if (auto r = substitute(k, scope, deferred, spot.key(k), false)) key = r->get<std::string>();
      if (renamed.contains(key)) {
        spot.key(k).error("the key \"" + k + "\" becomes \"" + key + "\", which this object holds already");
        continue;
      }
      renamed[key] = std::move(x);
    }
    v = std::move(renamed);
  }

  bool eachObject = templateMode && v.contains("each") && v["each"].is_string();
  Deferred inner = deferred;
  if (eachObject) {
    // An "each" placement: its own table's columns are filled later, row by row.
    walk(v["each"], scope, deferred, templateMode, spot.key("each"));
    if (v.contains("where")) walk(v["where"], scope, deferred, templateMode, spot.key("where"));
    // Tests for a string again, because filling a lone placeholder may have turned "each" into a
    // number or another type.
    const Table* t = v["each"].is_string() ? defs_.table(v["each"].get<std::string>()) : nullptr;
    if (t) {
      inner.table = t;
    } else {
      inner.all = true;  // the unknown table is reported where the placement is read
    }
  }
  for (auto& [k, x] : v.items()) {
    if (spent_) return;
    // Both were walked above with the outer deferral; a second visit would charge the budget
    // twice.
    if (eachObject && (k == "each" || k == "where")) continue;
    walk(x, scope, inner, templateMode, spot.key(k));
  }
}

// Fills placeholders from the scope but leaves those that belong to a nested "each". The value is
// changed in place, so a stored template body has to be copied before it is expanded.
void Expander::expandTemplate(Json& value, const Scope& scope, const Spot& spot) {
  walk(value, scope, Deferred{}, true, spot);
}

// Here "each" has no special meaning: nothing is deferred, and a placeholder that names no column
// of the row is reported.
void Expander::expandRow(Json& value, const Scope& scope, const Spot& spot) {
  walk(value, scope, Deferred{}, false, spot);
}

// Costs one unit whatever the length of the text, and returns it unchanged when the budget is
// spent or nothing was replaced.
std::string Expander::expandText(const std::string& s, const Scope& scope, const Spot& spot) {
  if (!take(spot)) return s;
  auto r = substitute(s, scope, Deferred{}, spot, false);
  return r ? r->get<std::string>() : s;
}

}  // namespace morur::content
