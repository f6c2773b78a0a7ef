/*
 * Runs a ground target from level scaling to wreck. Hits lower its health, tell listeners and kill
 * its riders; the one that empties it leads to Explode, whose blast passes damage on to
 * neighbours, so one kill can chain through several vehicles. While it lives and may dodge, it
 * looks for nearby threats and slides along world Z for about a second. Health, the exploded flag
 * and isDodging tie these paths together.
 */
#include "enemies/Vehicle.h"

#include <string>

#include "enemies/Character.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "foundation/Vector3Helper.h"
#include "plane/CameraManager.h"
#include "weapons/Fireable.h"

using engine::Vec3;

namespace {
void Shake(const engine::Component& c) {
  CameraManager* cameras = nullptr;
  if (ServiceLocator::ForSceneOf(c)->TryGet<CameraManager>(cameras) && cameras) cameras->ShakeCamera(7.5f, 0.5f);
}
}  // namespace

Vehicle::Vehicle() { SetTrace(); }
void Vehicle::SetTrace() {
  onDamageTaken_.SetTraceDetails([this] {
    return "{\"name\":\"" + GetObject().Name() + "\",\"health\":" + std::to_string(currentHealth_) + "}";
  });
}

// Until its first frame a vehicle has its template's health; the registry counts that figure.
void Vehicle::OnCreate() {
  SetTrace();  // a copy's events start bare
  currentHealth_ = maxHealth;
}

// Growth is written back into the fields it is read from, so running this twice would start from
// figures already grown. Health is refilled last, from the new maximum.
void Vehicle::OnStart() {
  const int level = LevelDataHandler::GetCurrentLevel();
  maxHealth = Fireable::Grown(maxHealth, healthGrowthScaleFactor, healthExponentialGrowthFactor, level);
  damageArea = Fireable::Grown(damageArea, damageAreaGrowthScaleFactor, damageAreaExponentialGrowthFactor, level);
  innerAreaDamage = Fireable::Grown(innerAreaDamage, innerAreaGrowthScaleFactor, innerAreaExponentialGrowthFactor, level);
  currentHealth_ = maxHealth;
  // Riders killed with their vehicle are pushed, not flung.
  for (auto& c : charactersOnTop)
    if (Character* ch = c.Get()) ch->SetDamageByGunOrPlane(true);
}

void Vehicle::KillRiders() {
  for (auto& c : charactersOnTop)
    if (Character* ch = c.Get(); ch && !ch->IsExploded()) ch->Explode();
}

// Health drops before listeners are told, because vehicle parts read it there and launch at zero,
// ahead of the blast. It also ends chains: a neighbour's blast coming back finds no health left
// and returns at the first line.
void Vehicle::TakeDamage(float damageAmount) {
  if (currentHealth_ <= 0) return;
  currentHealth_ -= damageAmount;
  onDamageTaken_.Raise();
  KillRiders();  // any hit on the vehicle kills whoever rides on it
  if (currentHealth_ <= 0) Explode();
}

// With damageArea 12 and innerAreaDamage 80, a target 5 away takes 80 and one 6 or more away takes
// 40. Without distanceBasedDamage the figure is a flat 50.
float Vehicle::BlastDamageAt(float distance) const {
  if (!distanceBasedDamage) return 50.f;
  return distance >= damageArea * 0.5f ? innerAreaDamage * 0.5f : innerAreaDamage;
}

void Vehicle::Explode() {
  isExploded_ = true;
  onExplode_.Raise();
  if (damageArea > 0) Blast();
  KillRiders();
}

void Vehicle::Blast() {
  if (damageArea >= 10 && distanceBasedDamage) Shake(*this);
  auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  if (!physics) return;
  const Vec3 center = GetTransform().Position();
  // Targets may die and be torn down while the blast goes round, so each collider is held weakly.
  std::vector<engine::Ref<engine::Collider>> found;
  for (engine::Collider* c : physics->OverlapSphere(center, damageArea, arealDamageLayers)) found.emplace_back(c);
  for (auto& ref : found) {
    engine::Collider* c = ref.Get();
    if (!c) continue;
    engine::SceneObject& o = c->GetObject();
    // Health is tried first, so anything with both interfaces takes damage rather than being blown
    // up outright.
    if (IDamageable* d = o.GetComponentInParent<IDamageable>(true)) {
      const float distance =
          Vector3Helper::FindDistanceInPlane(Vector3Helper::Plane3D::YZ, center, o.GetTransform().Position());
      d->TakeDamage(BlastDamageAt(distance));
    } else if (IExplodable* e = o.GetComponentInParent<IExplodable>(true)) {
      // Something already down is left alone: a troop must not die twice.
      if (!e->IsExploded()) e->Explode();
    }
  }
}

// Blocked on both sides it stays put; blocked on one it goes the other way; in the open it moves
// against the threat's heading, so a threat heading +Z, or exactly 0, gives -1.
int Vehicle::ChooseDodgeDirection(float threatForwardZ) const {
  const float s = threatForwardZ >= 0 ? 1.f : -1.f;
  auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  bool ahead = false, behind = false;
  if (physics) {
    const Vec3 from = GetTransform().Position() + Vec3(0, 2.5f, 0);
    ahead = physics->Raycast(from, Vec3(0, 0, 1), 15.f, blockObjectLayer).has_value();
    behind = physics->Raycast(from, Vec3(0, 0, -1), 15.f, blockObjectLayer).has_value();
  }
  if (ahead && behind) return 0;
  if (behind) return 1;
  if (ahead) return -1;
  return static_cast<int>(-s);
}

void Vehicle::OnUpdate() {
  if (!canDodge_ || isExploded_) {
    SetFrameCallsPaused(true);  // nothing to dodge for; the setters bring it back
    return;
  }
  if (isDodging) return;
  auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  if (!physics) return;
  auto threats = physics->OverlapSphere(GetTransform().Position(), dodgeCheckRadius, dodgeObjectLayer);
  if (threats.empty()) return;
  const int dir = ChooseDodgeDirection(threats.front()->GetObject().GetTransform().Forward().z);
  if (dir != 0) StartRoutine(DodgeRoutine(static_cast<float>(dir)));
}

// Moves at dodgeDistance per second until more than a second has passed. With dodgeDistance 10 and
// frames of 0.25 s, elapsed reaches 1.25 after five steps, 12.5 units in all.
engine::Routine Vehicle::DodgeRoutine(float direction) {
  isDodging = true;
  float elapsed = 0;
  do {
    const float dt = GetWorld().GetTime().deltaTime;
    elapsed += dt;
    GetTransform().SetPosition(GetTransform().Position() + Vec3(0, 0, direction * dodgeDistance * dt));
    co_await engine::NextFrame();
  } while (elapsed <= 1.f);
  isDodging = false;
}
