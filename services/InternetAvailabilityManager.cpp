/*
 * Blocks play with a panel while the connection probe fails. Scene loads, wins and losses trigger
 * a check, which starts a routine that probes until one answer is online, then hides the panel and
 * ends. polling_ keeps it to one routine at a time.
 */
#include "services/InternetAvailabilityManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "foundation/LevelDataHandler.h"
#include "play/GameManager.h"
#include "presentation/Localization.h"

void InternetAvailabilityManager::OnCreate() { GetWorld().DontDestroyOnLoad(&GetObject()); }

void InternetAvailabilityManager::OnEnable() {
  // The level is read only on enabling; a component enabled below the threshold stays unsubscribed
  // until it is enabled again. watching_ tells OnDisable whether there is anything to remove.
  if (LevelDataHandler::GetCurrentLevel() < levelToStartCheckingFrom) return;
  watching_ = true;
  GetWorld().OnSceneLoaded.Add(this, [this](int) { CheckInternetAvailability(); });
  GameManager::OnGameLose.Add(this, [this] { CheckInternetAvailability(); });
  GameManager::OnGameWin.Add(this, [this] { CheckInternetAvailability(); });
}

void InternetAvailabilityManager::OnDisable() {
  // Without this reset, CheckInternetAvailability would refuse to start again after re-enabling.
  polling_ = false;  // its routine ends with the component
  if (!watching_) return;
  watching_ = false;
  GetWorld().OnSceneLoaded.RemoveAll(this);
  GameManager::OnGameLose.RemoveAll(this);
  GameManager::OnGameWin.RemoveAll(this);
}

void InternetAvailabilityManager::CheckInternetAvailability() {
  if (polling_ || !probe || !IsActiveAndEnabled()) return;
  polling_ = true;
  StartRoutine(Poll());
}

engine::Routine InternetAvailabilityManager::Poll() {
  while (true) {
    ++requests_;
    std::shared_ptr<ProbeRequest> request = probe->Start();
    // The captured copy shares ownership of the request while the routine waits.
    auto answered = [request] { return request->Done(); };
    co_await engine::Until(answered);
    const ConnectivityResult result = request->Online() ? ConnectivityResult::Working : ConnectivityResult::CannotReachWebsite;
    if (result == ConnectivityResult::Working) {
      SetPanel(false);
      polling_ = false;
      co_return;
    }
    SetPanel(true);
    co_await engine::RealSeconds(1.f);
  }
}

void InternetAvailabilityManager::SetPanel(bool shown) {
  engine::SceneObject* panel = noInternetPanel.Get();
  // Repeated failures stop here, so the panel is localized and the change logged once per outage.
  if (!panel || panel->ActiveSelf() == shown) return;
  if (shown) {
    // The panel outlives scene loads: its texts follow the language of the scene now loaded.
    if (LocalizationController* l = LocalizationController::instance()) l->Localize(*panel);
    engine::Log::Info("No internet connection: play waits until it is back");
  } else {
    engine::Log::Info("Internet connection is back");
  }
  panel->SetActive(shown);
}
