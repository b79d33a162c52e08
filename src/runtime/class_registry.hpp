// ClassRegistry: maps a symbol's class name to the code behaviour that instances of it get.
// Families of symbols share one C++ class; each member is registered under its own name.
// Depends on: clip.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/clip.hpp"

namespace morur {

using ClipFactory = std::function<std::shared_ptr<Clip>(Stage&, const SymbolDef&)>;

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
  bool has(const std::string& className) const { return factories_.count(className) != 0; }
  // A new instance: the registered behaviour, or a plain clip for an unknown or empty class name.
  std::shared_ptr<Clip> create(Stage& s, const SymbolDef& d) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, ClipFactory> factories_;
};

}  // namespace morur
