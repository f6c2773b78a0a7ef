/*
 * Records analytics events as JSON, one object per line, in a file in the data folder, and ties
 * crash reporting to the collection switch. Both LogEvent forms stamp the time and end in Append.
 */
#include "services/DesktopAnalyticsService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "services/CrashReporter.h"
#include "services/DataFiles.h"
#include "services/WallTime.h"

DesktopAnalyticsService::DesktopAnalyticsService(std::filesystem::path dataDir, std::string version)
    : dataDir_(std::move(dataDir)), version_(std::move(version)) {}

void DesktopAnalyticsService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  // symlink_status looks at the link itself, so a symlinked record file is reported as invalid
  // instead of being followed.
  const auto st = std::filesystem::symlink_status(RecordFile(), ec);
  DependencyStatus status = DependencyStatus::Available;
  if (st.type() == std::filesystem::file_type::symlink) status = DependencyStatus::UnavailableInvalid;
  else if (!std::filesystem::is_directory(dataDir_, ec)) status = DependencyStatus::UnavailableMissing;
  if (continuation) continuation(status);
}

std::shared_ptr<FirebaseApp> DesktopAnalyticsService::DefaultInstance() {
  return std::make_shared<FirebaseApp>(FirebaseApp{"[DEFAULT]"});
}

void DesktopAnalyticsService::SetCrashlyticsCollectionEnabled(bool enabled) {
  // Switching off does not remove handlers that are already installed.
  if (!enabled) return;
  // Asked before Install wraps the log sink, so on the first call this warning stays out of the
  // new run's kept lines.
  if (auto report = crashreport::TakeUnannounced(dataDir_))
    engine::Log::Warning("The last run crashed; its crash report is " + report->string());
  crashreport::Install(dataDir_, version_);
}

void DesktopAnalyticsService::LogEvent(const std::string& name) {
  // Invalid UTF-8 is replaced, as dump would otherwise throw; the indent of -1 keeps the object on
  // one line.
  Append(nlohmann::json{{"time", walltime::UtcText(walltime::Now())}, {"event", name}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void DesktopAnalyticsService::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::json line{{"time", walltime::UtcText(walltime::Now())}, {"event", name}};
  nlohmann::json params = nlohmann::json::object();
  // When two parameters share a name, the later value wins.
  for (const auto& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  line["params"] = params;
  Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void DesktopAnalyticsService::Append(const std::string& line) {
  std::string error;
  // Only the first failure is logged, but later events are still tried.
  if (datafiles::AppendLine(RecordFile(), line, error) || warned_) return;
  warned_ = true;
  engine::Log::Warning("Analytics: events are not recorded: " + error);
}
