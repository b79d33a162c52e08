/*
 * Reads the content's class table by walking its rows in order and comparing the role cell as
 * text. Lookups by role collect the matching rows, while the assigning pass hands each row to the
 * registry and reports problems without stopping. Both build a row's settings with the same
 * helper, so they agree on them. When the table is absent, the results are empty and nothing is
 * assigned or reported.
 */
#include "book/roles.hpp"

#include <set>

namespace morur {

std::vector<std::string> classesOfRole(const std::map<std::string, DataTable>& tables,
                                       const std::string& role) {
  std::vector<std::string> out;
  auto it = tables.find(kClassTable);
  if (it == tables.end()) return out;
  const DataTable& t = it->second;
  for (size_t r = 0; r < t.rows.size(); ++r) {
    if (t.at(r, "role").toText() == role) out.push_back(t.at(r, "class").toText());
  }
  return out;
}

namespace {

// Keyed by column name, so a new column in the table becomes a setting with no change here. Cells
// are read by column index, so the row must have one for each column.
RoleSettings settingsOfRow(const DataTable& t, size_t r) {
  RoleSettings settings;
  for (size_t c = 0; c < t.columns.size(); ++c) {
    if (t.columns[c] != "class" && t.columns[c] != "role") settings[t.columns[c]] = t.rows[r][c];
  }
  return settings;
}

}  // namespace

std::vector<std::pair<std::string, RoleSettings>> roleSettings(const std::map<std::string, DataTable>& tables,
                                                               const std::string& role) {
  std::vector<std::pair<std::string, RoleSettings>> out;
  auto it = tables.find(kClassTable);
  if (it == tables.end()) return out;
  const DataTable& t = it->second;
  for (size_t r = 0; r < t.rows.size(); ++r) {
    if (t.at(r, "role").toText() == role) out.emplace_back(t.at(r, "class").toText(), settingsOfRow(t, r));
  }
  return out;
}

void assignClasses(ClassRegistry& registry, const std::map<std::string, DataTable>& tables,
                   std::vector<ContentError>* errors) {
  auto it = tables.find(kClassTable);
  if (it == tables.end()) return;
  const DataTable& t = it->second;
  auto report = [&](size_t row, const std::string& message) {
    if (errors)
      errors->push_back({t.file, "", 0, "tables.classes.rows[" + std::to_string(row + 1) + "]", message});
  };
  // Without both columns no row can be used, so this gives one error for the table instead of one
  // per row.
  if (t.column("class") < 0 || t.column("role") < 0) {
    if (errors)
      errors->push_back({t.file, "", 0, "tables.classes.columns",
                         "the table \"classes\" needs the columns \"class\" and \"role\""});
    return;
  }
  std::set<std::string> seen;
  for (size_t r = 0; r < t.rows.size(); ++r) {
    const std::string cls = t.at(r, "class").toText(), role = t.at(r, "role").toText();
    // The first row naming a class wins. The name is remembered before its role is tried, so a
    // second row is refused even if the first had an unknown role.
    if (!seen.insert(cls).second) {
      report(r, "the class " + quoted(cls) + " is given a role twice");
      continue;
    }
    if (!registry.assign(cls, role, settingsOfRow(t, r))) {
      std::string known;
      for (const auto& n : registry.roleNames()) known += (known.empty() ? "" : ", ") + n;
      report(r, "the class " + quoted(cls) + " is given the role " + quoted(role) +
                    ", which the app does not have (roles: " + known + ")");
    }
  }
}

}  // namespace morur
