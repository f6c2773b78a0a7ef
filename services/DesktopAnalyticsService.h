#pragma once
// The analytics SDK's stand-in on desktop: every event becomes one JSON line in analytics.jsonl in
// the data folder, and crash-report collection is the local crash reporter.
#include <filesystem>
#include <string>

#include "services/IAnalyticsService.h"

class DesktopAnalyticsService : public IAnalyticsService {
 public:
  DesktopAnalyticsService(std::filesystem::path dataDir, std::string version);

  // Answers at once: the record file must be writable (a symlink there is refused).
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) override;
  std::shared_ptr<FirebaseApp> DefaultInstance() override;
  void SetCrashlyticsCollectionEnabled(bool enabled) override;
  void LogEvent(const std::string& name) override;
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

  std::filesystem::path RecordFile() const { return dataDir_ / "analytics.jsonl"; }

 private:
  void Append(const std::string& line);

  std::filesystem::path dataDir_;
  std::string version_;
  bool warned_ = false;
};
