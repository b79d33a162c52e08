// Content tables and templates: named tables of rows, templates of symbols, and the expansion that
// writes a row's values into ${column} placeholders. A string that is exactly one placeholder takes
// the value with its type; otherwise the value is written into the text. "${n+1}" and "${n-1}"
// compute with whole-number columns.
// Depends on: content_json. Expansion work is bounded by a node budget shared over one load.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/content_json.hpp"

namespace morur::content {

struct Table {
  std::string name, file;
  std::vector<std::string> columns;
  std::vector<std::vector<Json>> rows;
  // The column's position, or -1.
  int column(const std::string& c) const;
};

struct Template {
  std::string name, file;
  Json body;
};

// The tables and templates of every symbol file of the content.
struct Definitions {
  std::map<std::string, Table> tables;
  std::map<std::string, Template> templates;
  const Table* table(const std::string& name) const;
  const Template* findTemplate(const std::string& name) const;
  std::vector<std::string> tableNames() const;
  std::vector<std::string> templateNames() const;
};

// Reads a file's "tables" / "templates" object into `defs`; a name defined twice is an error naming both
// files.
void readTables(const Json& tables, const Spot& spot, Definitions& defs);
void readTemplates(const Json& templates, const Spot& spot, Definitions& defs);

// The rows of `table` matching `where` ({column: value, or column: [values] for any of them}), or
// nullopt after reporting a bad filter. `where` may be null (all rows).
std::optional<std::vector<size_t>> filterRows(const Table& table, const Json* where, const Spot& spot);

// One row of a table, the source of placeholder values.
struct Scope {
  const Table* table = nullptr;
  size_t row = 0;
};

// Writes row values into placeholders. The budget counts JSON values visited or produced over the
// whole load; once spent, expansion stops with one error.
class Expander {
 public:
  Expander(const Definitions& defs, size_t budget) : defs_(defs), budget_(budget) {}

  // Expands a template's copy for one row. Inside a placement object with "each", the placeholders
  // naming columns of that placement's own table are left for its expansion (its "each" and
  // "where" are expanded with `scope`).
  void expandTemplate(Json& value, const Scope& scope, const Spot& spot);
  // Expands every placeholder of `value` with the row (an "each" placement's copy).
  void expandRow(Json& value, const Scope& scope, const Spot& spot);
  // The text of `s` with placeholders written in (for generated ids).
  std::string expandText(const std::string& s, const Scope& scope, const Spot& spot);
  // Whether the budget is spent (reported once).
  bool spent() const { return spent_; }

 private:
  struct Deferred {
    const Table* table = nullptr;
    bool all = false;
  };
  void walk(Json& v, const Scope& scope, const Deferred& deferred, bool templateMode, const Spot& spot);
  // Returns the replacement of a string, or nullopt when it stays as it is.
  std::optional<Json> substitute(const std::string& s, const Scope& scope, const Deferred& deferred,
                                 const Spot& spot, bool typed);
  bool take(const Spot& spot);

  const Definitions& defs_;
  size_t budget_;
  bool spent_ = false;
};

}  // namespace morur::content
