#pragma once
// The physics world, a subsystem of the engine World: world.AddSubsystem<PhysicsWorld>(), before
// the first scene is built. Rigidbody and Collider components register with it while they are active
// and enabled; without it they do nothing.
//
// Each fixed step (World calls FixedStep after every component's OnFixedUpdate):
//   1. bodies and colliders whose transform changed since the last step are moved in the simulation
//      (kinematic and frozen bodies are driven this way; a dynamic body is teleported)
//   2. the simulation advances by exactly dt, in one step
//   3. the pose of every awake dynamic body is written to its transform
//   4. contact-begin handlers run for the pairs that started touching during the step. All new pairs
//      are collected first, so a handler may deactivate or destroy anything, its own object
//      included; a pair whose collider is gone or inactive by its turn is skipped.
//
// Which pairs touch. "dynamic" is a Rigidbody that is not kinematic, frozen axes or not; colliders
// of one body never touch each other; a layer pair set with IgnoreLayerCollision never touches.
// Layers are read from each collider's own object at every step and query, so SetLayer takes
// effect at once (a compound body may have parts on several layers).
//
//   solid vs solid  |  static      kinematic    dynamic
//   ----------------+--------------------------------------
//   static          |  none        none         collision
//   kinematic       |  none        none         collision
//   dynamic         |  collision   collision    collision
//
//   A trigger (on either side) reports trigger-begin, never a collision, and only when at least one
//   side has a Rigidbody of any kind. A static trigger never sees a static collider.
//
// Handlers called: OnCollisionBegin(const Collision&) or OnTriggerBegin(Collider& other), once per
// pair when it begins touching, on the active and enabled components of each collider's object and,
// when the collider sits on a child of its body, of the body's object too.
//
// Queries read the current transforms: anything moved since the last sync is synced first, and
// only that (transforms tell the world when they move, so a query costs nothing per idle body).
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace physics_detail {
struct Access;
}

enum class QueryTriggers { Ignore, Collide };

// Every layer but "Ignore Raycast".
constexpr LayerMask kDefaultRaycastLayers = ~(1u << 2);

struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;    // the collider's object
  Rigidbody* rigidbody = nullptr;   // the collider's body, or nullptr
  Vec3 point{0};
  Vec3 normal{0};                   // surface normal at the hit, facing the ray's origin
  float distance = 0;               // from the ray's origin
};

// One line of a collider outline, in world space; colour components 0..1.
using DebugLineFn = std::function<void(const Vec3& from, const Vec3& to, const Vec3& color)>;

class PhysicsWorld : public Subsystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(World& world, float dt) override;
  void Render(World& world) override;

  const Vec3& Gravity() const { return gravity_; }
  void SetGravity(const Vec3& gravity);

  // The layer collision matrix; symmetric; every pair collides at first.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // Nearest hit along `direction` (need not be unit length) within maxDistance. A ray that starts
  // inside a collider does not hit that collider.
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    LayerMask mask = kDefaultRaycastLayers,
                                    QueryTriggers triggers = QueryTriggers::Ignore);
  // Every collider hit, one hit each, nearest first.
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     LayerMask mask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::Ignore);
  // Every collider that overlaps or touches the sphere, in creation order (Collider::CreationIndex).
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);

  // Moves into the simulation whatever changed since the last sync. Steps call it, and so does every
  // query while auto-sync is on; it visits only the bodies and colliders whose transform changed
  // since. With auto-sync off, queries see the state of the last step or explicit sync.
  void SyncTransforms();
  bool AutoSyncTransforms() const { return autoSync_; }
  void SetAutoSyncTransforms(bool on) { autoSync_ = on; }

  // Collider outlines for the renderer, sent during Render while a callback is set (off by default).
  void SetDebugDraw(DebugLineFn fn) { debugDraw_ = std::move(fn); }
  // Sends the outlines once, now.
  void DrawDebug(const DebugLineFn& fn);

  size_t BodyCount() const;
  size_t ColliderCount() const;
  // Depth of the deeper of the broadphase's two trees: near log2 of the collision objects while it
  // stays balanced, as queries walk it.
  int BroadphaseDepth() const;

  struct Impl;

 private:
  friend struct physics_detail::Access;
  std::unique_ptr<Impl> impl_;
  Vec3 gravity_{0, -9.81f, 0};
  bool autoSync_ = true;
  DebugLineFn debugDraw_;
};

}  // namespace engine
