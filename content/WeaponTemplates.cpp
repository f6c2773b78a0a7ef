// Weapon templates: a gun per gun record, a bomber per bomb record, the falling bombs and their
// balls, the tracer and the coin; the weapon groups of a player plane; and the level's pools,
// loadout builder and reward manager.
#include <string>

#include "content/EffectTemplates.h"
#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/WeaponModels.h"
#include "enemies/EnemyManager.h"
#include "engine/audio/StockSounds.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "plane/PlaneBuilder.h"
#include "play/CampaignRewardManager.h"
#include "presentation/ParticleSystemController.h"
#include "presentation/TracerStreak.h"
#include "weapons/ArmoryBuilder.h"
#include "weapons/Bomber.h"
#include "weapons/ClusterBomb.h"
#include "weapons/FireableFeedbackController.h"
#include "weapons/Gunner.h"
#include "weapons/HeavyBomb.h"
#include "weapons/LaunchableFeedBackController.h"
#include "weapons/MineBomb.h"
#include "weapons/MultipleBombController.h"
#include "weapons/MultipleGunController.h"
#include "weapons/ObjectPooler.h"
#include "weapons/RoundShot.h"

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

namespace {
// The template and its pool both take their name from this constant, so they stay in step.
constexpr const char* kRoundShot = "RoundShot";

// One row of look, sound and tracer speed per gun. The gun records themselves go to the armory
// separately, in AddWeaponSystems.
struct GunTuning {
  GunType kind;
  float tracerSpeed;
  const char* sound;
  float soundVolume;
  float flashSize;
};
// Gun ids in table order: 1 the machine gun, 2 the cannon.
const GunTuning kGuns[] = {{GunType::Normal, 220, "gun_burst", 0.35f, 1.f},
                           {GunType::Cannon, 150, "cannon", 0.6f, 1.8f}};

// One row per kind of bomb. The pool name is what ties the two halves of a bomb weapon together:
// MakeBomber stores it in the bomber, while BuildWeaponTemplates tags the pool of falling bombs
// with it, so both must read the same row.
struct BombTuning {
  content::BombModel model;
  const char* pool;
  int poolSize;  // bombs falling and, for mines, lying at once
};
// Bomb ids in table order: 1 normal, 2 cluster, 3 heavy, 4 mine.
const BombTuning kBombs[] = {{content::BombModel::Normal, "NormalBomb", 12},
                             {content::BombModel::Cluster, "ClusterBomb", 10},
                             {content::BombModel::Heavy, "HeavyBomb", 10},
                             {content::BombModel::Mine, "MineBomb", 24}};

engine::AudioClipPtr Sound(const char* name) {
  return engine::LoadStockSound(engine::Paths::Sounds().string(), name);
}

// Hangs a feedback player on a child object of its own. If the clip does not load, the player is
// still returned, just without a sound step, so callers can add more steps or list it without a
// check.
engine::FeedbackPlayer* SoundFeedback(engine::World& w, SceneObject* parent, const char* name, const char* sound,
                                      float volume) {
  auto* f = w.Templates().CreateObject(name, parent)->AddComponent<engine::FeedbackPlayer>();
  engine::SoundOptions options;
  options.volume = volume;
  if (auto clip = Sound(sound)) f->AddStep(engine::FeedbackStep::PlaySound(clip, options));
  return f;
}

engine::LayerMask TroopsMask() { return engine::Layers::Bit(layers::kTroops); }

// The muzzle returned by the model builder is used three times: as parent of the flash, as the
// bullets' spawn point and as the source of the particles played on fire. A new gun model has to
// return a usable muzzle for all three.
SceneObject* MakeGunner(engine::World& w, int id, const GunTuning& t) {
  SceneObject* root = w.CreateTemplate("Gunner" + std::to_string(id));
  SceneObject* muzzle = content::BuildGunModel(w, root, t.kind);
  content::BuildMuzzleFlash(w, muzzle, t.flashSize);
  auto* gun = root->AddComponent<Gunner>();
  // Fallen wreck parts can still be shot away.
  gun->layerMask = engine::Layers::Bit(layers::kGround) | engine::Layers::Bit(layers::kEnemy) |
                   engine::Layers::Bit(layers::kDebris) | TroopsMask();
  gun->maxDistanceToFire = 60;
  gun->Speed = t.tracerSpeed;
  gun->fireFromStart = true;
  gun->bulletSpawnPointTransform = muzzle;
  engine::FeedbackPlayer* fire = SoundFeedback(w, root, "FireFeedback", t.sound, t.soundVolume);
  // The flash joins the sound in one player, so a single entry in the feedback controller sets off
  // both.
  fire->AddStep(content::PlayParticlesStep(muzzle));
  auto* feedback = root->AddComponent<FireableFeedbackController>();
  feedback->feedbackPlayersToPlayOnFire.push_back(fire);
  return root;
}

// The bomber carries a bomb model only for show. What it drops is named by bombPoolName, so
// changing the model here does not change the falling bomb; that one is built in MakeBomb.
SceneObject* MakeBomber(engine::World& w, int id, const BombTuning& t) {
  SceneObject* root = w.CreateTemplate("Bomber" + std::to_string(id));
  content::BuildBombModel(w, root, t.model);  // the bomb on its rack
  auto* bomber = root->AddComponent<Bomber>();
  bomber->bombPoolName = t.pool;
  bomber->pointCounts = 22;
  bomber->fireFromStart = true;
  auto* line = w.Templates().CreateObject("Preview", root)->AddComponent<engine::LineRenderer>();
  // From start to end the preview line narrows from 0.22 to 0.12 and fades from 0.85 to 0.25
  // alpha. A dash and its gap together repeat every 1.3 units.
  line->startWidth = 0.22f;
  line->endWidth = 0.12f;
  line->startColor = Vec4(1, 1, 1, 0.85f);
  line->endColor = Vec4(1, 1, 1, 0.25f);
  line->dashLength = 0.7f;
  line->gapLength = 0.6f;
  bomber->lineRenderer = line;
  auto* feedback = root->AddComponent<FireableFeedbackController>();
  feedback->feedbackPlayersToPlayOnFire.push_back(SoundFeedback(w, root, "DropFeedback", "bomb_whistle", 0.5f));
  return root;
}

// Common base of the bombs and the round shot: layer, body, collider, then the behaviour T, which
// must have a rigidBody member to receive the body made here. Callers get the component and reach
// its object through GetObject() to add model and effects.
template <class T>
T* Projectile(engine::World& w, const std::string& name, float radius, float mass) {
  SceneObject* root = w.CreateTemplate(name);
  root->SetLayer(layers::kProjectile);
  auto* rb = root->AddComponent<engine::Rigidbody>();
  rb->SetMass(mass);
  rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);  // turned to its path by code
  root->AddComponent<engine::SphereCollider>()->SetRadius(radius);
  auto* l = root->AddComponent<T>();
  l->rigidBody = rb;
  return l;
}

// Gives a projectile its explosion: the named effects all start together, and one sound plays
// through a feedback player on a child object.
void Bang(SceneObject* root, std::vector<std::string> effects, const char* sound, engine::World& w, float volume) {
  auto* fx = root->AddComponent<ParticleSystemController>();
  fx->particleNamesToPlayOnExplode = std::move(effects);
  fx->particleTypeToPlayOnExplode = ParticlesPlayType::AllAtOnce;
  auto* feedback = root->AddComponent<LaunchableFeedBackController>();
  feedback->feedbackPlayersToPlayOnExplode.push_back(SoundFeedback(w, root, "ExplodeFeedback", sound, volume));
}

// Builds the falling bomb of one tuning row. The model picks the behaviour class, the collider
// radius and the mass; everything after the switch is shared, apart from the stronger blast of the
// heavy bomb.
Launchable* MakeBomb(engine::World& w, const BombTuning& t) {
  Bomb* bomb = nullptr;
  const std::string name = std::string(t.pool);
  // Each model used in kBombs needs a case here, because bomb starts out null and is used straight
  // after the switch.
  switch (t.model) {
    case content::BombModel::Normal:
      bomb = Projectile<NormalBomb>(w, name, 0.3f, 1);
      break;
    case content::BombModel::Cluster:
      bomb = Projectile<ClusterBomb>(w, name, 0.35f, 1);
      break;
    case content::BombModel::Heavy:
      bomb = Projectile<HeavyBomb>(w, name, 0.42f, 2);
      break;
    case content::BombModel::Mine:
      bomb = Projectile<MineBomb>(w, name, 0.36f, 1);
      break;
  }
  bomb->troopsLayer = TroopsMask();
  SceneObject* root = &bomb->GetObject();
  content::BuildBombModel(w, root, t.model);
  const bool heavy = t.model == content::BombModel::Heavy;
  // Only the heavy bomb gets the big explosion at full volume; the other three share the normal
  // one at 0.8. Smoke and dust are common to all four.
  Bang(root, {heavy ? content::fx::kBigExplosion : content::fx::kExplosion, content::fx::kSmoke, content::fx::kDust},
       "explosion", w, heavy ? 1.f : 0.8f);
  return bomb;
}

// Does not go through Bang: a ball gets one small effect and no explosion sound here, which keeps
// a burst of many balls from stacking up sounds.
Launchable* MakeRoundShot(engine::World& w) {
  auto* ball = Projectile<RoundShot>(w, kRoundShot, 0.16f, 0.2f);
  ball->troopsLayer = TroopsMask();
  SceneObject* root = &ball->GetObject();
  content::BuildRoundShotModel(w, root);
  auto* fx = root->AddComponent<ParticleSystemController>();
  fx->particleNamesToPlayOnExplode = {content::fx::kSmallExplosion};
  return ball;
}

SceneObject* MakeTracer(engine::World& w) {
  SceneObject* root = w.CreateTemplate("BulletTrail");
  content::BuildTracerModel(w, root);
  root->AddComponent<TracerStreak>();
  return root;
}

// The coin's body until the kill rewards give it its own behaviour.
class CoinBody final : public engine::Behaviour<CoinBody, PhysicsBody> {};

// Returned as its PhysicsBody base, the type the coin pool is filled with. The kCoin layer is what
// lets projectiles pass through it, by the rule set in AddWeaponSystems.
PhysicsBody* MakeCoin(engine::World& w) {
  SceneObject* root = w.CreateTemplate("Coin");
  root->SetLayer(layers::kCoin);
  auto* rb = root->AddComponent<engine::Rigidbody>();
  rb->SetMass(0.2f);
  root->AddComponent<engine::SphereCollider>()->SetRadius(0.45f);
  content::BuildCoinModel(w, root);
  auto* body = root->AddComponent<CoinBody>();
  body->rigidBody = rb;
  return body;
}
}  // namespace

// Fills the template lists in record order, so the template at index i belongs to record i and
// carries id i + 1 in its name. The lists are appended to, so run this once per content, and
// before AddWeaponSystems reads them.
void BuildWeaponTemplates(engine::World& w, GameContent& content) {
  // Records beyond the tuning table wrap round: a third gun has i = 2, and 2 % 2 = 0, so Gunner3
  // gets the machine gun's row.
  for (size_t i = 0; i < content.data.guns.size(); ++i)
    content.gunnerTemplates.push_back(MakeGunner(w, static_cast<int>(i) + 1, kGuns[i % std::size(kGuns)]));
  // The same wrapping over four rows: a fifth bomb has i = 4, and 4 % 4 = 0, so Bomber5 looks like
  // the normal bomb and drops from its pool.
  for (size_t i = 0; i < content.data.bombs.size(); ++i)
    content.bomberTemplates.push_back(MakeBomber(w, static_cast<int>(i) + 1, kBombs[i % std::size(kBombs)]));

  // The level's pools, as one template the level scene copies.
  SceneObject* poolsRoot = w.CreateTemplate("ObjectPooler");
  auto* pools = poolsRoot->AddComponent<ObjectPooler>();
  // Loops over the tuning rows and not the bomb records, so each pool name is made once even when
  // several bombers share it.
  for (const BombTuning& t : kBombs)
    pools->launchablePools.push_back(MakePool<LaunchablePool>(t.pool, t.poolSize, MakeBomb(w, t)));
  pools->launchablePools.push_back(MakePool<LaunchablePool>(kRoundShot, 80, MakeRoundShot(w)));
  for (const content::PooledEffect& e : content::BuildEffectTemplates(w))
    pools->particleSystemPools.push_back(MakePool<ParticleSystemPool>(e.tag, e.size, e.effect.Get()));
  pools->physicsBodyPools.push_back(MakePool<PhysicsBodyPool>("Coin", 40, MakeCoin(w)));
  pools->sceneObjectPools.push_back(MakePool<SceneObjectPool>("BulletTrail", 48, MakeTracer(w)));
  content.objectPooler = poolsRoot;
}

// Adds two empty groups to the plane template, each with its controller; no gun or bomb is
// attached here. The offsets are local to the plane, so the groups follow it as it turns.
void AddWeaponGroups(engine::World& w, SceneObject* planeRoot) {
  // All guns aim along one ray from the nose; bombs leave from under the belly.
  SceneObject* guns = w.Templates().CreateObject("Guns", planeRoot);
  guns->GetTransform().SetLocalPosition({0, 0, 3.4f});
  guns->AddComponent<MultipleGunController>();
  SceneObject* bombs = w.Templates().CreateObject("Bombs", planeRoot);
  bombs->GetTransform().SetLocalPosition({0, -1.2f, 0.2f});
  bombs->AddComponent<MultipleBombController>();
}

void AddCombatSystems(engine::World& w, const GameContent& content, PlaneBuilder& planeBuilder, EnemyManager& enemies) {
  AddWeaponSystems(w, content, planeBuilder);
  SceneObject* rewardsObject = w.CreateObject("RewardManager");
  // Kept inactive until enemyManager is set, so the reward manager does not wake without it.
  rewardsObject->SetActive(false);
  rewardsObject->AddComponent<CampaignRewardManager>()->enemyManager = &enemies;
  rewardsObject->SetActive(true);
}

// The weapon half of the combat setup, also usable without enemies or rewards. It relies on the
// templates and pools that BuildWeaponTemplates left in the content.
void AddWeaponSystems(engine::World& w, const GameContent& content, PlaneBuilder& planeBuilder) {
  // A world without physics skips the collision rules and still gets its pools and armory.
  if (auto* physics = w.GetSubsystem<engine::PhysicsWorld>()) {
    // Bombs leave from inside the plane and fall through each other and the coins.
    for (int l : {layers::kPlayer, layers::kProjectile, layers::kCoin})
      physics->IgnoreLayerCollision(layers::kProjectile, l);
  }
  if (content.objectPooler) w.Instantiate(*content.objectPooler);

  SceneObject* armoryObject = w.CreateObject("ArmoryBuilder");
  armoryObject->SetActive(false);
  auto* armory = armoryObject->AddComponent<ArmoryBuilder>();
  armory->planeBuilder = &planeBuilder;
  // Records and templates are handed over as parallel lists, matched by position.
  armory->bombDatas = content.data.bombs;
  armory->gunDatas = content.data.guns;
  // A missing template still takes a place, as null, so the later templates stay lined up with
  // their bomb records.
  for (const auto& t : content.bomberTemplates)
    armory->bomberTemplatesById.emplace_back(t ? t->GetComponent<Bomber>() : nullptr);
  for (const auto& t : content.gunnerTemplates)
    armory->gunnerTemplates.emplace_back(t ? t->GetComponent<Gunner>() : nullptr);
  // Activated last, once the plane builder, the records and both template lists are in place.
  armoryObject->SetActive(true);
}
