#include "content/ServicesContent.h"

#include <memory>

#include "engine/core/Scene.h"
#include "play/GameUIManager.h"
#include "services/CampaignFirebaseManager.h"
#include "services/DesktopAnalyticsService.h"
#include "services/DesktopNotificationService.h"
#include "services/FirebaseManager.h"
#include "services/MenuFirebaseManager.h"
#include "services/NotificationDelivery.h"
#include "services/NotificationManager.h"
#include "services/TarnNotification.h"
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

void InstallNotifications(engine::World& world, const std::filesystem::path& dataDir, const PlatformAnswers& answers) {
  using P = DesktopNotificationService::Permission;
  const P permission = answers.notificationPermission == "denied" ? P::Denied
                       : answers.notificationPermission == "ask"  ? P::Ask
                                                                  : P::Granted;
  auto service = std::make_shared<DesktopNotificationService>(dataDir, permission, answers.openedFromNotification);
  TarnNotification::SetService(service);
  engine::SceneObject* o = world.PersistentScene().CreateObject("NotificationDelivery");
  o->SetActive(false);
  auto* delivery = o->AddComponent<NotificationDelivery>();
  delivery->service = service;
  delivery->desktop = !answers.headless;
  o->SetActive(true);
}

NotificationManager* AddMenuServices(engine::World& world, const MenuServiceRefs& refs) {
  engine::SceneObject* o = world.CreateObject("NotificationManager");
  o->SetActive(false);  // wakes once every field is set
  auto* notifications = o->AddComponent<NotificationManager>();
  notifications->settingsButton = refs.settingsButton;
  notifications->menuUIManager.levelToShowChallengesButtonFrom = refs.levelToShowChallengesButtonFrom;
  notifications->menuUIManager.levelToShowDailyRewardsButtonFrom = refs.levelToShowDailyRewardsButtonFrom;
  notifications->menuUIManager.challengesUnlockLevelInOrder = refs.challengesUnlockLevelInOrder;
  auto* analytics = o->AddComponent<MenuFirebaseManager>();
  analytics->musicSlider = refs.musicSlider;
  analytics->soundsSlider = refs.soundsSlider;
  o->SetActive(true);
  return notifications;
}
