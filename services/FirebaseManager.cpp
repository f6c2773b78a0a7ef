/*
 * Switches analytics on at creation, then waits for the dependency check before keeping the app
 * object and enabling crash collection.
 */
#include "services/FirebaseManager.h"

#include "engine/core/Log.h"
#include "services/TarnFirebaseAnalytics.h"

void FirebaseManager::OnCreate() {
  TarnFirebaseAnalytics::activate = true;
  IAnalyticsService* sdk = TarnFirebaseAnalytics::Service();
  if (!sdk) return;
  // The answer may come after this component is gone, so the callback checks the reference before
  // using it.
  engine::Ref<FirebaseManager> self(this);
  sdk->CheckAndFixDependenciesAsync([self, sdk](DependencyStatus status) {
    FirebaseManager* me = self.Get();
    if (!me) return;
    if (status == DependencyStatus::Available) {
      me->firebaseApp = sdk->DefaultInstance();
      sdk->SetCrashlyticsCollectionEnabled(true);
    } else {
      engine::Log::Error(std::string("Could not resolve all Firebase dependencies: ") + DependencyStatusName(status));
    }
  });
}

void FirebaseEventLogger::LogEvent() { TarnFirebaseAnalytics::LogEvent(eventName); }
