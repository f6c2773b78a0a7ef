#include <gtest/gtest.h>

#include "PlaneFixture.h"
#include "app/Autopilot.h"
#include "content/AdsContent.h"
#include "content/HudScene.h"
#include "enemies/EnemyDeathManager.h"
#include "enemies/EnemyManager.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Builder.h"
#include "engine/ui/EventSystem.h"
#include "plane/Joystick.h"
#include "plane/PlaneBoundaryController.h"
#include "plane/PlaneInitializer.h"
#include "plane/PlaneReviveController.h"
#include "play/CampaignRewardManager.h"
#include "play/GameUIManager.h"
#include "services/AdManager.h"
#include "services/DesktopAdService.h"
#include "tests/support/UiTap.h"

using namespace engine;

namespace {
// A campaign scene with the screens, a registered plane and one truck.
struct Screens {
  // `before` runs after the scene is built and before its first frame (extra enemies).
  explicit Screens(int level, std::function<void(Screens&)> before = {}) {
    LevelDataHandler::SetCurrentLevel(level);
    world.AddSubsystem<PhysicsWorld>();
    events = &world.AddSubsystem<ui::UiEventSystem>(world);
    world.AddScene("loader", [](Scene&) {});
    world.AddScene("campaign", [this](Scene&) {
      fixture::AddSceneRegistry(world);
      em = world.CreateObject("enemies")->AddComponent<EnemyManager>();
      gen = fixture::AddGenerator(world, std::vector<LevelData>(10, fixture::Layout({2, 2, 2})));
      gm = fixture::AddCampaignManager(world, em, gen);
      winFeedback = world.CreateObject("win feedback")->AddComponent<FeedbackPlayer>();
      gm->gameWinFeedback = winFeedback;  // the screens hang the win panel's entrance on it
      SceneObject* ro = world.CreateObject("rewards");
      ro->SetActive(false);
      rewards = ro->AddComponent<CampaignRewardManager>();
      rewards->enemyManager = em;
      ro->SetActive(true);
      SceneObject* po = world.CreateObject("plane");
      po->GetTransform().SetPosition({0, 30, 0});
      plane = po->AddComponent<Plane>();
      plane->SetMaxHealth(100);
      plane->SetCurrentHealth(100);
      po->AddComponent<PlaneInitializer>();
      revive = po->AddComponent<PlaneReviveController>();
      SceneObject* target = world.CreateObject("truck");
      truck = target->AddComponent<fixture::Target>();
      target->AddComponent<EnemyDeathManager>()->enemyType = EnemyType::NormalVehicles;
      ui::RectTransform* canvas = ui::CreateCanvas(world, "HUD");
      ScreenRefs refs;
      refs.rewardManager = rewards;
      refs.enemyManager = em;
      refs.gameManager = gm;
      refs.winFeedback = winFeedback;
      refs.joystick = ui::CreateElement(world, "Stick", *canvas, {320, 320});
      screens = AddGameScreens(world, *canvas, refs);
    });
    world.AddScene("menu", [](Scene&) {});
    world.LoadSceneNow(1);
    LevelGenerator::OnEnemyAdded.Raise(&truck->GetObject());
    if (before) before(*this);
    Frames(1);
    gm->InitializePlane(plane);
    gm->StartGame({1, 0});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 120);
  }
  // A finger down and up on the middle of a button, through the UI's pointer events.
  void Tap(ui::Button* b) {
    ASSERT_TRUE(b && b->GetObject().ActiveInHierarchy());
    fixture::TapButton(world, *events, *b);
  }
  bool Active(const Ref<SceneObject>& o) const { return o && o->ActiveInHierarchy(); }
  bool Active(const Ref<ui::Button>& b) const { return b && b->GetObject().ActiveInHierarchy(); }

  fixture::Progress progress;
  World world;
  ui::UiEventSystem* events = nullptr;
  FeedbackPlayer* winFeedback = nullptr;
  EnemyManager* em = nullptr;
  LevelGenerator* gen = nullptr;
  CampaignGameManager* gm = nullptr;
  CampaignRewardManager* rewards = nullptr;
  Plane* plane = nullptr;
  PlaneReviveController* revive = nullptr;
  fixture::Target* truck = nullptr;
  GameUIManager* screens = nullptr;
};
}  // namespace

TEST(GameUIManagerTest, HealthShowsAsADecimal) {
  Screens s(4);
  EXPECT_EQ(s.screens->planeHealthText->text, "100");
  const struct {
    float hit;
    const char* shown;
  } hits[] = {{12.5f, "87.5"}, {0.25f, "87.2"}, {7.25f, "80"}, {79.96f, "0"}};
  for (const auto& h : hits) {
    s.plane->TakeDamage(h.hit);
    EXPECT_EQ(s.screens->planeHealthText->text, h.shown) << h.hit;
  }
}

TEST(GameUIManagerTest, EarlyLossesShowNoPanel) {
  Screens s(2);
  s.plane->TakeDamage(1000);
  s.Frames(10);
  EXPECT_FALSE(s.Active(s.screens->revivePanel));
  EXPECT_FALSE(s.Active(s.screens->losePanel));
}

TEST(GameUIManagerTest, ReviveOfferOnceThenTheLosePanel) {
  Screens s(3);
  s.plane->TakeDamage(1000);
  EXPECT_TRUE(s.Active(s.screens->revivePanel));
  s.world.GetTime().timeScale = 0;  // the offer runs on real time
  s.Frames(590);
  EXPECT_TRUE(s.Active(s.screens->revivePanel));
  EXPECT_GT(s.screens->reviveButtonTimerFill->fillAmount, 0.95f);
  s.Frames(20);
  EXPECT_FALSE(s.Active(s.screens->revivePanel));
  EXPECT_TRUE(s.Active(s.screens->losePanel));
  // No coins earned: only the way out.
  EXPECT_TRUE(s.Active(s.screens->loseOkButton));
  EXPECT_FALSE(s.Active(s.screens->keepMoneyButton));
  EXPECT_FALSE(s.Active(s.screens->losePanelNoThanksButton));
  EXPECT_EQ(s.screens->losePercentageText->text, "Enemy destroyed: 0%");
}

// The revive button pays through a rewarded ad: only an ad watched to the end brings the plane back,
// and the offer's 5-second timer waits while the ad covers the game.
TEST(GameUIManagerTest, ReviveNeedsARewardedAdWatchedToTheEnd) {
  struct Case {
    const char* name;
    StandInSettings standIn;
    bool skipEarly;  // the viewer closes the ad before its countdown ends
    bool revived;
  } cases[] = {
      {"watched", {true, false, 1}, false, true},
      {"longer than the offer", {true, false, 7}, false, true},
      {"skipped", {true, false, 3}, true, false},
      {"fails to show", {true, true, 1}, false, false},
      {"no fill", {false, false, 1}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsSettings settings;
    settings.standIn = c.standIn;
    AdManager* ads = nullptr;
    Screens s(4, [&](Screens& sc) { ads = InstallAds(sc.world, settings, !c.skipEarly); });
    s.Frames(10);  // the ads load
    s.plane->TakeDamage(1000);
    ASSERT_TRUE(s.Active(s.screens->revivePanel));
    s.Frames(1);  // the panel is up for a frame before the finger lands
    s.Tap(s.screens->reviveButton.Get());
    if (c.skipEarly) {
      ASSERT_TRUE(ads->IsFullScreenAdOnScreen());
      s.Frames(120);
      auto* service = dynamic_cast<DesktopAdService*>(ads->service.get());
      Transform* close = service->Overlay()->GetTransform().Find("CloseButton");
      ASSERT_TRUE(close);
      s.Tap(close->Object().GetComponent<ui::Button>());
    }
    s.Frames(static_cast<int>(120 * (c.standIn.countdownSeconds - 0.3f)));
    if (c.revived) {  // the offer still waits behind the ad
      EXPECT_TRUE(s.Active(s.screens->revivePanel));
      EXPECT_FALSE(s.Active(s.screens->losePanel));
    }
    s.Frames(60);
    if (c.revived) {
      EXPECT_FLOAT_EQ(s.plane->CurrentHealth(), 100.f);
      EXPECT_FALSE(s.Active(s.screens->revivePanel));
      EXPECT_FALSE(s.Active(s.screens->losePanel));
    } else {
      EXPECT_FLOAT_EQ(s.plane->CurrentHealth(), 0.f);
      s.Frames(120 * 6);  // the offer runs out
      EXPECT_FALSE(s.Active(s.screens->revivePanel));
      EXPECT_TRUE(s.Active(s.screens->losePanel));
      EXPECT_FLOAT_EQ(s.plane->CurrentHealth(), 0.f);
    }
  }
}

TEST(GameUIManagerTest, RevivedPlaneLosesAgainWithoutAnOffer) {
  AdsSettings settings;
  settings.standIn.countdownSeconds = 1;
  Screens s(4, [&](Screens& sc) { InstallAds(sc.world, settings, true); });
  s.Frames(10);
  s.plane->TakeDamage(1000);
  s.screens->reviveButton->Press();
  s.Frames(150);
  EXPECT_FALSE(s.Active(s.screens->revivePanel));
  EXPECT_FALSE(s.Active(s.screens->losePanel));
  EXPECT_FLOAT_EQ(s.plane->CurrentHealth(), 100.f);
  s.truck->TakeDamage(1000);  // the figures on the next panel are fresh
  s.plane->TakeDamage(1000);
  EXPECT_FALSE(s.Active(s.screens->revivePanel));
  EXPECT_TRUE(s.Active(s.screens->losePanel));
  EXPECT_EQ(s.screens->losePercentageText->text, "Enemy destroyed: 100%");
}

TEST(GameUIManagerTest, WinPanelBadgeFollowsTheDamageShare) {
  struct Case {
    float destroyedShare;
    int badge;  // index into the rank order: best, middle, lowest
  } cases[] = {{0.86f, 2}, {0.87f, 1}, {0.99f, 1}, {1.f, 0}};
  for (const auto& c : cases) {
    // The truck (80) holds the share that gets destroyed; a second kind keeps the rest alive.
    Screens s(5, [&](Screens& x) {
      if (c.destroyedShare >= 1) return;
      SceneObject* o = x.world.CreateObject("tank");
      auto* t = o->AddComponent<fixture::Target>();
      t->max = t->current = 80.f * (1 - c.destroyedShare) / c.destroyedShare;
      o->AddComponent<EnemyDeathManager>()->enemyType = EnemyType::SpecialVehicles;
      LevelGenerator::OnEnemyAdded.Raise(o);
    });
    s.truck->TakeDamage(10000);
    EXPECT_NEAR(s.screens->DamagePercentage(), c.destroyedShare * 100.f, 1.f);
    s.gm->Win();
    s.world.GetTime().timeScale = 0;
    s.Frames(370);  // the panel fills 3 s after the rewards are stored
    EXPECT_EQ(s.screens->badgeImage->sprite.texture, s.screens->badgeSpritesInRankOrder[c.badge].texture)
        << c.destroyedShare;
    EXPECT_NE(s.screens->winPercentageText->text.find(std::to_string(s.screens->DamagePercentage()) + "%"),
              std::string::npos);
  }
}

TEST(GameUIManagerTest, WinCoinsCountUpOnTheSharedCurve) {
  Screens s(5);
  s.rewards->AddReward(40);
  s.truck->TakeDamage(10000);
  s.gm->Win();
  s.world.GetTime().timeScale = 0;  // the panel runs on real time
  s.Frames(360 + 60);               // 3 s after the rewards are stored, then half the count
  const float eased = Evaluate(s.world.Tweens().DefaultEase(), 0.5f);
  const int total = s.rewards->TotalCoinReward();
  ASSERT_GT(total, 0);
  const int shown = std::stoi(s.screens->winRewardCoinText->text);
  EXPECT_NEAR(shown, static_cast<int>(total * eased), 1) << "linear would show " << total / 2;
  s.Frames(70);
  EXPECT_EQ(s.screens->winRewardCoinText->text, std::to_string(total) + "+");
}

TEST(GameUIManagerTest, OkLeadsToTheNextLevelEarlyAndToTheMenuLater) {
  struct Case {
    int level;
    int scene;
  } cases[] = {{1, 1}, {2, 2}, {6, 2}};
  for (const auto& c : cases) {
    Screens s(c.level);
    Ref<GameUIManager> before(s.screens);
    s.truck->TakeDamage(1000);
    s.plane->GetTransform().SetPosition({0, 200, 0});
    s.Frames(2);  // surrendered and above every platform: won
    EXPECT_TRUE(s.gm->GameOver()) << c.level;
    s.Frames(120 * 6);  // filled 3 s after the rewards are stored; from level 5 no-thanks 2 s later
    ui::Button* ok = s.Active(s.screens->winOkButton) ? s.screens->winOkButton.Get() : s.screens->noThanksButton.Get();
    s.Tap(ok);
    s.Frames(1);
    EXPECT_EQ(s.world.ActiveSceneIndex(), c.scene) << c.level;
    EXPECT_FALSE(before);  // the level scene was replaced either way
  }
}

TEST(GameUIManagerTest, GemDoublingNeverAfterAReviveOffer) {
  Screens s(12);
  s.plane->TakeDamage(1000);
  s.screens->reviveButton->Press();
  s.truck->TakeDamage(1000);
  s.plane->GetTransform().SetPosition({0, 200, 0});
  s.Frames(2);
  s.world.GetTime().timeScale = 0;
  s.Frames(370);
  EXPECT_FALSE(s.Active(s.screens->gem2xButton));
}

TEST(GameUIManagerTest, PauseStopsScaledTimeAndTheButtonShowsFromLevelThree) {
  Screens early(2);
  EXPECT_FALSE(early.Active(early.screens->pauseButton));
  Screens s(3);
  ASSERT_TRUE(s.Active(s.screens->pauseButton));
  s.screens->pauseButton->Press();
  EXPECT_EQ(s.world.GetTime().timeScale, 0.f);
  const double before = s.world.GetTime().time;
  s.Frames(30);
  EXPECT_EQ(s.world.GetTime().time, before);  // the game's clock stood still
  s.screens->pauseButton->Press();
  EXPECT_EQ(s.world.GetTime().timeScale, 1.f);
}

TEST(GameUIManagerTest, OutOfThePlayAreaAWarningBlinksUntilThePlaneIsBack) {
  Screens s(4, [](Screens& sc) { sc.plane->GetObject().AddComponent<PlaneBoundaryController>(); });
  Transform* found = s.screens->GetObject().Parent()->GetTransform().Find("OutOfAreaWarning");  // on the HUD
  ASSERT_TRUE(found);
  SceneObject* warning = &found->Object();
  auto shownOver = [&](int frames) {
    int shown = 0;
    for (int i = 0; i < frames; ++i) {
      s.Frames(1);
      shown += warning->ActiveInHierarchy();
    }
    return shown;
  };
  EXPECT_EQ(shownOver(60), 0);
  s.plane->GetTransform().SetPosition({0, 30, -130});  // behind the start, past the play area
  const int shown = shownOver(120);
  EXPECT_GT(shown, 30);
  EXPECT_LT(shown, 120);  // it blinks
  s.plane->GetTransform().SetPosition({0, 30, 0});
  s.Frames(2);
  EXPECT_EQ(shownOver(60), 0);
}

TEST(GameUIManagerTest, TheHintHandCirclesOverTheStickOnEarlyLevelsUntilItIsMoved) {
  struct Case {
    int level;
    bool hint;
  } cases[] = {{1, true}, {5, true}, {6, false}};
  for (const auto& c : cases) {
    Screens s(c.level);
    Transform* found = s.screens->GetObject().Parent()->GetTransform().Find("Stick");
    ASSERT_TRUE(found);
    Transform* hand = found->Find("HintHand");
    ASSERT_TRUE(hand);
    auto* rect = hand->Object().GetComponent<ui::RectTransform>();
    s.Frames(30);
    const Vec2 before = rect->AnchoredPosition();
    s.Frames(30);
    EXPECT_EQ(hand->Object().ActiveInHierarchy(), c.hint) << c.level;
    if (c.hint) {
      EXPECT_GT(glm::distance(before, rect->AnchoredPosition()), 10.f) << c.level;  // circling
    }
    Joystick::OnJoystickMove.Raise({1, 0});
    s.Frames(2);
    EXPECT_FALSE(hand->Object().ActiveInHierarchy()) << c.level;
  }
}

// A lose panel that offers keeping the coins (an ad) and, later, no thanks, before its OK: the
// autopilot finds the way out, as a player would, so long unattended chains run to the end.
TEST(GameUIManagerTest, AutopilotLeavesALosePanelThatOffersTheCoinsFirst) {
  Screens s(3);
  s.rewards->AddReward(60);
  s.plane->TakeDamage(1000);
  s.screens->OnClickReviveSkipButton();
  ASSERT_TRUE(s.Active(s.screens->keepMoneyButton));
  ASSERT_FALSE(s.Active(s.screens->loseOkButton));
  auto* pilot = s.world.CreateObject("Autopilot")->AddComponent<Autopilot>();
  pilot->readTime = 0.5f;
  int loads = 0;
  s.world.OnSceneLoaded.Add(&loads, [&](int) { ++loads; });
  for (int i = 0; i < 1200 && loads == 0; ++i) s.Frames(1);
  s.world.OnSceneLoaded.RemoveAll(&loads);
  EXPECT_EQ(loads, 1) << "the lose panel was left";
}
