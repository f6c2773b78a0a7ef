/*
 * Filters events on their way to the analytics service. Both log methods go through Checked, which
 * drops the event when sending is off or no service is set, and otherwise returns the cleaned
 * name. An empty result means do not send.
 */
#include "services/TarnFirebaseAnalytics.h"

#include "engine/core/Log.h"

namespace {
// A function-local static is built on first use, so static initialisers elsewhere can call in at
// any time.
std::shared_ptr<IAnalyticsService>& Current() {
  static std::shared_ptr<IAnalyticsService> service;
  return service;
}

// Empty when nothing can be sent.
std::string Checked(const std::string& eventName) {
  if (!TarnFirebaseAnalytics::activate || !Current()) return {};
  std::string name = TarnFirebaseAnalytics::SafeEventName(eventName);
  if (name.empty()) engine::Log::Warning("Analytics: an event without a name is not sent");
  return name;
}
}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value outside the enum.
  return "UnavailableOther";
}

// "hire_P-51 Mustang" becomes "hire_p_51_mustang". The work is per byte, so a two-byte UTF-8
// letter turns into two underscores. Different names can end up the same.
std::string TarnFirebaseAnalytics::SafeEventName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (out.size() == kMaxNameLength) break;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    out.push_back(ok ? c : '_');
  }
  return out;
}

void TarnFirebaseAnalytics::LogEvent(const std::string& eventName) {
  const std::string name = Checked(eventName);
  // A non-empty name also proves that a service is set, so Current() needs no second check.
  if (!name.empty()) Current()->LogEvent(name);
}

void TarnFirebaseAnalytics::LogEventWithParam(const std::string& eventName, const AnalyticsParameter& parameter) {
  const std::string name = Checked(eventName);
  if (!name.empty()) Current()->LogEvent(name, {parameter});
}

void TarnFirebaseAnalytics::SetService(std::shared_ptr<IAnalyticsService> service) { Current() = std::move(service); }
// Ownership stays with Current(); do not keep the pointer across a SetService call.
IAnalyticsService* TarnFirebaseAnalytics::Service() { return Current().get(); }
