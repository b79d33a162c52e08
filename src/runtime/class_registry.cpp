/*
 * Turns a symbol definition into a clip by looking up its class name, and binds class names to
 * roles through the same factory table.
 */
#include "runtime/class_registry.hpp"

namespace morur {

std::shared_ptr<Clip> ClassRegistry::create(Stage& s, const SymbolDef& d) const {
  auto it = factories_.find(d.className);
  if (it == factories_.end()) return std::make_shared<Clip>(s, d);
  return it->second(s, d);
}

bool ClassRegistry::assign(const std::string& className, const std::string& role, RoleSettings settings) {
  auto it = roles_.find(role);
  if (it == roles_.end()) return false;
  // The factory is copied into the closure, so registering the role again later leaves classes
  // already assigned unchanged.
  RoleFactory make = it->second;
  factories_[className] = [make, settings = std::move(settings)](Stage& s, const SymbolDef& d) {
    return make(s, d, settings);
  };
  return true;
}

std::vector<std::string> ClassRegistry::roleNames() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : roles_) out.push_back(k);
  return out;
}

std::vector<std::string> ClassRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : factories_) out.push_back(k);
  return out;
}

}  // namespace morur
