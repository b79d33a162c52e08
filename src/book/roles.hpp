// Roles: the content's table `classes` says which behaviour (role) each class name of a symbol plays,
// with the settings the class brings to it in the row's other columns (docs/content-format.md,
// "Classes and roles"). The app registers its roles; these helpers read the table.
// Depends on: runtime (class registry, content tables).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/class_registry.hpp"
#include "runtime/content_loader.hpp"

namespace morur {

inline constexpr const char* kClassTable = "classes";

// The class names the table gives `role`, in row order.
std::vector<std::string> classesOfRole(const std::map<std::string, DataTable>& tables,
                                       const std::string& role);

// The classes the table gives `role`, each with the settings of its row (its other columns).
std::vector<std::pair<std::string, RoleSettings>> roleSettings(const std::map<std::string, DataTable>& tables,
                                                               const std::string& role);

// Gives every class of the table its role in `registry`. A row whose role the registry lacks, or a
// class named twice, is reported to `errors` (naming the file and the row) when it is not null.
void assignClasses(ClassRegistry& registry, const std::map<std::string, DataTable>& tables,
                   std::vector<ContentError>* errors = nullptr);

// The members of a widget family that the table gives `Widget::kRole`, in row order, each read from
// its settings by `Widget::read`; a class whose settings do not read is reported to `errors` (when
// it is not null) and left out.
template <class Widget>
using RoleMembers = std::vector<std::pair<std::string, typename Widget::Member>>;

template <class Widget>
RoleMembers<Widget> roleMembersOf(const ContentLibrary& lib, std::vector<ContentError>* errors) {
  RoleMembers<Widget> out;
  for (const auto& [cls, settings] : roleSettings(lib.tables, Widget::kRole)) {
    std::string error;
    if (auto m = Widget::read(settings, error)) {
      out.emplace_back(cls, *m);
    } else if (errors) {
      errors->push_back({lib.tables.at(kClassTable).file, "", 0, "tables.classes",
                         "the class " + quoted(cls) + ": " + error});
    }
  }
  return out;
}

// The member read for class `cls`, or null.
template <class Member>
const Member* memberOf(const std::vector<std::pair<std::string, Member>>& members, const std::string& cls) {
  for (const auto& [c, m] : members) {
    if (c == cls) return &m;
  }
  return nullptr;
}

}  // namespace morur
