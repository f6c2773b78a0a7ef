#pragma once
// Ring pools of everything a level spawns in numbers. Taking an object puts it straight back at
// the end of its queue, so a pool of n hands out its oldest object on every n-th request whether
// or not that one is still in use; spawned objects switch themselves off when they are done.
#include "engine/core/Fresh.h"
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"

class Launchable;
class PhysicsBody;

// The two families of pooled content; informational.
enum class PoolType { Projectile = 0, VFX = 1 };

struct Pool {
  std::string tag;
  int size = 1;
};
struct LaunchablePool : Pool {
  engine::Ref<Launchable> launchableTemplate;
};
struct ParticleSystemPool : Pool {
  engine::Ref<engine::ParticleSystem> particleSystemTemplate;
};
struct PhysicsBodyPool : Pool {
  engine::Ref<PhysicsBody> physicsBodyTemplate;
};
struct SceneObjectPool : Pool {
  engine::Ref<engine::SceneObject> objectTemplate;
};

// Builds a pool record: MakePool<LaunchablePool>("RoundShot", 80, ballTemplate).
template <class P, class T>
P MakePool(std::string tag, int size, T* poolTemplate) {
  P p;
  p.tag = std::move(tag);
  p.size = size;
  if constexpr (requires { p.launchableTemplate; }) {
    p.launchableTemplate = poolTemplate;
  } else if constexpr (requires { p.particleSystemTemplate; }) {
    p.particleSystemTemplate = poolTemplate;
  } else if constexpr (requires { p.physicsBodyTemplate; }) {
    p.physicsBodyTemplate = poolTemplate;
  } else {
    p.objectTemplate = poolTemplate;
  }
  return p;
}

class ObjectPooler : public engine::Behaviour<ObjectPooler> {
 public:
  ObjectPooler() = default;
  // A copy gets the records, not the built pools.

  std::vector<LaunchablePool> launchablePools;
  std::vector<ParticleSystemPool> particleSystemPools;
  std::vector<PhysicsBodyPool> physicsBodyPools;
  std::vector<SceneObjectPool> sceneObjectPools;

  // Built on the first frame from the pools above; a copy builds its own.
  engine::Fresh<std::map<std::string, std::deque<engine::Ref<Launchable>>>> launchablePoolDictionary;
  engine::Fresh<std::map<std::string, std::deque<engine::Ref<engine::ParticleSystem>>>> particleSystemPoolDictionary;
  engine::Fresh<std::map<std::string, std::deque<engine::Ref<PhysicsBody>>>> physicsBodyPoolDictionary;
  engine::Fresh<std::map<std::string, std::deque<engine::Ref<engine::SceneObject>>>> sceneObjectsPoolDictionary;

  // Each returns nullptr, with a warning, when no pool of its kind has the tag.
  Launchable* SpawnLaunchableFromPool(const std::string& tag, const engine::Vec3& position,
                                      const engine::Quat& rotation);
  engine::ParticleSystem* SpawnParticleSystemFromPool(const std::string& tag, const engine::Vec3& position,
                                                      const engine::Quat& rotation);
  PhysicsBody* SpawnPhysicsBodyFromPool(const std::string& tag, const engine::Vec3& position,
                                        const engine::Quat& rotation);
  engine::SceneObject* SpawnSceneObjectFromPool(const std::string& tag, const engine::Vec3& position,
                                                const engine::Quat& rotation);

  void OnCreate() override;
  void OnStart() override { BuildPools(); }
  void BuildPools();

 private:
  engine::SceneObject* MakeHolder(const std::string& tag);
  engine::SceneObject* MakeCopy(const engine::SceneObject& source, engine::SceneObject* holder);
};
