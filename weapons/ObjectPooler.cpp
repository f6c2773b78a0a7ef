/*
 * Builds rings of inactive copies from the pool records and hands them out by tag. OnCreate
 * registers the pooler with its scene's ServiceLocator, and BuildPools later fills one dictionary
 * per kind. The four Spawn methods share TakeFromRing and differ in how they wake and place what
 * they get. Until BuildPools has run the dictionaries are empty, so a request gets only a warning
 * and nullptr.
 */
#include "weapons/ObjectPooler.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "foundation/ServiceLocator.h"
#include "plane/PhysicsBody.h"
#include "weapons/Launchable.h"

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

namespace {
// Returns the first live entry and moves it to the back, dropping dead ones it meets on the way.
// With A, B, C queued and B destroyed, the first call returns A and leaves B, C, A; the second
// drops B, returns C and leaves A, C.
template <class T>
T* TakeFromRing(std::map<std::string, std::deque<engine::Ref<T>>>& pools, const std::string& tag) {
  auto it = pools.find(tag);
  if (it == pools.end() || it->second.empty()) {
    engine::Log::Warning("Pool with tag " + tag + " does not exist");
    return nullptr;
  }
  auto& queue = it->second;
  // A copy destroyed behind the pool's back (its scene went away) is dropped from the ring.
  while (!queue.empty() && !queue.front()) queue.pop_front();
  // The tag is still in the map, but its copies have all been destroyed and no new ones are made
  // here, so the result is the same as for an unknown tag.
  if (queue.empty()) {
    engine::Log::Warning("Pool with tag " + tag + " does not exist");
    return nullptr;
  }
  engine::Ref<T> item = queue.front();
  queue.pop_front();
  queue.push_back(item);
  return item.Get();
}
}  // namespace

void ObjectPooler::OnCreate() { ServiceLocator::ForSceneOf(*this)->Register<ObjectPooler>(this); }

SceneObject* ObjectPooler::MakeHolder(const std::string& tag) { return GetWorld().CreateObject(tag, &GetObject()); }

// Copies start switched off, so a filled pool stays idle in the scene until a Spawn method wakes
// one.
SceneObject* ObjectPooler::MakeCopy(const SceneObject& source, SceneObject* holder) {
  SceneObject* copy = GetWorld().Instantiate(source, holder);
  copy->SetActive(false);
  return copy;
}

void ObjectPooler::BuildPools() {
  // One kind at a time: launchable, particle system, physics body, scene object.
  auto build = [this](auto& records, auto& dictionary, auto objectOf, auto componentOf) {
    dictionary.clear();
    for (auto& record : records) {
      if (dictionary.count(record.tag)) {
        // A second pool under one tag would never be reached; building goes on without it.
        engine::Log::Error("Pool with tag " + record.tag + " already exists; the duplicate is skipped");
        continue;
      }
      const SceneObject* source = objectOf(record);
      if (!source || record.size < 1) {
        engine::Log::Error("Pool with tag " + record.tag + " has no template or a size below 1; skipped");
        continue;
      }
      SceneObject* holder = MakeHolder(record.tag);
      // The entry is created only after the checks above, so a skipped record does not claim its
      // tag: a record of size 0 can be followed by one of size 5 under the same tag, and the
      // second is built.
      auto& queue = dictionary[record.tag];
      for (int i = 0; i < record.size; ++i) queue.emplace_back(componentOf(MakeCopy(*source, holder)));
    }
  };
  build(
      launchablePools, *launchablePoolDictionary,
      [](const LaunchablePool& r) -> const SceneObject* {
        return r.launchableTemplate ? &r.launchableTemplate->GetObject() : nullptr;
      },
      [](SceneObject* o) { return o->GetComponent<Launchable>(); });
  build(
      particleSystemPools, *particleSystemPoolDictionary,
      [](const ParticleSystemPool& r) -> const SceneObject* {
        return r.particleSystemTemplate ? &r.particleSystemTemplate->GetObject() : nullptr;
      },
      [](SceneObject* o) { return o->GetComponent<engine::ParticleSystem>(); });
  build(
      physicsBodyPools, *physicsBodyPoolDictionary,
      [](const PhysicsBodyPool& r) -> const SceneObject* {
        return r.physicsBodyTemplate ? &r.physicsBodyTemplate->GetObject() : nullptr;
      },
      [](SceneObject* o) { return o->GetComponent<PhysicsBody>(); });
  build(
      sceneObjectPools, *sceneObjectsPoolDictionary,
      [](const SceneObjectPool& r) -> const SceneObject* { return r.objectTemplate.Get(); },
      [](SceneObject* o) { return o; });
}

Launchable* ObjectPooler::SpawnLaunchableFromPool(const std::string& tag, const Vec3& position, const Quat& rotation) {
  Launchable* l = TakeFromRing(*launchablePoolDictionary, tag);
  if (!l) return nullptr;
  SceneObject& o = l->GetObject();
  o.SetActive(true);
  o.GetTransform().SetPositionAndRotation(position, rotation);
  // An exploded launchable was shrunk to nothing: it comes back at its template's scale (shells
  // are built at half size and must fly and hit as such).
  Vec3 scale(1);
  // A template at scale 0.5 gives 0.5 again; with no live template under the tag the scale stays
  // 1.
  for (const LaunchablePool& p : launchablePools)
    if (p.tag == tag && p.launchableTemplate) scale = p.launchableTemplate->GetTransform().LocalScale();
  o.GetTransform().SetLocalScale(scale);
  // Runs last, so it finds the launchable already active, placed and scaled.
  l->Respawned();
  return l;
}

engine::ParticleSystem* ObjectPooler::SpawnParticleSystemFromPool(const std::string& tag, const Vec3& position,
                                                                  const Quat& rotation) {
  engine::ParticleSystem* p = TakeFromRing(*particleSystemPoolDictionary, tag);
  if (!p) return nullptr;
  SceneObject& o = p->GetObject();
  // Placed before it is switched on and played, so that the effect starts at the new spot and not
  // where the last one ran.
  o.GetTransform().SetPositionAndRotation(position, rotation);
  o.SetActive(true);
  p->Play();
  return p;
}

PhysicsBody* ObjectPooler::SpawnPhysicsBodyFromPool(const std::string& tag, const Vec3& position,
                                                    const Quat& rotation) {
  PhysicsBody* b = TakeFromRing(*physicsBodyPoolDictionary, tag);
  if (!b) return nullptr;
  b->GetObject().SetActive(true);
  b->GetTransform().SetPositionAndRotation(position, rotation);
  return b;
}

SceneObject* ObjectPooler::SpawnSceneObjectFromPool(const std::string& tag, const Vec3& position,
                                                    const Quat& rotation) {
  SceneObject* o = TakeFromRing(*sceneObjectsPoolDictionary, tag);
  if (!o) return nullptr;
  o->SetActive(true);
  o->GetTransform().SetPositionAndRotation(position, rotation);
  return o;
}
