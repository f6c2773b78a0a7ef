/*
 * Keeps one global registry and at most one registry per scene, and works out which of them
 * answers for a given component. For looks among the component's ancestors first, then in its
 * scene, then globally; the scene and global steps bootstrap a registry on demand if none is
 * recorded yet. Registries enter the class-wide state through ConfigureAsGlobal and
 * ConfigureForScene and leave it in OnDestroy, so a destroyed registry does not hold its place.
 */
#include "foundation/ServiceLocator.h"

#include "engine/core/Log.h"
#include "foundation/Bootstrapper.h"

engine::Ref<ServiceLocator> ServiceLocator::global_;
std::map<const engine::Scene*, engine::Ref<ServiceLocator>> ServiceLocator::sceneContainers_;
std::vector<engine::SceneObject*> ServiceLocator::tmpSceneGameObjects_;

namespace {
// The constant exists so that its initialiser runs: the comma expression registers ResetStatics as
// a startup hook during static initialisation, then yields true.
const bool kResetAtStart = (engine::World::AddStartupHook(&ServiceLocator::ResetStatics), true);
}

void ServiceLocator::ResetStatics() {
  global_.Reset();
  sceneContainers_ = {};
  tmpSceneGameObjects_ = {};
}

// Reuses an existing ServiceLocatorGlobal if the world has one, otherwise builds an object
// carrying both the registry and its bootstrapper.
ServiceLocator* ServiceLocator::Global(engine::World& world) {
  if (global_) return global_.Get();
  ServiceLocatorGlobal* bootstrapper = world.FindFirst<ServiceLocatorGlobal>();
  if (!bootstrapper) {
    engine::SceneObject* container = world.CreateObject(k_globalServiceLocatorName);
    container->AddComponent<ServiceLocator>();
    bootstrapper = container->AddComponent<ServiceLocatorGlobal>();
  }
  bootstrapper->BootstrapOnDemand();
  // One bootstrapped before the class-wide state was last reset: take it up again rather than
  // answer with no registry at all.
  if (!global_) bootstrapper->Container()->ConfigureAsGlobal(bootstrapper->dontDestroyOnLoad);
  return global_.Get();
}

ServiceLocator* ServiceLocator::ForSceneOf(const engine::Component& mb) {
  const engine::Scene* scene = &mb.GetObject().GetScene();
  auto it = sceneContainers_.find(scene);
  // A registry asking on its own behalf must not get itself back, or the walk up the hierarchy
  // would never advance. An emptied handle is passed over too, and the root objects are searched
  // instead.
  if (it != sceneContainers_.end() && it->second.Get() != &mb && it->second) return it->second.Get();

  tmpSceneGameObjects_.clear();
  tmpSceneGameObjects_ = scene->RootObjects();
  for (engine::SceneObject* root : tmpSceneGameObjects_) {
    auto* sceneBootstrapper = root->GetComponent<ServiceLocatorScene>();
    if (!sceneBootstrapper || sceneBootstrapper->Container() == &mb) continue;
    sceneBootstrapper->BootstrapOnDemand();
    // Nothing iterates after this because the function returns at once; clearing keeps the shared
    // scratch list from holding object pointers between calls.
    tmpSceneGameObjects_.clear();
    return sceneBootstrapper->Container();
  }
  tmpSceneGameObjects_.clear();
  return Global(mb.GetWorld());
}

ServiceLocator* ServiceLocator::For(const engine::Component& mb) {
  if (auto* nearest = mb.GetObject().GetComponentInParent<ServiceLocator>()) return nearest;
  if (auto* scene = ForSceneOf(mb)) return scene;
  return Global(mb.GetWorld());
}

void ServiceLocator::ConfigureAsGlobal(bool dontDestroyOnLoad) {
  if (global_.Get() == this) {
    engine::Log::Warning("ServiceLocator.ConfigureAsGlobal: Already configured as global");
    return;
  }
  // The first registry keeps the role: a second one is refused with an error and the existing one
  // stays in place.
  if (global_) {
    engine::Log::Error("ServiceLocator.ConfigureAsGlobal: Another ServiceLocator is already configured as global");
    return;
  }
  global_ = this;
  if (dontDestroyOnLoad) GetWorld().DontDestroyOnLoad(&GetObject());
}

void ServiceLocator::ConfigureForScene() {
  const engine::Scene* scene = &GetObject().GetScene();
  auto it = sceneContainers_.find(scene);
  // An entry whose handle has gone empty does not block the scene; the assignment below overwrites
  // it.
  if (it != sceneContainers_.end() && it->second) {
    engine::Log::Error("ServiceLocator.ConfigureForScene: Another ServiceLocator is already configured for this scene");
    return;
  }
  sceneContainers_[scene] = this;
}

bool ServiceLocator::TryGetNextInHierarchy(ServiceLocator*& container) {
  // The global registry is the end of the chain, which is what stops the recursion in Get and
  // TryGet.
  if (global_.Get() == this) {
    container = nullptr;
    return false;
  }
  // The search starts at the parent because starting at this object would find this registry
  // again.
  engine::SceneObject* parent = GetObject().Parent();
  container = parent ? parent->GetComponentInParent<ServiceLocator>() : nullptr;
  if (!container) container = ForSceneOf(*this);
  return container != nullptr && !container->IsDestroyed();
}

void ServiceLocator::OnDestroy() {
  if (global_.Get() == this) {
    global_.Reset();
    return;
  }
  for (auto it = sceneContainers_.begin(); it != sceneContainers_.end(); ++it) {
    if (it->second.Get() == this) {
      // Erasing invalidates the iterator, so the loop has to be left straight away.
      sceneContainers_.erase(it);
      return;
    }
  }
}
