#include "runtime/class_registry.hpp"

namespace morur {

std::shared_ptr<Clip> ClassRegistry::create(Stage& s, const SymbolDef& d) const {
  auto it = factories_.find(d.className);
  if (it == factories_.end()) return std::make_shared<Clip>(s, d);
  return it->second(s, d);
}

std::vector<std::string> ClassRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : factories_) out.push_back(k);
  return out;
}

}  // namespace morur
