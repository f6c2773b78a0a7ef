#pragma once
// Bullet-side state of the physics module. Only the module's own sources include this header.
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayGrid.h"
#include "engine/physics/ShapeMath.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

struct BodyState;
struct ColliderState;

// Queues its body or collider for the next sync when the watched transform moves, so a sync visits
// what moved since the last one instead of every body.
struct MoveWatch final : TransformObserver {
  PhysicsWorld::Impl* impl = nullptr;
  BodyState* body = nullptr;          // one of the two
  ColliderState* collider = nullptr;
  bool queued = false;
  void TransformChanged() override;
};

// One Bullet collision object: a body's compound of solid colliders, or a single static or
// trigger collider. Shapes are always held in a compound so a contact names its collider.
struct Proxy {
  enum class Kind : uint8_t { Static, Trigger, Body };
  Kind kind = Kind::Static;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for Kind::Body
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderState*> children;       // index = compound child index
  BodyState* body = nullptr;                  // the body (also for a trigger riding on one)
  bool inWorld = false;
  uint64_t movedStep = 0;                     // step in which a static or trigger was last moved
  GridSlot grid;                              // where the ray grid holds it

  btRigidBody* Rigid() const { return static_cast<btRigidBody*>(object.get()); }
  ColliderState* ChildAt(int index) const {
    if (children.size() == 1) return children[0];
    return index >= 0 && size_t(index) < children.size() ? children[size_t(index)] : nullptr;
  }
};

struct ColliderState {
  PhysicsWorld::Impl* impl = nullptr;
  Collider* collider = nullptr;
  uint32_t id = 0;                  // registration id, never reused
  size_t index = 0;                 // in Impl::colliders
  Transform* transform = nullptr;
  uintptr_t chain = 0;              // identity of the ancestor chain last seen
  bool ownerDirty = true;           // look up the owning body again
  bool shapeDirty = true;
  bool trigger = false;
  BodyState* body = nullptr;
  Proxy* proxy = nullptr;           // where the shape lives now, nullptr when not in Bullet
  int child = -1;
  std::unique_ptr<Proxy> own;       // static and trigger colliders own their proxy
  Vec3 scale{1};
  ScaledShape dims;
  std::unique_ptr<btCollisionShape> shape;
  btTransform offset = btTransform::getIdentity();  // pose within its collision object
  MoveWatch watch;
  int countedLayer = -1;            // the layer it is counted under in Impl::layerColliders
};

struct BodyState {
  PhysicsWorld::Impl* impl = nullptr;
  Rigidbody* rb = nullptr;
  size_t index = 0;
  Transform* transform = nullptr;
  Proxy proxy;
  std::vector<ColliderState*> triggers;  // trigger colliders riding on this body
  bool bulletKinematic = false;          // kinematic, or every axis frozen
  bool dynamicForPairs = true;           // not kinematic
  bool compoundDirty = false;
  bool awakeBefore = false;
  Vec3 velocityBefore{0};
  MoveWatch watch;
};

// What a sync scans first: a transform and its version when last synced, packed together so that
// finding nothing to do stays cheap for the queries that sync before they run.
struct Watch {
  const Transform* transform;
  uint64_t version;
};
constexpr uint64_t kStale = ~uint64_t(0);  // never a real version: forces a re-sync

struct Access {
  static ColliderState*& State(Collider& c) { return c.state_; }
  static BodyState*& State(Rigidbody& r) { return r.state_; }
  static Vec3& AssignedVelocity(Rigidbody& r) { return r.velocity_; }
  static Vec3& AssignedAngularVelocity(Rigidbody& r) { return r.angularVelocity_; }
  static PhysicsWorld::Impl* ImplOf(PhysicsWorld& w) { return w.impl_.get(); }
  static PhysicsWorld::Impl* ImplOf(const Component& c);  // nullptr without a physics world
};

// The pair rule of PhysicsWorld.h, for two collision objects.
bool PairAllowed(const Proxy& a, const Proxy& b);

// Decides which collision objects are tested against each other at all.
class Dispatcher : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl& impl) : btCollisionDispatcher(config), impl_(impl) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

 private:
  PhysicsWorld::Impl& impl_;
};

// Bullet saves kinematic bodies' motion and refreshes awake objects' bounds by walking every
// collision object, statics and all, each step. The game's rigid bodies are never flagged static
// (SetInertia clears the flag Bullet gives a massless body), so all of them are in the world's list
// of non-static bodies; everything else is a static or trigger object that sleeps and has its bounds
// refreshed where it is moved. Walking the bodies' list finds the same objects.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void saveKinematicState(btScalar timeStep) override;
  void updateAabbs() override;
};

// Bullet's broadphase, keeping the ray grid in step with every object's bounds.
class Broadphase : public btDbvtBroadphase {
 public:
  RayGrid grid;
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int group, int mask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
};

class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Forwards Bullet's wireframe to a DebugLineFn.
class DebugDrawer : public btIDebugDraw {
 public:
  const DebugLineFn* fn = nullptr;
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
  void reportErrorWarning(const char* text) override;
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { mode_ = mode; }
  int getDebugMode() const override { return mode_; }

 private:
  int mode_ = DBG_DrawWireframe;
};

}  // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  // Registration, from the components.
  physics_detail::BodyState* AddBody(Rigidbody& rb);
  void RemoveBody(physics_detail::BodyState* b);
  physics_detail::ColliderState* AddCollider(Collider& c);
  void RemoveCollider(physics_detail::ColliderState* c);
  void ColliderChanged(physics_detail::ColliderState* c, bool owner);
  // Kinematic flag or constraints changed: may move the body between simulated and driven.
  void BodyModeChanged(physics_detail::BodyState* b);
  void BodyGravityChanged(physics_detail::BodyState* b);
  void BodyMassChanged(physics_detail::BodyState* b);

  // Frame work.
  void Sync();
  void Step(float dt);
  void WriteBack();
  void DispatchContacts();

  void RefreshAabbs();
  void Rebalance();
  // The broadphase proxy's group word holds the layer bits of its colliders (a superset once one
  // left), so a query passes over proxies of other layers without touching their colliders.
  void AddLayerBits(const physics_detail::ColliderState& c);
  void SetLayerBits(physics_detail::Proxy& p);
  void RefreshLayerBits();
  void CountLayer(physics_detail::ColliderState& c, int layer);
  bool LayersCollide(const physics_detail::ColliderState& a, const physics_detail::ColliderState& b) const;
  bool Awake(const physics_detail::Proxy& p) const;

  // Pose of a collider's shape in world space.
  physics_detail::ShapePose WorldPose(const physics_detail::ColliderState& c) const;

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  physics_detail::Dispatcher dispatcher;
  physics_detail::Broadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  physics_detail::DynamicsWorld world;
  physics_detail::PairFilter pairFilter;
  physics_detail::DebugDrawer debugDrawer;
  btEmptyShape emptyShape;

  std::vector<std::unique_ptr<physics_detail::BodyState>> bodies;
  std::vector<std::unique_ptr<physics_detail::ColliderState>> colliders;
  std::vector<physics_detail::Watch> bodyWatch;      // parallel to bodies
  std::vector<physics_detail::Watch> colliderWatch;  // parallel to colliders
  std::vector<physics_detail::BodyState*> dirtyCompounds;
  std::vector<physics_detail::MoveWatch*> moved;     // transforms changed since the last sync
  std::vector<physics_detail::MoveWatch*> movedScratch;
  std::vector<size_t> orderScratch;
  std::vector<const btDbvtNode*> rayStack;  // the nearest-hit ray walk's, kept between queries
  uint32_t nextId = 1;
  uint64_t step = 1;
  uint32_t ignore[32] = {};        // layer collision matrix: bit b of row a set = a and b ignore
  bool aabbsStale = false;         // bodies moved by the last step need fresh broadphase bounds
  uint64_t layersSeen = 0;         // the world's layer version the proxies' layer bits reflect
  // Registered colliders per layer (recounted with the layer bits), so a query for layers nothing
  // is on (no bomb in the air for a vehicle to dodge) answers at once instead of walking the tree.
  int layerColliders[Layers::kCount] = {};
  LayerMask presentLayers = 0;
  std::vector<uint64_t> touching;  // sorted collider-pair keys touching after the last step

  struct ContactPoint {
    uint64_t key;
    physics_detail::ColliderState* a;  // the lower id
    physics_detail::ColliderState* b;
    float distance;
    btVector3 onA, onB, normal;  // normal from b towards a
  };
  std::vector<ContactPoint> pointScratch;  // reused every step
  std::vector<uint64_t> touchingScratch;

  // A pair that began touching in the last step, waiting for its handlers.
  struct Begin {
    Ref<Collider> a, b;  // a has the lower registration id
    uint32_t idA = 0, idB = 0;
    Ref<Rigidbody> rbA, rbB;
    bool trigger = false;
    Vec3 point{0};
    Vec3 normal{0};  // from b towards a
    Vec3 velA{0}, velB{0};
  };
  std::vector<Begin> begins;

 private:
  void MarkDirty(physics_detail::ColliderState& c) {
    colliderWatch[c.index].version = physics_detail::kStale;
    c.watch.TransformChanged();
  }
  void StartWatching(physics_detail::MoveWatch& w, Transform& t);
  void StopWatching(physics_detail::MoveWatch& w);
  void SyncBody(physics_detail::BodyState& b);
  void SyncCollider(physics_detail::ColliderState& c);
  void Attach(physics_detail::ColliderState& c);
  void Detach(physics_detail::ColliderState& c);
  void RebuildShape(physics_detail::ColliderState& c);
  bool UpdateOffset(physics_detail::ColliderState& c);
  void PlaceOwnProxy(physics_detail::ColliderState& c);
  void MarkCompoundDirty(physics_detail::BodyState& b);
  void FinishCompound(physics_detail::BodyState& b);
  void ApplyMode(physics_detail::BodyState& b, bool readd);
  void ApplyFactors(physics_detail::BodyState& b);
  void SetInertia(physics_detail::BodyState& b);
  void AddToWorld(physics_detail::BodyState& b);
  void RemoveFromWorld(physics_detail::BodyState& b);
  void WakeAround(const btCollisionObject& o);
  void GatherBegins();
  physics_detail::BodyState* FindBody(const SceneObject& o) const;
  Vec3 ContactVelocity(const physics_detail::BodyState* b) const;
};

}  // namespace engine
