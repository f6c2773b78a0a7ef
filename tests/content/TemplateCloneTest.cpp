// Every template the game builds, instantiated the way the game does it: each component kind's
// run-time fields must equal the template's, and references into the template must land on the
// matching object of the clone (references out of it stay as they were).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>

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
#include "engine/anim/AimRig.h"
#include "engine/anim/Animator.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "level/Foliage.h"
#include "level/TerrainDecorator.h"
#include "level/TerrainPiece.h"
#include "level/TroopBlockerController.h"
#include "plane/GunSight.h"
#include "weapons/BombSight.h"
#include "plane/Plane.h"
#include "plane/PlaneBoundaryController.h"
#include "plane/PlaneCameraController.h"
#include "plane/PlaneDestroyMeshController.h"
#include "plane/PlaneEngineSoundController.h"
#include "plane/PlaneFeedbackController.h"
#include "plane/PlaneInitializer.h"
#include "plane/PlaneMenuAnimators.h"
#include "plane/PlaneInputController.h"
#include "plane/PlaneParticleSystemController.h"
#include "plane/PlaneReviveController.h"
#include "presentation/Localization.h"
#include "presentation/ParticleSystemController.h"
#if PROPWASH_DEBUG_PANELS
#include "presentation/debug/DebugManager.h"
#endif
#include "presentation/TracerStreak.h"
#include "weapons/Bomb.h"
#include "weapons/Bomber.h"
#include "weapons/ClusterBomb.h"
#include "weapons/FireableFeedbackController.h"
#include "weapons/Gunner.h"
#include "weapons/HeavyBomb.h"
#include "weapons/LaunchableFeedBackController.h"
#include "weapons/Launcher.h"
#include "weapons/MineBomb.h"
#include "weapons/Missile.h"
#include "weapons/MultipleBombController.h"
#include "weapons/MultipleGunController.h"
#include "weapons/ObjectPooler.h"
#include "weapons/RoundShot.h"
#include "content/AuthoredData.h"
#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/Scenes.h"
#include "engine/core/Paths.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "foundation/ServiceLocator.h"

namespace {
using namespace engine;

// Compares a template with its clone, field by field, in two passes over both trees. Pair first
// walks them together and records which clone object stands for which template object; Check then
// walks them again and hands each pair of components to the comparator that RegisterKinds stored
// under their type. The comparators report through this struct, which knows the pairing and the
// place being compared. The later tests use the same fixture to run cloned missiles, to clone an
// object that is busy, and the last one copies meshes without a world.
struct CloneCheck {
  // Holds scene objects and components alike, keyed by address. Pair must have filled it for the
  // whole tree before Ref is called, because a target missing from it is taken to lie outside the
  // template.
  std::unordered_map<const Object*, const Object*> map;  // template object -> clone object
  // Check rewrites this before it calls a comparator from the table, so a failure reads as path,
  // component type, then the field name.
  std::string where;

  // A reference into the template must point at the clone's counterpart; one out of it is kept.
  void Ref(const RefBase& t, const RefBase& c, const char* field) {
    // Works on the raw object pointers, so one function serves references of differing target
    // types.
    const Object* target = t.RawObject();
    // A reference left empty in the template must stay empty in the clone. Returning here also
    // keeps such a failure from being labelled as pointing outside the template.
    if (!target) {
      EXPECT_EQ(c.RawObject(), nullptr) << where << "." << field;
      return;
    }
    // Take a reference to a child's component: its address is a key, so the clone must hold the
    // paired component. A reference to an object of another template is not a key, so the clone
    // must hold that very same address.
    auto it = map.find(target);
    const Object* expected = it == map.end() ? target : it->second;
    EXPECT_EQ(c.RawObject(), expected) << where << "." << field
                                       << (it == map.end() ? " (outside the template)" : " (inside the template)");
  }
  // Elements are matched by index, so order counts. On a size mismatch the assertion leaves only
  // this helper, before an index could run past the shorter list; the comparator goes on with its
  // next field.
  template <class R>
  void Refs(const std::vector<R>& t, const std::vector<R>& c, const char* field) {
    ASSERT_EQ(t.size(), c.size()) << where << "." << field;
    for (size_t i = 0; i < t.size(); ++i) Ref(t[i], c[i], field);
  }
  // Asks nothing of V but an operator==, which lets it take vectors, colours and handles alike.
  // The price is that a failure names the field but does not show the two values.
  template <class V>
  void Eq(const V& t, const V& c, const char* field) {
    EXPECT_TRUE(t == c) << where << "." << field;
  }
};

using Compare = std::function<void(const Component&, const Component&, CloneCheck&)>;

// The table is a function-local static, built on first use and kept for the life of the process.
// Its key is the exact dynamic type, so a derived component never falls back on the entry of its
// base.
std::map<std::type_index, Compare>& Kinds() {
  static std::map<std::type_index, Compare> kinds;
  return kinds;
}
// Wraps a typed comparator so that the table can hold it. The static_casts do no check at run
// time: they hold because Check looks the entry up by the template component's typeid and has
// already asserted that the clone's type is equal. Registering the same T again replaces the
// earlier entry.
template <class T>
void Kind(std::function<void(const T&, const T&, CloneCheck&)> f) {
  Kinds()[typeid(T)] = [f](const Component& t, const Component& c, CloneCheck& k) {
    f(static_cast<const T&>(t), static_cast<const T&>(c), k);
  };
}


// These macros need variables named t, c and k in scope, which is why the helpers and lambdas
// below keep those names. Each expands to one call expression, so several can be chained with
// commas, and #x turns the member's name into the failure label.
#define F(x) k.Eq(t.x, c.x, #x)
// For values reached through a getter; the member name is given without its parentheses.
#define G(x) k.Eq(t.x(), c.x(), #x)
// Scene references go through R or RS instead of F: a correct clone holds a different object
// wherever the template points into itself, so plain equality would be the wrong test.
#define R(x) k.Ref(t.x, c.x, #x)
#define RS(x) k.Refs(t.x, c.x, #x)

// The helpers from here on mirror base classes, and a comparator calls its base's helper first.
// HomingMissile, for instance, runs Missile1, which runs Launch, which runs Body, and then adds
// its own rotateSpeed. A field added to a base belongs in that base's helper, so that the derived
// kinds pick it up.
void Body(const PhysicsBody& t, const PhysicsBody& c, CloneCheck& k) { R(rigidBody); }
// Reached directly by Gunner, Bomber and Character, and through Launch3 by the two launchers.
void Fire(const Fireable& t, const Fireable& c, CloneCheck& k) {
  F(FireRate), F(HitDamage), F(Speed), F(fireFromStart), F(fireRateGrowthScaleFactor),
      F(fireRateExponentialGrowthFactor), F(hitDamageGrowthScaleFactor), F(hitDamageExponentialGrowthFactor),
      F(speedGrowthScaleFactor), F(speedExponentialGrowthFactor);
}
// The part common to bombs, missiles, round shot and vehicle parts.
void Launch(const Launchable& t, const Launchable& c, CloneCheck& k) {
  Body(t, c, k);
  F(DestroyOnExplode), F(HitDamage);
}
// Shared by FiniteLauncher and InfiniteLauncher, which differ only in where the ammunition comes
// from: a list of references in one, a name in the other.
void Launch3(const Launcher& t, const Launcher& c, CloneCheck& k) {
  Fire(t, c, k);
  R(targetTransform), R(targetDamageable), R(baseTransform), R(holderTransform), F(TrackRange), F(allowTracking),
      R(normalVehicle), G(RotateSpeed);
}
// Shared by the four bomb kinds. RoundShot also has a troopsLayer but is compared through Launch,
// without the RotateSpeed checked here.
void Bomb1(const Bomb& t, const Bomb& c, CloneCheck& k) {
  Launch(t, c, k);
  F(troopsLayer), G(RotateSpeed);
}
void Missile1(const Missile& t, const Missile& c, CloneCheck& k) {
  Launch(t, c, k);
  F(DestroyOnMiss), F(targetLayers), F(hitRadius), G(MoveSpeed);
}
// Serves the plain controller and the plane's, which adds its grounded effects.
void Particles(const ParticleSystemController& t, const ParticleSystemController& c, CloneCheck& k) {
  F(particleNamesToPlayOnContact), F(particleTypeToPlayOnContact), F(particleNamesToPlayOnExplode),
      F(particleTypeToPlayOnExplode), F(particleNamesToPlayOnDamage), F(particleTypeToPlayOnDamage), R(damageable),
      R(explodable);
}
// A template because the pooler keeps four lists with differing element types; an element type
// needs only a tag and a size to be used here. The list's name appears only when the lengths
// differ, while a differing entry is reported as tag or size.
template <class P>
void Pools(const std::vector<P>& t, const std::vector<P>& c, CloneCheck& k, const char* what) {
  ASSERT_EQ(t.size(), c.size()) << k.where << what;
  for (size_t i = 0; i < t.size(); ++i) {
    k.Eq(t[i].tag, c[i].tag, "tag");
    k.Eq(t[i].size, c[i].size, "size");
  }
}
// Steps are plain values inside a FeedbackPlayer and have no table entry of their own, yet they
// carry references, so newParent and target must be mapped to the clone like a component's fields.
void Step(const FeedbackStep& t, const FeedbackStep& c, CloneCheck& k) {
  F(kind), F(enabled), F(delay), F(duration), F(waitForCompletion), F(clip), F(intensity), F(text), R(newParent),
      R(target);
}

// A new component kind used in a template needs an entry here, or the template test fails and
// names it. The lambdas can take auto& because Kind's explicit type argument fixes the signature
// they are converted to.
void RegisterKinds() {
  // The table outlives a single test, so a repeated run in the same process finds it filled and
  // has nothing to do.
  if (!Kinds().empty()) return;
  Kind<Plane>([](auto& t, auto& c, auto& k) {
    Body(t, c, k);
    R(meshParent), R(rotateObject), F(jiggleAngle), F(zRotationDelta), RS(propellorObjects),
        F(timeToCompleteOneRotation), G(MoveSpeed), G(RotateSpeed), G(MaxHealth), G(CurrentHealth);
  });
  // An empty comparator still counts as an entry: it states that there is nothing to compare, and
  // keeps Check from listing the kind as unchecked.
  Kind<PlaneInitializer>([](auto&, auto&, auto&) {});
  // The hangar's display planes.
  Kind<PlanePropellorAnimator>([](auto& t, auto& c, auto& k) { RS(propellerTransforms), F(timeToCompleteOneRotation); });
  Kind<PlaneInputController>([](auto& t, auto& c, auto& k) {
    R(plane), F(isMoveInputEnabled), F(isRotationInputEnabled);
  });
  Kind<PlaneReviveController>([](auto& t, auto& c, auto& k) { F(material), R(plane), R(planeInputController), R(rb); });
  Kind<PlaneBoundaryController>([](auto& t, auto& c, auto& k) {
    F(minBoundaryYPosition), F(maxBoundaryYPosition), F(minBoundaryZPosition), F(maxBoundaryZPosition),
        F(minPlayAreaYPosition), F(maxPlayAreaYPosition), F(minPlayAreaZPosition), F(maxPlayAreaZPosition),
        F(minPlayAreaZPosition);
  });
  Kind<PlaneCameraController>([](auto& t, auto& c, auto& k) { R(plane); });
  Kind<PlaneFeedbackController>([](auto& t, auto& c, auto& k) {
    RS(feedbackPlayersToPlayOnStart), RS(feedbackPlayersToPlayOnExplodeInGround), RS(feedbackPlayersToPlayOnExplodeInAir),
        RS(feedbackPlayersToPlayOnDamage), R(plane);
  });
  Kind<PlaneEngineSoundController>([](auto& t, auto& c, auto& k) {
    // The play options are compared member by member, loop and volume only, so their calls are
    // written out with a label that includes the owner.
    F(engineAudio), k.Eq(t.playOptions.loop, c.playOptions.loop, "playOptions.loop"),
        k.Eq(t.playOptions.volume, c.playOptions.volume, "playOptions.volume"), R(plane);
  });
  Kind<PlaneDestroyMeshController>([](auto& t, auto& c, auto& k) {
    RS(meshRenderesToDisable), R(meshRenderer), RS(colliders), R(plane);
  });
  Kind<PlaneDestroyMeshMaterialController>([](auto& t, auto& c, auto& k) { RS(meshRenderersToChangeColor), R(plane); });
  Kind<PlaneParticleSystemController>([](auto& t, auto& c, auto& k) {
    Particles(t, c, k);
    F(particleNamesToPlayOnGrounded), F(particleTypeToPlayOnGrounded), R(plane);
  });
  Kind<ParticleSystemController>([](auto& t, auto& c, auto& k) { Particles(t, c, k); });
  Kind<Gunner>([](auto& t, auto& c, auto& k) {
    Fire(t, c, k);
    R(plane), F(layerMask), F(maxDistanceToFire), R(bulletSpawnPointTransform), R(rayCastOriginTransform);
  });
  Kind<Bomber>([](auto& t, auto& c, auto& k) {
    Fire(t, c, k);
    F(bombPoolName), R(plane), R(lineRenderer), F(pointCounts), R(bombSpawnPointTransform);
  });
  Kind<MultipleBombController>([](auto& t, auto& c, auto& k) { RS(bombers), R(plane); });
  Kind<MultipleGunController>([](auto& t, auto& c, auto& k) { RS(gunners), R(plane); });
  Kind<NormalBomb>([](auto& t, auto& c, auto& k) { Bomb1(t, c, k); });
  Kind<ClusterBomb>([](auto& t, auto& c, auto& k) {
    Bomb1(t, c, k);
    F(waitForClusterBurst), F(roundShotCount);
  });
  Kind<HeavyBomb>([](auto& t, auto& c, auto& k) {
    Bomb1(t, c, k);
    F(roundShotCount);
  });
  Kind<MineBomb>([](auto& t, auto& c, auto& k) { Bomb1(t, c, k); });
  Kind<RoundShot>([](auto& t, auto& c, auto& k) {
    Launch(t, c, k);
    F(troopsLayer);
  });
  Kind<Missile>([](auto& t, auto& c, auto& k) { Missile1(t, c, k); });
  Kind<HomingMissile>([](auto& t, auto& c, auto& k) {
    Missile1(t, c, k);
    F(rotateSpeed);
  });
  Kind<MissileThrustController>([](auto& t, auto& c, auto& k) { R(smokeParticleSystem); });
  Kind<FiniteLauncher>([](auto& t, auto& c, auto& k) {
    Launch3(t, c, k);
    RS(launchables);
  });
  Kind<InfiniteLauncher>([](auto& t, auto& c, auto& k) {
    Launch3(t, c, k);
    F(launchableName);
  });
  Kind<FireableFeedbackController>([](auto& t, auto& c, auto& k) { RS(feedbackPlayersToPlayOnFire), R(fireable); });
  Kind<LaunchableFeedBackController>([](auto& t, auto& c, auto& k) { RS(feedbackPlayersToPlayOnLaunch), R(launchable); });
  // Each of the four lists is compared by tag and size per entry, in order.
  Kind<ObjectPooler>([](auto& t, auto& c, auto& k) {
    Pools(t.launchablePools, c.launchablePools, k, "launchablePools");
    Pools(t.particleSystemPools, c.particleSystemPools, k, "particleSystemPools");
    Pools(t.physicsBodyPools, c.physicsBodyPools, k, "physicsBodyPools");
    Pools(t.sceneObjectPools, c.sceneObjectPools, k, "sceneObjectPools");
  });
  // Registered for the same reason as PlaneInitializer: known to the table, with nothing to
  // compare.
  Kind<TracerStreak>([](auto&, auto&, auto&) {});
  Kind<Vehicle>([](auto& t, auto& c, auto& k) {
    F(arealDamageLayers), F(damageArea), F(damageAreaGrowthScaleFactor), F(damageAreaExponentialGrowthFactor),
        F(distanceBasedDamage), F(innerAreaDamage), F(innerAreaGrowthScaleFactor), F(innerAreaExponentialGrowthFactor),
        F(canTakeGunDamage), F(maxHealth), F(healthGrowthScaleFactor), F(healthExponentialGrowthFactor),
        RS(charactersOnTop), F(dodgeObjectLayer), F(blockObjectLayer), F(dodgeDistance), F(dodgeCheckRadius),
        G(CanDodge), G(MaxHealth);
  });
  // A vehicle part is a Launchable too, so the base fields come first. Its reference to the
  // vehicle normally leads back up the tree, which the pairing handles because parents and
  // children are recorded alike.
  Kind<VehiclePart>([](auto& t, auto& c, auto& k) {
    Launch(t, c, k);
    R(vehicle), F(launchVelocity), F(hitDamage), F(hitDamageGrowthScaleFactor), F(hitDamageExponentialGrowthFactor),
        R(collider);
  });
  Kind<Ship>([](auto& t, auto& c, auto& k) {
    RS(launcherSlotTransforms), RS(launchers), F(maxHealth), F(healthGrowthScaleFactor), F(healthExponentialGrowthFactor);
  });
  Kind<Building>([](auto& t, auto& c, auto& k) { F(maxHealth), F(hasVehiclesOnTop), RS(vehiclesOnTop); });
  Kind<Character>([](auto& t, auto& c, auto& k) {
    Fire(t, c, k);
    R(rigidbody), R(animator), R(AimRig), R(targetAimTransform), F(troopsBlockerLayerMask), F(getThrownAway),
        F(attackRange), F(levelUntillFireRateIsChanged), F(changedFireRate);
  });
  Kind<EnemyDeathManager>([](auto& t, auto& c, auto& k) { F(enemyType); });
  Kind<LocalizationController>([](auto& t, auto& c, auto& k) {
    F(isEnabled), F(localizationData), F(localizedLanguages), RS(Roots), G(GetCurrentLanguageIndex);
  });
#if PROPWASH_DEBUG_PANELS
  // Registered under the same switch that includes its header, so the entry exists only in builds
  // that have the type.
  Kind<DebugManager>([](auto& t, auto& c, auto& k) {
    F(terrainMaterial), F(textures), F(textureIndex), F(notificationIndex), R(debugPanel), R(levelInputField);
  });
#endif
  Kind<EnemyRewardController>([](auto& t, auto& c, auto& k) {
    F(killReward), F(isShip), F(coinCountToBurst);
  });
  Kind<EnemyGunController>([](auto& t, auto& c, auto& k) { RS(gunners); });
  Kind<EnemyPlaneInitializer>([](auto& t, auto& c, auto& k) {
    R(plane), F(maxHealth), F(healthGrowthScaleFactor), F(healthExponentialGrowthFactor);
  });
  Kind<EnemyPlaneInputController>([](auto& t, auto& c, auto& k) { R(plane), F(speedInput), F(isDelayEnd); });
  Kind<EnemyPlaneEngineSoundController>([](auto& t, auto& c, auto& k) {
    F(engineAudio), k.Eq(t.playOptions.loop, c.playOptions.loop, "playOptions.loop"),
        k.Eq(t.playOptions.volume, c.playOptions.volume, "playOptions.volume"), R(plane), R(enemyPlaneInputController);
  });
  Kind<HealthUIController>([](auto& t, auto& c, auto& k) {
    R(damageable), R(healthBarCanvas), R(healthBarFill), R(delayedHealthBarFill), F(showUIOnStartTakingDamage);
  });
  Kind<DestroyedMeshController>([](auto& t, auto& c, auto& k) { RS(meshRenderesToDisable), R(meshRenderer), R(explodable); });
  Kind<WreckSettleController>([](auto& t, auto& c, auto& k) {
    R(body), F(wreckSize), F(wreckCenter), F(supportLayers), F(gravity), F(lowestY);
  });
  Kind<GunSight>([](auto& t, auto& c, auto& k) {
    R(origin), R(sight), F(layerMask), F(range), F(towardCamera), F(idleColor), F(onTargetColor);
  });
  Kind<BombSight>([](auto& t, auto& c, auto& k) {
    R(bombs), R(sight), F(layerMask), F(maxFallSeconds), F(stepSeconds), F(towardCamera), F(idleColor), F(onTargetColor);
  });
  Kind<WreckLandingController>([](auto& t, auto& c, auto& k) { F(layer), RS(intactColliders); });
  Kind<DestroyedMeshMaterialController>([](auto& t, auto& c, auto& k) { RS(meshRenderersToChangeColor), R(explodable); });
  Kind<DamageablesFeedbackController>([](auto& t, auto& c, auto& k) {
    RS(feedbackPlayersToPlayOnStart), RS(feedbackPlayersToPlayOnEnable), RS(feedbackPlayersToPlayOnCollision),
        RS(feedbackPlayersToPlayOnExplode), RS(feedbackPlayersToPlayOnDamage);
  });
  Kind<TerrainPiece>([](auto& t, auto& c, auto& k) {
    R(rightSideSocket), R(leftSideSocket), R(frontSocket), R(upperSocket), R(lowerSocket);
  });
  Kind<TerrainDecorator>([](auto& t, auto& c, auto& k) {
    RS(piecesToRandomize), F(minXpositionLimit), F(maxXpositionLimit), F(minZpositionLimit), F(maxZpositionLimit),
        F(minYrotationLimit), F(maxYrotationLimit), RS(foliageTemplates), RS(foliageSpawnPositions), F(foliageDensity);
  });
  Kind<TroopBlockerController>([](auto& t, auto& c, auto& k) { R(troopsBlockerLeft), R(trooopsBlockerRight); });
  Kind<Foliage>([](auto& t, auto& c, auto& k) {
    F(randomizePosition), F(randomizeXPosition), F(randomizeYPosition), F(randomizeZPosition), F(randomizeRotation),
        F(randomizeXrotation), F(randomizeYrotation), F(randomizeZrotation);
  });
  // Engine kinds: what the game sets on them in the templates.
  Kind<Rigidbody>([](auto& t, auto& c, auto& k) {
    G(Mass), G(IsKinematic), G(UseGravity), G(Constraints), G(LinearDamping), G(AngularDamping);
  });
  Kind<BoxCollider>([](auto& t, auto& c, auto& k) { G(IsTrigger), G(Center), G(Size); });
  Kind<SphereCollider>([](auto& t, auto& c, auto& k) { G(IsTrigger), G(Center), G(Radius); });
  Kind<CapsuleCollider>([](auto& t, auto& c, auto& k) { G(IsTrigger), G(Center), G(Radius), G(Height), G(Direction); });
  // Compares SharedMaterial, the setting a clone takes over, and not GetMaterial, which stands for
  // the renderer's own instance.
  Kind<MeshRenderer>([](auto& t, auto& c, auto& k) { F(mesh), F(castShadows), F(receiveShadows), G(SharedMaterial); });
  Kind<SpriteRenderer>([](auto& t, auto& c, auto& k) {
    F(sprite), F(color), F(size), F(pivot), F(billboard), F(additive), F(sortingOrder), G(Enabled);
  });
  Kind<LineRenderer>([](auto& t, auto& c, auto& k) { F(useWorldSpace), F(startWidth), F(endWidth), F(gapLength); });
  Kind<ParticleSystem>([](auto& t, auto& c, auto& k) {
    F(duration), F(looping), F(startDelay), F(gravityModifier), F(simulationSpace), F(maxParticles);
  });
  Kind<FeedbackPlayer>([](auto& t, auto& c, auto& k) {
    F(initialDelay), F(playOnEnable);
    // The assertion returns from this lambda when the counts differ, so the loop below can index
    // both lists with one counter.
    ASSERT_EQ(t.steps.size(), c.steps.size()) << k.where;
    for (size_t i = 0; i < t.steps.size(); ++i) Step(t.steps[i], c.steps[i], k);
  });
  // Only the number of states is compared; their names and clips are not looked at here.
  Kind<Animator>([](auto& t, auto& c, auto& k) { F(unscaledTime), k.Eq(t.states.size(), c.states.size(), "states"); });
  Kind<AimRig>([](auto& t, auto& c, auto& k) { R(part), R(target), G(Weight); });
  Kind<ui::Canvas>([](auto& t, auto& c, auto& k) { F(renderMode), F(sortOrder), F(scaleMode); });
  Kind<ui::Image>([](auto& t, auto& c, auto& k) { F(color), F(fillAmount), F(preserveAspect); });
  Kind<ui::RectTransform>([](auto& t, auto& c, auto& k) { G(SizeDelta), G(AnchoredPosition); });
}

// Records a subtree by walking both sides in step. Pairing goes by position, so it relies on the
// clone keeping the order of components and children. A count mismatch is reported with the
// object's name and ends only this call; the calls above it carry on.
void Pair(const SceneObject& t, const SceneObject& c, CloneCheck& k) {
  // The scene object itself is entered as well as its components, since a reference may target
  // either.
  k.map[&t] = &c;
  ASSERT_EQ(t.Components().size(), c.Components().size()) << t.Name();
  for (size_t i = 0; i < t.Components().size(); ++i) k.map[t.Components()[i].get()] = c.Components()[i].get();
  ASSERT_EQ(t.Children().size(), c.Children().size()) << t.Name();
  for (size_t i = 0; i < t.Children().size(); ++i) Pair(*t.Children()[i], *c.Children()[i], k);
}

// Second walk, run once the whole map exists: a component early in the tree may refer to an object
// that comes much later. The path grows by one child name per level and serves only the messages.
void Check(const SceneObject& t, const SceneObject& c, CloneCheck& k, std::set<std::string>& unchecked,
           const std::string& path) {
  for (size_t i = 0; i < t.Components().size(); ++i) {
    const Component& tc = *t.Components()[i];
    const Component& cc = *c.Components()[i];
    // typeid on a reference to a polymorphic object gives the dynamic type, so this demands the
    // same concrete class. The casts in Kind depend on it.
    ASSERT_EQ(typeid(tc), typeid(cc)) << path;
    k.where = path + " " + TypeName(typeid(tc));
    // This type cannot be named in a Kind entry, so it is recognised by a part of its type name.
    // Only the PhysicsBody share of it is compared.
    if (auto* body = dynamic_cast<const PhysicsBody*>(&tc); body && TypeName(typeid(tc)).find("CoinBody") != std::string::npos) {
      Body(*body, dynamic_cast<const PhysicsBody&>(cc), k);  // the kill coin's body, local to its template code
      continue;
    }
    auto it = Kinds().find(typeid(tc));
    if (it == Kinds().end()) {
      // Gathered instead of failing at once, so that one run lists the missing kinds together; the
      // set keeps a kind used in many templates from being repeated.
      unchecked.insert(TypeName(typeid(tc)));
      continue;
    }
    it->second(tc, cc, k);
  }
  for (size_t i = 0; i < t.Children().size(); ++i)
    Check(*t.Children()[i], *c.Children()[i], k, unchecked, path + "/" + t.Children()[i]->Name());
}

// GoogleTest makes a new fixture object for each test, so each one gets its own world, content and
// store. Members are destroyed in reverse order, so the store outlives the world and content that
// were built while it was installed.
class TemplateClone : public ::testing::Test {
 protected:
  // Kept in memory, so a test neither depends on preferences from an earlier run nor leaves some
  // behind.
  std::unique_ptr<PreferenceStore> store = PreferenceStore::InMemory();
  World world;
  GameContent content;

  // The preference store and the service locator are process-wide, so they are put in a known
  // state before game code runs. Layers and authored data come next, because BuildGameTemplates is
  // handed the world and the content that hold them.
  void SetUp() override {
    Prefs::Install(store.get());
    ServiceLocator::ResetStatics();
    layers::Define(world);
    std::string error;
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on half-loaded
    // data; TearDown is still called.
    ASSERT_TRUE(LoadAuthoredData(Paths::Assets(), content.data, error)) << error;
    BuildGameTemplates(world, content);
  }
  void TearDown() override {
    // Takes the pointer back while the store still exists. The fixture frees the store afterwards,
    // and the global would otherwise be left pointing at freed memory.
    Prefs::Install(nullptr);
    ServiceLocator::ResetStatics();
  }
};

TEST_F(TemplateClone, EveryTemplateKeepsItsSettingsAndPointsInsideItself) {
  world.CreateEmptyScene();
  // Under an inactive holder nothing of the clone runs, so what is compared is the copy itself.
  SceneObject* holder = world.ActiveScene()->CreateObject("holder");
  holder->SetActive(false);
  std::set<std::string> unchecked;
  int templates = 0;
  RegisterKinds();
  for (SceneObject* root : world.Templates().RootObjects()) {
    if (root->Name() == "ModelCache") continue;  // shared meshes, not a template
    SceneObject* clone = world.Instantiate(*root, holder);
    // A new map per template, so a reference from one template into another counts as outside and
    // must be unchanged in the clone.
    CloneCheck k;
    // Must finish before Check starts, which looks its reference targets up in the map.
    Pair(*root, *clone, k);
    Check(*root, *clone, k, unchecked, root->Name());
    ++templates;
  }
  // Guards against an empty pass: with no templates the loop would compare nothing and the test
  // would still succeed.
  EXPECT_GT(templates, 20);
  std::string names;
  for (const auto& n : unchecked) names += n + " ";
  EXPECT_TRUE(unchecked.empty()) << "component kinds with no clone check: " << names;
}

}  // namespace

namespace {
// The game's own missiles, fired the way a launcher fires them: their smoke trail must show.
TEST_F(TemplateClone, LaunchedMissilesTrailSmoke) {
  // Added by the tests that need it; the fixture does not, so the template comparison above runs
  // without this subsystem.
  world.AddSubsystem<PhysicsWorld>();
  world.CreateEmptyScene();
  for (const char* name : {"Missile", "HomingMissile"}) {
    SCOPED_TRACE(name);
    SceneObject* tpl = world.FindTemplate(name);
    ASSERT_NE(tpl, nullptr);
    SceneObject* o = world.Instantiate(*tpl, Vec3(0, 20, 0), math::Identity());
    auto* missile = o->GetComponent<Missile>();
    // The true argument includes inactive objects in the search, so the emitter is found whether
    // or not it is active before the launch.
    ParticleSystem* smoke = o->GetComponentInChildren<ParticleSystem>(true);
    ASSERT_TRUE(missile && smoke);
    world.Step(1.f / 120);
    missile->Launch(Vec3(0));
    // Thirty steps of 1/120 are a quarter of a second of flight, within which the trail must have
    // emitted something.
    for (int i = 0; i < 30; ++i) world.Step(1.f / 120);
    EXPECT_GT(smoke->ParticleCount(), 0);
  }
  // Off a tank's rack.
  for (const char* name : {"MissileLauncherTank", "HomingMissileLauncherTank"}) {
    SCOPED_TRACE(name);
    SceneObject* tank = world.Instantiate(*world.FindTemplate(name), Vec3(0, 5, 0), math::Identity());
    world.Step(1.f / 120);
    auto* rack = tank->GetComponent<FiniteLauncher>();
    ASSERT_TRUE(rack && !rack->launchables.empty());
    // Taken before Fire, so the test holds the missile itself and does not depend on what firing
    // does to the rack's list. It expects the first entry to be the one sent off.
    Missile* m = rack->launchables[0].Get();
    rack->Fire();
    for (int i = 0; i < 30; ++i) world.Step(1.f / 120);
    // Searched from the missile and not from the tank, so that smoke from another missile still on
    // the rack cannot satisfy the check.
    ParticleSystem* smoke = m->GetObject().GetComponentInChildren<ParticleSystem>(true);
    ASSERT_NE(smoke, nullptr);
    EXPECT_GT(smoke->ParticleCount(), 0);
  }
  // From the level's pools, as endless launchers take them, twice round the ring.
  SceneObject* pools = world.Instantiate(*content.objectPooler);
  world.Step(1.f / 120);
  auto* pooler = pools->GetComponent<ObjectPooler>();
  // Even uses take a Missile and odd ones a HomingMissile, twenty of each. The use number is also
  // the z coordinate: use 5 is a HomingMissile at (0, 20, 5).
  for (int use = 0; use < 40; ++use) {
    Launchable* l = pooler->SpawnLaunchableFromPool(use % 2 ? "HomingMissile" : "Missile", Vec3(0, 20, use), math::Identity());
    ASSERT_NE(l, nullptr);
    l->Launch(Vec3(0));  // takes back its smoke emitter, left in the world by the last explosion
    // Looked up after Launch on purpose: for a missile that has exploded before, the emitter is
    // among its children again only once Launch has fetched it.
    ParticleSystem* smoke = l->GetObject().GetComponentInChildren<ParticleSystem>(true);
    ASSERT_NE(smoke, nullptr) << use;
    for (int i = 0; i < 30; ++i) world.Step(1.f / 120);
    EXPECT_GT(smoke->ParticleCount(), 0) << use;
    // Ends this use, so that later rounds of the pool hand out missiles that have already exploded
    // once, the case this loop is after.
    l->Explode();
  }
}
}  // namespace

namespace {
// What the engine's components are doing when an object is cloned stays with the original: the copy
// has the same settings but its own physics registration, material instance, pose, run and press.
TEST_F(TemplateClone, RunningEngineStateStaysWithTheOriginal) {
  world.AddSubsystem<PhysicsWorld>();
  world.CreateEmptyScene();
  SceneObject* o = world.ActiveScene()->CreateObject("busy");
  auto* body = o->AddComponent<Rigidbody>();
  body->SetMass(3);
  auto* box = o->AddComponent<BoxCollider>();
  box->SetSize({2, 1, 4});
  auto* renderer = o->AddComponent<MeshRenderer>();
  renderer->mesh = MakeShared(Primitives::Box());
  renderer->SetSharedMaterial(MakeMaterial(Vec4(1, 0, 0, 1)));
  renderer->GetMaterial()->SetColor(Vec4(0, 0, 0, 1));  // blackened: its own instance
  auto clip = std::make_shared<MotionClip>();
  auto* animator = o->AddComponent<Animator>();
  animator->AddState("Run", clip);
  auto* feedback = o->AddComponent<FeedbackPlayer>();
  // The delay keeps the player in its running state: no world step follows Play, so it is still
  // waiting when the object is cloned.
  feedback->initialDelay = 5;
  feedback->AddStep(FeedbackStep::WaitFor(1));
  auto* button = o->AddComponent<ui::Button>();
  SceneObject* canvasObject = world.ActiveScene()->CreateObject("canvas");
  canvasObject->AddComponent<ui::Canvas>();
  SceneObject* label = world.CreateObject("label", canvasObject);
  auto* rect = label->AddComponent<ui::RectTransform>();
  rect->SetAnchoredPosition({10, 20});
  world.Step(1.f / 120);
  animator->Play("Run");
  feedback->Play();
  ui::PointerEventData press;
  button->OnPointerDown(press);
  // Two direct moves with one read between them. The read at (40, 50) gives a value to compare
  // against; the move to (70, 90) is then left unread, so the clone below is made while the rect
  // has yet to take in its latest position.
  label->GetTransform().SetLocalPosition({40, 50, 0});  // moved directly since its last sync
  const Vec2 moved = rect->AnchoredPosition();
  label->GetTransform().SetLocalPosition({70, 90, 0});
  // Makes sure the original really is busy. Were it idle, the checks that the copy is not playing
  // or pressed would pass without proving anything.
  ASSERT_EQ(box->AttachedRigidbody(), body);
  ASSERT_TRUE(feedback->IsPlaying());
  ASSERT_TRUE(button->IsPressed());

  // Cloned without a holder, unlike in the template test, so the copy is active and its components
  // can register on their own.
  SceneObject* copy = world.Instantiate(*o);
  auto* copyBox = copy->GetComponent<BoxCollider>();
  EXPECT_EQ(copyBox->AttachedRigidbody(), copy->GetComponent<Rigidbody>()) << "its own body, not the original's";
  EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody>()->Mass(), 3);
  EXPECT_GT(copyBox->CreationIndex(), box->CreationIndex()) << "a copy is a newer collider in query order";
  auto* copyRenderer = copy->GetComponent<MeshRenderer>();
  // Has to come before the GetMaterial call below, since asking for the material may itself give
  // the copy an instance of its own.
  EXPECT_FALSE(copyRenderer->HasOwnMaterial());
  EXPECT_NE(copyRenderer->GetMaterial(), renderer->GetMaterial()) << "blackening the copy leaves the original";
  EXPECT_EQ(copy->GetComponent<Animator>()->CurrentState(), "");
  // The list of states is a setting and is copied; which state is running is not.
  EXPECT_EQ(copy->GetComponent<Animator>()->states.size(), 1u);
  EXPECT_FALSE(copy->GetComponent<FeedbackPlayer>()->IsPlaying());
  EXPECT_EQ(copy->GetComponent<FeedbackPlayer>()->steps.size(), 1u);
  EXPECT_FALSE(copy->GetComponent<ui::Button>()->IsPressed());
  // The other direction: cloning must not stop or reset what the original was doing.
  EXPECT_TRUE(feedback->IsPlaying() && button->IsPressed() && animator->CurrentState() == "Run");

  // A rect cloned under the same parent keeps the anchored position its Transform was moved to.
  SceneObject* labelCopy = world.Instantiate(*label, canvasObject);
  // Both reads must reflect the move to (70, 90). The next check rules out that they agree merely
  // because both still report the position from (40, 50).
  EXPECT_EQ(labelCopy->GetComponent<ui::RectTransform>()->AnchoredPosition(), rect->AnchoredPosition());
  EXPECT_NE(rect->AnchoredPosition(), moved);
}

// A copied mesh is another mesh with no GPU copy yet; new contents assigned to a mesh keep its
// buffers and are uploaded on its next draw.
TEST(MeshCopy, CopiesStartWithoutGpuBuffersAndAssignmentReuploads) {
  Mesh a = Primitives::Box();
  // A made-up, non-zero name stands in for a real vertex array, so the test can see whether it is
  // kept or dropped. Setting the version equal to the mesh's own marks the contents as uploaded.
  a.GpuData().vao = 7;
  a.GpuData().version = a.Version();
  Mesh b = a;
  EXPECT_NE(b.Id(), a.Id());
  // Zero means no vertex array. Had the copy taken over the 7, two meshes would own the same GPU
  // object.
  EXPECT_EQ(b.GpuData().vao, 0u);
  EXPECT_EQ(b.positions, a.positions);
  Mesh c = Primitives::Sphere();
  // Saved because assignment replaces the contents of a mesh but not its identity: id and buffers
  // stay with a, while the positions come from c. The version mismatch is what tells the next draw
  // to upload them.
  const uint64_t id = a.Id();
  a = c;
  EXPECT_EQ(a.Id(), id);
  EXPECT_EQ(a.GpuData().vao, 7u) << "its buffers are reused";
  EXPECT_NE(a.GpuData().version, a.Version()) << "and filled again";
  EXPECT_EQ(a.positions, c.positions);
  a.GpuData().vao = 0;  // nothing real to release in a test without a GL context
}
}  // namespace
