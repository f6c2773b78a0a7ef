// The enemy templates: each a model from EnemyModels.cpp with its body, its damage and death
// bookkeeping, its weapons and its reactions (health bar, wreck swap, blackened parts). Tuning
// values live here as template data.
#include "content/EnemyTemplates.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "content/AudioContent.h"
#include "content/EffectTemplates.h"
#include "content/EnemyModels.h"
#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/PlanePresentation.h"
#include "enemies/Building.h"
#include "enemies/Character.h"
#include "enemies/DamageReactions.h"
#include "enemies/DamageablesFeedbackController.h"
#include "enemies/EnemyDeathManager.h"
#include "enemies/EnemyPlane.h"
#include "enemies/EnemyRewardController.h"
#include "enemies/Ship.h"
#include "enemies/Vehicle.h"
#include "enemies/VehiclePart.h"
#include "enemies/WreckSettleController.h"
#include "engine/anim/BipedClips.h"
#include "engine/audio/StockSounds.h"
#include "engine/core/Layers.h"
#include "engine/core/Paths.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Builder.h"
#include "level/LevelGenerator.h"
#include "plane/Plane.h"
#include "presentation/ParticleSystemController.h"
#include "weapons/FireableFeedbackController.h"
#include "weapons/Gunner.h"
#include "weapons/LaunchableFeedBackController.h"
#include "weapons/Launcher.h"
#include "weapons/Missile.h"
#include "weapons/ObjectPooler.h"

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;
using content::VehicleKind;

namespace {
using engine::Layers::Bit;

// Ors one bit per layer number; an empty list gives 0, which matches no layer.
engine::LayerMask Mask(std::initializer_list<int> ls) {
  engine::LayerMask m = 0;
  for (int l : ls) m |= Bit(l);
  return m;
}

// Level growth v + s (L - 1)^e of one value.
struct Growth {
  // With scale left at 0 the value stays the same on every level. By the formula above, {30, 3,
  // 1.1} gives 30 on level 1, 33 on level 2 and about 67.8 on level 11.
  float base, scale = 0, exponent = 1;
};

// The specs below fill this by position, so reordering or inserting fields would silently move
// numbers such as range, fire rate and speed into the wrong place.
struct LauncherSpec {
  enum Kind { None, Rack, Endless } kind = None;
  // For a rack this text just chooses between plain and homing missiles. For an endless launcher
  // it must equal a tag registered in AddEnemyPools.
  const char* pool = "";  // endless: the pool it fires from
  float range = 55;
  float fireRate = 0.25f;
  Growth damage{5};
  float speed = 32;
  bool fireFromStart = false;
};

// Tuning data for one vehicle template, read once by MakeVehicle. Name and kind are required; the
// defaults describe an ordinary truck, so callers set just what differs.
struct VehicleSpec {
  VehicleSpec(const char* n, VehicleKind k, EnemyType t = EnemyType::NormalVehicles) : name(n), kind(k), enemyType(t) {}
  const char* name;
  VehicleKind kind;
  EnemyType enemyType;
  Growth health{30, 3, 1.1f};
  bool gunProof = false;
  // Zero also switches off the radius growth per level, and 10 or more selects the big explosion
  // and the louder sound.
  float blastRadius = 5;
  bool distanceBased = false;
  Growth blastDamage{0};
  bool blastHitsPlayer = false;
  LauncherSpec launcher;
  // MakeVehicle copies this into the vehicle's dodgeDistance.
  float dodgeSpeed = 8;
  int killReward = 10;
  bool counted = true;  // carries an EnemyDeathManager
  int riders = 0;       // troops riding on an open bed
};

// Pooled bursts where the object explodes.
void ExplosionFx(SceneObject* root, std::initializer_list<const char*> tags) {
  // AllAtOnce is meant for several tags together, as with the explosion and smoke of an ordinary
  // vehicle. Tags should come from content::fx, since effects are looked up by that text.
  auto* fx = root->AddComponent<ParticleSystemController>();
  fx->particleTypeToPlayOnExplode = ParticlesPlayType::AllAtOnce;
  for (const char* t : tags) fx->particleNamesToPlayOnExplode.emplace_back(t);
}

// Kills and hits are heard through the level's AudioManager, whose caps keep a salvo from roaring.
void TargetSounds(engine::World& w, SceneObject* root, float explosionVolume) {
  // Callers choose the explosion volume by target size; the hit sound stays at 0.35 for all of
  // them.
  auto* f = root->AddComponent<DamageablesFeedbackController>();
  f->feedbackPlayersToPlayOnExplode.emplace_back(GameSfxFeedback(w, root, "ExplodeFeedback", "Explosion", explosionVolume));
  f->feedbackPlayersToPlayOnDamage.emplace_back(GameSfxFeedback(w, root, "HitFeedback", "Hit", 0.35f));
}

// Enemy gunfire: a shot of the named effect each time the weapon fires.
void FireSound(engine::World& w, SceneObject* weapon, const char* effect, float volume) {
  // The controller goes on the object that holds the firing component: the root for a soldier, the
  // separate gun object for a plane.
  weapon->AddComponent<FireableFeedbackController>()->feedbackPlayersToPlayOnFire.emplace_back(
      GameSfxFeedback(w, weapon, "FireFeedback", effect, volume));
}

// `thickness` in bar units (50 to a world unit); a long bar needs a thicker one to read as a bar.
SceneObject* HealthBar(engine::World& w, SceneObject* parent, float height, float width, bool hiddenUntilHit,
                       float thickness = 22) {
  // The canvas's rect drives its own local position, so the height sits on a node above it.
  SceneObject* anchor = w.Templates().CreateObject("HealthBarAnchor", parent);
  anchor->GetTransform().SetLocalPosition({0, height, 0});
  SceneObject* o = w.Templates().CreateObject("HealthBar", anchor);
  // One bar unit is 0.02 world units. A width of 4 becomes 200 units and is 4 wide again in the
  // world; the default thickness of 22 comes out as 0.44.
  o->GetTransform().SetLocalScale(Vec3(0.02f));
  auto* rt = o->AddComponent<engine::ui::RectTransform>();
  rt->SetSizeDelta({width * 50.f, thickness});
  auto* canvas = o->AddComponent<engine::ui::Canvas>();
  canvas->renderMode = engine::ui::RenderMode::WorldSpace;
  const engine::Vec2 size{width * 50.f, thickness};
  // The rim is added to the full size, so half of it shows on each side. A thickness of 22 uses
  // the floor of 6, while the warship's 70 gives 17.5.
  const float rim = std::max(6.f, thickness * 0.25f);
  engine::ui::CreateImage(w, "Back", *rt, size + engine::Vec2(rim), {0.08f, 0.08f, 0.08f, 0.85f})->raycastTarget = false;
  // Both bars use a horizontal fill over the same rectangle, so the controller can shorten them
  // separately: the red one for current health, the yellow one trailing behind.
  auto fill = [&](const char* name, Vec4 color) {
    engine::ui::Image* img = engine::ui::CreateImage(w, name, *rt, size, color);
    img->type = engine::ui::ImageType::Filled;
    img->fillMethod = engine::ui::FillMethod::Horizontal;
    img->fillOrigin = 0;
    img->raycastTarget = false;
    return img;
  };
  auto* delayed = fill("Delayed", {0.95f, 0.85f, 0.3f, 1});
  auto* now = fill("Fill", {0.85f, 0.15f, 0.12f, 1});
  auto* ui = o->AddComponent<HealthUIController>();
  ui->healthBarFill = now;
  ui->delayedHealthBarFill = delayed;
  ui->showUIOnStartTakingDamage = hiddenUntilHit;
  return o;
}

// The wreck swap and the blackening of the parts that fly off.
void Reactions(engine::World& w, const content::VehicleModel& m) {
  auto* wreck = m.wreck->AddComponent<DestroyedMeshController>();
  std::vector<engine::MeshRenderer*> loose;
  for (SceneObject* p : m.looseParts)
    for (auto* r : p->GetComponentsInChildren<engine::MeshRenderer>(true)) loose.push_back(r);
  for (SceneObject* p : m.intact) {
    auto* r = p->GetComponent<engine::MeshRenderer>();
    // Without this test a turret's parts would be hidden at the moment the turret is thrown clear.
    if (r && std::find(loose.begin(), loose.end(), r) == loose.end()) wreck->meshRenderesToDisable.emplace_back(r);
  }
  // Models without loose parts, such as the bunker and the buildings, get no blackening
  // controller.
  if (loose.empty()) return;
  auto* black = m.root->AddComponent<DestroyedMeshMaterialController>();
  for (auto* r : loose) black->meshRenderersToChangeColor.emplace_back(r);
  (void)w;
}

// The box around the meshes drawn with `o` (not those of other bodies under it, such as rack
// missiles), in the space of `space`. Empty (min > max) when nothing is drawn.
engine::Bounds MeshBoundsIn(const SceneObject& o, const SceneObject& space) {
  // Starts inside out, so the first corner replaces both ends and a result that is still inverted
  // means that no mesh was found.
  engine::Bounds b{Vec3(1e9f), Vec3(-1e9f)};
  for (auto* r : o.GetComponentsInChildren<engine::MeshRenderer>(true)) {
    if (!r->mesh) continue;
    bool ownBody = true;
    // Climbs from the renderer towards o and rejects it if a rigidbody is met on the way. The walk
    // stops before o, so o may have a body of its own, as loose parts do.
    for (const SceneObject* x = &r->GetObject(); x && x != &o; x = x->Parent())
      if (x->GetComponent<engine::Rigidbody>()) ownBody = false;
    if (!ownBody) continue;
    const engine::Bounds m = r->mesh->GetBounds();
    for (int i = 0; i < 8; ++i) {
      // The three bits of i pick min or max per axis, which visits all eight corners: i = 5 takes
      // max x, min y and max z. All of them are needed, because a turned part may have its
      // extremes at any corner.
      const Vec3 c{i & 1 ? m.max.x : m.min.x, i & 2 ? m.max.y : m.min.y, i & 4 ? m.max.z : m.min.z};
      const Vec3 p = space.GetTransform().InverseTransformPoint(r->GetTransform().TransformPoint(c));
      b.min = glm::min(b.min, p);
      b.max = glm::max(b.max, p);
    }
  }
  return b;
}

void FitBox(engine::BoxCollider& box, const engine::Bounds& b) {
  // Nothing drawn: the box keeps the size that the caller gave it.
  if (b.min.x > b.max.x) return;
  // The floor of 0.1 keeps a flat part from getting a collider with no thickness.
  box.SetSize(glm::max(b.max - b.min, Vec3(0.1f)));
  box.SetCenter(b.Center());
}

// A destroyed target's body shrinks to its hulk, which then rests on the ground or the rubble below.
void SettleWreck(SceneObject* root, engine::BoxCollider* body, const content::VehicleModel& m) {
  auto* settle = root->AddComponent<WreckSettleController>();
  settle->body = body;
  settle->supportLayers = Mask({layers::kGround, layers::kEnemy});
  // Without a wreck, or with one that draws nothing, the controller still gets its body and layers
  // but keeps its own default size.
  if (!m.wreck) return;
  // Measured in the root's space, the same one the body collider uses, so size and centre can be
  // applied to that collider directly. The hulk's tilt is included.
  const engine::Bounds b = MeshBoundsIn(*m.wreck, *root);
  if (b.min.x > b.max.x) return;
  settle->wreckSize = b.max - b.min;
  settle->wreckCenter = b.Center();
}

// Gives each loose part its own body, collider and flight data while it still rides on the
// vehicle. The fling is the shared launch velocity, to which a sideways share is added per part.
void LooseParts(const content::VehicleModel& m, Vec3 fling) {
  int i = 0;
  for (SceneObject* p : m.looseParts) {
    p->SetLayer(layers::kEnemy);
    auto* rb = p->AddComponent<engine::Rigidbody>();
    rb->SetMass(2);
    // Kinematic and without gravity, so the part follows its parent until it is thrown off.
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    // Fitted to what is drawn, so a fallen part lies on the ground instead of on an air cushion.
    auto* box = p->AddComponent<engine::BoxCollider>();
    // Fallback for a part with no meshes; the next call replaces it whenever something is drawn.
    box->SetSize({1.2f, 0.8f, 1.2f});
    FitBox(*box, MeshBoundsIn(*p, *p));
    auto* part = p->AddComponent<VehiclePart>();
    part->rigidBody = rb;
    part->collider = box;
    part->DestroyOnExplode = true;
    part->hitDamage = 8;
    part->hitDamageGrowthScaleFactor = 0.6f;
    part->hitDamageExponentialGrowthFactor = 1;
    // Even parts get -3 along Z and odd ones +3, so the two crates of an open truck leave at (0,
    // 16, -3) and (0, 16, 3) instead of together.
    part->launchVelocity = fling + Vec3(0, 0, (i++ % 2 ? 3.f : -3.f));
    p->AddComponent<WreckLandingController>()->layer = layers::kDebris;
  }
}

// With a parent this makes a missile that is part of a vehicle template, sitting on a rack slot;
// without one it makes a template of its own for the pools. The name is more than a label: "Shell"
// selects the cannon sound and a lower launch volume.
SceneObject* MakeMissile(engine::World& w, SceneObject* parent, const std::string& name, bool homing) {
  SceneObject* o = parent ? w.Templates().CreateObject(name, parent) : w.CreateTemplate(name);
  o->SetLayer(layers::kEnemyProjectile);
  content::BuildMissileModel(w, o, homing);
  auto* rb = o->AddComponent<engine::Rigidbody>();
  rb->SetUseGravity(false);
  // Gravity is off and all axes are frozen, so contacts do not push or spin the missile.
  rb->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
  o->AddComponent<engine::SphereCollider>()->SetRadius(0.35f);
  Missile* m = homing ? static_cast<Missile*>(o->AddComponent<HomingMissile>()) : o->AddComponent<Missile>();
  m->rigidBody = rb;
  // Enemy missiles aim at the player's layer alone, so they do not count other enemies as targets.
  m->targetLayers = Bit(layers::kPlayer);
  ExplosionFx(o, {content::fx::kSmallExplosion});
  // Heard at launch (a shell is a cannon shot) and when it bursts.
  auto* sound = o->AddComponent<LaunchableFeedBackController>();
  sound->feedbackPlayersToPlayOnLaunch.emplace_back(
      GameSfxFeedback(w, o, "LaunchFeedback", name == "Shell" ? "Cannon" : "MissileLaunch", name == "Shell" ? 0.5f : 0.7f));
  sound->feedbackPlayersToPlayOnExplode.emplace_back(GameSfxFeedback(w, o, "ExplodeFeedback", "Explosion", 0.45f));
  SceneObject* smoke = w.Templates().CreateObject("Smoke", o);
  // Just behind the body, whose tail is at z = -0.8, and turned round so that the smoke leaves
  // backwards.
  smoke->GetTransform().SetLocalPosition({0, 0, -1.0f});
  smoke->GetTransform().SetLocalEulerAngles({0, 180, 0});
  auto* ps = smoke->AddComponent<engine::ParticleSystem>();
  ps->simulationSpace = engine::SimulationSpace::World;
  ps->emission.rateOverTime = 0;
  // Smoke depends on distance covered, not on time: 3 puffs per unit, so a missile at speed 30
  // leaves about 90 a second and one at rest leaves none. World space above makes the puffs stay
  // where they were dropped.
  ps->emission.rateOverDistance = 3;
  ps->startLifetime = {0.8f, 1.4f};
  ps->startSpeed = {0.2f, 0.8f};
  ps->startSize = {0.5f, 0.9f};
  ps->startColorA = {0.85f, 0.85f, 0.85f, 0.7f};
  ps->startColorB = {0.6f, 0.6f, 0.6f, 0.5f};
  ps->overLifetime.sizeEnabled = true;
  ps->overLifetime.sizeEnd = 2.5f;
  ps->overLifetime.colorEnabled = true;
  // The trail does not start by itself, which matters for missiles waiting on a rack; the thrust
  // controller holds the system for that purpose.
  ps->playOnAwake = false;
  auto* thrust = smoke->AddComponent<MissileThrustController>();
  thrust->smokeParticleSystem = ps;
  return o;
}

// Puts one launcher on the root and joins it to the model's pivots. A rack owns the missiles built
// here, one per slot; an endless launcher stores a pool tag and no missile. A spec of kind None
// adds nothing.
void AddLauncher(engine::World& w, SceneObject* root, const content::VehicleModel& m, const LauncherSpec& s) {
  if (s.kind == LauncherSpec::None) return;
  Launcher* l = nullptr;
  if (s.kind == LauncherSpec::Rack) {
    auto* rack = root->AddComponent<FiniteLauncher>();
    int i = 0;
    const bool homing = std::string(s.pool) == "HomingMissile";
    for (SceneObject* slot : m.rackSlots) {
      // One missile per slot, in slot order, so the tube count in the model sets the ammunition:
      // three for the missile tank, two for the homing tank.
      SceneObject* missile = MakeMissile(w, slot, "RackMissile" + std::to_string(i++), homing);
      rack->launchables.emplace_back(missile->GetComponent<Missile>());
    }
    l = rack;
  } else {
    auto* endless = root->AddComponent<InfiniteLauncher>();
    endless->launchableName = s.pool;
    l = endless;
  }
  // Null for the bunker, which has no turning base.
  l->baseTransform = m.turretBase;
  // Falls back to the muzzle for models without a pitching holder, again the bunker.
  l->holderTransform = m.holder ? m.holder : m.muzzle;
  l->TrackRange = s.range;
  l->FireRate = s.fireRate;
  l->HitDamage = s.damage.base;
  l->hitDamageGrowthScaleFactor = s.damage.scale;
  l->hitDamageExponentialGrowthFactor = s.damage.exponent;
  l->Speed = s.speed;
  l->fireFromStart = s.fireFromStart;
}

// Declared early because AddRiders needs it. The default arguments belong here and must not be
// repeated at the definition.
SceneObject* MakeTroop(engine::World& w, SceneObject* parent = nullptr, bool counted = true);

// Riders on the open bed of a truck, counted with their truck (its registry entry covers them):
// any hit on the truck kills them. Blockers at the bed's ends and between them keep them aboard.
void AddRiders(engine::World& w, SceneObject* root, Vehicle& v, int count) {
  // These follow the truck model: the bed is centred at y = 1.35 and is 0.5 thick, so its top is
  // at 1.6, and its middle lies at z = 1.0. Change them together with the model.
  const float bedTop = 1.6f, bedCentre = 1.0f;
  for (int i = 0; i < count; ++i) {
    SceneObject* rider = MakeTroop(w, root, false);
    // The first rider stands at (0.55, 0.2) in x and z, the second at (-0.55, 1.85), in the
    // corners the crates leave free. There are just two places, so a third rider would stand
    // inside the first.
    rider->GetTransform().SetLocalPosition({i % 2 ? -0.55f : 0.55f, bedTop, bedCentre + (i % 2 ? 0.85f : -0.8f)});
    v.charactersOnTop.emplace_back(rider->GetComponent<Character>());
  }
  // Walls at z = -1.0, 1.05 and 3.0: one off each end of the bed, which runs from -0.9 to 2.9, and
  // one between the two riders. Their layer is in the blocker mask that MakeTroop sets.
  for (float z : {bedCentre - 2.0f, bedCentre + 0.05f, bedCentre + 2.0f}) {
    SceneObject* block = w.Templates().CreateObject("RiderBlocker", root);
    block->SetLayer(layers::kTroopBlocker);
    block->GetTransform().SetLocalPosition({0, bedTop + 1.1f, z});
    block->AddComponent<engine::BoxCollider>()->SetSize({2.3f, 1.4f, 0.2f});
  }
}

// Turns a spec into a finished template: model and collider first, then the Vehicle data, then
// what hangs on them. The order matters where a step uses an earlier result: SettleWreck needs the
// box, AddRiders the Vehicle, and Reactions the complete set of parts.
SceneObject* MakeVehicle(engine::World& w, const VehicleSpec& s) {
  SceneObject* root = w.CreateTemplate(s.name);
  root->SetTag("Vehicle");
  root->SetLayer(layers::kEnemy);
  content::VehicleModel m = content::BuildVehicleModel(w, root, s.kind);
  auto* box = root->AddComponent<engine::BoxCollider>();
  box->SetSize(m.bodySize);
  // The model stands on y = 0, so half the height as centre puts the bottom of the box on the
  // ground.
  box->SetCenter({0, m.bodySize.y * 0.5f, 0});
  auto* v = root->AddComponent<Vehicle>();
  v->maxHealth = s.health.base;
  v->healthGrowthScaleFactor = s.health.scale;
  v->healthExponentialGrowthFactor = s.health.exponent;
  v->canTakeGunDamage = !s.gunProof;
  v->damageArea = s.blastRadius;
  // A radius of 0 must not grow, or bunkers, towers and deck weapons would gain a blast on later
  // levels.
  v->damageAreaGrowthScaleFactor = s.blastRadius > 0 ? 0.05f : 0.f;
  v->damageAreaExponentialGrowthFactor = 1;
  v->distanceBasedDamage = s.distanceBased;
  v->innerAreaDamage = s.blastDamage.base;
  v->innerAreaGrowthScaleFactor = s.blastDamage.scale;
  v->innerAreaExponentialGrowthFactor = s.blastDamage.exponent;
  // Blasts reach other enemies and troops, so neighbouring vehicles can set each other off. The
  // player is added just for specs that ask for it, here the fuel truck.
  v->arealDamageLayers = Mask({layers::kEnemy, layers::kTroops});
  if (s.blastHitsPlayer) v->arealDamageLayers |= Bit(layers::kPlayer);
  // Player projectiles are what the vehicle dodges; the layer below is what stops it from moving
  // aside.
  v->dodgeObjectLayer = Bit(layers::kProjectile);
  v->blockObjectLayer = Bit(layers::kDodgeBlocker);
  v->dodgeDistance = s.dodgeSpeed;
  v->dodgeCheckRadius = 14;
  // Riders and deck weapons go without this component, because they are counted with the truck or
  // ship that carries them.
  if (s.counted) root->AddComponent<EnemyDeathManager>()->enemyType = s.enemyType;
  root->AddComponent<EnemyRewardController>()->killReward = s.killReward;
  LooseParts(m, {0, 16, 0});
  SettleWreck(root, box, m);
  AddLauncher(w, root, m, s.launcher);
  if (s.riders > 0) AddRiders(w, root, *v, s.riders);
  // Runs after AddLauncher, so the renderers of rack missiles below a loose turret are found too
  // and blackened with it.
  Reactions(w, m);
  // Of the specs in BuildEnemyTemplates, just the fuel truck with its radius of 12 gets here.
  if (s.blastRadius >= 10)
    ExplosionFx(root, {content::fx::kBigExplosion});
  else
    ExplosionFx(root, {content::fx::kExplosion, content::fx::kSmoke});
  TargetSounds(w, root, s.blastRadius >= 10 ? 1.f : 0.8f);
  // The bar follows the body length with a minimum: a truck 6.4 long gets 3.84, a jeep 3.4 long
  // would get 2.04 and is raised to 2.5.
  HealthBar(w, root, m.barHeight, std::max(2.5f, m.bodySize.z * 0.6f), true);
  return root;
}

const LauncherSpec kRack{LauncherSpec::Rack, "Missile", 55, 0.22f, {6, 0.4f, 1}, 30};
const LauncherSpec kHomingRack{LauncherSpec::Rack, "HomingMissile", 60, 0.18f, {7, 0.5f, 1}, 24};
// Light damage at a higher rate than the racks: 1.05 on level 1 and twice that, 2.1, on level 11.
const LauncherSpec kShells{LauncherSpec::Endless, "Shell", 45, 0.5f, {1.05f, 0.105f, 1}, 55};

// One builder for both uses: a standalone template that is counted, or a rider below a truck that
// is not. The model must exist before the clips and the aim rig are set up, since both refer to
// its nodes.
SceneObject* MakeTroop(engine::World& w, SceneObject* parent, bool counted) {
  SceneObject* root = parent ? w.Templates().CreateObject("Rider", parent) : w.CreateTemplate("Troop");
  root->SetLayer(layers::kTroops);
  SceneObject* model = content::BuildTroopModel(w, root);
  (void)model;
  auto* rb = root->AddComponent<engine::Rigidbody>();
  // Kinematic, so the soldier is moved by code and not thrown about by physics.
  rb->SetKinematic(true);
  rb->SetUseGravity(false);
  rb->SetMass(0.6f);
  auto* capsule = root->AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(0.35f);
  capsule->SetHeight(1.8f);
  // Half the height, which puts the capsule's lower end at the soldier's feet.
  capsule->SetCenter({0, 0.9f, 0});
  auto* anim = root->AddComponent<engine::Animator>();
  anim->cullOffscreen = true;
  engine::BipedParts parts;
  // Paths start at the root, and "Model" is the node BuildTroopModel creates. They must match its
  // node names exactly.
  parts.body = "Model/Body";
  parts.head = "Model/Body/Head";
  parts.armLeft = "Model/Body/ArmL";
  parts.armRight = "Model/Body/ArmR";
  parts.legLeft = "Model/LegL";
  parts.legRight = "Model/LegR";
  anim->AddState("Idle", engine::BipedIdle(parts));
  anim->AddState("Run", engine::BipedRun(parts), 1.4f);
  anim->AddState("Shoot", engine::BipedShoot(parts));
  anim->AddState("Death", engine::BipedDeath(parts));
  anim->defaultState = "Idle";
  SceneObject* aimTarget = w.Templates().CreateObject("AimTarget", root);
  auto* rig = root->AddComponent<engine::AimRig>();
  // Turns the upper body towards the target. The legs are not below this node and keep their own
  // pose.
  rig->part = root->FindChild("Model/Body");
  rig->target = aimTarget;
  rig->maxAngle = 80;
  auto* c = root->AddComponent<Character>();
  c->rigidbody = rb;
  c->animator = anim;
  c->AimRig = rig;
  c->targetAimTransform = aimTarget;
  c->troopsBlockerLayerMask = Mask({layers::kTroopBlocker, layers::kDodgeBlocker});
  c->attackRange = 28;
  c->FireRate = 0.4f;
  c->fireRateGrowthScaleFactor = 0.01f;
  c->fireRateExponentialGrowthFactor = 1;
  c->HitDamage = 1.0f;
  c->hitDamageGrowthScaleFactor = 0.06f;
  c->hitDamageExponentialGrowthFactor = 1;
  c->levelUntillFireRateIsChanged = 13;
  c->changedFireRate = 0.1f;
  if (counted) root->AddComponent<EnemyDeathManager>()->enemyType = EnemyType::Troops;
  FireSound(w, root, "Gun", 0.25f);
  return root;
}

SceneObject* MakeEnemyPlane(engine::World& w, int variant) {
  SceneObject* root = w.CreateTemplate("EnemyPlane" + std::to_string(variant));
  root->SetTag("Vehicle");
  root->SetLayer(layers::kEnemy);
  // Root, Rotate and Mesh are nested so that the visible plane can bank and shake by itself. The
  // collider, the gun and the health bar hang on the root and are not turned with it.
  SceneObject* rotate = w.Templates().CreateObject("Rotate", root);
  SceneObject* mesh = w.Templates().CreateObject("Mesh", rotate);
  content::PlaneModel model = content::BuildEnemyPlaneModel(w, mesh, variant);
  auto* rb = root->AddComponent<engine::Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
  root->AddComponent<engine::BoxCollider>()->SetSize({6, 1.6f, 6});
  auto* plane = root->AddComponent<Plane>();
  plane->rigidBody = rb;
  plane->rotateObject = rotate;
  plane->meshParent = mesh;
  plane->jiggleAngle = 12;
  plane->timeToCompleteOneRotation = 0.09f;
  for (SceneObject* p : model.propellers) plane->propellorObjects.push_back(p);
  auto* init = root->AddComponent<EnemyPlaneInitializer>();
  // Variant 2 is the tough one, with 70 health against 45 and a reward of 40 against 30; other
  // variants share the lower values.
  init->maxHealth = variant == 2 ? 70.f : 45.f;
  init->healthGrowthScaleFactor = 3;
  init->healthExponentialGrowthFactor = 1.1f;
  root->AddComponent<EnemyPlaneInputController>();
  auto* sound = root->AddComponent<EnemyPlaneEngineSoundController>();
  sound->engineAudio = engine::LoadStockSound(engine::Paths::Sounds().string(), "engine_drone");
  sound->playOptions.loop = true;
  sound->playOptions.volume = 0.35f;
  root->AddComponent<EnemyGunController>();
  SceneObject* gunObject = w.Templates().CreateObject("Gun", root);
  SceneObject* muzzle = w.Templates().CreateObject("Muzzle", gunObject);
  // Ahead of the collider, which ends at z = 3, so bullets start outside the plane's own box.
  muzzle->GetTransform().SetLocalPosition({0, 0, 3.5f});
  auto* gun = gunObject->AddComponent<Gunner>();
  // Enemy bullets look for the player's layer alone.
  gun->layerMask = Bit(layers::kPlayer);
  gun->maxDistanceToFire = 45;
  gun->bulletSpawnPointTransform = muzzle;
  gun->FireRate = 0.6f;
  gun->HitDamage = 2;
  gun->hitDamageGrowthScaleFactor = 0.2f;
  gun->hitDamageExponentialGrowthFactor = 1;
  gun->Speed = 120;
  FireSound(w, gunObject, "Gun", 0.45f);
  root->AddComponent<EnemyDeathManager>()->enemyType = EnemyType::Plane;
  root->AddComponent<EnemyRewardController>()->killReward = variant == 2 ? 40 : 30;
  // The same presentation as the player's plane: a downed one leaves its wreck on the ground.
  AddPlanePresentation(w, root, rotate, model, PlaneSide::Enemy);
  HealthBar(w, root, 4, 4, true);
  return root;
}

SceneObject* MakeShip(engine::World& w) {
  SceneObject* root = w.CreateTemplate("Warship");
  root->SetTag("Vehicle");
  root->SetLayer(layers::kEnemy);
  content::ShipModel m = content::BuildShipModel(w, root);
  // Two boxes instead of one: the long one covers the hull, the short one the bridge. A single box
  // high enough for both would also fill the empty air above the deck, where the weapons stand.
  for (auto [size, center] : {std::pair{Vec3(10, 5, 92), Vec3(0, 1.5f, -4)}, std::pair{Vec3(6, 3.5f, 8), Vec3(0, 5.9f, -6)}}) {
    auto* box = root->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
  }
  auto* ship = root->AddComponent<Ship>();
  ship->maxHealth = 600;
  ship->healthGrowthScaleFactor = 30;
  ship->healthExponentialGrowthFactor = 1.1f;
  // Five mounts, passed on in the model's order. The deck weapons are separate templates and are
  // not built into the ship here.
  for (SceneObject* s : m.slots) ship->launcherSlotTransforms.emplace_back(s);
  root->AddComponent<EnemyDeathManager>()->enemyType = EnemyType::Ship;
  root->AddComponent<EnemyRewardController>()->isShip = true;
  ExplosionFx(root, {content::fx::kBigExplosion});
  // The swap is wired by hand, because a ship has no loose parts: every intact renderer is
  // disabled and nothing needs blackening. BuildShipModel has already taken the hulk off this
  // list.
  auto* wreck = m.wreck->AddComponent<DestroyedMeshController>();
  for (SceneObject* p : m.intact)
    if (auto* r = p->GetComponent<engine::MeshRenderer>()) wreck->meshRenderesToDisable.emplace_back(r);
  TargetSounds(w, root, 1.f);
  HealthBar(w, root, 14, 20, false, 70);  // the warship's bar: as long as the deck, thick enough to read
  return root;
}
}  // namespace

// Builds each template once and returns the handles. Weapons refer to missiles by pool tag and not
// by template, so the projectiles can be built last.
EnemyContent BuildEnemyTemplates(engine::World& w) {
  EnemyContent e;
  // Trucks and jeeps die to one bomb; armour needs several or a long burst.
  for (VehicleKind k : {VehicleKind::CargoTruck, VehicleKind::OpenTruck, VehicleKind::ArmouredTruck}) {
    VehicleSpec s{k == VehicleKind::CargoTruck ? "CargoTruck" : k == VehicleKind::OpenTruck ? "OpenTruck" : "HalfTrack", k};
    s.health = {k == VehicleKind::ArmouredTruck ? 45.f : 30.f, 3, 1.1f};
    // Riders need the flat bed and its free corners, so the open truck is the one kind that
    // carries them.
    if (k == VehicleKind::OpenTruck) s.riders = 2;
    e.trucks.emplace_back(MakeVehicle(w, s));
  }
  VehicleSpec fuel{"FuelTruck", VehicleKind::FuelTruck};
  fuel.health = {25, 2.5f, 1.1f};
  // Above the limit of 10, so this also brings the big explosion and full volume. The blast deals
  // 40 plus 2 per further level, depends on distance and can hurt a player who flies too low.
  fuel.blastRadius = 12;
  fuel.distanceBased = true;
  fuel.blastDamage = {40, 2, 1};
  fuel.blastHitsPlayer = true;
  fuel.killReward = 12;
  e.fuelTruck = MakeVehicle(w, fuel);
  VehicleSpec jeep{"Jeep", VehicleKind::Jeep};
  jeep.health = {20, 2, 1.1f};
  jeep.blastRadius = 4;
  jeep.dodgeSpeed = 12;
  jeep.killReward = 8;
  e.normalJeep = MakeVehicle(w, jeep);
  // No launcher is set, so this tank gets no Launcher component; its gun is part of the model.
  VehicleSpec tank{"Tank", VehicleKind::Tank};
  tank.health = {70, 6, 1.1f};
  tank.killReward = 20;
  e.tankerNormal = MakeVehicle(w, tank);
  VehicleSpec gunner{"GunnerTank", VehicleKind::GunnerTank};
  gunner.health = {60, 5, 1.1f};
  gunner.launcher = kShells;
  gunner.killReward = 22;
  e.gunnerTank = MakeVehicle(w, gunner);
  VehicleSpec missile{"MissileLauncherTank", VehicleKind::MissileTank};
  missile.health = {55, 5, 1.1f};
  missile.launcher = kRack;
  missile.killReward = 22;
  e.missileLauncherTank = MakeVehicle(w, missile);
  VehicleSpec homing{"HomingMissileLauncherTank", VehicleKind::HomingTank};
  homing.health = {55, 5, 1.1f};
  homing.launcher = kHomingRack;
  homing.killReward = 25;
  e.homingMissileLauncherTank = MakeVehicle(w, homing);
  VehicleSpec specialMissile{"SpecialMissileLauncherTank", VehicleKind::SpecialMissileTank, EnemyType::SpecialVehicles};
  specialMissile.health = {110, 9, 1.15f};
  // Endless although the model has four tubes: the slots stay empty and the missiles come from the
  // "Missile" pool.
  specialMissile.launcher = {LauncherSpec::Endless, "Missile", 65, 0.3f, {7, 0.5f, 1}, 32};
  specialMissile.blastRadius = 8;
  specialMissile.killReward = 40;
  e.specialMissileLauncherTank = MakeVehicle(w, specialMissile);
  VehicleSpec specialGunner{"SpecialGunnerTank", VehicleKind::SpecialGunnerTank, EnemyType::SpecialVehicles};
  specialGunner.health = {110, 9, 1.15f};
  specialGunner.launcher = {LauncherSpec::Endless, "Shell", 50, 0.8f, {1.4f, 0.1f, 1}, 60};
  specialGunner.blastRadius = 8;
  specialGunner.killReward = 40;
  e.specialGunnerTank = MakeVehicle(w, specialGunner);
  VehicleSpec bunker{"Bunker", VehicleKind::Bunker, EnemyType::SpecialVehicles};
  bunker.health = {120, 8, 1.1f};
  // Becomes canTakeGunDamage = false in MakeVehicle.
  bunker.gunProof = true;  // bombs only
  bunker.killReward = 30;
  bunker.blastRadius = 0;
  bunker.launcher = {LauncherSpec::Endless, "Shell", 40, 0.35f, {1.05f, 0.105f, 1}, 50};
  e.bunker = MakeVehicle(w, bunker);
  VehicleSpec tower{"Tower", VehicleKind::Tower};
  tower.health = {50, 4, 1.1f};
  tower.blastRadius = 0;
  tower.killReward = 15;
  e.tower = MakeVehicle(w, tower);

  // Buildings skip MakeVehicle: they have a Building component instead of a Vehicle, and neither a
  // death manager nor a reward. Body, wreck, sounds and bar use the same helpers.
  for (int i = 0; i < content::kBuildingVariants; ++i) {
    SceneObject* root = w.CreateTemplate("Building" + std::to_string(i));
    root->SetTag("Vehicle");
    root->SetLayer(layers::kEnemy);
    content::VehicleModel m = content::BuildBuildingModel(w, root, i);
    auto* box = root->AddComponent<engine::BoxCollider>();
    box->SetSize(m.bodySize);
    box->SetCenter({0, m.bodySize.y * 0.5f, 0});
    // 150, 225 and 300 for the farmhouse, the factory and the hangar.
    root->AddComponent<Building>()->maxHealth = 150.f + 75.f * i;
    SettleWreck(root, box, m);
    Reactions(w, m);
    TargetSounds(w, root, 0.9f);
    HealthBar(w, root, m.barHeight, 5, true);
    e.buildings.emplace_back(root);
  }

  e.ship = MakeShip(w);
  // The three deck weapons share health, reward and a blast radius of 0, so that losing one does
  // not damage the ship below it; kind, name and launcher are what differ.
  for (auto [kind, name, spec] :
       {std::tuple{VehicleKind::ShipMissile, "ShipMissileLauncher", LauncherSpec{LauncherSpec::Endless, "Missile", 70, 0.3f, {7, 0.4f, 1}, 30}},
        std::tuple{VehicleKind::ShipHoming, "ShipHomingMissileLauncher", LauncherSpec{LauncherSpec::Endless, "HomingMissile", 75, 0.22f, {8, 0.5f, 1}, 24}},
        std::tuple{VehicleKind::ShipGun, "ShipGunner", LauncherSpec{LauncherSpec::Endless, "Shell", 55, 0.9f, {2, 0.2f, 1}, 60}}}) {
    VehicleSpec s{name, kind};
    s.health = {60, 4, 1.1f};
    s.blastRadius = 0;
    s.launcher = spec;
    s.counted = false;  // deck weapons are counted with their ship, not on their own
    s.killReward = 25;
    // The conditional below chooses which field of e receives the template, so a further deck
    // weapon needs its own branch there or it would overwrite shipGunner.
    SceneObject* o = MakeVehicle(w, s);
    (kind == VehicleKind::ShipMissile ? e.shipMissileLauncher : kind == VehicleKind::ShipHoming ? e.shipHomingMissileLauncher : e.shipGunner) = o;
  }
  e.troop = MakeTroop(w);
  for (int i = 0; i < content::kEnemyPlaneVariants; ++i) e.enemyPlanes.emplace_back(MakeEnemyPlane(w, i));
  e.missile = MakeMissile(w, nullptr, "Missile", false);
  e.homingMissile = MakeMissile(w, nullptr, "HomingMissile", true);
  // An ordinary unguided missile at half scale; the name gives it the cannon sound. Its trail
  // shrinks towards the body too, since the smoke node is a child.
  e.shell = MakeMissile(w, nullptr, "Shell", false);
  e.shell->GetTransform().SetLocalScale(Vec3(0.5f));
  return e;
}

// Hands the generator its templates. The missile, homing missile and shell are left out, because
// they reach the game through the pools below.
void WireEnemyTemplates(LevelGenerator& g, const EnemyContent& e) {
  g.truckTemplates = e.trucks;
  g.missileLauncherTank = e.missileLauncherTank;
  g.homingMissileLauncherTank = e.homingMissileLauncherTank;
  g.fuelTruck = e.fuelTruck;
  g.gunnerTank = e.gunnerTank;
  g.tankerNormal = e.tankerNormal;
  g.normalJeep = e.normalJeep;
  g.specialMissileLauncherTank = e.specialMissileLauncherTank;
  g.specialGunnerTank = e.specialGunnerTank;
  g.bunker = e.bunker;
  g.tower = e.tower;
  g.enemyPlaneTemplates = e.enemyPlanes;
  g.shipTemplate = e.ship;
  g.shipMissileLauncher = e.shipMissileLauncher;
  g.shipHomingMissileLauncher = e.shipHomingMissileLauncher;
  g.shipGunner = e.shipGunner;
  g.troopTemplate = e.troop;
  g.buildingTemplates = e.buildings;
}

// Registers the projectiles by tag. The tags must match the pool names in the launcher specs.
// Pools are appended, so a second call on the same pooler would register each tag twice.
void AddEnemyPools(ObjectPooler& pooler, const EnemyContent& e) {
  auto add = [&](const char* tag, const engine::Ref<SceneObject>& tpl, int size) {
    // A template that was not built is skipped, and no pool is made for its tag.
    if (!tpl) return;
    LaunchablePool pool;
    pool.tag = tag;
    pool.size = size;
    pool.launchableTemplate = tpl->GetComponent<Launchable>();
    pooler.launchablePools.push_back(pool);
  };
  add("Missile", e.missile, 16);
  add("HomingMissile", e.homingMissile, 10);
  // The largest pool, shared by gunner tanks, bunkers and ship guns, which fire faster than the
  // missile launchers on average.
  add("Shell", e.shell, 32);
}

// Finds the pooler in the game content and passes it on. Without a pooler object, or without the
// component on it, nothing is registered and no error is raised.
void AddEnemyPools(GameContent& content) {
  if (!content.objectPooler) return;
  if (auto* pooler = content.objectPooler->GetComponent<ObjectPooler>()) AddEnemyPools(*pooler, content.enemies);
}
