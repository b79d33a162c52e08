// Widget families: one C++ class per family, its members told apart by a small table keyed by
// class name.
#pragma once

#include <iterator>
#include <string_view>

namespace morur {

// The entry of a family's member table whose `className` is `className`, or nullptr.
template <class Table>
auto findMember(const Table& table, std::string_view className) -> decltype(&*std::begin(table)) {
  for (const auto& m : table) {
    if (m.className == className) return &m;
  }
  return nullptr;
}

}  // namespace morur
