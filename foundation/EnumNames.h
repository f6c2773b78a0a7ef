#pragma once
// Name <-> value for enumerations with consecutive values from 0, given an
// `EnumNames(E)` overload (found by argument lookup) listing the names in value order.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace enum_names {
template <class E>
const char* Name(E value) {
  const auto names = EnumNames(E{});
  const auto i = static_cast<int32_t>(value);
  return i >= 0 && static_cast<size_t>(i) < names.size() ? names[static_cast<size_t>(i)] : "?";
}

template <class E>
bool Parse(std::string_view name, E& out) {
  const auto names = EnumNames(E{});
  for (size_t i = 0; i < names.size(); ++i) {
    if (name == names[i]) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}
}  // namespace enum_names
