/*
 * Creates scene objects and stores each under its single owner, either the parent's child list or
 * the scene's root list. Lookups cover roots only and return non-owning pointers.
 */
#include "engine/core/Scene.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

Scene::Scene(World& world, int buildIndex, std::string name, SceneKind kind)
    : world_(&world), buildIndex_(buildIndex), name_(std::move(name)), kind_(kind) {}

Scene::~Scene() = default;

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  // The parent's scene wins over this one, so a child always shares its parent's scene.
  auto obj = std::make_unique<SceneObject>(std::move(name), parent ? parent->GetScene() : *this);
  SceneObject* raw = obj.get();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(obj));
  } else {
    roots_.push_back(std::move(obj));
  }
  // A new object is itself active, so only its parent can make it inactive in the hierarchy.
  raw->activeInHierarchy_ = !parent || parent->ActiveInHierarchy();
  return raw;
}

std::vector<SceneObject*> Scene::RootObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(roots_.size());
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

SceneObject* Scene::FindRoot(const std::string& name) const {
  for (auto& r : roots_)
    if (r->Name() == name) return r.get();
  return nullptr;
}

}  // namespace engine
