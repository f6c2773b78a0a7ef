#include "engine/core/Event.h"

namespace engine::EventTrace {
namespace {
Observer& Current() {
  static Observer o;
  return o;
}
}  // namespace
void SetObserver(Observer o) { Current() = std::move(o); }
bool Active() { return static_cast<bool>(Current()); }
void Emit(std::string_view name, const std::vector<std::string>& args, const std::string& details) {
  if (Current()) Current()(name, args, details);
}
}  // namespace engine::EventTrace
