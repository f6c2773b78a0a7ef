/*
 * Implements the tree node's changes to layer, activation and components, plus child lookup by
 * path. Setters store the new value and then tell the World, which they reach through the owning
 * scene.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

SceneObject::SceneObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene), transform_(*this) {}

SceneObject::~SceneObject() {
  // Children go first, then components, while transform_ still exists; default member order would
  // destroy the transform before either.
  children_.clear();
  components_.clear();
}

World& SceneObject::GetWorld() const { return scene_->GetWorld(); }

void SceneObject::TouchHierarchy() {
  for (SceneObject* o = this; o; o = o->parent_) ++o->hierarchyVersion_;
}

void SceneObject::SetLayer(int layer) {
  // Out-of-range or unchanged layers are ignored, so the World hears only of real changes.
  if (layer < 0 || layer >= Layers::kCount || layer == layer_) return;
  layer_ = layer;
  GetWorld().LayerChanged();
}

void SceneObject::SetLayer(std::string_view name) {
  int l = Layers::NameToLayer(name);
  if (l < 0) {
    Log::Error("Unknown layer name: " + std::string(name));
    return;
  }
  SetLayer(l);
}

void SceneObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  // Descends even when this object's own layer was already right.
  for (auto& c : children_) c->SetLayerRecursively(layer);
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  GetWorld().ActivationChanged(*this);
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Owner and world are set before ComponentAdded, so the World receives a component that is
  // already linked.
  raw->owner_ = this;
  raw->world_ = &GetWorld();
  components_.push_back(std::move(c));
  GetWorld().ComponentAdded(*raw);
  return raw;
}

// Takes the first name match at each level and never backtracks to a sibling of the same name.
// "Body/Wing" matches Body, then searches its children for Wing; an empty path returns this
// object.
SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

}  // namespace engine
