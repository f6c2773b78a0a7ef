/*
 * Drives a ground troop that hunts the plane through idle, run, shoot and death states. OnCreate
 * builds the state machine, OnStart puts it in idle and OnUpdate runs the current state. The
 * states ask the character for distance and facing, then call back into Turn, Fire and
 * SetAimWeight, while Explode forces the death state. Range and facing are judged in the YZ plane,
 * and running moves the troop along Z.
 */
#include "enemies/Character.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "foundation/Vector3Helper.h"
#include "plane/Plane.h"

using engine::Vec3;

void Character::OnCreate() {
  // Made at creation, so a troop killed before OnStart already has a machine to take its death
  // state.
  slots_.brain.emplace(*this);
}

void Character::OnStart() {
  // The threshold level itself is included: with 5, levels up to 5 use changedFireRate and level 6
  // keeps FireRate.
  if (levelUntillFireRateIsChanged >= LevelDataHandler::GetCurrentLevel()) FireRate = changedFireRate;
  Fireable::OnStart();
  Plane* p = nullptr;
  ServiceLocator::ForSceneOf(*this)->TryGet<Plane>(p);
  plane = p;
  SetAimWeight(0);
  // A troop killed before its first frame is already in its death state.
  if (!slots_.brain->machine.CurrentState()) slots_.brain->machine.Initialize(IdleState());
}

void Character::OnUpdate() {
  // Looked up again each frame until a plane is found, so a troop may start before the plane is
  // there.
  if (!plane) {
    Plane* p = nullptr;
    ServiceLocator::ForSceneOf(*this)->TryGet<Plane>(p);
    plane = p;
  }
  // Only an aiming rig reads the target; moving it for every idle or running troop costs a matrix
  // inverse each frame for nothing.
  if (aiming_) AimAtPlane();
  if (CharacterBaseState* s = slots_.brain->machine.CurrentState()) s->UpdateState();
}

void Character::Explode() {
  isExploded_ = true;
  // Raised before the switch, so listeners run while the old state is still current.
  onExplode_.Raise();
  engine::Log::Debug("IM DEAD");
  if (slots_.brain) slots_.brain->machine.SwitchState(DeathState());
}

// Called each frame while shooting; the timer spaces the hits, and damage goes straight to the
// plane with no projectile. After a hit with fireTime 1 and frames of 0.25 s, four calls bring the
// timer to 1 and the fifth hits and resets it.
void Character::Fire() {
  Plane* p = plane.Get();
  if (fireTime <= nextFireTime && p && p->CurrentHealth() > 0) {
    onFire_.Raise();
    p->TakeDamage(HitDamage);
    nextFireTime = 0;
    return;
  }
  nextFireTime += GetWorld().GetTime().deltaTime;
}

float Character::GetDistanceToPlane() const {
  const Plane* p = plane.Get();
  // Infinity lies beyond any finite attack range, so without a plane a troop does not start
  // shooting.
  if (!p) return INFINITY;
  return Vector3Helper::FindDistanceInPlane(Vector3Helper::Plane3D::YZ, GetTransform().Position(),
                                            p->GetTransform().Position());
}

// Negative means the plane is behind; without one, 0 means no turn. Facing +Z with the plane at
// offset (0, 3, -4), the length is 5, the direction (0, 0.6, -0.8) and the result -0.8, so the
// troop turns.
float Character::GetDotProductToPlane() const {
  const Plane* p = plane.Get();
  if (!p) return 0;
  Vec3 d = p->GetTransform().Position() - GetTransform().Position();
  const float len = glm::length(d);
  d = len <= 0.00001f ? Vec3(0) : d / len;
  const Vec3 f = GetTransform().Forward();
  return d.y * f.y + d.z * f.z;
}

void Character::Turn() { GetTransform().Rotate({0, 180, 0}, engine::Space::World); }

void Character::PlayAnimation(const char* state) {
  if (engine::Animator* a = animator.Get()) a->Play(state);
}

void Character::SetAimWeight(float w) {
  if (engine::AimRig* r = AimRig.Get()) r->SetWeight(w);
  aiming_ = w > 0;
  if (aiming_) AimAtPlane();  // the rig aims this frame, before OnUpdate moves the target again
}

void Character::AimAtPlane() {
  if (engine::SceneObject* aim = targetAimTransform.Get())
    if (const Plane* p = plane.Get()) aim->GetTransform().SetPosition(p->GetTransform().Position());
}

// ---- States ----

void CharacterIdleState::EnterState() { character.PlayAnimation("Idle"); }

// Range is tested first. A plane out of range but ahead leaves the troop idle; only one behind it
// makes it turn and run.
void CharacterIdleState::UpdateState() {
  if (!character.CanFire) return;
  if (character.GetDistanceToPlane() <= character.AttackRange()) {
    stateMachine.SwitchState(character.ShootState());
    return;
  }
  if (character.GetDotProductToPlane() < 0) {
    character.Turn();
    stateMachine.SwitchState(character.RunState());
  }
}

void CharacterRunState::EnterState() { character.PlayAnimation("Run"); }

void CharacterRunState::UpdateState() {
  if (!character.CanFire) stateMachine.SwitchState(character.IdleState());
  engine::Transform& t = character.GetTransform();
  const Vec3 pos = t.Position();
  float height = pos.y;
  if (auto* physics = character.GetWorld().GetSubsystem<engine::PhysicsWorld>()) {
    // Looks two units ahead at one unit above the feet; an obstacle stops the run.
    if (physics->Raycast(pos + Vec3(0, 1, 0), t.Forward(), 2.f, character.TroopsBlockerLayerMask())) {
      stateMachine.SwitchState(character.IdleState());
    } else {
      // The ground under the troop; its own layer is left out so it never stands on itself or a comrade.
      const engine::LayerMask ground = engine::kDefaultRaycastLayers & ~engine::Layers::Bit(character.GetObject().Layer());
      // Starting two units up and reaching five down, the ray finds ground from 2 above to 3 below
      // the feet. On a miss the height stays as it was.
      if (auto hit = physics->Raycast(pos + Vec3(0, 2, 0), Vec3(0, -1, 0), 5.f, ground)) height = hit->point.y;
    }
  }
  // Only the sign of the facing counts, so the pace is 3 units a second along Z; a 0.02 s frame
  // moves it 0.06.
  const float dir = t.Forward().z >= 0 ? 1.f : -1.f;
  t.SetPosition({pos.x, height, pos.z + character.GetWorld().GetTime().deltaTime * 3.f * dir});
  if (character.GetDistanceToPlane() <= character.AttackRange()) stateMachine.SwitchState(character.ShootState());
  if (character.GetDotProductToPlane() < 0) character.Turn();
}

void CharacterShootState::EnterState() {
  character.PlayAnimation("Shoot");
  character.SetAimWeight(1);
}

void CharacterShootState::UpdateState() {
  if (!character.CanFire) stateMachine.SwitchState(character.IdleState());
  character.Fire();
  if (character.GetDistanceToPlane() > character.AttackRange()) stateMachine.SwitchState(character.RunState());
  if (character.GetDotProductToPlane() < 0) character.Turn();
}

// Also stops OnUpdate from moving the aim target.
void CharacterShootState::ExitState() { character.SetAimWeight(0); }

// Without GetThrownAway the troop just plays its animation; otherwise the cause of death picks a
// short slide or a physical throw.
void CharacterDeathState::EnterState() {
  character.PlayAnimation("Death");
  if (!character.GetThrownAway()) return;
  engine::Transform& t = character.GetTransform();
  if (character.DamageByGunOrPlane()) {
    // Shot or rammed: knocked five units backwards.
    const float to = t.Position().z + (t.Forward().z >= 0 ? -5.f : 5.f);
    // The tween may outlast the troop, so its callbacks hold a Ref and check it before each use.
    engine::Ref<engine::SceneObject> self(&character.GetObject());
    character.GetWorld()
        .Tweens()
        .To<float>([self] { return self ? self->GetTransform().Position().z : 0.f; },
                   [self](const float& z) {
                     if (engine::SceneObject* o = self.Get()) {
                       Vec3 p = o->GetTransform().Position();
                       o->GetTransform().SetPosition({p.x, p.y, z});
                     }
                   },
                   to, 1.f)
        .SetEase(engine::Ease::OutQuad)
        .SetTarget(&character.GetObject());
    return;
  }
  // Blasted: flung out of the play plane, upwards and along Z.
  const bool positive = engine::Random::Range(0, 2) == 1;
  // The sideways push is at least 75 strong either way, so the body does not drop back into the
  // play plane.
  const float x = static_cast<float>(positive ? engine::Random::Range(75, 150) : -engine::Random::Range(76, 151));
  const Vec3 force{x, engine::Random::Range(50.f, 100.f), engine::Random::Range(-100.f, 100.f)};
  if (engine::Rigidbody* rb = character.Rigidbody()) {
    // A kinematic body ignores forces, so it is made dynamic before the push.
    rb->SetUseGravity(true);
    rb->SetKinematic(false);
    rb->AddForce(force);
  }
}
