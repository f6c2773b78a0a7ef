#pragma once
// Starts the analytics SDK and its crash reporter, once, at program start.
#include <memory>

#include "engine/core/Component.h"
#include "services/IAnalyticsService.h"

class FirebaseManager : public engine::Behaviour<FirebaseManager> {
 public:
  std::shared_ptr<FirebaseApp> firebaseApp;

  void OnCreate() override;
};

// A named event sent when a control of the scene calls LogEvent.
class FirebaseEventLogger : public engine::Behaviour<FirebaseEventLogger> {
 public:
  std::string eventName;
  void LogEvent();
};
