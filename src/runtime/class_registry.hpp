// ClassRegistry: maps a symbol's class name to the code behaviour that instances of it get. A
// behaviour is registered either under a class name, or under a role name ("ExercisePage") that
// content then assigns class names to, each with its settings (a table of the content says which
// class plays which role), so a family of symbols is one role and a list of names in data.
// Depends on: clip.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/clip.hpp"

namespace morur {

using ClipFactory = std::function<std::shared_ptr<Clip>(Stage&, const SymbolDef&)>;
// The settings a class brings to its role (the other columns of its row in the content's table).
using RoleSettings = std::map<std::string, Value>;
using RoleFactory = std::function<std::shared_ptr<Clip>(Stage&, const SymbolDef&, const RoleSettings&)>;

class ClassRegistry {
 public:
  void add(const std::string& className, ClipFactory f) { factories_[className] = std::move(f); }
  // Instances of T, built as T(stage, def, context...); the context is held by reference and must
  // outlive the registry.
  template <class T, class... Context>
  void add(const std::string& className, const Context&... context) {
    add(className,
        [&context...](Stage& s, const SymbolDef& d) { return std::make_shared<T>(s, d, context...); });
  }
  template <class T, class... Context>
  void addFamily(const std::vector<std::string>& members, const Context&... context) {
    for (const auto& m : members) add<T>(m, context...);
  }
  // A role: instances of T, built as T(stage, def, settings, context...), or as T(stage, def,
  // context...) when T takes no settings.
  template <class T, class... Context>
  void addRole(const std::string& role, const Context&... context) {
    roles_[role] = [&context...](Stage& s, const SymbolDef& d, const RoleSettings& settings) {
      if constexpr (std::is_constructible_v<T, Stage&, const SymbolDef&, const RoleSettings&,
                                            const Context&...>) {
        return std::make_shared<T>(s, d, settings, context...);
      } else {
        (void)settings;
        return std::make_shared<T>(s, d, context...);
      }
    };
  }
  void addRole(const std::string& role, RoleFactory f) { roles_[role] = std::move(f); }
  // Gives `className` the behaviour of `role` with `settings`; false when there is no such role.
  bool assign(const std::string& className, const std::string& role, RoleSettings settings = {});
  bool hasRole(const std::string& role) const { return roles_.count(role) != 0; }
  std::vector<std::string> roleNames() const;

  bool has(const std::string& className) const { return factories_.count(className) != 0; }
  // A new instance: the registered behaviour, or a plain clip for an unknown or empty class name.
  std::shared_ptr<Clip> create(Stage& s, const SymbolDef& d) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, ClipFactory> factories_;
  std::map<std::string, RoleFactory> roles_;
};

}  // namespace morur
