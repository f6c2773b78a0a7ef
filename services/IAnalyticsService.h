#pragma once
// The analytics SDK and its crash reporter as the game sees them. Events are plain names; a
// parameter list is there for the one call that takes it.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

struct AnalyticsParameter {
  std::string name;
  std::variant<long long, double, std::string> value;
};

// The SDK's default application object.
struct FirebaseApp {
  std::string name;
};

class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;
  // `continuation` runs on the main thread.
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) = 0;
  virtual std::shared_ptr<FirebaseApp> DefaultInstance() = 0;
  virtual void SetCrashlyticsCollectionEnabled(bool enabled) = 0;
  virtual void LogEvent(const std::string& name) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};
