/*
 * Carries a plane from start to crash. Move and Rotate act only while CanFly holds. Damage that
 * empties the health leads from TakeDamage to Explode to LoseControl, which hands the body to
 * gravity; a second later GainControl takes it back if health remains. IsCollided marks the time
 * between, and the wobble and propeller sequences made at start pause and restart with it.
 */
#include "plane/Plane.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "foundation/ServiceLocator.h"
#include "enemies/Ship.h"
#include "play/GameManager.h"
#include "weapons/WeaponTargets.h"

using engine::Vec3;

Plane::Plane() { SetTrace(); }
// A copy starts with its events bare: the trace details name the copy, not the template.
void Plane::OnCreate() { SetTrace(); }

void Plane::SetTrace() {
  // Named, as the vehicles are: the player's plane and the enemy planes raise the same event.
  onDamageTaken_.SetTraceDetails([this] {
    return "{\"health\":" + std::to_string(currentHealth_) + ",\"name\":" + engine::EventTrace::Format(GetObject().Name()) + "}";
  });
}

void Plane::OnEnable() { GameManager::OnGameStarted.Add(this, [this] { PlayJiggleAnimation(); }); }
void Plane::OnDisable() { GameManager::OnGameStarted.RemoveAll(this); }

void Plane::OnStart() {
  PlaySmallJiggleAnimation();
  PlayPropellerAnimation();
  GameManager* gm = nullptr;
  ServiceLocator::ForSceneOf(*this)->TryGet<GameManager>(gm);
  gameManager = gm;
}

void Plane::OnDestroy() {
  // Both sequences loop without end, so they are stopped along with the plane.
  jiggleSequence->Kill();
  propellerSequence->Kill();
}

bool Plane::CanFly() const {
  const GameManager* gm = gameManager.Get();
  // Without a GameManager the plane stays put, just as it does before the game starts.
  return !IsCollided && gm && gm->GameStarted();
}

void Plane::Move(const Vec3& targetPosition) {
  if (!CanFly()) return;
  GetTransform().SetPosition(targetPosition);
}

void Plane::Rotate(const engine::Quat& targetRotation) {
  if (!CanFly()) return;
  engine::Transform& t = GetTransform();
  t.SetRotation(targetRotation);
  RollUpright();
  Vec3 p = t.Position();
  // Flight stays in the vertical y-z plane, so any sideways drift is removed with each turn.
  p.x = 0;
  t.SetPosition(p);
}

void Plane::RollUpright() {
  engine::SceneObject* ro = rotateObject.Get();
  if (!ro) return;
  // Heading towards -Z leaves the body upside down, so it is rolled half a turn to bring it
  // upright.
  const float target = glm::dot(GetTransform().Forward(), Vec3(0, 0, 1)) < 0 ? 180.f : 0.f;
  const float current = ro->GetTransform().LocalEulerAngles().z;
  // Brings the difference into -180..180 to roll the short way: from 350 to 0 it is -350, then 10.
  // At 250 degrees per second and a 0.02 s frame the step is 5, giving 355.
  float diff = std::fmod(target - current, 360.f);
  if (diff < 0) diff += 360.f;
  if (diff > 180.f) diff -= 360.f;
  const float step = zRotationDelta * GetWorld().GetTime().deltaTime;
  const float result = std::abs(diff) < step ? target : current + (diff > 0 ? step : -step);
  ro->GetTransform().SetLocalEulerAngles({0, 0, result});
}

void Plane::TakeDamage(float damageAmount) {
  // A plane with no health left ignores further hits, so neither the damage event nor the
  // explosion repeats. Listeners to onDamageTaken_ run before Explode and already see the reduced
  // health.
  if (currentHealth_ <= 0) return;
  currentHealth_ = std::max(currentHealth_ - damageAmount, 0.f);
  onDamageTaken_.Raise();
  if (currentHealth_ <= 0) Explode();
}

void Plane::Explode() {
  if (isExploded_) return;
  // Set before the event is raised, so a listener that calls Explode again returns at once.
  isExploded_ = true;
  onExplode_.Raise();
  LoseControl();
}

void Plane::LoseControl() {
  // Also keeps a second recovery timer from starting while one is pending.
  if (IsCollided) return;
  jiggleSequence->Pause();
  propellerSequence->Pause();
  IsCollided = true;
  if (engine::Rigidbody* rb = rigidBody.Get()) {
    rb->SetUseGravity(true);
    rb->SetConstraints(engine::RigidbodyConstraints::None);
    // Normal flight sets the transform directly, so the body is given the flight speed here to
    // carry on along the nose instead of dropping from rest.
    rb->SetVelocity(GetTransform().Forward() * moveSpeed_);
  }
  engine::Ref<Plane> self(this);
  GetWorld().Tweens().DelayedCall(1.f, [self] {
    // A plane that lost its last health during this second stays down.
    if (Plane* p = self.Get(); p && p->CurrentHealth() > 0) p->GainControl();
  }, true);
}

void Plane::GainControl() {
  jiggleSequence->Restart(true);
  propellerSequence->Restart(true);
  IsCollided = false;
  if (engine::Rigidbody* rb = rigidBody.Get()) {
    rb->SetUseGravity(false);
    // Freezing the body hands the plane back to Move and Rotate; otherwise physics would go on
    // moving it.
    rb->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
  }
}

void Plane::OnCollisionBegin(const engine::Collision& collision) {
  const engine::SceneObject* other = collision.object;
  // Once grounded, later contacts of the wreck are ignored.
  if (!other || isGrounded_) return;
  const bool vehicle = other->CompareTag("Vehicle");
  if (!vehicle && !other->CompareTag("Ground")) return;
  if (vehicle) {
    if (IDamageable* d = other->GetComponentInParent<IDamageable>(true)) {
      if (auto* enemyPlane = dynamic_cast<Plane*>(d)) {
        const engine::Rigidbody* mine = rigidBody.Get();
        const engine::Rigidbody* theirs = enemyPlane->rigidBody.Get();
        // A kinematic body on either side cancels the ram: no damage and no loss of control.
        if ((mine && mine->IsKinematic()) || (theirs && theirs->IsKinematic())) return;
        // A ram costs the other plane 40% of its maximum: with 200 it loses 80, so the third ram
        // from full health brings it down. This plane takes nothing here.
        enemyPlane->TakeDamage(enemyPlane->MaxHealth() * 40.f / 100.f);
        // Has no effect if the damage above already exploded it, since IsCollided is then set.
        enemyPlane->LoseControl();
        return;
      }
      if (!dynamic_cast<Ship*>(d)) d->TakeDamage(d->MaxHealth());  // a ship shrugs off a ram
    }
  }
  // Reached for the ground and for vehicles other than planes, ships included: this plane is
  // destroyed either way.
  ExplodeOnGroundHit(*other);
}

void Plane::ExplodeOnGroundHit(const engine::SceneObject& other) {
  // onGrounded_ is raised before the damage, so it precedes onExplode_ when the crash itself kills
  // the plane. A wreck already at zero health only reports the landing.
  isGrounded_ = true;
  onGrounded_.Raise();
  if (currentHealth_ > 0) {
    engine::Log::Debug(other.Name());
    TakeDamage(currentHealth_);
  }
}

void Plane::OnTriggerBegin(engine::Collider& other) {
  IExplodable* e = other.GetObject().GetComponentInParent<IExplodable>(true);
  // A troop already down must not die twice (its count would go negative).
  // Only troops are swept away: brushing a vehicle or the ship with the sweep must not wreck it.
  auto* troop = dynamic_cast<ITroop*>(e);
  // A null e also makes troop null, so e is not dereferenced in that case.
  if (!troop || e->IsExploded()) return;
  // Set before Explode, so the cause is already recorded when the explosion runs.
  troop->SetDamageByGunOrPlane(true);
  e->Explode();
}

engine::Sequence Plane::MakeJiggle(float amplitude) {
  engine::Ref<engine::SceneObject> mesh = meshParent;
  auto& tw = GetWorld().Tweens();
  engine::Tween wobble = tw.To<float>(
                             [mesh] {
                               engine::SceneObject* m = mesh.Get();
                               float z = m ? m->GetTransform().LocalEulerAngles().z : 0.f;
                               // Euler angles read back as 0..360; 345 is turned into -15 so the
                               // swing passes through level.
                               return z > 180.f ? z - 360.f : z;
                             },
                             [mesh](const float& z) {
                               if (engine::SceneObject* m = mesh.Get()) m->GetTransform().SetLocalEulerAngles({0, 0, z});
                             },
                             amplitude, 0.75f)
                             .SetFrom(-amplitude)
                             .SetEase(engine::Ease::InOutSine);
  engine::Sequence seq = tw.CreateSequence();
  // Yoyo plays each 0.75 s swing back again, so a full wobble takes 1.5 s.
  seq.Append(wobble).SetLoops(-1, engine::LoopType::Yoyo).SetTarget(mesh.Get()).SetLink([mesh] {
    return static_cast<bool>(mesh);
  });
  return seq;
}

void Plane::PlaySmallJiggleAnimation() {
  if (!meshParent) return;
  // The gentler wobble before the game starts: 15 - 10 gives 5 degrees either side.
  jiggleSequence = MakeJiggle(jiggleAngle - 10.f);
}

void Plane::PlayJiggleAnimation() {
  if (!meshParent) return;
  jiggleSequence->Pause();
  // The old loop must end first, or two sequences would write the same mesh's roll.
  jiggleSequence->Kill();
  jiggleSequence = MakeJiggle(jiggleAngle);
}

void Plane::PlayPropellerAnimation() {
  auto& tw = GetWorld().Tweens();
  propellerSequence = tw.CreateSequence();
  for (auto& pr : propellorObjects) {
    engine::Ref<engine::SceneObject> prop = pr;
    if (!prop) continue;
    engine::Tween spin = tw.RotateBy(
                               [prop] { return prop ? prop->GetTransform().LocalRotation() : engine::math::Identity(); },
                               [prop](const engine::Quat& q) {
                                 if (engine::SceneObject* p = prop.Get()) p->GetTransform().SetLocalRotation(q);
                               },
                               {0, 0, 360}, timeToCompleteOneRotation)
                               .SetEase(engine::Ease::Linear);
    // Join runs all the propellers side by side; linear easing keeps the spin even where one loop
    // meets the next.
    propellerSequence->Join(spin);
  }
  engine::Ref<Plane> self(this);
  propellerSequence->SetLoops(-1, engine::LoopType::Restart).SetTarget(this).SetLink([self] {
    return static_cast<bool>(self);
  });
}
