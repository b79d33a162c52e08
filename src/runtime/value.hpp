// Value: the dynamic value held by root variables, content settings and the fields that code writes
// onto nodes (a number, a flag, a text, a list of texts, or a reference to a node).
// Depends on: the standard library and number_text. Unset is a state of its own: it converts to not-a-number.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "runtime/number_text.hpp"

namespace morur {

class Node;

class Value {
 public:
  using List = std::vector<std::string>;

  Value() = default;
  Value(double n) : v_(n) {}
  Value(int n) : v_(static_cast<double>(n)) {}
  Value(bool b) : v_(b) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(List l) : v_(std::move(l)) {}
  Value(const std::shared_ptr<Node>& n) : v_(std::weak_ptr<Node>(n)) {}

  bool isSet() const { return !std::holds_alternative<std::monostate>(v_); }
  bool isNumber() const { return std::holds_alternative<double>(v_); }
  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isText() const { return std::holds_alternative<std::string>(v_); }
  bool isList() const { return std::holds_alternative<List>(v_); }
  bool isNode() const { return std::holds_alternative<std::weak_ptr<Node>>(v_); }

  // Numeric reading: a number unchanged, true 1, false 0, a text that reads as a number its value,
  // anything else (unset, other text, lists, nodes) not-a-number.
  double toNumber() const;
  // Truth: true, a non-zero number, a non-empty text or list, a live node.
  bool toBool() const;
  // The text itself, or the shortest decimal form of a number, "true"/"false", "" when unset.
  std::string toText() const;
  const List& list() const;  // empty list unless this holds one
  std::shared_ptr<Node> node() const;

  // How the scenario driver prints it: numbers shortest, texts as they are, lists comma-joined
  // ("none" when empty), "unset" when unset.
  std::string describe() const;

  bool operator==(const Value& o) const;

 private:
  std::variant<std::monostate, double, bool, std::string, List, std::weak_ptr<Node>> v_;
};

}  // namespace morur
