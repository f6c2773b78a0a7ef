/*
 * Connects the game to its desktop services: analytics, notifications, links and a watch on the
 * internet connection. The install functions put a service behind a static holder, a component in
 * the persistent scene, or both, so they last across scene loads. The add functions create objects
 * through the world and tie them to the screens or references handed in. Where a component has
 * fields to fill, its object is switched off first and switched on last, so it wakes with them in
 * place.
 */
#include "content/ServicesContent.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Icons.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/GameUIManager.h"
#include "menu/ArmoryManager.h"
#include "menu/PlaneManager.h"
#include "services/CampaignFirebaseManager.h"
#include "services/DesktopAnalyticsService.h"
#include "services/DesktopLinkService.h"
#include "services/DeviceLinks.h"
#include "services/DesktopNotificationService.h"
#include "services/FirebaseManager.h"
#include "services/InternetAvailabilityManager.h"
#include "services/MenuFirebaseManager.h"
#include "services/NotificationDelivery.h"
#include "services/NotificationManager.h"
#include "services/TarnNotification.h"
#include "services/TarnFirebaseAnalytics.h"

// The service is set before the component is added, so it is already there whenever the component
// wakes. With no fields to fill, the object needs no inactive phase.
void InstallAnalytics(engine::World& world, const std::filesystem::path& dataDir, const std::string& version) {
  TarnFirebaseAnalytics::SetService(std::make_shared<DesktopAnalyticsService>(dataDir, version));
  engine::SceneObject* o = world.PersistentScene().CreateObject("FirebaseManager");
  o->AddComponent<FirebaseManager>();
}

void AddCampaignAnalytics(engine::World& world, GameUIManager* screens) {
  engine::SceneObject* o = world.CreateObject("CampaignFirebaseManager");
  o->SetActive(false);  // wakes once the buttons are set
  auto* m = o->AddComponent<CampaignFirebaseManager>();
  // Goes from a button to the ad controller on the same object. An unset button gives null, so a
  // screen may lack some of the four.
  auto ad = [](engine::ui::Button* b) { return b ? b->GetObject().GetComponent<AdButtonController>() : nullptr; };
  if (screens) {
    m->reviveAdButton = ad(screens->reviveButton.Get());
    m->coin2xButton = ad(screens->coin2xButton.Get());
    m->gem2xButton = ad(screens->gem2xButton.Get());
    m->keepMoneyButton = ad(screens->keepMoneyButton.Get());
  }
  // Runs even when screens is null: the component then wakes with its button fields at their
  // defaults.
  o->SetActive(true);
}

void AddChallengeAnalytics(engine::World& world) {
  world.CreateObject("ChallengesFirebaseManager")->AddComponent<ChallengesFirebaseManager>();
}

void InstallNotifications(engine::World& world, const std::filesystem::path& dataDir, const PlatformAnswers& answers) {
  using P = DesktopNotificationService::Permission;
  // Only the exact words "denied" and "ask" change the outcome. Anything else, an empty string
  // included, counts as granted.
  const P permission = answers.notificationPermission == "denied" ? P::Denied
                       : answers.notificationPermission == "ask"  ? P::Ask
                                                                  : P::Granted;
  auto service = std::make_shared<DesktopNotificationService>(dataDir, permission, answers.openedFromNotification);
  TarnNotification::SetService(service);
  engine::SceneObject* o = world.PersistentScene().CreateObject("NotificationDelivery");
  o->SetActive(false);
  auto* delivery = o->AddComponent<NotificationDelivery>();
  // The same instance that sits behind TarnNotification, so what the game schedules there and what
  // this component delivers share one state.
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
  analytics->planeManager = refs.planeManager;
  analytics->armoryManager = refs.armoryManager;
  analytics->musicSlider = refs.musicSlider;
  analytics->soundsSlider = refs.soundsSlider;
  analytics->gemDailyRewardButton = refs.gemDailyRewardButton;
  o->SetActive(true);
  // The component is already awake here, so a field the caller sets through this pointer comes too
  // late for its wake-up.
  return notifications;
}

void InstallLinks(const std::filesystem::path& dataDir, bool unattended, const std::string& shareResult) {
  ShareResult answer = ShareResult::Done;
  // The answer starts as Done, which remains the result if parsing leaves it untouched.
  ParseShareResult(shareResult, answer);
  DeviceLinks::SetService(std::make_shared<DesktopLinkService>(
      unattended ? DesktopLinkService::Mode::Outbox : DesktopLinkService::Mode::Window, dataDir, answer));
}

InternetAvailabilityManager* InstallConnectivityWatch(engine::World& world, std::shared_ptr<IConnectivityProbe> probe) {
  namespace ui = engine::ui;
  using engine::Vec4;
  // Above the game's screens; an ad needs the connection, so none is up while this shows.
  ui::RectTransform* canvas = ui::CreateCanvas(world, "NoInternetCanvas", ui::RenderMode::ScreenSpaceOverlay, 900);
  // The watcher below lives in the persistent scene and keeps a plain pointer to the panel, so the
  // canvas has to survive scene loads as well.
  world.DontDestroyOnLoad(&canvas->GetObject());
  // The shade takes every pointer: nothing underneath can be pressed.
  ui::Image* shade = ui::CreateImage(world, "NoInternetPanel", *canvas, {1920, 1080}, Vec4(0.03f, 0.04f, 0.08f, 0.9f));
  shade->GetRectTransform()->Stretch();
  ui::Image* box = ui::CreateImage(world, "Box", *shade->GetRectTransform(), {1000, 520}, Vec4(0.98f, 0.93f, 0.78f, 1),
                                   &ui::icons::Get(ui::icons::Icon::Panel));
  box->type = ui::ImageType::Sliced;
  ui::Text* title = ui::CreateText(world, "Title", *box->GetRectTransform(), {920, 120}, "NO INTERNET", 76,
                                   Vec4(0.75f, 0.2f, 0.15f, 1));
  title->fontStyle = ui::FontStyle::Bold;
  // With centred anchors and pivots, the title covers heights 80 to 200 and the text below it -170
  // to 50, both inside the box's -260 to 260.
  title->GetRectTransform()->SetAnchoredPosition({0, 140});
  ui::Text* body = ui::CreateText(world, "Text", *box->GetRectTransform(), {860, 220},
                                  "Check your connection. The game goes on as soon as you are back online.", 44,
                                  Vec4(0.2f, 0.16f, 0.1f, 1));
  body->GetRectTransform()->SetAnchoredPosition({0, -60});
  // Starts hidden by switching off the shade, not the canvas. The box and both texts are its
  // children, so the watcher needs only this one object to show or hide everything.
  shade->GetObject().SetActive(false);

  engine::SceneObject* o = world.PersistentScene().CreateObject("InternetAvailabilityManager");
  o->SetActive(false);  // wakes once every field is set
  auto* watch = o->AddComponent<InternetAvailabilityManager>();
  watch->noInternetPanel = &shade->GetObject();
  // Ownership of the caller's pointer moves into the component, so the local probe must not be
  // used after this.
  watch->probe = std::move(probe);
  o->SetActive(true);
  return watch;
}
