// The campaign level scene as the game builds it (templates, layouts, screens, ads stand-in),
// run headless in-process: what the screens and components expect of the scene content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/AdsContent.h"
#include "content/AuthoredData.h"
#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/Scenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/EventSystem.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "engine/render/MeshRenderer.h"
#include "plane/Plane.h"
#include "plane/PlaneDestroyMeshController.h"
#include "plane/PlaneEngineSoundController.h"
#include "plane/PlaneFeedbackController.h"
#include "plane/PlaneParticleSystemController.h"
#include "plane/PlaneReviveController.h"
#include "play/CampaignGameManager.h"
#include "play/GameUIManager.h"
#include "services/AdManager.h"
#include "services/AdsSettings.h"
#include "tests/support/UiTap.h"
#include "weapons/Bomber.h"
#include "weapons/Gunner.h"

namespace {
using namespace engine;

class LevelScene : public ::testing::Test {
 protected:
  std::unique_ptr<PreferenceStore> store = PreferenceStore::InMemory();
  World world;
  GameContent content;
  ui::UiEventSystem* events = nullptr;

  void SetUp() override {
    Prefs::Install(store.get());
    ServiceLocator::ResetStatics();
    world.AddSubsystem<Input>();
    events = &world.AddSubsystem<ui::UiEventSystem>(world);
    world.AddSubsystem<PhysicsWorld>();
    AudioSettings audio;
    audio.output = AudioSettings::Output::Off;
    auto& sound = world.AddSubsystem<AudioSystem>(audio);
    world.AddSubsystem<FeedbackSoundManager>(sound);
    layers::Define(world);
    std::string error;
    ASSERT_TRUE(LoadAuthoredData(Paths::Assets(), content.data, error)) << error;
    AdsSettings ads;
    ASSERT_TRUE(LoadAdsSettings(Paths::Assets() / "settings.json", ads, error)) << error;
    ads.standIn.countdownSeconds = 1;
    BuildGameTemplates(world, content);
    RegisterScenes(world, content);
    InstallAds(world, ads, true);
  }
  void TearDown() override {
    CampaignGameManager::IsCompletedLevelFirstTime = false;
    Prefs::Install(nullptr);
    ServiceLocator::ResetStatics();
  }
  void Play(int level) {
    LevelDataHandler::SetCurrentLevel(level);
    world.LoadSceneNow(1);
    Frames(10);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 120);
  }
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> out;
    for (SceneObject* r : world.ActiveScene()->RootObjects()) r->GetComponentsInChildren<T>(out, true);
    return out;
  }
  GameUIManager* Screens() { return world.FindFirst<GameUIManager>(); }
  std::vector<ui::Button*> Offers() {
    std::vector<ui::Button*> shown;
    for (auto& b : Screens()->extraArmoryButtons)
      if (b && b->GetObject().ActiveInHierarchy()) shown.push_back(b.Get());
    return shown;
  }
};

TEST_F(LevelScene, ExtraWeaponOfferFromLevelSixTwoFromElevenAndARewardedAdFitsIt) {
  const struct {
    int level;
    size_t offers;
  } cases[] = {{5, 0}, {6, 1}, {11, 2}};
  CampaignGameManager::IsCompletedLevelFirstTime = true;  // the offer comes after the run's first level
  for (const auto& c : cases) {
    Play(c.level);
    ASSERT_NE(Screens(), nullptr);
    EXPECT_EQ(Screens()->extraArmoryButtons.size(), 6u) << "both guns and all four bombs can be offered";
    EXPECT_EQ(Offers().size(), c.offers) << c.level;
  }
  Play(6);
  const size_t guns = All<Gunner>().size(), bombers = All<Bomber>().size();
  std::vector<ui::Button*> offer = Offers();
  ASSERT_EQ(offer.size(), 1u);
  const bool gunOffer = offer[0]->GetObject().Name().find("ExtraGun") == 0;
  fixture::TapButton(world, *events, *offer[0]);
  Frames(120 * 3);  // the stand-in ad plays to its end
  EXPECT_EQ(All<Gunner>().size(), guns + (gunOffer ? 1 : 0)) << offer[0]->GetObject().Name();
  EXPECT_EQ(All<Bomber>().size(), bombers + (gunOffer ? 0 : 1)) << offer[0]->GetObject().Name();
  EXPECT_TRUE(Offers().empty()) << "one extra per offer";
}

TEST_F(LevelScene, ExtraWeaponOfferGoesWhenTheLevelStarts) {
  CampaignGameManager::IsCompletedLevelFirstTime = true;
  Play(12);
  ASSERT_EQ(Offers().size(), 2u);
  GameManager* gm = world.FindFirst<CampaignGameManager>();
  ASSERT_NE(gm, nullptr);
  gm->StartGame({1, 0});
  EXPECT_TRUE(Offers().empty());
}

TEST_F(LevelScene, NoOfferOnTheFirstLevelOfARun) {
  Play(8);
  EXPECT_TRUE(Offers().empty());
}
}  // namespace

namespace {
// A downed enemy plane leaves its wreck on the ground, as the player's does.
TEST_F(LevelScene, ADownedEnemyPlaneFallsAndLeavesItsWreck) {
  Play(5);
  world.FindFirst<CampaignGameManager>()->StartGame({1, 0});
  Plane* enemy = nullptr;
  for (Plane* p : All<Plane>())
    if (!p->GetObject().GetComponent<PlaneReviveController>()) enemy = p;
  ASSERT_NE(enemy, nullptr) << "level 5 holds an enemy plane";
  auto* wreck = enemy->GetObject().GetComponentInChildren<PlaneDestroyMeshController>(true);
  ASSERT_NE(wreck, nullptr);
  ASSERT_NE(enemy->GetObject().GetComponent<PlaneFeedbackController>(), nullptr);
  ASSERT_NE(enemy->GetObject().GetComponent<PlaneParticleSystemController>(), nullptr);
  EXPECT_EQ(enemy->GetObject().GetComponent<PlaneEngineSoundController>(), nullptr) << "its own engine sound only";
  Frames(60);
  EXPECT_FALSE(wreck->meshRenderer->Enabled());
  enemy->TakeDamage(enemy->MaxHealth());
  for (int i = 0; i < 120 * 10 && !enemy->IsGrounded(); ++i) Frames(1);
  ASSERT_TRUE(enemy->IsGrounded()) << "the wreck comes down";
  EXPECT_TRUE(wreck->meshRenderer->Enabled());
  for (auto& r : wreck->meshRenderesToDisable) EXPECT_FALSE(r->Enabled());
}
}  // namespace
