#pragma once
// The only code that talks to the analytics SDK. Names are made safe here, once, for every sender:
// analytics services reject capitals, spaces and long names, and names are built from display names.
#include <memory>
#include <string>
#include <string_view>

#include "services/IAnalyticsService.h"

class TarnFirebaseAnalytics {
 public:
  // While false nothing is sent.
  static inline bool activate = true;

  static void LogEvent(const std::string& eventName);
  static void LogEventWithParam(const std::string& eventName, const AnalyticsParameter& parameter);

  // Lower case; anything outside a-z, 0-9 and '_' becomes '_'; at most kMaxNameLength characters.
  static std::string SafeEventName(std::string_view name);
  static constexpr size_t kMaxNameLength = 40;

  // The SDK behind the front, for the whole run (none: events go nowhere).
  static void SetService(std::shared_ptr<IAnalyticsService> service);
  static IAnalyticsService* Service();
};
