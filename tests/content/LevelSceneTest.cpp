// The campaign level scene as the game builds it (templates, layouts, screens, ads stand-in),
// run headless in-process: what the screens and components expect of the scene content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "enemies/Character.h"
#include "enemies/Vehicle.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/MeshRenderer.h"
#include "plane/DesktopSteering.h"
#include "plane/FixedJoystick.h"
#include "plane/GunSight.h"
#include "play/LowAltitudeWarning.h"
#include "plane/Plane.h"
#include "plane/PlaneDestroyMeshController.h"
#include "plane/PlaneEngineSoundController.h"
#include "plane/PlaneFeedbackController.h"
#include "plane/PlaneParticleSystemController.h"
#include "plane/PlaneReviveController.h"
#include "play/CampaignGameManager.h"
#include "play/GameUIManager.h"
#include "play/RewardManager.h"
#include "services/AdManager.h"
#include "services/AdsSettings.h"
#include "tests/support/UiTap.h"
#include "weapons/Bomb.h"
#include "weapons/BombSight.h"
#include "weapons/Bomber.h"
#include "weapons/MultipleBombController.h"
#include "foundation/ArmoryDataHandler.h"
#include "weapons/Gunner.h"
#include "weapons/Launcher.h"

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

namespace {
ui::Button* PauseButtonNamed(World& w, const std::string& name) {
  SceneObject* root = w.ActiveScene()->FindRoot("PauseCanvas");
  SceneObject* o = root ? root->FindChild("PausedPanel/Menu/" + name) : nullptr;
  return o ? o->GetComponent<ui::Button>() : nullptr;
}
}  // namespace

// Escape opens the pause menu on every level (the first ones too), time stands still, its pages
// go back on Escape, and Resume, Restart and Quit do what they say.
TEST_F(LevelScene, PauseMenuOnEveryLevelResumesRestartsAndQuits) {
  for (int level : {1, 4}) {
    Play(level);
    auto* input = world.GetSubsystem<Input>();
    SceneObject* panel = world.ActiveScene()->FindRoot("PauseCanvas")->FindChild("PausedPanel");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->ActiveInHierarchy());
    input->QueueKey(Key::Escape, true);
    Frames(1);
    input->QueueKey(Key::Escape, false);
    Frames(1);
    EXPECT_TRUE(panel->ActiveInHierarchy()) << level;
    EXPECT_EQ(world.GetTime().timeScale, 0.f);
    // The controls page lists the live bindings and Escape closes it back to the menu.
    fixture::TapButton(world, *events, *PauseButtonNamed(world, "ControlsButton"));
    Frames(1);
    SceneObject* controls = panel->FindChild("ControlsPage");
    ASSERT_TRUE(controls && controls->ActiveInHierarchy());
    EXPECT_NE(controls->FindChild("Keys")->GetComponent<ui::Text>()->text.find("Space"), std::string::npos);
    input->QueueKey(Key::Escape, true);
    Frames(1);
    input->QueueKey(Key::Escape, false);
    Frames(1);
    EXPECT_FALSE(controls->ActiveInHierarchy());
    EXPECT_TRUE(panel->ActiveInHierarchy());
    fixture::TapButton(world, *events, *PauseButtonNamed(world, "ResumeButton"));
    Frames(1);
    EXPECT_FALSE(panel->ActiveInHierarchy());
    EXPECT_EQ(world.GetTime().timeScale, 1.f);
  }
  // Restart reloads the level; Quit goes to the menu; neither leaves time stopped.

  auto* in = world.GetSubsystem<Input>();
  in->QueueKey(Key::Escape, true);
  Frames(1);
  fixture::TapButton(world, *events, *PauseButtonNamed(world, "RestartButton"));
  Frames(3);
  EXPECT_EQ(world.ActiveSceneIndex(), 1);
  EXPECT_EQ(world.GetTime().timeScale, 1.f);
  EXPECT_FALSE(world.ActiveScene()->FindRoot("PauseCanvas")->FindChild("PausedPanel")->ActiveInHierarchy());
  in->QueueKey(Key::Escape, false);
  Frames(1);
  in->QueueKey(Key::Escape, true);
  Frames(1);
  fixture::TapButton(world, *events, *PauseButtonNamed(world, "QuitButton"));
  Frames(3);
  EXPECT_EQ(world.ActiveSceneIndex(), 2);
  EXPECT_EQ(world.GetTime().timeScale, 1.f);
}

// Keys steer by heading: Down held for a moment dives gradually (slow at first, building up to the
// plane's turn rate), the heading holds after release, and Left flips the flying direction keeping
// the dive, turning over the top: the smoothed direction never dips below the dive it started
// from on its way round.
TEST_F(LevelScene, KeysTurnTheHeadingGraduallyHoldItAndFlipDirectionOverTheTop) {
  Play(3);
  auto* input = world.GetSubsystem<Input>();
  FixedJoystick* stick = world.FindFirst<FixedJoystick>();
  Plane* plane = world.FindFirst<Plane>();
  auto* keys = world.FindFirst<DesktopSteering>();
  ASSERT_TRUE(stick && plane && keys);
  const auto degrees = [](float y) { return std::asin(std::clamp(y, -1.f, 1.f)) * 180.f / 3.14159265f; };
  input->QueueKey(Key::Down, true);
  Frames(30);  // a quarter of a second
  input->QueueKey(Key::Down, false);
  Frames(1);
  float expected = 0;
  for (int i = 1; i <= 30; ++i) expected += keys->KeyTurnRate(i / 120.f) / 120.f;
  const float pitch = degrees(stick->input.y);
  EXPECT_NEAR(pitch, -expected, keys->KeyTurnRate(0.25f) / 120.f * 2.f);
  EXPECT_LT(keys->KeyTurnRate(0.05f), keys->KeyTurnRate(1.f) * 0.6f) << "a tap turns gently";
  EXPECT_FLOAT_EQ(keys->KeyTurnRate(1.f), plane->RotateSpeed()) << "a held key turns as tight as the plane";
  EXPECT_GT(stick->input.x, 0.f);
  Frames(60);  // released: the heading stays
  EXPECT_NEAR(degrees(stick->input.y), pitch, 0.01f);
  const float startY = stick->LerpInput().y;
  input->QueueKey(Key::Left, true);
  Frames(1);
  input->QueueKey(Key::Left, false);
  float lowest = 1, highest = -1;
  for (int i = 0; i < 120 * 3 && (keys->Flipping() || stick->LerpInput().x > 0); ++i) {
    Frames(1);
    lowest = std::min(lowest, stick->LerpInput().y);
    highest = std::max(highest, stick->LerpInput().y);
  }
  EXPECT_FALSE(keys->Flipping());
  EXPECT_GE(lowest, startY - 0.02f) << "a flip from a dive never turns through the ground";
  EXPECT_GT(highest, 0.9f) << "it comes over the top";
  EXPECT_LT(stick->input.x, 0.f);
  EXPECT_NEAR(degrees(stick->input.y), pitch, 0.01f) << "the dive is kept, the other way";
  EXPECT_TRUE(world.FindFirst<CampaignGameManager>()->GameStarted());
}

// The guns fire on their own along the nose's line; the sight shows where that line meets
// something: gold on a vehicle in reach, plain at the reach's end over empty ground. Flying level
// into that vehicle a moment away warns "PULL UP!" as the ground does.
TEST_F(LevelScene, GunSightShowsWhereTheGunsPointAndAVehicleAheadWarns) {
  // The first level flies with its bomb only: no sight that would promise gunfire.
  Play(1);
  world.FindFirst<CampaignGameManager>()->StartGame({1, 0});
  Frames(2);
  ASSERT_NE(world.FindFirst<GunSight>(), nullptr);
  EXPECT_FALSE(world.FindFirst<GunSight>()->sight->Enabled()) << "no gun fitted, no sight";
  // Gun 1 fitted to plane 1's gun slot, as the armory stores it.
  ArmoryDataHandler::SetArmoryItemCountById(ArmoryType::Gun, 1, 1);
  const BasicArmoryProperties gun(ArmoryType::Gun, 1, 1);
  ArmoryDataHandler::SetAssignedPlaneId(gun, 1);
  ArmoryDataHandler::SetAssignedSlotId(gun, 1, 2);
  Play(3);
  auto* gm = world.FindFirst<CampaignGameManager>();
  FixedJoystick* stick = world.FindFirst<FixedJoystick>();
  Plane* plane = world.FindFirst<Plane>();
  GunSight* sight = world.FindFirst<GunSight>();
  LowAltitudeWarning* warning = world.FindFirst<LowAltitudeWarning>();
  ASSERT_TRUE(gm && stick && plane && sight && warning && sight->sight);
  EXPECT_FALSE(sight->sight->Enabled()) << "no sight before the start";
  Vehicle* target = nullptr;
  for (Vehicle* v : All<Vehicle>())
    if (v->CanTakeGunDamage() && (!target || v->GetTransform().Position().z < target->GetTransform().Position().z)) target = v;
  ASSERT_NE(target, nullptr);
  gm->StartGame({1, 0});
  stick->SetInputDirection({1, 0});
  stick->SetLerpInputDirection({1, 0});
  const Vec3 at = target->GetTransform().Position();
  auto flyAt = [&](float behind, float above) {
    plane->GetTransform().SetPosition({0, at.y + above, at.z - behind});
    Frames(1);
  };
  flyAt(35, 1.2f);
  EXPECT_TRUE(sight->sight->Enabled());
  EXPECT_TRUE(sight->OnTarget()) << target->GetObject().Name() << " on the nose's line";
  EXPECT_EQ(sight->sight->color, sight->onTargetColor);
  EXPECT_NEAR(sight->sight->GetTransform().Position().z, at.z, 4.f) << "the sight sits on the target";
  EXPECT_FALSE(warning->Warning()) << "still far";
  flyAt(12, 1.2f);
  EXPECT_TRUE(warning->Warning()) << "a vehicle a moment ahead";
  flyAt(35, 30);
  EXPECT_FALSE(sight->OnTarget());
  EXPECT_EQ(sight->sight->color, sight->idleColor);
  const Vec3 nose = plane->GetTransform().Position();
  EXPECT_NEAR(glm::length(sight->sight->GetTransform().Position() - nose), sight->range, sight->towardCamera + 4.f)
      << "nothing in reach: the sight at the reach's end";
}

// The bomb sight marks where the next bomb lands, however high the plane flies (the dotted path
// ends after two seconds of fall, in mid-air from higher up): a bomb dropped there lands on the
// mark. Over a vehicle the mark is gold; while the bomber reloads there is none.
TEST_F(LevelScene, BombSightMarksWhereTheBombLandsFromAnyHeight) {
  Play(1);
  auto* gm = world.FindFirst<CampaignGameManager>();
  FixedJoystick* stick = world.FindFirst<FixedJoystick>();
  Plane* plane = world.FindFirst<Plane>();
  BombSight* sight = world.FindFirst<BombSight>();
  ASSERT_TRUE(gm && stick && plane && sight && sight->sight);
  Frames(2);
  EXPECT_FALSE(sight->sight->Enabled()) << "no mark before the start";
  gm->StartGame({1, 0});
  stick->SetInputDirection({1, 0});
  stick->SetLerpInputDirection({1, 0});
  Bomber* bomber = world.FindFirst<MultipleBombController>()->ActiveBomber();
  ASSERT_NE(bomber, nullptr);
  Vehicle* jeep = nullptr;
  for (Vehicle* v : All<Vehicle>())
    if (!jeep || v->GetTransform().Position().z < jeep->GetTransform().Position().z) jeep = v;
  ASSERT_NE(jeep, nullptr);
  const float groundY = jeep->GetTransform().Position().y;
  for (float above : {12.f, 20.f, 45.f}) {
    SCOPED_TRACE(above);
    // Level over open ground well short of the jeep.
    plane->GetTransform().SetPosition({0, groundY + above, 0});
    Frames(1);
    ASSERT_TRUE(sight->sight->Enabled());
    EXPECT_FALSE(sight->OnTarget());
    const float markZ = sight->sight->GetTransform().Position().z;
    const float pathEndZ = bomber->LineRenderer()->GetPosition(bomber->PointCount() - 1).z;
    bomber->Fire();
    Frames(1);
    EXPECT_FALSE(sight->sight->Enabled()) << "reloading: no mark";
    Bomb* bomb = nullptr;
    for (Bomb* b : All<Bomb>())
      if (b->GetObject().ActiveInHierarchy() && !b->IsExploded()) bomb = b;
    ASSERT_NE(bomb, nullptr);
    float landedZ = 0;
    for (int i = 0; i < 120 * 6 && !bomb->IsExploded(); ++i) {
      landedZ = bomb->GetTransform().Position().z;
      Frames(1);
    }
    EXPECT_TRUE(bomb->IsExploded());
    EXPECT_NEAR(landedZ, markZ, 2.5f) << "lands on the mark (the path ends at z " << pathEndZ << ")";
    Frames(120 * 3);  // reloaded
  }
  // Over the jeep: the plane so far behind it that the fall ends on it.
  const Vec3 at = jeep->GetTransform().Position();
  const float fall = std::sqrt(2 * 20.f / 9.81f) * plane->MoveSpeed();
  plane->GetTransform().SetPosition({0, at.y + 20.f, at.z - fall});
  Frames(1);
  EXPECT_TRUE(sight->OnTarget());
  EXPECT_EQ(sight->sight->color, sight->onTargetColor);
}

namespace {
// Kills, launches and enemy gunfire are heard: the level's AudioManager plays them by name.
TEST_F(LevelScene, KillsLaunchesAndEnemyGunfirePlayTheirEffects) {
  std::vector<std::string> played;
  EventTrace::SetObserver([&](std::string_view name, const std::vector<std::string>& args, const std::string&) {
    if (name == "AudioManager.PlayInGameSFX" && !args.empty()) played.push_back(args[0]);
  });
  Play(12);
  auto count = [&](const char* effect) {
    return std::count(played.begin(), played.end(), "\"" + std::string(effect) + "\"");
  };
  std::vector<Vehicle*> vehicles = All<Vehicle>();
  ASSERT_FALSE(vehicles.empty());
  vehicles[0]->TakeDamage(1);
  EXPECT_EQ(count("Hit"), 1);
  vehicles[0]->TakeDamage(100000);
  EXPECT_EQ(count("Explosion"), 1);
  std::vector<Launcher*> launchers = All<Launcher>();
  ASSERT_FALSE(launchers.empty()) << "level 12 holds a launcher";
  for (Launcher* l : launchers) {
    if (!l->targetTransform) l->targetTransform = &All<Plane>()[0]->GetObject();
    l->Fire();
  }
  EXPECT_GE(count("MissileLaunch") + count("Cannon"), 1);
  std::vector<Character*> troops = All<Character>();
  ASSERT_FALSE(troops.empty());
  troops[0]->plane = All<Plane>()[0];
  for (int i = 0; i < 120 * 8 && count("Gun") == 0; ++i) {
    troops[0]->Fire();  // a rifle shot once its reload has passed
    Frames(1);
  }
  EXPECT_GE(count("Gun"), 1);
  EventTrace::SetObserver(nullptr);
}
}  // namespace

namespace {
// Riders stay on their truck's bed while the level runs, and die with the first hit on it
// without being booked as troops of their own.
TEST_F(LevelScene, RidersStayOnTheirTruckAndDieWithTheFirstHit) {
  Play(7);
  world.FindFirst<CampaignGameManager>()->StartGame({1, 0});
  SceneObject* truck = world.Instantiate(*world.FindTemplate("OpenTruck"), Vec3(0, 30, 40), math::Identity());
  auto* v = truck->GetComponent<Vehicle>();
  ASSERT_EQ(v->charactersOnTop.size(), 2u);
  LogCapture log;
  Frames(120 * 5);
  for (auto& r : v->charactersOnTop) {
    const Vec3 at = r->GetTransform().LocalPosition();
    EXPECT_NEAR(at.y, 1.6f, 0.05f) << "on the bed";
    EXPECT_GT(at.z, -1.0f);
    EXPECT_LT(at.z, 3.0f);
    EXPECT_FALSE(r->IsExploded());
  }
  v->TakeDamage(1);
  for (auto& r : v->charactersOnTop) EXPECT_TRUE(r->IsExploded());
  Frames(10);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}
}  // namespace

namespace {
// A troop turns its body to the plane from the frame it starts shooting (its aim target is only
// moved while it aims).
TEST_F(LevelScene, ATroopAimsAtThePlaneFromItsFirstShootingFrame) {
  Play(3);
  world.FindFirst<CampaignGameManager>()->StartGame({1, 0});
  Frames(2);
  Plane* plane = All<Plane>()[0];
  Character* troop = nullptr;
  for (Character* c : All<Character>())
    if (!c->IsExploded() && c->StateMachine()->CurrentState() != c->ShootState()) troop = c;
  ASSERT_TRUE(troop);
  const Vec3 at = troop->GetTransform().Position();
  plane->GetTransform().SetPosition(at + Vec3(0, 6, 10 * troop->GetTransform().Forward().z));
  Frames(1);
  ASSERT_EQ(troop->StateMachine()->CurrentState(), troop->ShootState());
  const Transform& body = troop->AimRig->part.Get()->GetTransform();
  const Vec3 toPlane = glm::normalize(plane->GetTransform().Position() - body.Position());
  const Vec3 aim = glm::normalize(body.Rotation() * troop->AimRig->aimAxis);
  EXPECT_GT(glm::dot(aim, toPlane), 0.99f) << "the first shooting frame aims at the plane";
}
}  // namespace

namespace {
// What a troop's animator last wrote: the bobbing body and the swinging arm.
std::pair<Vec3, Quat> TroopPose(const Character& c) {
  return {c.GetObject().FindChild("Model/Body")->GetTransform().LocalPosition(),
          c.GetObject().FindChild("Model/Body/ArmL")->GetTransform().LocalRotation()};
}

// A troop the camera cannot see keeps its animation clock but not its pose; the camera coming to
// it brings the pose back on the next frame.
TEST_F(LevelScene, ATroopOutOfViewHoldsItsPoseUntilTheCameraComesToIt) {
  Play(3);
  world.FindFirst<CampaignGameManager>()->StartGame({1, 0});
  Frames(2);
  Camera* camera = Camera::Main(world);
  ASSERT_TRUE(camera);
  Character* away = nullptr;
  for (Character* c : All<Character>())
    if (!c->IsExploded() && !camera->SeesSphere(c->GetTransform().Position(), 20)) away = c;
  ASSERT_TRUE(away) << "level 3 has troops beyond the first view";
  const auto held = TroopPose(*away);
  const float clock = away->Animator()->NormalizedTime();
  Frames(30);
  EXPECT_EQ(TroopPose(*away), held);
  EXPECT_GT(away->Animator()->NormalizedTime(), clock);

  // The rig would pull the camera back to the plane; hold it over the troop instead.
  camera->GetObject().GetComponent<CameraBrain>()->SetEnabled(false);
  camera->GetTransform().SetPosition(away->GetTransform().Position() - camera->GetTransform().Forward() * 30.f);
  ASSERT_TRUE(camera->SeesSphere(away->GetTransform().Position(), 0));
  Frames(1);
  EXPECT_NE(TroopPose(*away), held);
}

bool Logged(const LogCapture& log, const std::string& start) {
  for (const auto& l : log.Lines())
    if (l.text.rfind(start, 0) == 0) return true;
  return false;
}

// The non-rewarded ads are asked for in play: app-open at start-up (not before a first win), a banner
// with the end panels, an interstitial on the end panel's OK from the ad buttons' level on.
TEST_F(LevelScene, AppOpenBannerAndInterstitialAreAskedForInPlay) {
  LogCapture log;
  world.LoadSceneNow(0);
  Frames(480);
  EXPECT_FALSE(Logged(log, "Showing app open ad.")) << "a first start goes straight to the first flight";
  LevelDataHandler::SetCurrentLevel(2);
  world.LoadSceneNow(0);
  Frames(120);
  EXPECT_TRUE(Logged(log, "Showing app open ad."));
  Play(20);
  auto* gm = world.FindFirst<CampaignGameManager>();
  gm->StartGame({1, 0});
  Frames(2);
  EXPECT_FALSE(Logged(log, "Loading banner ad."));
  gm->Win();
  EXPECT_TRUE(Logged(log, "Loading banner ad."));
  Frames(120 * 6);  // the panel's figures fill, then its OK shows
  ui::Button* ok = Screens()->winOkButton.Get();
  ui::Button* coin2x = Screens()->coin2xButton.Get();
  ui::Button* leave = ok->GetObject().ActiveInHierarchy() ? ok : coin2x;
  ASSERT_TRUE(leave->GetObject().ActiveInHierarchy());
  if (leave == coin2x) leave = Screens()->noThanksButton.Get();
  ASSERT_TRUE(leave && leave->GetObject().ActiveInHierarchy());
  fixture::TapButton(world, *events, *leave);
  Frames(5);
  EXPECT_TRUE(Logged(log, "Showing interstitial ad."));
}
}  // namespace

namespace {
SceneObject* Named(World& w, const std::string& name) {
  std::vector<SceneObject*> stack;
  for (Scene* scene : w.LoadedScenes())  // the banner lives in the persistent scene
    for (SceneObject* r : scene->RootObjects()) stack.push_back(r);
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->Name() == name) return o;
    for (const auto& c : o->Children()) stack.push_back(c.get());
  }
  return nullptr;
}
bool Overlap(const ui::Rect& a, const ui::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// From 4:3 to 20:9 the end panels keep clear of the HUD around them, and once the level ends the
// coin box, where the panels count the coins, stands clear of the banner in the top right corner.
TEST_F(LevelScene, EndPanelsAndTheBannerKeepClearOfTheHudAtEveryAspect) {
  const struct {
    int w, h;
  } screens[] = {{1024, 768}, {1280, 720}, {1920, 1080}, {2400, 1080}};
  for (const auto& sc : screens) {
    SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
    events->screen.width = sc.w;
    events->screen.height = sc.h;
    Play(5);
    auto* gm = world.FindFirst<CampaignGameManager>();
    gm->StartGame({1, 0});
    Frames(2);
    gm->Win();
    Frames(120 * 4);  // filled and brought in
    auto rectOf = [&](SceneObject* o) { return o->GetComponent<ui::RectTransform>()->ScreenRect(); };
    SceneObject* winBox = Screens()->winOkButton->GetObject().Parent();
    SceneObject* loseBox = Named(world, "LosePanel")->FindChild("Box");
    ASSERT_TRUE(winBox && winBox->ActiveInHierarchy() && loseBox);
    for (const char* hud : {"LevelPlate", "Health", "PauseButton", "EnemyDamage", "LabelPlate", "CoinPlate", "BombButton"}) {
      SceneObject* o = Named(world, hud);
      ASSERT_NE(o, nullptr) << hud;
      EXPECT_FALSE(Overlap(rectOf(winBox), rectOf(o))) << "win panel over " << hud;
      EXPECT_FALSE(Overlap(rectOf(loseBox), rectOf(o))) << "lose panel over " << hud;
    }
    SceneObject* banner = Named(world, "Banner");
    ASSERT_TRUE(banner && banner->ActiveInHierarchy()) << "the level-end banner is up";
    for (const char* box : {"CoinPlate", "CoinIcon", "Coins"})
      EXPECT_FALSE(Overlap(rectOf(banner), rectOf(Named(world, box))))
          << "banner over " << box << " " << rectOf(banner).x << "," << rectOf(banner).width << " / "
          << rectOf(Named(world, box)).x << "," << rectOf(Named(world, box)).width;
  }
}

// After a loss the panel's way out sits right under the percentage line, both once the coins are
// passed on and when there were none, never on top of another button still shown nor under the
// revive offer's NO THANKS it replaces.
TEST_F(LevelScene, LosePanelOkSitsUnderThePercentageWithNoEmptyRow) {
  events->screen.width = 1024;
  events->screen.height = 768;
  for (const bool passOnCoins : {false, true}) {
    SCOPED_TRACE(passOnCoins ? "coins passed on" : "no coins");
    Play(5);  // the first levels restart on a loss instead
    auto* gm = world.FindFirst<CampaignGameManager>();
    gm->StartGame({1, 0});
    Frames(2);
    if (passOnCoins) world.FindFirst<RewardManager>()->AddReward(7);
    gm->Lose();
    Frames(10);
    GameUIManager* ui = Screens();
    ASSERT_TRUE(ui->skipButton->GetObject().ActiveInHierarchy());
    auto rectOf = [](const Component* c) { return c->GetObject().GetComponent<ui::RectTransform>()->ScreenRect(); };
    const ui::Rect skip = rectOf(ui->skipButton.Get());
    ui->OnClickReviveSkipButton();
    Frames(120 * 3);
    if (passOnCoins) {
      ASSERT_TRUE(ui->losePanelNoThanksButton->GetObject().ActiveInHierarchy());
      ui->OnClickLosePanelNoThanksButton();
      Frames(10);
    }
    ASSERT_TRUE(ui->loseOkButton->GetObject().ActiveInHierarchy());
    const ui::Rect perc = rectOf(ui->losePercentageText.Get()), ok = rectOf(ui->loseOkButton.Get());
    const float gap = std::abs((ok.y + ok.height / 2) - (perc.y + perc.height / 2)) - (ok.height + perc.height) / 2;
    EXPECT_GE(gap, 0.f);
    EXPECT_LE(gap, ok.height) << "an empty row between the percentage and OK";
    EXPECT_FALSE(Overlap(skip, ok)) << "a double tap on the revive's NO THANKS would leave the level";
    for (const ui::Button* b : {ui->keepMoneyButton.Get(), ui->losePanelNoThanksButton.Get(), ui->loseRetryButton.Get()})
      if (b->GetObject().ActiveInHierarchy()) {
        EXPECT_FALSE(Overlap(rectOf(b), ok)) << b->GetObject().Name();
      }
  }
}

TEST_F(LevelScene, HeadlessLevelNeverPaintsTheTerrainTextures) {
  Play(15);  // a level past the first texture change
  ASSERT_FALSE(content.terrainTextures.empty());
  for (const TexturePtr& t : content.terrainTextures) EXPECT_FALSE(t->Made()) << t->name;
  // A renderer (or anything reading the pixels) still gets the whole atlas.
  EXPECT_GT(content.terrainTextures[1]->Width(), 0);
  EXPECT_TRUE(content.terrainTextures[1]->Made());
}
}  // namespace
