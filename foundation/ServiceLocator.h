/*
 * Each registry owns one ServiceManager table and hands a request for a type it lacks to the next
 * registry, recursing until a table has an entry or the chain ends. Registration touches just the
 * registry it is called on, so where a service is registered decides who can find it. The static
 * members record which registry is global and which serves each scene.
 */
#pragma once
// Registries that let components find the shared managers of their level without direct references.
// Lookup walks: the registry asked → registries among its ancestors → the scene registry → the global one.
#include "engine/core/Fresh.h"
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "foundation/ServiceManager.h"

class ServiceLocator : public engine::Behaviour<ServiceLocator> {
 public:
  static constexpr const char* k_globalServiceLocatorName = "ServiceLocator [Global]";
  static constexpr const char* k_sceneServiceLocatorName = "ServiceLocator [Scene]";

  ServiceLocator() = default;
  // A copy starts with an empty table, as a fresh component would.

  ServiceManager& Services() { return *services_; }

  template <class T>
  ServiceLocator& Register(T* service) {
    // The key is T as named by the caller, not the object's dynamic type, so a lookup has to name
    // the same T.
    services_->Register<T>(service);
    return *this;
  }
  ServiceLocator& Register(const ServiceType& type, engine::Object* service) {
    // ServiceManager throws ArgumentError here if the type's cast rejects the object.
    services_->Register(type, service);
    return *this;
  }

  template <class T>
  T* Get() {
    T* s = nullptr;
    // An entry counts as found even if its object has since been destroyed, so the result can then
    // be null and the next registry is not asked.
    if (services_->TryGet<T>(s)) return s;
    ServiceLocator* next = nullptr;
    if (TryGetNextInHierarchy(next)) return next->Get<T>();
    throw ArgumentError("Could not resolve type '" + engine::TypeName<T>() + "'.");
  }

  // Returns the registry that was asked, not the one that answered, so each call in a chain starts
  // its lookup from the same place.
  template <class T>
  ServiceLocator& Get(T*& service) {
    if (services_->TryGet<T>(service)) return *this;
    ServiceLocator* next = nullptr;
    if (TryGetNextInHierarchy(next)) {
      next->Get<T>(service);
      return *this;
    }
    throw ArgumentError("ServiceLocator.Get: Service of type " + engine::TypeName<T>() + " not registered");
  }

  template <class T>
  bool TryGet(T*& service) {
    if (services_->TryGet<T>(service)) return true;
    ServiceLocator* next = nullptr;
    if (TryGetNextInHierarchy(next)) return next->TryGet<T>(service);
    // A miss leaves the caller's pointer null, whatever it held before.
    service = nullptr;
    return false;
  }

  // Class-wide.
  static ServiceLocator* Global(engine::World& world);
  static ServiceLocator* ForSceneOf(const engine::Component& mb);
  static ServiceLocator* For(const engine::Component& mb);
  static void ResetStatics();
  // The second test matters when no global registry exists: a null argument would otherwise equal
  // the empty handle and pass as global.
  static bool IsGlobal(const ServiceLocator* s) { return global_.Get() == s && s; }
  static size_t SceneContainerCount() { return sceneContainers_.size(); }
  // Tests for the key alone, so an entry with an emptied handle still counts.
  static bool HasSceneContainer(const engine::Scene& scene) { return sceneContainers_.count(&scene) > 0; }

  void ConfigureAsGlobal(bool dontDestroyOnLoad);
  void ConfigureForScene();

  void OnDestroy() override;

 private:
  bool TryGetNextInHierarchy(ServiceLocator*& container);

  engine::Fresh<ServiceManager> services_;  // a copy is an empty registry

  static engine::Ref<ServiceLocator> global_;
  static std::map<const engine::Scene*, engine::Ref<ServiceLocator>> sceneContainers_;
  // Scratch list for ForSceneOf, shared by all calls and emptied before each return.
  static std::vector<engine::SceneObject*> tmpSceneGameObjects_;
};
