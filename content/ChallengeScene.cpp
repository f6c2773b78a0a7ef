// Scenes 3 and up: one hand-made challenge each, laid out from its authored ChallengeData. No level
// generator: the ground, targets and enemies are placed here, the plane starts at the escape height.
#include <algorithm>
#include <string>

#include "content/AudioContent.h"
#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/HudScene.h"
#include "content/Models.h"
#include "content/Scenes.h"
#include "content/ServicesContent.h"
#include "enemies/Building.h"
#include "enemies/Vehicle.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Builder.h"
#include "foundation/Bootstrapper.h"
#include "foundation/ServiceLocator.h"
#include "level/TerrainDecorator.h"
#include "level/TroopBlockerController.h"
#include "plane/CameraManager.h"
#include "plane/PlaneBuilder.h"
#include "play/ChallengeRewardManager.h"
#include "play/ChallengesGameManager.h"
#include "play/GameUIManager.h"
#include "weapons/ArmoryBuilder.h"

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

namespace {
// Looks along -X and about 13 degrees down (0.24 down for each 1 across), so the cameras must
// stand on the +X side and the Z axis, along which the columns run, crosses the screen.
const engine::Quat kSideView = engine::math::LookRotation({-1, -0.24f, 0});
// Allied blue: what a player reads as "ours" at a glance, with a white flag on top.
const Vec4 kFriendlyTint(0.35f, 0.55f, 1.f, 1);

// Every virtual camera shares the side view, the damping and a slight positional shake; only
// offset and field of view differ. The offset needs a positive X to suit the rotation.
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

// Height of an object's top above its own origin, taken from its box collider: a centre at 2 with
// a height of 4 gives 4. Without a box it falls back to 3.
float TopOf(const SceneObject& o) {
  const auto* box = o.GetComponent<engine::BoxCollider>();
  return box ? box->Center().y + box->Size().y * 0.5f : 3.f;
}

// Walks the whole hierarchy but moves only what is on the enemy layer; parts on other layers keep
// theirs.
void SetFriendlyLayer(SceneObject& o) {
  if (o.Layer() == layers::kEnemy) o.SetLayer(layers::kFriendly);
  for (const auto& ch : o.Children()) SetFriendlyLayer(*ch);
}

// Blue paint and a flag on a pole: a protected target is told from the enemy by its look alone.
void MarkFriendly(engine::World& w, SceneObject& root) {
  SetFriendlyLayer(root);
  for (auto* r : root.GetComponentsInChildren<engine::MeshRenderer>(true)) {
    engine::Material* m = r->GetMaterial();
    if (!m) continue;
    const Vec4 c = m->Color();
    // Moves the colour 60% of the way to blue and keeps the alpha. Pure red (1, 0, 0) becomes
    // about (0.61, 0.33, 0.6), so different materials can still be told apart.
    m->SetColor(Vec4(glm::mix(Vec3(c), Vec3(kFriendlyTint), 0.6f), c.w));
  }
  // The flag is added after the tinting loop, otherwise its white and blue would be tinted too. As
  // a child of the root it moves along with a vehicle.
  const float top = TopOf(root);
  SceneObject* flag = w.CreateObject("FriendlyFlag", &root);
  flag->GetTransform().SetLocalPosition({0, top, 0});
  SceneObject* pole = w.CreateObject("Pole", flag);
  // Raised by half its length of 4, so the foot of the pole rests on the object's top.
  pole->GetTransform().SetLocalPosition({0, 2.f, 0});
  auto* poleMesh = pole->AddComponent<engine::MeshRenderer>();
  poleMesh->mesh = engine::MakeShared(engine::Primitives::Cylinder(0.12f, 4.f, 8));
  poleMesh->SetSharedMaterial(engine::MakeMaterial(Vec4(0.95f, 0.95f, 0.95f, 1)));
  SceneObject* cloth = w.CreateObject("Cloth", flag);
  // Half the cloth's width of 2.2 puts its edge at the pole. At 1.4 tall around 3.3 it ends at 4,
  // level with the tip.
  cloth->GetTransform().SetLocalPosition({0, 3.3f, 1.1f});
  auto* clothMesh = cloth->AddComponent<engine::MeshRenderer>();
  engine::MeshBuilder mb;
  mb.Box({0, 0, 0}, {0.08f, 1.4f, 2.2f}, Vec4(0.15f, 0.35f, 0.95f, 1));
  // The white bars are slightly thicker than the cloth and shifted by 0.01, so on the +X side,
  // which faces the camera, they stand 0.02 in front of the blue and do not flicker against it.
  mb.Box({0.01f, 0, 0}, {0.1f, 0.35f, 2.2f}, Vec4(1, 1, 1, 1));
  mb.Box({0.01f, 0, 0}, {0.1f, 1.4f, 0.45f}, Vec4(1, 1, 1, 1));
  clothMesh->mesh = engine::MakeShared(mb.Build());
  clothMesh->SetSharedMaterial(engine::MakeMaterial(Vec4(1), engine::ShaderKind::Unlit));
}

// What the game manager has to watch. Targets holds both things to destroy and things to protect,
// and the challenge's goal type tells which is meant; enemies holds hostile vehicles only.
struct Placed {
  std::vector<engine::Ref<SceneObject>> targets;
  std::vector<engine::Ref<Vehicle>> enemies;
};

// An empty template gives null, so a model that is not there leaves a gap in the scene and callers
// have to test the result.
SceneObject* Spawn(engine::World& w, const engine::Ref<SceneObject>& tpl, Vec3 at) {
  return tpl ? w.Instantiate(*tpl, at, engine::math::Identity()) : nullptr;
}

// Only trucks have several models; variant picks one by remainder, so any count wraps round. None
// and BossShip yield an empty reference, which Spawn turns into nothing placed.
engine::Ref<SceneObject> VehicleTemplate(const EnemyContent& e, GroundVehicleType t, int variant) {
  switch (t) {
    case GroundVehicleType::NormalTruck:
      return e.trucks.empty() ? engine::Ref<SceneObject>() : e.trucks[static_cast<size_t>(variant) % e.trucks.size()];
    case GroundVehicleType::MissileLauncherTank: return e.missileLauncherTank;
    case GroundVehicleType::HomingMissileLauncherTank: return e.homingMissileLauncherTank;
    case GroundVehicleType::FuelTruck: return e.fuelTruck;
    case GroundVehicleType::GunnerTank: return e.gunnerTank;
    case GroundVehicleType::TankerNormal: return e.tankerNormal;
    case GroundVehicleType::NormalJeep: return e.normalJeep;
    case GroundVehicleType::SpecialMissileLauncherTank: return e.specialMissileLauncherTank;
    case GroundVehicleType::SpecialGunnerTank: return e.specialGunnerTank;
    case GroundVehicleType::Bunker: return e.bunker;
    case GroundVehicleType::Tower: return e.tower;
    case GroundVehicleType::None:
    case GroundVehicleType::BossShip: break;
  }
  return {};
}

// Enters a spawned object into the lists according to its role. An Enemy without a Vehicle
// component, such as a plain building, enters neither list and stands there as an obstacle or
// scenery.
void Assign(engine::World& w, SceneObject* o, ChallengeRole role, Placed& placed) {
  if (!o) return;
  switch (role) {
    case ChallengeRole::Target: placed.targets.emplace_back(o); break;
    case ChallengeRole::Protect:
      MarkFriendly(w, *o);
      placed.targets.emplace_back(o);
      break;
    case ChallengeRole::Enemy:
      if (auto* v = o->GetComponent<Vehicle>()) placed.enemies.emplace_back(v);
      break;
  }
}

// Lays one platform and one front piece per column, then adjusts the troop blockers in a second
// pass, because each one depends on the height of its neighbours.
void BuildGround(engine::World& w, const GameContent& content, const ChallengeData& d) {
  std::vector<SceneObject*> platforms;
  for (int c = 0; c < static_cast<int>(d.ground.size()); ++c) {
    const float top = d.GroundHeight(c);
    SceneObject* platform = Spawn(w, content.platformPiece, {0, top, d.ColumnZ(c)});
    // The front piece is stretched by the number of rows, and its drop below the surface grows at
    // the same rate. With 4 rows the surface is at 20, the piece at 19.2, its Y scale is 4 and its
    // Z scale 1.02. The -1 in X mirrors it.
    SceneObject* front = Spawn(w, content.frontPiece, {0, top - 0.2f * static_cast<float>(d.ground[c]), d.ColumnZ(c)});
    if (front)
      front->GetTransform().SetLocalScale(
          {-1.f, static_cast<float>(d.ground[c]), static_cast<float>(d.ground[c]) * 0.005f + 1.f});
    // All columns use the same template, so an empty one skips them all. That keeps platforms
    // index for index with ground, which the blocker pass below relies on.
    if (!platform) continue;
    if (auto* decor = platform->GetComponent<TerrainDecorator>()) decor->SpawnFoliages();
    platforms.push_back(platform);
  }
  // Troop blockers as the campaign sets them: open between equal heights, a step one row apart.
  for (int c = 0; c < static_cast<int>(platforms.size()); ++c) {
    auto* b = platforms[c]->GetComponent<TroopBlockerController>();
    if (!b) continue;
    // Both sides of a border are handled, each from its own column. Heights 3, 4, 4 change the
    // blockers between the first two columns and open those between the last two. A difference of
    // 2 or more leaves the blockers as the template has them, and so do the outer ends of the
    // ground.
    if (c + 1 < static_cast<int>(platforms.size())) {
      const int diff = std::abs(d.ground[c + 1] - d.ground[c]);
      if (diff == 1) b->ChangeRightBlockerType();
      if (diff == 0) b->DisableRightBlock();
    }
    if (c > 0) {
      const int diff = std::abs(d.ground[c - 1] - d.ground[c]);
      if (diff == 1) b->ChangeLeftBlockerType();
      if (diff == 0) b->DisableLeftBlock();
    }
  }
}

// Spawns the authored objects in list order and sorts them into the goal lists through Assign.
// Heights are computed from the data, not from the platforms in the scene.
Placed PlaceObjects(engine::World& w, const GameContent& content, const ChallengeData& d) {
  using Kind = ChallengeObjectData::Kind;
  const EnemyContent& e = content.enemies;
  Placed placed;
  // Advances for every vehicle, on the ground or on a roof, not just for trucks. Reordering the
  // objects can therefore change which truck model appears.
  int truck = 0;
  for (const ChallengeObjectData& obj : d.objects) {
    // For column 3 with 2 rows and an offset of 4 this gives y = 10 and z = -150 + 60 + 4 = -86. A
    // column outside the ground has height 0, the level of the valley floor.
    const Vec3 at{0, d.GroundHeight(obj.column), d.ColumnZ(obj.column) + obj.offset};
    switch (obj.kind) {
      case Kind::Vehicle: {
        SceneObject* v = Spawn(w, VehicleTemplate(e, obj.vehicle, truck++), at);
        if (auto* vehicle = v ? v->GetComponent<Vehicle>() : nullptr) vehicle->SetCanDodge(obj.dodge);
        Assign(w, v, obj.role, placed);
        break;
      }
      case Kind::Building: {
        if (e.buildings.empty()) break;
        // The variant wraps round the available models: with three buildings, variant 4 uses model
        // 1. The check above keeps the remainder from dividing by zero.
        SceneObject* b = Spawn(w, e.buildings[static_cast<size_t>(obj.variant) % e.buildings.size()], at);
        if (!b) break;
        auto* building = b->GetComponent<Building>();
        // TopOf is relative to the building's origin, so the ground height is added: a 6 high
        // building on ground at 10 has its roof at 16.
        const float roof = at.y + TopOf(*b);
        for (const ChallengeRoofData& r : obj.onTop) {
          SceneObject* v = Spawn(w, VehicleTemplate(e, r.vehicle, truck++), {0, roof, at.z + r.offset});
          auto* vehicle = v ? v->GetComponent<Vehicle>() : nullptr;
          if (!vehicle) continue;
          vehicle->SetCanDodge(false);  // nowhere to go up there
          // The building keeps references to its riders, while each rider is still entered under
          // its own role. An enemy truck on a target building thus counts among the enemies and
          // the building among the targets.
          if (building) {
            building->hasVehiclesOnTop = true;
            building->vehiclesOnTop.emplace_back(vehicle);
          }
          Assign(w, v, r.role, placed);
        }
        // The roof's riders are placed first so a protected building paints only itself.
        Assign(w, b, obj.role, placed);
        break;
      }
      // Soldiers stand in a row along Z, 1.6 apart and centred on the spot: three of them stand at
      // -1.6, 0 and 1.6. They are not entered in the goal lists.
      case Kind::Troops:
        for (int i = 0; i < obj.count; ++i)
          Spawn(w, e.troop, at + Vec3(0, 0.45f, 1.6f * (static_cast<float>(i) - 0.5f * static_cast<float>(obj.count - 1))));
        break;
      // The authored height is added to the ground of the column, so the same value flies higher
      // over a hill. Planes are not entered in the goal lists either.
      case Kind::EnemyPlane:
        if (!e.enemyPlanes.empty())
          Spawn(w, e.enemyPlanes[static_cast<size_t>(obj.variant) % e.enemyPlanes.size()], at + Vec3(0, obj.height, 0));
        break;
    }
  }
  return placed;
}
}  // namespace

// Builds the whole scene for one challenge. The id counts from 1 and must not exceed the number of
// challenges. The order matters where objects refer to each other: the placed objects come before
// the manager that watches them, the manager before the plane builder, and the screens last, since
// they take references to nearly all of it.
void BuildChallengeScene(engine::Scene& scene, const GameContent& content, int challengeId) {
  engine::World& w = scene.GetWorld();
  layers::Define(w);
  const ChallengeData& data = content.data.challenges[static_cast<size_t>(challengeId - 1)];

  SceneObject* registry = w.CreateObject(ServiceLocator::k_sceneServiceLocatorName);
  registry->AddComponent<ServiceLocator>();
  registry->AddComponent<ServiceLocatorScene>();

  SceneObject* sun = w.CreateObject("Sun");
  sun->GetTransform().SetForward(glm::normalize(Vec3(-0.5f, -0.75f, 0.45f)));
  sun->AddComponent<engine::DirectionalLight>()->intensity = 1.05f;
  if (content.backdrop) w.Instantiate(*content.backdrop);

  SceneObject* floor = w.CreateObject("ValleyFloor");
  floor->SetTag("Ground");
  floor->SetLayer(layers::kGround);
  // The box is 2 thick and centred at -1, which puts its surface at 0, the same zero that ground
  // heights are measured from. Along Z it reaches from -400 to 1000.
  floor->GetTransform().SetPosition({0, -1, 300});
  floor->AddComponent<engine::BoxCollider>()->SetSize({200, 2, 1400});
  auto* floorMesh = floor->AddComponent<engine::MeshRenderer>();
  floorMesh->mesh = engine::MakeShared(engine::Primitives::Box({200, 2, 1400}));
  floorMesh->SetSharedMaterial(engine::MakeMaterial(Vec4(0.36f, 0.5f, 0.3f, 1)));

  SceneObject* main = w.CreateObject("Main Camera");
  main->SetTag("MainCamera");
  main->GetTransform().SetPositionAndRotation({70, data.maxHeightToPassForWin, -100}, kSideView);
  auto* cam = main->AddComponent<engine::Camera>();
  cam->fieldOfView = 50;
  cam->farClip = 2000;
  main->AddComponent<engine::CameraBrain>()->defaultBlend = 0.8f;
  SceneObject* rig = w.CreateObject("CameraRig");
  // Inactive until the three cameras are assigned, so the camera manager does not start without
  // them.
  rig->SetActive(false);
  auto* cameras = rig->AddComponent<CameraManager>();
  cameras->gameStartVirtualCamera = VirtualCam(w, rig, "GameStartCamera", {42, 10, 10}, 45);
  // Forward and backward views mirror each other: 24 units ahead of or behind the followed point,
  // which shows more of the way the plane is heading.
  cameras->forwardVirtualCamera = VirtualCam(w, rig, "ForwardCamera", {62, 15, 24}, 50);
  cameras->backwardVirtualCamera = VirtualCam(w, rig, "BackwardCamera", {62, 15, -24}, 50);
  rig->SetActive(true);

  BuildGround(w, content, data);
  Placed placed = PlaceObjects(w, content, data);

  SceneObject* managerObject = w.CreateObject("GameManager");
  // Goal, lists and limits are all set before the object is switched on, so the manager starts
  // with complete data.
  managerObject->SetActive(false);
  auto* manager = managerObject->AddComponent<ChallengesGameManager>();
  manager->challengeGoalType = data.challengeGoalType;
  manager->targetsObject = placed.targets;
  manager->enemies = placed.enemies;
  manager->maxDistanceToPassForWin = data.maxDistanceToPassForWin;
  manager->maxHeightToPassForWin = data.maxHeightToPassForWin;
  manager->material = content.terrainMaterial;
  if (!content.terrainTextures.empty())
    manager->primaryTexture =
        content.terrainTextures[static_cast<size_t>(data.terrainTexture) % content.terrainTextures.size()];
  AddGameStingers(w, managerObject, *manager);
  managerObject->SetActive(true);

  SceneObject* builderObject = w.CreateObject("PlaneBuilder");
  builderObject->SetActive(false);
  auto* builder = builderObject->AddComponent<PlaneBuilder>();
  builder->challengesManager = manager;
  builder->planeTemplates = content.playerPlanes;
  builder->planeDatas = content.data.planes;
  builderObject->SetActive(true);
  AddWeaponSystems(w, content, *builder);
  SceneObject* rewardsObject = w.CreateObject("RewardManager");
  auto* rewards = rewardsObject->AddComponent<ChallengeRewardManager>();
  // Looked up by name only after the weapon systems were added. If there is no such root, the
  // screens get a null armory builder.
  SceneObject* armoryObject = scene.FindRoot("ArmoryBuilder");

  const HudStick hud = AddHudStick(w);
  engine::ui::RectTransform* canvas = hud.canvas;

  ScreenRefs refs;
  refs.rewardManager = rewards;
  refs.armoryBuilder = armoryObject ? armoryObject->GetComponent<ArmoryBuilder>() : nullptr;
  refs.gameManager = manager;
  refs.winFeedback = manager->gameWinFeedback.Get();
  refs.joystick = hud.joystick;
  refs.challengeId = challengeId;
  AddGameScreens(w, *canvas, refs);
  AddChallengeAnalytics(w);
  AddAudio(w, scene, "Battle");
}
