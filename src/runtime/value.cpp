/*
 * Converts, prints and compares a dynamic value by testing which kind the variant holds. toText
 * passes lists and nodes to describe, which passes numbers, flags and texts back. Lists and nodes
 * must therefore keep their own branches in describe, or the two would call each other without
 * end.
 */
#include "runtime/value.hpp"

#include <cmath>
#include <limits>

#include "runtime/node.hpp"

namespace morur {

double Value::toNumber() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1.0 : 0.0;
  if (auto* s = std::get_if<std::string>(&v_)) {
    // Leading and trailing white space is allowed, as in a numeric text field; nothing else is.
    size_t a = s->find_first_not_of(" \t\r\n");
    // Empty or all-blank text ends here; substr would throw on npos.
    if (a == std::string::npos) return std::numeric_limits<double>::quiet_NaN();
    size_t b = s->find_last_not_of(" \t\r\n");
    std::string body = s->substr(a, b - a + 1);
    if (body.front() == '+') body.erase(0, 1);
    return parseDecimal(body).value_or(std::numeric_limits<double>::quiet_NaN());
  }
  return std::numeric_limits<double>::quiet_NaN();
}

bool Value::toBool() const {
  // NaN differs from 0, so it needs its own test to count as false.
  if (auto* d = std::get_if<double>(&v_)) return *d != 0 && !std::isnan(*d);
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  // Only emptiness counts: the texts "0" and "false" are true.
  if (auto* s = std::get_if<std::string>(&v_)) return !s->empty();
  if (auto* l = std::get_if<List>(&v_)) return !l->empty();
  if (auto* n = std::get_if<std::weak_ptr<Node>>(&v_)) return !n->expired();
  return false;
}

std::string Value::toText() const {
  if (auto* d = std::get_if<double>(&v_)) return formatNumber(*d);
  if (auto* b = std::get_if<bool>(&v_)) return *b ? "true" : "false";
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  if (isList() || isNode()) return describe();
  return "";
}

const Value::List& Value::list() const {
  static const List empty;
  if (auto* l = std::get_if<List>(&v_)) return *l;
  return empty;
}

std::shared_ptr<Node> Value::node() const {
  // The result keeps the node alive while the caller holds it; a node already gone gives nullptr.
  if (auto* n = std::get_if<std::weak_ptr<Node>>(&v_)) return n->lock();
  return nullptr;
}

std::string Value::describe() const {
  if (!isSet()) return "unset";
  if (auto* l = std::get_if<List>(&v_)) {
    if (l->empty()) return "none";
    std::string out;
    for (const auto& s : *l) {
      if (!out.empty()) out += ',';
      out += s;
    }
    return out;
  }
  if (auto* n = std::get_if<std::weak_ptr<Node>>(&v_)) {
    auto p = n->lock();
    if (!p) return "none";
    return p->path();
  }
  return toText();
}

// Kinds must match first, so the number 1 and the flag true are unequal, and the std::get calls
// below cannot throw. NaN is unequal even to itself.
bool Value::operator==(const Value& o) const {
  if (v_.index() != o.v_.index()) return false;
  if (auto* n = std::get_if<std::weak_ptr<Node>>(&v_)) {
    // Compares ownership instead of locking, so two references to one node stay equal after it is
    // gone, and references to two different gone nodes stay unequal.
    return !n->owner_before(std::get<std::weak_ptr<Node>>(o.v_)) &&
           !std::get<std::weak_ptr<Node>>(o.v_).owner_before(*n);
  }
  if (auto* d = std::get_if<double>(&v_)) return *d == std::get<double>(o.v_);
  if (auto* b = std::get_if<bool>(&v_)) return *b == std::get<bool>(o.v_);
  if (auto* s = std::get_if<std::string>(&v_)) return *s == std::get<std::string>(o.v_);
  if (auto* l = std::get_if<List>(&v_)) return *l == std::get<List>(o.v_);
  return true;  // both unset
}

}  // namespace morur
