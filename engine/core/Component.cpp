/*
 * Passes a component's requests on to its owner and world, and numbers the concrete classes for
 * type lookups. The two setters store the new state first and report it only once an owner is
 * attached.
 */
#include "engine/core/Component.h"

#include <typeindex>
#include <unordered_map>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

// Of this class's own fields only the enabled flag carries over, so a clone starts with no owner
// or world and uncreated.
Component::Component(const Component& o) : Object(o), enabled_(o.enabled_) {}

Component::~Component() = default;

int Component::IndexOfType(const std::type_info& type) {
  static std::unordered_map<std::type_index, int> indices;  // concrete classes seen so far
  // The size is read before the insertion: the first class gets 0, the next 1, and a known class
  // keeps its number.
  return indices.try_emplace(std::type_index(type), static_cast<int>(indices.size())).first->second;
}

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
Scene& Component::GetScene() const { return owner_->GetScene(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_) GetWorld().EnabledChanged(*this);
}

void Component::SetFrameCallsPaused(bool paused) {
  if (framePaused_ == paused) return;
  framePaused_ = paused;
  if (!paused && owner_) GetWorld().FrameCallsResumed(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return GetWorld().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { GetWorld().StopRoutine(handle); }
void Component::StopAllRoutines() { GetWorld().StopRoutines(*this); }

}  // namespace engine
