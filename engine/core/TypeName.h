#pragma once
// Readable full type names ("GameManager", "engine::Transform") for error texts.
#include <string>
#include <typeinfo>

namespace engine {
std::string Demangle(const char* mangled);
template <class T>
std::string TypeName() {
  return Demangle(typeid(T).name());
}
inline std::string TypeName(const std::type_info& t) { return Demangle(t.name()); }
}  // namespace engine
