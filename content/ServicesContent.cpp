#include "content/ServicesContent.h"

#include <memory>

#include "engine/core/Scene.h"
#include "play/GameUIManager.h"
#include "services/CampaignFirebaseManager.h"
#include "services/DesktopAnalyticsService.h"
#include "services/FirebaseManager.h"
#include "services/TarnFirebaseAnalytics.h"

void InstallAnalytics(engine::World& world, const std::filesystem::path& dataDir, const std::string& version) {
  TarnFirebaseAnalytics::SetService(std::make_shared<DesktopAnalyticsService>(dataDir, version));
  engine::SceneObject* o = world.PersistentScene().CreateObject("FirebaseManager");
  o->AddComponent<FirebaseManager>();
}

void AddCampaignAnalytics(engine::World& world, GameUIManager* screens) {
  engine::SceneObject* o = world.CreateObject("CampaignFirebaseManager");
  o->SetActive(false);  // wakes once the buttons are set
  auto* m = o->AddComponent<CampaignFirebaseManager>();
  auto ad = [](engine::ui::Button* b) { return b ? b->GetObject().GetComponent<AdButtonController>() : nullptr; };
  if (screens) {
    m->reviveAdButton = ad(screens->reviveButton.Get());
    m->coin2xButton = ad(screens->coin2xButton.Get());
    m->gem2xButton = ad(screens->gem2xButton.Get());
    m->keepMoneyButton = ad(screens->keepMoneyButton.Get());
  }
  o->SetActive(true);
}

void AddChallengeAnalytics(engine::World& world) {
  world.CreateObject("ChallengesFirebaseManager")->AddComponent<ChallengesFirebaseManager>();
}
