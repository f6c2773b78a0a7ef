// Scene 1: the campaign level, the same scene for every level number.
#include <string>

#include "content/AdPlacements.h"
#include "content/AudioContent.h"
#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/DebugContent.h"
#include "content/HudScene.h"
#include "content/LocalizationContent.h"
#include "content/Models.h"
#include "content/Scenes.h"
#include "content/ServicesContent.h"
#include "content/TutorialContent.h"
#include "content/WorldFloor.h"
#include "enemies/EnemyManager.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Builder.h"
#include "foundation/Bootstrapper.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/PlaneDataHandler.h"
#include "level/LevelGenerator.h"
#include "plane/CameraManager.h"
#include "plane/PlaneBuilder.h"
#include "play/CampaignGameManager.h"
#include "play/GameUIManager.h"
#include "play/RewardManager.h"
#include "weapons/ArmoryBuilder.h"

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

namespace {
// The camera sits on the +X side, a little above, looking back and down at the play plane.
const engine::Quat kSideView = engine::math::LookRotation({-1, -0.24f, 0});

// Makes one view of the level. Rotation, damping and noise are the same for each view built here,
// so a change to them alters all three; only the follow offset and field of view differ per
// caller. The object hangs under the given parent, which is still inactive at that point, so the
// view sleeps until the parent is switched on.
engine::VirtualCamera* VirtualCam(engine::World& w, SceneObject* parent, const char* name, Vec3 offset, float fov) {
  SceneObject* o = w.CreateObject(name, parent);
  o->GetTransform().SetRotation(kSideView);
  auto* v = o->AddComponent<engine::VirtualCamera>();
  v->followOffset = offset;
  v->fieldOfView = fov;
  v->damping = {0.2f, 0.35f, 0.25f};
  v->noise.positionAmplitude = {0.12f, 0.12f, 0.12f};
  return v;
}

}  // namespace

// Returns a generator that is already awake. A field added to LevelGenerator has to be set between
// the two SetActive calls, because its start-up code may read it as soon as the object wakes.
LevelGenerator* AddLevelGenerator(engine::World& w, const GameContent& content) {
  SceneObject* genObject = w.CreateObject("LevelGenerator");
  genObject->SetActive(false);  // wakes once every field is set
  auto* gen = genObject->AddComponent<LevelGenerator>();
  gen->levelDatas = content.data.levels;
  gen->platformPiece = content.platformPiece;
  gen->leftSidePiece = content.leftSidePiece;
  gen->rightSidePiece = content.rightSidePiece;
  gen->frontPiece = content.frontPiece;
  gen->mainMaterial = content.terrainMaterial;
  gen->textures = content.terrainTextures;
  // Has to happen while the object still sleeps, so that the generator wakes with its enemy
  // templates in place.
  WireEnemyTemplates(*gen, content.enemies);
  genObject->SetActive(true);
  return gen;
}

// The order of the steps carries the wiring: the enemy manager and generator exist before the game
// manager and plane builder that point at them, the combat systems come before the lookups by
// name, and the stick comes before the screens that need its joystick. Localization closes the
// list because it collects the root objects that exist when it is called.
void BuildLevelScene(engine::Scene& scene, const GameContent& content) {
  engine::World& w = scene.GetWorld();
  layers::Define(w);

  SceneObject* registry = w.CreateObject(ServiceLocator::k_sceneServiceLocatorName);
  registry->AddComponent<ServiceLocator>();
  registry->AddComponent<ServiceLocatorScene>();

  // Light and sky.
  SceneObject* sun = w.CreateObject("Sun");
  // The light travels towards -X, away from the camera's side, and downwards, so it falls on the
  // faces the player sees.
  sun->GetTransform().SetForward(glm::normalize(Vec3(-0.5f, -0.75f, 0.45f)));
  sun->AddComponent<engine::DirectionalLight>()->intensity = 1.05f;
  // The backdrop is optional; without one the level is built all the same.
  if (content.backdrop) w.Instantiate(*content.backdrop);

  AddWorldFloor(w, LevelDataHandler::GetCurrentLevel(), static_cast<int>(content.terrainTextures.size()));

  // Cameras: a start view, and views framed for flying forward and backward.
  SceneObject* main = w.CreateObject("Main Camera");
  main->SetTag("MainCamera");
  // Looking along (-1, -0.24, 0) from x 70 and height 25, the line of sight drops 70 * 0.24 = 16.8
  // and crosses x = 0 at a height of 8.2.
  main->GetTransform().SetPositionAndRotation({70, 25, 0}, kSideView);
  auto* cam = main->AddComponent<engine::Camera>();
  cam->fieldOfView = 50;
  cam->farClip = 2000;
  main->AddComponent<engine::CameraBrain>()->defaultBlend = 0.8f;

  SceneObject* rig = w.CreateObject("CameraRig");
  rig->SetActive(false);  // wakes once every field is set
  auto* cameras = rig->AddComponent<CameraManager>();
  cameras->gameStartVirtualCamera = VirtualCam(w, rig, "GameStartCamera", {42, 10, 10}, 45);
  // The forward and backward views mirror each other, z +24 against -24, with equal distance,
  // height and field of view. Change them as a pair, or the framing will differ with the flying
  // direction.
  cameras->forwardVirtualCamera = VirtualCam(w, rig, "ForwardCamera", {62, 15, 24}, 50);
  cameras->backwardVirtualCamera = VirtualCam(w, rig, "BackwardCamera", {62, 15, -24}, 50);
  rig->SetActive(true);

  // Registry of the enemy force and the generator.
  auto* enemies = w.CreateObject("EnemyManager")->AddComponent<EnemyManager>();
  LevelGenerator* gen = AddLevelGenerator(w, content);

  SceneObject* managerObject = w.CreateObject("GameManager");
  managerObject->SetActive(false);
  auto* manager = managerObject->AddComponent<CampaignGameManager>();
  manager->enemyManager = enemies;
  manager->levelGenerator = gen;
  // Runs before the manager wakes, so what it adds to this object wakes together with the manager.
  AddGameStingers(w, managerObject, *manager);
  managerObject->SetActive(true);

  SceneObject* builderObject = w.CreateObject("PlaneBuilder");
  builderObject->SetActive(false);
  auto* builder = builderObject->AddComponent<PlaneBuilder>();
  builder->levelGenerator = gen;
  builder->planeTemplates = content.playerPlanes;
  builder->planeDatas = content.data.planes;
  builderObject->SetActive(true);
  AddCombatSystems(w, content, *builder, *enemies);
  // AddCombatSystems returns nothing, so its results are found by root name. These strings must
  // match the object names exactly; a miss leaves null in the refs below instead of stopping the
  // build.
  SceneObject* armoryObject = scene.FindRoot("ArmoryBuilder");
  SceneObject* rewardsObject = scene.FindRoot("RewardManager");

  const HudStick hud = AddHudStick(w);
  engine::ui::RectTransform* canvas = hud.canvas;

  ScreenRefs refs;
  refs.rewardManager = rewardsObject ? rewardsObject->GetComponent<RewardManager>() : nullptr;
  refs.armoryBuilder = armoryObject ? armoryObject->GetComponent<ArmoryBuilder>() : nullptr;
  refs.enemyManager = enemies;
  refs.gameManager = manager;
  refs.winFeedback = manager->gameWinFeedback.Get();
  refs.joystick = hud.joystick;
  // The result is treated as possibly null below: the tutorial then gets no bomb button and the
  // step that keeps code-written texts is skipped.
  GameUIManager* screens = AddGameScreens(w, *canvas, refs);
  AddCampaignAnalytics(w, screens);

  TutorialRefs tutorial;
  tutorial.gameManager = manager;
  tutorial.enemyManager = enemies;
  tutorial.mainCamera = cam;
  tutorial.hudCanvas = canvas;
  tutorial.bombButton = screens ? screens->bombButton.Get() : nullptr;
  AddInGameTutorial(w, tutorial);
  AddAudio(w, scene, "Battle");
  AddLevelEndBanner(w);
  // Must come before AddLocalization, whose controller wakes inside that call and should find
  // these texts already marked.
  if (screens) KeepCodeWrittenTexts(*screens);
  AddInGameDebugPanel(scene);
  // Keep this last: a root object created after it would not be in the controller's list, and its
  // texts would be left out.
  AddLocalization(scene);
}
