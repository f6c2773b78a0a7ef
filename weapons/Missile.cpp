/*
 * Moves a launched missile by its transform each frame, looks for contacts and bursts it on a hit
 * or a miss; the homing kind then turns its nose for the next frame. The launched flag gates
 * flight, contacts and the miss test, so a missile on a rack does not fly or hit. Contacts from
 * the overlap search and from collisions both end in ResolveContact. The smoke emitter follows
 * through the launch and explode events.
 */
#include "weapons/Missile.h"

#include <algorithm>

#include "enemies/IDamageable.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "foundation/ServiceLocator.h"
#include "plane/Plane.h"
#include "plane/PlaneReviveController.h"
#include "play/GameManager.h"

using engine::Vec3;

void Missile::OnEnable() {
  PlaneReviveController::OnPlaneRevived.Add(this, [this] { Disable(); });
  GameManager::OnGameWin.Add(this, [this] { ExplodeMissile(); });
  // A pooled missile wakes with the flags of its last flight, so each enable clears them before a
  // new launch.
  ResetProperties();
}

void Missile::OnDisable() {
  PlaneReviveController::OnPlaneRevived.RemoveAll(this);
  GameManager::OnGameWin.RemoveAll(this);
}

void Missile::ResetProperties() {
  isLaunched = false;
  IsCollided = false;
  SetIsExploded(false);
}

// A revive clears the sky of launched missiles; those still on a rack stay.
void Missile::Disable() {
  if (isLaunched) GetObject().SetActive(false);
}

void Missile::ExplodeMissile() {
  // Unlike Disable, this has no launched check, so a win also bursts missiles still on a rack.
  if (!IsExploded()) Explode();
}

void Missile::Move(const Vec3& targetPosition) { GetTransform().SetPosition(targetPosition); }

void Missile::Launch(const Vec3&) {
  GetTransform().SetParent(nullptr, true);  // off the rack, into world space
  isLaunched = true;
  OnLaunch();
}

void Missile::MissileStep() {
  if (!plane) {
    Plane* p = nullptr;
    ServiceLocator::ForSceneOf(*this)->TryGet<Plane>(p);
    plane = p;
  }
  engine::Transform& t = GetTransform();
  // At speed 750 a 0.02 s frame moves it 15 units.
  if (isLaunched) Move(t.Position() + t.Forward() * moveSpeed_ * GetWorld().GetTime().deltaTime);
  if (isLaunched && targetLayers && !IsExploded())
    if (auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>()) {
      auto found = physics->OverlapSphere(t.Position(), hitRadius, targetLayers);
      if (!found.empty()) {
        ResolveContact(found.front()->GetObject());
        return;
      }
    }
  // Only a flying missile can miss: a rack on a roof or a high platform may stand above a low plane.
  const Plane* p = plane.Get();
  if (isLaunched && DestroyOnMiss && p && t.Position().y > p->GetTransform().Position().y && !IsExploded()) Explode();
}

void Missile::OnUpdate() { MissileStep(); }

void Missile::OnCollisionBegin(const engine::Collision& collision) {
  if (isLaunched && collision.object) ResolveContact(*collision.object);
}

void Missile::ResolveContact(const engine::SceneObject& other) {
  if (!isLaunched) return;
  if (!IsExploded() && !other.CompareTag("Ground")) {
    // A damageable is taken first, with no health check; the ground and an already exploded
    // missile skip both branches.
    if (IDamageable* d = other.GetComponentInParent<IDamageable>(true)) {
      d->TakeDamage(HitDamage);
    } else if (other.ActiveInHierarchy()) {
      // Only what is still standing: a troop must not die twice.
      if (IExplodable* e = other.GetComponentInParent<IExplodable>(true); e && !e->IsExploded()) e->Explode();
    }
  }
  Explode();
}

// ---- Homing ----

void HomingMissile::OnStart() {
  if (engine::Rigidbody* rb = rigidBody.Get()) rb->SetKinematic(true);
}

void HomingMissile::Launch(const Vec3& launchVelocity) {
  // Steering stays off until the delayed call 0.3 s later sets this flag and makes the body
  // dynamic, so the missile first leaves its launcher in a straight line.
  isLaunchedOffFromVehicle = false;
  // A pooled missile comes back from its last flight dynamic: it clears the launcher kinematic again.
  if (engine::Rigidbody* rb = rigidBody.Get()) rb->SetKinematic(true);
  Missile::Launch(launchVelocity);
  engine::Ref<HomingMissile> self(this);
  GetWorld().Tweens().DelayedCall(0.3f, [self] {
    HomingMissile* m = self.Get();
    if (!m) return;
    if (engine::Rigidbody* rb = m->rigidBody.Get()) rb->SetKinematic(false);
    m->isLaunchedOffFromVehicle = true;
  }, true);
}

Vec3 HomingMissile::SteeredDirection(const Vec3& forward, const Vec3& toPlane, float rotateSpeed, float dt) {
  // The offset is not normalised, so a distant plane pulls harder. With speed 0.15 and dt 0.02, k
  // is 0.003: forward (0, 0, 1) and offset (0, -50, 100) give (0, -0.15, 1.297). The clamp stops a
  // long frame from overshooting the offset.
  const float k = std::clamp(rotateSpeed * dt, 0.f, 1.f);
  return forward + (toPlane - forward) * k;
}

void HomingMissile::OnUpdate() {
  MissileStep();
  const Plane* p = plane.Get();
  if (!isLaunched || !isLaunchedOffFromVehicle || !p || !GetObject().ActiveInHierarchy()) return;
  engine::Transform& t = GetTransform();
  const Vec3 d = SteeredDirection(t.Forward(), p->GetTransform().Position() - t.Position(), rotateSpeed,
                                  GetWorld().GetTime().deltaTime);
  if (glm::length(d) > 1e-6f) t.SetRotation(engine::math::LookRotation(d));
}

// ---- Smoke ----

void MissileThrustController::OnCreate() {
  engine::SceneObject* parent = GetObject().Parent();
  parentTransform = parent;
  initialLocalPosition = GetTransform().LocalPosition();
  Launchable* l = parent ? parent->GetComponentInParent<Launchable>(true) : nullptr;
  launchable = l;
  if (!l) return;
  l->OnExplode().Add(this, [this] { StopEmitting(); });
  l->OnLaunched().Add(this, [this] { StartEmitting(); });
  if (engine::ParticleSystem* ps = smokeParticleSystem.Get()) ps->emission.enabled = false;
}

void MissileThrustController::OnDestroy() {
  if (Launchable* l = launchable.Get()) {
    l->OnExplode().RemoveAll(this);
    l->OnLaunched().RemoveAll(this);
  }
}

void MissileThrustController::StartEmitting() {
  engine::Transform& t = GetTransform();
  // Undoes the detachment made by the last explosion; the local pose is then rebuilt because the
  // emitter was left elsewhere in the world.
  if (engine::SceneObject* p = parentTransform.Get()) t.SetParent(&p->GetTransform(), false);
  t.SetLocalPosition(initialLocalPosition);
  t.SetLocalRotation(engine::math::Identity());
  t.SetLocalScale(Vec3(1));
  if (engine::ParticleSystem* ps = smokeParticleSystem.Get()) {
    ps->emission.enabled = true;
    ps->Play();
  }
}

void MissileThrustController::StopEmitting() {
  // The explode event is raised before Launchable shrinks the missile to zero scale, so detaching
  // here keeps the smoke from shrinking too.
  GetTransform().SetParent(nullptr, true);  // the trail stays where it was
  if (engine::ParticleSystem* ps = smokeParticleSystem.Get()) ps->emission.enabled = false;
}
