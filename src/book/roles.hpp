// Roles: the content's table `classes` says which behaviour (role) each class name of a symbol plays,
// with the settings the class brings to it in the row's other columns (docs/content-format.md,
// "Classes and roles"). The app registers its roles; these helpers read the table.
// Depends on: runtime (class registry, content tables).
#pragma once

#include <map>
#include <string>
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

}  // namespace morur
