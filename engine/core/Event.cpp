/*
 * Holds the single process-wide observer that named events report to, and escapes text for the
 * JSON arguments they send. With no observer set, Emit does nothing.
 */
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
std::string Quote(std::string_view text) {
  std::string q;
  q.reserve(text.size() + 2);
  q += '"';
  for (char ch : text) {
    // Unsigned, so UTF-8 bytes from 0x80 up don't compare as negative, below 0x20, and pass
    // through unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': q += "\\\""; break;
      case '\\': q += "\\\\"; break;
      case '\n': q += "\\n"; break;
      case '\r': q += "\\r"; break;
      case '\t': q += "\\t"; break;
      default:
        if (c < 0x20) {
          static const char* hex = "0123456789abcdef";
          q += "\\u00";
          q += hex[c >> 4];
          q += hex[c & 15];
        } else {
          q += ch;
        }
    }
  }
  q += '"';
  return q;
}
}  // namespace engine::EventTrace
