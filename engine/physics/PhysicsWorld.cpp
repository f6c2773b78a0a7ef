/*
 * Runs rigid bodies, contact events and spatial queries on Bullet, with scene transforms on one
 * side and collision objects on the other. Components register bodies and colliders, and transform
 * observers queue what moves. A fixed step syncs that queue into Bullet, simulates, writes
 * simulated poses back and then calls contact handlers. Transform versions recorded on both ways
 * keep written-back poses from being taken for edits. Queries read the same broadphase, so they
 * first bring bounds and layer bits up to date. The user pointer of a collision object leads to
 * its Proxy, which names the colliders inside.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {
using namespace physics_detail;

namespace {
// A pair that was not touching must come this close before it counts as a new contact; once touching
// it stays so while Bullet keeps any contact point, so resting jitter does not repeat the event.
constexpr float kBeginSlop = 1e-3f;
// Given as group and mask when an object is added. The group word is replaced by layer bits right
// afterwards, and pairing is decided by PairFilter, not by these words.
constexpr int kAllGroups = -1;
// Length given to a ray of infinite reach, so distance limits and box tests work with finite
// numbers.
constexpr float kFarRay = 1e7f;

Proxy* ProxyOf(const btCollisionObject* o) { return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr; }

// The smaller id goes into the high half, so both orders give one key: (7, 3) and (3, 7) both
// become 3 << 32 | 7.
uint64_t PairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a; }

// Mixes the addresses from the object up to its root. The multiplication makes order count, so a
// new parent at some level shows up as a different value, and SyncCollider then looks for the
// owning body again.
uintptr_t ChainOf(const SceneObject& o) {
  uintptr_t h = 0;
  for (const SceneObject* p = &o; p; p = p->Parent()) h = (h * 1000003u) ^ reinterpret_cast<uintptr_t>(p);
  return h;
}

// Leaves scale out, since a rigid pose has none; SyncCollider works it into the shape's dimensions
// instead.
btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.Rotation()), ToBt(t.Position())); }

// Bullet asks this for two children of touching compounds. One body may hold colliders of several
// layers, so the layer matrix cannot be applied to whole objects and is applied here. The user
// pointers are set by RebuildShape.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* a = static_cast<const ColliderState*>(s0->getUserPointer());
  auto* b = static_cast<const ColliderState*>(s1->getUserPointer());
  if (!a || !b) return true;
  return a->impl->LayersCollide(*a, *b);
}

bool DynamicForPairs(const Proxy& p) { return p.kind == Proxy::Kind::Body && p.body->dynamicForPairs; }

// Removes in constant time by moving the last entry into the gap, in both parallel lists. Removing
// index 1 of 4 puts the former entry 3 at 1 and corrects its index. The pop destroys the item, so
// no pointer to it may be left in a queue or a component.
template <class T>
void SwapRemove(std::vector<std::unique_ptr<T>>& list, std::vector<Watch>& watch, T* item) {
  size_t i = item->index;
  if (i + 1 != list.size()) {
    std::swap(list[i], list.back());
    std::swap(watch[i], watch.back());
    list[i]->index = i;
  }
  list.pop_back();
  watch.pop_back();
}
}  // namespace

namespace physics_detail {

// The flag keeps a transform that moves many times between syncs down to one entry. Sync clears it
// when it takes the queue.
void MoveWatch::TransformChanged() {
  if (queued) return;
  queued = true;
  impl->moved.push_back(this);
}

// A trigger needs a body on at least one side, and a driven one will do; two solid objects need
// one that is not kinematic. So a kinematic lift against a static wall makes no pair, while the
// same lift entering a static trigger does.
bool PairAllowed(const Proxy& a, const Proxy& b) {
  if (a.children.empty() || b.children.empty()) return false;
  if (a.body && a.body == b.body) return false;  // parts of one body
  if (a.kind == Proxy::Kind::Trigger || b.kind == Proxy::Kind::Trigger) return a.body || b.body;
  return DynamicForPairs(a) || DynamicForPairs(b);
}

// Narrow-phase gate, asked each step for pairs the broadphase holds. A pair with both sides at
// rest is skipped and keeps the contact points it has, so GatherBegins still finds it touching.
bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  const Proxy* pa = ProxyOf(a);
  const Proxy* pb = ProxyOf(b);
  if (!pa || !pb || !PairAllowed(*pa, *pb)) return false;
  return impl_.Awake(*pa) || impl_.Awake(*pb);
}

// Applies the pair rule without asking who is awake: the broadphase keeps a pair while the boxes
// overlap, so a passing condition would be frozen into it. For the same reason ApplyMode takes a
// body out and adds it again when the rule's answer may change.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  const Proxy* pa = ProxyOf(static_cast<btCollisionObject*>(a->m_clientObject));
  const Proxy* pb = ProxyOf(static_cast<btCollisionObject*>(b->m_clientObject));
  return pa && pb && PairAllowed(*pa, *pb);
}

btBroadphaseProxy* Broadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                           void* userPtr, int group, int mask, btDispatcher* dispatcher) {
  btBroadphaseProxy* bp = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
  // The grid holds the broadphase proxy itself, so it can be placed only after the base class has
  // made it.
  if (Proxy* p = ProxyOf(static_cast<btCollisionObject*>(userPtr))) grid.Place(*bp, p->grid);
  return bp;
}

void Broadphase::destroyProxy(btBroadphaseProxy* bp, btDispatcher* dispatcher) {
  // Has to leave the grid first, because the base call frees the proxy.
  if (Proxy* p = ProxyOf(static_cast<btCollisionObject*>(bp->m_clientObject))) grid.Remove(*bp, p->grid);
  btDbvtBroadphase::destroyProxy(bp, dispatcher);
}

void Broadphase::setAabb(btBroadphaseProxy* bp, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
  // The base call stores the new bounds in the proxy; placing it in the grid before that would use
  // the old ones.
  btDbvtBroadphase::setAabb(bp, aabbMin, aabbMax, dispatcher);
  if (Proxy* p = ProxyOf(static_cast<btCollisionObject*>(bp->m_clientObject))) grid.Place(*bp, p->grid);
}

void DebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color) {
  if (fn && *fn) (*fn)(ToVec3(from), ToVec3(to), ToVec3(color));
}

void DebugDrawer::reportErrorWarning(const char* text) { Log::Warning(std::string("Physics: ") + text); }

PhysicsWorld::Impl* Access::ImplOf(const Component& c) {
  PhysicsWorld* w = c.GetWorld().GetSubsystem<PhysicsWorld>();
  return w ? w->impl_.get() : nullptr;
}

}  // namespace physics_detail

namespace physics_detail {
// A driven body gets its velocity here: Bullet compares the current pose with the interpolation
// pose, divides by the time step and makes the current pose the next start. A move of 0.1 in a
// step of 0.02 gives a speed of 5, which contacts then feel.
void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) body->saveKinematicState(timeStep);
  }
}

void DynamicsWorld::updateAabbs() {
  // With the force flag set the full walk is needed, as sleeping and static objects would be
  // missed below. The constructor turns the flag off.
  if (getForceUpdateAllAabbs()) return btDiscreteDynamicsWorld::updateAabbs();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isActive()) updateSingleAabb(body);
  }
}
}  // namespace physics_detail

// ---------------------------------------------------------------- setup

namespace {
// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms, 4.4 MB written
// through at start. A level keeps a handful of contacts and a few hundred pair algorithms alive;
// past the pools Bullet allocates each one, so these only size the common case.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}
}  // namespace

// The world is built from the addresses of the dispatcher, broadphase, solver and config. Members
// are constructed in declaration order, so those four must stay declared ahead of it.
PhysicsWorld::Impl::Impl(PhysicsWorld& o)
    : owner(o), config(PoolSizes()), dispatcher(&config, *this), world(&dispatcher, &broadphase, &solver, &config) {
  world.setGravity(ToBt(o.gravity_));
  world.setForceUpdateAllAabbs(false);  // statics and driven bodies are refreshed when they move
  // A moved object's leaf reaches half its size ahead in the way it moved, so troops walking and planes
  // flying are re-inserted into the tree, each time with a search for new pairs, a fifth as often
  // (every fifteenth move instead of every third, in the busiest level's fight).
  broadphase.setVelocityPrediction(1);
  // With a callback set, Bullet asks it instead of comparing group and mask, which leaves the
  // group word free to carry layer bits for queries.
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
  world.setDebugDrawer(&debugDrawer);
  // This hook is one global for the whole process, not one per world. ChildPairAllowed therefore
  // reaches the layer matrix through the collider's own impl pointer.
  gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
}

// Components may outlive the world, so their state pointers are cleared; a later OnDisable or
// destructor then does nothing. Collision objects leave the Bullet world before the memory behind
// them is freed.
PhysicsWorld::Impl::~Impl() {
  for (auto& c : colliders) {
    if (c->own && c->own->inWorld) world.removeCollisionObject(c->own->object.get());
    Access::State(*c->collider) = nullptr;
  }
  for (auto& b : bodies) {
    if (b->proxy.inWorld) world.removeRigidBody(b->proxy.Rigid());
    Access::State(*b->rb) = nullptr;
  }
  colliders.clear();
  bodies.clear();
}

PhysicsWorld::PhysicsWorld() { impl_ = std::make_unique<Impl>(*this); }
PhysicsWorld::~PhysicsWorld() = default;

size_t PhysicsWorld::BodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::ColliderCount() const { return impl_->colliders.size(); }

// The broadphase keeps two trees, and a query that walks them visits both. The deeper one is the
// figure that Rebalance tries to keep down.
int PhysicsWorld::BroadphaseDepth() const {
  const btDbvt* sets = impl_->broadphase.m_sets;
  return std::max(btDbvt::maxdepth(sets[0].m_root), btDbvt::maxdepth(sets[1].m_root));
}

// ---------------------------------------------------------------- registration

BodyState* PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
  auto b = std::make_unique<BodyState>();
  BodyState* raw = b.get();
  b->impl = this;
  b->rb = &rb;
  b->transform = &rb.GetTransform();
  b->proxy.kind = Proxy::Kind::Body;
  b->proxy.body = raw;
  b->proxy.compound = std::make_unique<btCompoundShape>();
  // Bullet takes a mass of zero to mean immovable, hence the small floor. There is no motion state
  // because SyncBody and WriteBack move the poses themselves.
  btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.Mass(), 1e-6f), nullptr, &emptyShape);
  auto rigid = std::make_unique<btRigidBody>(info);
  rigid->setUserPointer(&b->proxy);
  btTransform pose = PoseOf(*b->transform);
  // The pose was read just above, so this version counts as synced and the body is not visited
  // again until it moves.
  bodyWatch.push_back({b->transform, b->transform->Version()});
  b->watch.body = raw;
  StartWatching(b->watch, *b->transform);
  rigid->setWorldTransform(pose);
  // Start and current pose are equal, so a driven body does not seem to have shot here from the
  // origin in its first step.
  rigid->setInterpolationWorldTransform(pose);
  b->proxy.object = std::move(rigid);
  b->index = bodies.size();
  bodies.push_back(std::move(b));
  raw->bulletKinematic = true;  // so ApplyMode hands over the assigned velocity when dynamic
  ApplyMode(*raw, false);

  // Colliders below now belong to it.
  for (Collider* c : rb.GetObject().GetComponentsInChildren<Collider>(true))
    if (ColliderState* cs = Access::State(*c)) {
      // Ownership is only marked for a new lookup. The next sync finds the nearest body, so a
      // collider with a closer one above it stays with that.
      cs->ownerDirty = true;
      MarkDirty(*cs);
    }
  return raw;
}

void PhysicsWorld::Impl::RemoveBody(BodyState* b) {
  // A copy, because Detach takes entries out of both lists while the loop runs.
  std::vector<ColliderState*> orphans = b->proxy.children;
  orphans.insert(orphans.end(), b->triggers.begin(), b->triggers.end());
  for (ColliderState* c : orphans) {
    // Must run while c->body is still set: Detach uses it to take a trigger off the body's list.
    Detach(*c);
    c->body = nullptr;
    c->ownerDirty = true;
    MarkDirty(*c);
  }
  if (b->proxy.inWorld) {
    WakeAround(*b->proxy.object);
    RemoveFromWorld(*b);
  }
  Access::State(*b->rb) = nullptr;
  // Detaching solid colliders queued this compound again. The entry has to go, or the next sync
  // would finish a body that no longer exists.
  if (b->compoundDirty) std::erase(dirtyCompounds, b);
  StopWatching(b->watch);
  SwapRemove(bodies, bodyWatch, b);
}

// Registers the collider without giving Bullet a shape yet. The stale version and the queued watch
// make the next sync find its body, scale the shape and attach it; until then proxy is nullptr and
// queries do not meet it.
ColliderState* PhysicsWorld::Impl::AddCollider(Collider& c) {
  auto s = std::make_unique<ColliderState>();
  ColliderState* raw = s.get();
  s->impl = this;
  s->collider = &c;
  // A collider that is disabled and enabled again gets a new id. Current() uses this to drop
  // contact events recorded for the earlier registration.
  s->id = nextId++;
  s->transform = &c.GetTransform();
  s->index = colliders.size();
  colliderWatch.push_back({s->transform, kStale});
  colliders.push_back(std::move(s));
  raw->watch.collider = raw;
  // Counted right away, because RefreshLayerBits recounts only after a layer change and queries
  // give up early on layers with no count.
  CountLayer(*raw, c.GetObject().Layer());
  StartWatching(raw->watch, *raw->transform);
  raw->watch.TransformChanged();  // the first sync places it
  return raw;
}

// Detach comes first, as it needs the proxy and the owning body. The watch must be released before
// SwapRemove, which destroys the state the watch is part of.
void PhysicsWorld::Impl::RemoveCollider(ColliderState* c) {
  CountLayer(*c, -1);
  Detach(*c);
  Access::State(*c->collider) = nullptr;
  StopWatching(c->watch);
  SwapRemove(colliders, colliderWatch, c);
}

void PhysicsWorld::Impl::StartWatching(MoveWatch& w, Transform& t) {
  w.impl = this;
  w.Watch(t);
}

void PhysicsWorld::Impl::StopWatching(MoveWatch& w) {
  w.Unwatch();
  // The queue holds raw pointers to watches, so one that is about to be destroyed must not stay in
  // it. The flag saves the search when it is not queued.
  if (w.queued) std::erase(moved, &w);
  w.queued = false;
}

// The trigger flag counts as an owner change, since SyncCollider reads it together with the owning
// body and attaches the shape anew if either differs. Other changes make it scale the shape again.
// Both wait for the next sync, so several setters in a row cost one update.
void PhysicsWorld::Impl::ColliderChanged(ColliderState* c, bool ownerChanged) {
  MarkDirty(*c);
  if (ownerChanged) {
    c->ownerDirty = true;
  } else {
    c->shapeDirty = true;
  }
}

// A Rigidbody without a state is not registered; the search goes on above it, so its colliders can
// fall to a body higher up or become static.
BodyState* PhysicsWorld::Impl::FindBody(const SceneObject& o) const {
  for (const SceneObject* p = &o; p; p = p->Parent())
    for (const auto& comp : p->Components())
      if (auto* rb = component_detail::As<Rigidbody>(comp.get()))
        if (BodyState* s = Access::State(*rb)) return s;
  return nullptr;
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::Impl::AddToWorld(BodyState& b) {
  world.addRigidBody(b.proxy.Rigid(), kAllGroups, kAllGroups);
  b.proxy.inWorld = true;
  // The broadphase handle that carries the bits exists only once the body has been added.
  SetLayerBits(b.proxy);
}

// Only adds a bit: a word of 0b0010 and a collider on layer 3 give 0b1010. Bits left over from a
// detached collider cost a needless look at the proxy but no wrong hit, as Wanted checks each
// collider's own layer.
void PhysicsWorld::Impl::AddLayerBits(const ColliderState& c) {
  if (!c.proxy || !c.proxy->object) return;
  btBroadphaseProxy* h = c.proxy->object->getBroadphaseHandle();
  if (!h) return;
  const int bits = h->m_collisionFilterGroup | int(Layers::Bit(c.collider->GetObject().Layer()));
  if (bits == h->m_collisionFilterGroup) return;
  h->m_collisionFilterGroup = bits;
  broadphase.grid.Regroup(*h, c.proxy->grid);
}

// Works the word out afresh from the children, which also drops leftover bits. A body without
// solid colliders ends up with 0, so layer-masked queries pass over it.
void PhysicsWorld::Impl::SetLayerBits(Proxy& p) {
  btBroadphaseProxy* h = p.object ? p.object->getBroadphaseHandle() : nullptr;
  if (!h) return;
  int bits = 0;
  for (const ColliderState* c : p.children) bits |= int(Layers::Bit(c->collider->GetObject().Layer()));
  if (bits == h->m_collisionFilterGroup) return;
  h->m_collisionFilterGroup = bits;
  broadphase.grid.Regroup(*h, p.grid);
}

void PhysicsWorld::Impl::RefreshLayerBits() {
  if (colliders.empty()) return;
  // One version number covers the layers of the whole scene world, so with no layer changed the
  // refresh ends after a single comparison. After a change, solid colliders are covered through
  // their bodies and the rest through their own proxies.
  const uint64_t version = colliders.front()->collider->GetWorld().LayerVersion();
  if (version == layersSeen) return;
  layersSeen = version;
  for (auto& b : bodies) SetLayerBits(b->proxy);
  for (auto& c : colliders) {
    if (c->own) SetLayerBits(*c->own);
    CountLayer(*c, c->collider->GetObject().Layer());
  }
}

// A layer of -1 means not counted, which is how RemoveCollider signs off. A bit of presentLayers
// changes only when a count leaves or reaches zero: with two colliders on layer 4, the first sets
// the bit, and it stays until both have gone.
void PhysicsWorld::Impl::CountLayer(ColliderState& c, int layer) {
  if (layer < 0 || layer >= Layers::kCount) layer = -1;
  if (c.countedLayer == layer) return;
  if (c.countedLayer >= 0 && --layerColliders[c.countedLayer] == 0) presentLayers &= ~(1u << c.countedLayer);
  c.countedLayer = layer;
  if (layer >= 0 && layerColliders[layer]++ == 0) presentLayers |= 1u << layer;
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyState& b) {
  world.removeRigidBody(b.proxy.Rigid());
  b.proxy.inWorld = false;
}

void PhysicsWorld::Impl::SetInertia(BodyState& b) {
  btRigidBody& r = *b.proxy.Rigid();
  if (b.bulletKinematic) {
    r.setMassProps(0, btVector3(0, 0, 0));
  } else {
    btScalar m = std::max(b.rb->Mass(), 1e-6f);
    btVector3 inertia(m, m, m);
    // A cube of edge 1 has m * (1 + 1) / 12 about each axis, so a mass of 6 gives 1.
    inertia *= btScalar(1.0 / 6.0);  // a unit cube's, for a body without solid colliders
    if (!b.proxy.children.empty()) b.proxy.compound->calculateLocalInertia(m, inertia);
    r.setMassProps(m, inertia);
  }
  // setMassProps marks a massless body static; a driven body is kinematic instead.
  int flags = r.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (b.bulletKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  r.setCollisionFlags(flags);
  // The world-space inverse inertia is derived from the values just set and would otherwise remain
  // the old one until recomputed.
  r.updateInertiaTensor();
}

// A factor of 0 cancels motion along or about a frozen axis and 1 leaves it alone. Damping is
// clamped to 0..1, the share of velocity it may take away.
void PhysicsWorld::Impl::ApplyFactors(BodyState& b) {
  RigidbodyConstraints c = b.rb->Constraints();
  auto axis = [&](RigidbodyConstraints f) { return Has(c, f) ? btScalar(0) : btScalar(1); };
  btRigidBody& r = *b.proxy.Rigid();
  r.setLinearFactor(btVector3(axis(RigidbodyConstraints::FreezePositionX), axis(RigidbodyConstraints::FreezePositionY),
                              axis(RigidbodyConstraints::FreezePositionZ)));
  r.setAngularFactor(btVector3(axis(RigidbodyConstraints::FreezeRotationX), axis(RigidbodyConstraints::FreezeRotationY),
                               axis(RigidbodyConstraints::FreezeRotationZ)));
  r.setDamping(std::clamp(b.rb->LinearDamping(), 0.f, 1.f), std::clamp(b.rb->AngularDamping(), 0.f, 1.f));
}

// Gravity is held per body. The flag stops Bullet from handing the body the world's value when it
// is added or world gravity is set, and the explicit value, zero for driven bodies, is what it
// then uses. A simulated body is woken so that a resting one reacts.
void PhysicsWorld::Impl::BodyGravityChanged(BodyState* b) {
  btRigidBody& r = *b->proxy.Rigid();
  bool on = b->rb->UseGravity() && !b->bulletKinematic;
  int flags = r.getFlags();
  r.setFlags(on ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
  r.setGravity(on ? ToBt(owner.gravity_) : btVector3(0, 0, 0));
  if (!b->bulletKinematic) r.activate(true);
}

void PhysicsWorld::Impl::BodyMassChanged(BodyState* b) {
  SetInertia(*b);
  b->proxy.Rigid()->activate(true);
}

// Brings the Bullet body in line with the component, and also serves to add it the first time,
// with readd false. Freezing each axis makes the body driven for Bullet just as the kinematic flag
// does, but dynamicForPairs follows the flag alone, so a frozen body still meets statics.
void PhysicsWorld::Impl::ApplyMode(BodyState& b, bool readd) {
  Rigidbody& rb = *b.rb;
  btRigidBody& r = *b.proxy.Rigid();
  bool kinematic = rb.IsKinematic() || rb.Constraints() == RigidbodyConstraints::FreezeAll;
  bool wasKinematic = b.bulletKinematic;
  // Bullet sorts a body into its lists and pairs when it is added, so the flags and shape are
  // changed while it is out of the world.
  if (readd && b.proxy.inWorld) RemoveFromWorld(b);
  b.bulletKinematic = kinematic;
  b.dynamicForPairs = !rb.IsKinematic();
  r.setCollisionShape(b.proxy.children.empty() ? static_cast<btCollisionShape*>(&emptyShape) : b.proxy.compound.get());
  // Must come before AddToWorld: a body still flagged static then would be left off the non-static
  // list, which saveKinematicState and updateAabbs walk.
  SetInertia(b);
  ApplyFactors(b);
  if (kinematic) {
    // A driven body stops; what is written to it while driven is what it starts with when released.
    r.setLinearVelocity(btVector3(0, 0, 0));
    r.setAngularVelocity(btVector3(0, 0, 0));
    // With both poses equal, the next step finds no motion to turn into velocity.
    r.setInterpolationWorldTransform(r.getWorldTransform());
    // Only the change from simulated to driven clears these. A velocity assigned while driven
    // survives further calls, such as the one FinishCompound makes when the shape changes.
    if (!wasKinematic) Access::AssignedVelocity(rb) = Access::AssignedAngularVelocity(rb) = Vec3(0);
  } else if (wasKinematic) {
    // The factors were set by ApplyFactors above and drop frozen axes: an assigned (3, 2, 0) with
    // X frozen starts as (0, 2, 0).
    r.setLinearVelocity(ToBt(Access::AssignedVelocity(rb)) * r.getLinearFactor());
    r.setAngularVelocity(ToBt(Access::AssignedAngularVelocity(rb)) * r.getAngularFactor());
  }
  AddToWorld(b);
  // Follows AddToWorld because adding a body may give it the world's gravity, which this call then
  // settles for the body's own setting.
  BodyGravityChanged(&b);
  r.forceActivationState(ACTIVE_TAG);
  r.setDeactivationTime(0);
  world.updateSingleAabb(&r);
}

void PhysicsWorld::Impl::BodyModeChanged(BodyState* b) {
  bool kinematic = b->rb->IsKinematic() || b->rb->Constraints() == RigidbodyConstraints::FreezeAll;
  // The second test finds a stale pair flag, which should be the opposite of IsKinematic. Going
  // from all axes frozen to kinematic keeps the body driven but changes which pairs it may form,
  // so it too must be added again.
  if (kinematic != b->bulletKinematic || b->dynamicForPairs == b->rb->IsKinematic()) {
    ApplyMode(*b, true);
  } else {
    ApplyFactors(*b);
    b->proxy.Rigid()->activate(true);
  }
}

// Several colliders of a body may change in one sync. Queuing the body once means bounds and
// inertia are worked out once, after the last of them.
void PhysicsWorld::Impl::MarkCompoundDirty(BodyState& b) {
  if (b.compoundDirty) return;
  b.compoundDirty = true;
  dirtyCompounds.push_back(&b);
}

void PhysicsWorld::Impl::FinishCompound(BodyState& b) {
  b.compoundDirty = false;
  // Child removals and moves have left the local bounds as they were. They must be right before
  // SetInertia, since Bullet estimates a compound's inertia from its bounds.
  b.proxy.compound->recalculateLocalAabb();
  btRigidBody& r = *b.proxy.Rigid();
  btCollisionShape* want = b.proxy.children.empty() ? static_cast<btCollisionShape*>(&emptyShape) : b.proxy.compound.get();
  if (r.getCollisionShape() != want) {
    // The broadphase must see the new shape. A body put to sleep before its first collider arrived
    // stays asleep.
    bool asleep = r.getActivationState() == ISLAND_SLEEPING && want == b.proxy.compound.get();
    ApplyMode(b, true);
    if (asleep) r.setActivationState(ISLAND_SLEEPING);
    return;
  }
  SetInertia(b);
  r.activate(true);
  if (b.proxy.inWorld) world.updateSingleAabb(&r);
}

// ---------------------------------------------------------------- colliders

void PhysicsWorld::Impl::RebuildShape(ColliderState& c) {
  // The collider must be detached by now: a compound keeps a plain pointer to its child shape and
  // would be left with a freed one.
  c.shape.reset();
  if (c.dims.Collapsed()) return;
  switch (c.dims.kind) {
    case ShapeKind::Box: c.shape = std::make_unique<btBoxShape>(ToBt(c.dims.halfExtents)); break;
    case ShapeKind::Sphere: c.shape = std::make_unique<btSphereShape>(c.dims.radius); break;
    case ShapeKind::Capsule: {
      // Bullet measures a capsule's height between the centres of its caps. A halfSegment of 0.5
      // gives h = 1, and with a radius of 0.5 the whole capsule is 2 long. With no segment left a
      // sphere is the same shape.
      float r = c.dims.radius, h = 2 * c.dims.halfSegment;
      if (h <= 0) {
        c.shape = std::make_unique<btSphereShape>(r);
      } else if (c.dims.axis == 0) {
        c.shape = std::make_unique<btCapsuleShapeX>(r, h);
      } else if (c.dims.axis == 2) {
        c.shape = std::make_unique<btCapsuleShapeZ>(r, h);
      } else {
        c.shape = std::make_unique<btCapsuleShape>(r, h);
      }
      break;
    }
  }
  // ChildPairAllowed gets from a child shape back to its collider through this pointer.
  c.shape->setUserPointer(&c);
}

bool PhysicsWorld::Impl::UpdateOffset(ColliderState& c) {
  const Transform& t = *c.transform;
  // The transform applies scale to the centre here, so the offsets below are in world units, as
  // Bullet poses carry no scale.
  Vec3 center = t.TransformPoint(c.collider->Center());
  btTransform off;
  // A solid collider is placed relative to its body: with no rotation, a collider at x = 5 on a
  // body at x = 3 gets an offset of 2. One with its own object needs just the centre, because that
  // object already has the collider's rotation.
  if (c.body && !c.trigger) {
    const Transform& bt = *c.body->transform;
    Quat inv = glm::conjugate(bt.Rotation());
    off = btTransform(ToBt(glm::normalize(inv * t.Rotation())), ToBt(inv * (center - bt.Position())));
  } else {
    off = btTransform(btQuaternion::getIdentity(), ToBt(glm::conjugate(t.Rotation()) * (center - t.Position())));
  }
  // The return value lets callers leave the compound alone, and with it the body's inertia and
  // sleep, when the collider simply moved along with its body.
  if (off == c.offset) return false;
  c.offset = off;
  return true;
}

// Wakes sleeping simulated bodies near the object. Statics do not wake their neighbours
// themselves, so without this a crate would hang in the air after the floor below it was removed.
// It reads the object's current shape and pose, so it must run before the object is destroyed.
void PhysicsWorld::Impl::WakeAround(const btCollisionObject& o) {
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* p) override {
      auto* obj = static_cast<btCollisionObject*>(p->m_clientObject);
      Proxy* px = ProxyOf(obj);
      if (px && px->kind == Proxy::Kind::Body && !px->body->bulletKinematic && !obj->isActive()) obj->activate(true);
      return true;
    }
  } waker;
  btVector3 lo, hi;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  // Resting bodies may sit a small gap away, so the box is widened a little to reach them.
  btVector3 pad(0.05f, 0.05f, 0.05f);
  broadphase.aabbTest(lo - pad, hi + pad, waker);
}

void PhysicsWorld::Impl::PlaceOwnProxy(ColliderState& c) {
  Proxy& p = *c.own;
  if (UpdateOffset(c)) p.compound->updateChildTransform(0, c.offset, true);
  p.object->setWorldTransform(PoseOf(*c.transform));
  // Step raises the counter after simulating, so this value matches during the coming simulation
  // and no longer after it. For that one step Awake reports the object as awake, and it is tested
  // even against sleeping bodies.
  p.movedStep = step;
  if (p.inWorld) {
    world.updateSingleAabb(p.object.get());
    WakeAround(*p.object);
  }
}

// Expects a shape and no proxy. Statics and triggers get a collision object of their own, even a
// trigger riding on a body, as contact response is switched off per object. A solid collider under
// a body joins that body's compound instead.
void PhysicsWorld::Impl::Attach(ColliderState& c) {
  UpdateOffset(c);
  if (c.trigger || !c.body) {
    auto p = std::make_unique<Proxy>();
    p->kind = c.trigger ? Proxy::Kind::Trigger : Proxy::Kind::Static;
    p->body = c.body;
    p->compound = std::make_unique<btCompoundShape>(true, 1);
    p->compound->addChildShape(c.offset, c.shape.get());
    p->children = {&c};
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(p->compound.get());
    // Must be set before the object is added, because the broadphase reads it while creating its
    // proxy in order to enter it in the ray grid.
    obj->setUserPointer(p.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setWorldTransform(PoseOf(*c.transform));
    obj->forceActivationState(ISLAND_SLEEPING);  // statics are only tested against awake things
    p->object = std::move(obj);
    c.own = std::move(p);
    c.proxy = c.own.get();
    c.child = 0;
    world.addCollisionObject(c.proxy->object.get(), kAllGroups, kAllGroups);
    c.proxy->inWorld = true;
    SetLayerBits(*c.proxy);
    c.proxy->movedStep = step;
    if (c.trigger && c.body) c.body->triggers.push_back(&c);
    WakeAround(*c.proxy->object);
  } else {
    BodyState& b = *c.body;
    b.proxy.compound->addChildShape(c.offset, c.shape.get());
    // Taken before the push, so it equals the child index Bullet has just given the shape.
    // Contacts are traced back to colliders by this index.
    c.child = int(b.proxy.children.size());
    b.proxy.children.push_back(&c);
    c.proxy = &b.proxy;
    AddLayerBits(c);
    MarkCompoundDirty(b);
  }
}

// Undoes Attach but keeps the shape and dimensions, so the collider can be attached elsewhere
// without a rebuild. Without a proxy it does nothing.
void PhysicsWorld::Impl::Detach(ColliderState& c) {
  if (!c.proxy) return;
  if (c.own) {
    if (c.own->inWorld) {
      WakeAround(*c.own->object);
      world.removeCollisionObject(c.own->object.get());
    }
    if (c.body) std::erase(c.body->triggers, &c);
    c.own.reset();
  } else {
    Proxy& p = *c.proxy;
    size_t i = size_t(c.child);
    p.compound->removeChildShapeByIndex(c.child);  // moves the last child into the gap, as below
    // With children A, B, C, D, removing B gives A, D, C, and D's child index becomes 1. Both
    // lists must be reordered alike, or contacts would name the wrong collider.
    p.children[i] = p.children.back();
    p.children[i]->child = int(i);
    p.children.pop_back();
    MarkCompoundDirty(*p.body);
  }
  c.proxy = nullptr;
  c.child = -1;
}

// Settles owner, shape and place in that order, since each rests on the one before. A changed
// owner, trigger flag or size detaches the collider, and the end of the method attaches it again;
// otherwise only its position is updated.
void PhysicsWorld::Impl::SyncCollider(ColliderState& c) {
  Transform& t = *c.transform;
  t.LocalToWorld();
  colliderWatch[c.index].version = t.Version();
  const SceneObject& obj = c.collider->GetObject();
  uintptr_t chain = ChainOf(obj);
  if (chain != c.chain) {
    c.chain = chain;
    c.ownerDirty = true;
  }
  if (c.ownerDirty) {
    c.ownerDirty = false;
    BodyState* body = FindBody(obj);
    bool trigger = c.collider->IsTrigger();
    if (body != c.body || trigger != c.trigger) {
      Detach(c);
      c.body = body;
      c.trigger = trigger;
    }
  }
  // Box, sphere and capsule are symmetric, so a mirrored scale of -2 gives the same shape as 2.
  // The sign still reaches the centre through TransformPoint.
  Vec3 scale = glm::abs(t.LossyScale());
  if (c.shapeDirty || scale != c.scale) {
    c.shapeDirty = false;
    c.scale = scale;
    ScaledShape dims = ScaleShape(c.collider->Shape(), scale);
    // A change of centre alone also sets shapeDirty but leaves the dimensions equal, so the shape
    // is kept and UpdateOffset deals with it. The missing-shape test covers the first sync.
    if (!(dims == c.dims) || !c.shape) {
      Detach(c);
      c.dims = dims;
      RebuildShape(c);
    }
  }
  if (!c.shape) return;  // collapsed to nothing
  if (!c.proxy) {
    Attach(c);
  } else if (c.own) {
    PlaceOwnProxy(c);
  } else if (UpdateOffset(c)) {
    // The bounds are not recalculated per child (the false); FinishCompound does that once for the
    // whole body.
    c.proxy->compound->updateChildTransform(c.child, c.offset, false);
    MarkCompoundDirty(*c.body);
  }
}

// Takes over a pose that was written to the transform from outside the simulation. Velocity is not
// touched, so a teleported dynamic body carries on at the speed it had.
void PhysicsWorld::Impl::SyncBody(BodyState& b) {
  btTransform pose = PoseOf(*b.transform);
  bodyWatch[b.index].version = b.transform->Version();
  btRigidBody& r = *b.proxy.Rigid();
  r.setWorldTransform(pose);
  // A driven body keeps its previous pose as the start of this step's motion, which gives it a
  // velocity; a teleported dynamic body, or a driven one waking up, does not sweep.
  if (!b.bulletKinematic || !r.isActive()) r.setInterpolationWorldTransform(pose);
  r.activate(true);
  if (b.proxy.inWorld) world.updateSingleAabb(&r);
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::Impl::Sync() {
  // Only what moved since the last sync, in registration order as a full scan would visit it;
  // bodies first, as their colliders' offsets depend on them. An entry whose version matches was
  // brought up to date already (a step's write-back).
  std::vector<MoveWatch*>& list = movedScratch;
  list.clear();
  // Taking the queue whole leaves moved empty, and with the flags cleared below, a transform that
  // changes from here on is queued for the next sync.
  list.swap(moved);
  std::vector<size_t>& order = orderScratch;
  order.clear();
  for (MoveWatch* w : list) {
    w->queued = false;
    if (w->body && bodyWatch[w->body->index].transform->Version() != bodyWatch[w->body->index].version)
      order.push_back(w->body->index);
  }
  std::sort(order.begin(), order.end());
  for (size_t i : order) SyncBody(*bodies[i]);
  order.clear();
  for (MoveWatch* w : list)
    if (w->collider && colliderWatch[w->collider->index].transform->Version() != colliderWatch[w->collider->index].version)
      order.push_back(w->collider->index);
  std::sort(order.begin(), order.end());
  for (size_t i : order) SyncCollider(*colliders[i]);
  std::vector<BodyState*> changed;
  changed.swap(dirtyCompounds);
  // Comes after the colliders, which are what marks compounds as changed in the loop above.
  for (BodyState* b : changed) FinishCompound(*b);
  RefreshAabbs();
}

// Bullet refreshes bounds before it moves the bodies, so after a step they lag one step behind.
// awakeBefore is tested too, because a body that fell asleep in that step may still have moved
// during it.
void PhysicsWorld::Impl::RefreshAabbs() {
  if (!aabbsStale) return;
  aabbsStale = false;
  for (auto& b : bodies) {
    btRigidBody* r = b->proxy.Rigid();
    if (!b->bulletKinematic && b->proxy.inWorld && (b->awakeBefore || r->isActive())) world.updateSingleAabb(r);
  }
}

void PhysicsWorld::Impl::Step(float dt) {
  for (auto& b : bodies) {
    b->awakeBefore = false;
    if (b->bulletKinematic) continue;  // a driven body's contact velocity is read after the step
    btRigidBody* r = b->proxy.Rigid();
    b->awakeBefore = r->isActive();
    // Saved before the solver changes it, so that a collision can report the speed of approach and
    // not the speed after the bounce.
    b->velocityBefore = ToVec3(r->getLinearVelocity());
  }
  // Zero substeps makes Bullet advance once by exactly dt, without collecting time for fixed steps
  // of its own.
  world.stepSimulation(dt, 0);
  ++step;
  aabbsStale = true;
  if (step % 16 == 0) Rebalance();
}

void PhysicsWorld::Impl::Rebalance() {
  // Bullet's trees insert a moved leaf next to its nearest neighbour, which along a long strip of
  // terrain grows a chain (depth 180 with ten strips of enemies) that every query then walks.
  // Rebuild a tree that has grown well past its balanced depth.
  for (btDbvt& tree : broadphase.m_sets) {
    if (tree.m_leaves < 16) continue;
    const int balanced = int(std::ceil(std::log2(double(tree.m_leaves))));
    // For 1000 leaves the balanced depth is 10, so the tree is rebuilt once it is deeper than 22.
    // The wide margin keeps rebuilds rare.
    if (btDbvt::maxdepth(tree.m_root) > 2 * balanced + 2) tree.optimizeTopDown();
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& b : bodies) {
    // A driven body's transform is the source of its pose, so nothing is written back to it.
    if (b->bulletKinematic || !b->proxy.inWorld) continue;
    btRigidBody* r = b->proxy.Rigid();
    // A body that fell asleep during the step still passes and gets its final pose; one that slept
    // throughout has not moved.
    if (!b->awakeBefore && !r->isActive()) continue;
    const btTransform& x = r->getWorldTransform();
    b->transform->SetPositionAndRotation(ToVec3(x.getOrigin()), ToQuat(x.getRotation()));
    // Read back at once: a transform left dirty would not bump its version on the next edit.
    b->transform->LocalToWorld();
    bodyWatch[b->index].version = b->transform->Version();
    // Solid colliders moved rigidly with the body, so their offsets still hold and they can be
    // marked as synced. Triggers are not among the children: they have their own collision
    // objects, which the next sync must move.
    for (ColliderState* c : b->proxy.children) {
      c->transform->LocalToWorld();
      colliderWatch[c->index].version = c->transform->Version();
    }
  }
}

// ---------------------------------------------------------------- contacts

bool PhysicsWorld::Impl::LayersCollide(const ColliderState& a, const ColliderState& b) const {
  int la = a.collider->GetObject().Layer(), lb = b.collider->GetObject().Layer();
  // IgnoreLayerCollision keeps the matrix symmetric, so looking in one row is enough.
  return (ignore[la] & (1u << lb)) == 0;
}

// Static and trigger objects are kept asleep in Bullet, so they count as awake just for the step
// after they were moved. A trigger on a body is also awake whenever that body is.
bool PhysicsWorld::Impl::Awake(const Proxy& p) const {
  switch (p.kind) {
    case Proxy::Kind::Body: return p.object->isActive();
    case Proxy::Kind::Static: return p.movedStep == step;
    case Proxy::Kind::Trigger: return p.movedStep == step || (p.body && p.body->proxy.object->isActive());
  }
  return false;
}

// A driven body gets its velocity during the step from the pose change, so it is read afterwards;
// a simulated one uses the value saved before the solver ran.
Vec3 PhysicsWorld::Impl::ContactVelocity(const BodyState* b) const {
  if (!b) return Vec3(0);
  return b->bulletKinematic ? ToVec3(b->proxy.Rigid()->getLinearVelocity()) : b->velocityBefore;
}

// Lists the contact points with their collider pairs, sorts them so the points of a pair lie
// together, and compares the pairs with those of the last step. Newly touching pairs become Begin
// entries. The pair's lower id is made side a, whichever order Bullet used.
void PhysicsWorld::Impl::GatherBegins() {
  std::vector<ContactPoint>& points = pointScratch;
  points.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int count = m->getNumContacts();
    if (count == 0) continue;
    Proxy* p0 = ProxyOf(m->getBody0());
    Proxy* p1 = ProxyOf(m->getBody1());
    if (!p0 || !p1 || !PairAllowed(*p0, *p1)) continue;
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderState* c0 = p0->ChildAt(pt.m_index0);
      ColliderState* c1 = p1->ChildAt(pt.m_index1);
      if (!c0 || !c1 || !LayersCollide(*c0, *c1)) continue;
      if (c0->id < c1->id) {
        points.push_back({PairKey(c0->id, c1->id), c0, c1, pt.getDistance(), pt.getPositionWorldOnA(),
                          pt.getPositionWorldOnB(), pt.m_normalWorldOnB});
      } else {
        // The sides are swapped here, so the points change places and the normal is negated to
        // keep pointing from b towards a.
        points.push_back({PairKey(c0->id, c1->id), c1, c0, pt.getDistance(), pt.getPositionWorldOnB(),
                          pt.getPositionWorldOnA(), -pt.m_normalWorldOnB});
      }
    }
  }
  std::sort(points.begin(), points.end(), [](const ContactPoint& x, const ContactPoint& y) {
    return x.key != y.key ? x.key < y.key : x.distance < y.distance;
  });
  std::vector<uint64_t>& now = touchingScratch;
  now.clear();
  for (size_t i = 0; i < points.size(); ++i) {
    if (i > 0 && points[i].key == points[i - 1].key) continue;  // the deepest point of each pair comes first
    const ContactPoint& p = points[i];
    bool was = std::binary_search(touching.begin(), touching.end(), p.key);
    // A new pair at a distance of 0.005 is ignored and one at 0.0005 begins; a pair already
    // touching is kept at either distance.
    if (!was && p.distance > kBeginSlop) continue;
    // Points are visited in key order, so this list comes out sorted, as the binary search in the
    // next step requires.
    now.push_back(p.key);
    if (was) continue;
    Begin e;
    e.a = Ref<Collider>(p.a->collider);
    e.b = Ref<Collider>(p.b->collider);
    e.idA = p.a->id;
    e.idB = p.b->id;
    if (p.a->body) e.rbA = Ref<Rigidbody>(p.a->body->rb);
    if (p.b->body) e.rbB = Ref<Rigidbody>(p.b->body->rb);
    e.trigger = p.a->trigger || p.b->trigger;
    e.point = ToVec3((p.onA + p.onB) * btScalar(0.5));
    e.normal = ToVec3(p.normal);
    // Velocities are copied now, since handlers may change them before later events are delivered.
    e.velA = ContactVelocity(p.a->body);
    e.velB = ContactVelocity(p.b->body);
    begins.push_back(std::move(e));
  }
  // Pairs not found this time drop out, so touching again later counts as a new begin.
  touching.swap(now);
}

namespace {
// Still the same registration of an active collider (not disabled, destroyed or re-enabled since).
Collider* Current(const Ref<Collider>& ref, uint32_t id) {
  Collider* c = ref.Get();
  if (!c || !c->IsActiveAndEnabled()) return nullptr;
  ColliderState* s = Access::State(*c);
  return s && s->id == id ? c : nullptr;
}
}  // namespace

void PhysicsWorld::Impl::DispatchContacts() {
  GatherBegins();
  if (begins.empty()) return;
  std::vector<Begin> list;
  // The loop works on its own list, so a handler that leads to new begins cannot disturb the
  // iteration.
  list.swap(begins);
  std::vector<Ref<Component>> handlers;
  for (const Begin& e : list) {
    // Checked once per event. If the first side's handler disables a collider, the second side is
    // still told; delivery stops only when one of the colliders no longer exists.
    if (!Current(e.a, e.idA) || !Current(e.b, e.idB)) continue;
    for (int side = 0; side < 2; ++side) {
      const Ref<Collider>& selfRef = side == 0 ? e.a : e.b;
      const Ref<Collider>& otherRef = side == 0 ? e.b : e.a;
      const Ref<Rigidbody>& selfBody = side == 0 ? e.rbA : e.rbB;
      const Ref<Rigidbody>& otherBody = side == 0 ? e.rbB : e.rbA;
      Collider* self = selfRef.Get();
      if (!self || !otherRef) break;  // destroyed outright by an earlier handler
      handlers.clear();
      SceneObject* selfObject = &self->GetObject();
      // Weak references to a snapshot of the components, because a handler may add or destroy some
      // while the loop runs.
      for (auto& comp : selfObject->Components()) handlers.emplace_back(comp.get());
      // The body's object is told as well when the collider sits on a child; the comparison keeps
      // a shared object from being called twice.
      if (Rigidbody* rb = selfBody.Get(); rb && &rb->GetObject() != selfObject)
        for (auto& comp : rb->GetObject().Components()) handlers.emplace_back(comp.get());
      for (const Ref<Component>& h : handlers) {
        Component* c = h.Get();
        Collider* me = selfRef.Get();
        Collider* other = otherRef.Get();
        if (!me || !other) break;
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (e.trigger) {
          c->OnTriggerBegin(*other);
        } else {
          Collision col;
          col.collider = other;
          col.object = &other->GetObject();
          col.rigidbody = otherBody.Get();
          col.thisCollider = me;
          col.point = e.point;
          col.normal = side == 0 ? e.normal : -e.normal;
          // The other side's velocity minus the receiver's: if a moves at (5, 0, 0) into a static
          // b, side a gets (-5, 0, 0) and side b gets (5, 0, 0).
          col.relativeVelocity = side == 0 ? e.velB - e.velA : e.velA - e.velB;
          c->OnCollisionBegin(col);
        }
      }
    }
  }
}

// ---------------------------------------------------------------- the subsystem

void PhysicsWorld::FixedStep(World&, float dt) {
  // Edits go in before simulating, and poses come out before handlers run, so handlers see objects
  // where the step left them. What they change waits for the next sync.
  impl_->Sync();
  impl_->Step(dt);
  impl_->WriteBack();
  impl_->DispatchContacts();
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  gravity_ = gravity;
  impl_->world.setGravity(ToBt(gravity));
  // Bodies hold their own gravity value, so each has to be given the new one. This also wakes the
  // simulated ones.
  for (auto& b : impl_->bodies) impl_->BodyGravityChanged(b.get());
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return;
  auto set = [&](int row, int col) {
    // Called for both orders: ignoring layers 2 and 5 sets bit 5 of row 2 and bit 2 of row 5.
    impl_->ignore[row] = ignore ? impl_->ignore[row] | (1u << col) : impl_->ignore[row] & ~(1u << col);
  };
  set(a, b);
  set(b, a);
  // Drop cached contacts so the new matrix applies to pairs already touching.
  btCollisionObjectArray& objects = impl_->world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i)
    if (btBroadphaseProxy* h = objects[i]->getBroadphaseHandle())
      impl_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(h, &impl_->dispatcher);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return false;
  return (impl_->ignore[a] & (1u << b)) != 0;
}

// The collider must be attached, which holds for callers that reach it through a proxy's children.
// The offset is relative to whichever object holds the shape, so one formula serves bodies,
// statics and triggers.
physics_detail::ShapePose PhysicsWorld::Impl::WorldPose(const ColliderState& c) const {
  btTransform w = c.proxy->object->getWorldTransform() * c.offset;
  return {ToVec3(w.getOrigin()), ToQuat(w.getRotation())};
}

// ---------------------------------------------------------------- queries

namespace {
// The group word of a proxy merges the layers of its colliders, so each collider's own layer must
// be checked here again.
bool Wanted(const ColliderState& c, LayerMask mask, QueryTriggers triggers) {
  if (c.trigger && triggers == QueryTriggers::Ignore) return false;
  return (mask & Layers::Bit(c.collider->GetObject().Layer())) != 0;
}

RaycastHit MakeHit(const ColliderState& c, const Vec3& origin, const Vec3& dir, const RayHitLocal& h) {
  RaycastHit hit;
  hit.collider = c.collider;
  hit.object = &c.collider->GetObject();
  hit.rigidbody = c.body ? c.body->rb : nullptr;
  hit.point = origin + dir * h.distance;
  hit.normal = h.normal;
  hit.distance = h.distance;
  return hit;
}

struct RayCollector : btBroadphaseRayCallback {
  RayCollector(const PhysicsWorld::Impl& impl, const Vec3& o, const Vec3& d, float max, LayerMask m, QueryTriggers t,
               bool all)
      : impl(impl), origin(o), dir(d), maxDistance(max), mask(m), triggers(t), collectAll(all) {
    for (int i = 0; i < 3; ++i) {
      // The box test multiplies by the inverse direction. A component of 0 gets a huge value
      // instead of a division by zero, and the signs tell which face of a box the ray enters
      // first.
      m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = max;
  }
  bool process(const btBroadphaseProxy* bp) override {
    if (!(LayerMask(bp->m_collisionFilterGroup) & mask)) return true;
    const Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(bp->m_clientObject));
    if (!p) return true;
    for (const ColliderState* c : p->children) {
      if (!Wanted(*c, mask, triggers)) continue;
      // In a nearest-hit query the best distance so far becomes the limit, so shapes farther away
      // are turned down by the intersection test itself. In this mode hits holds at most one
      // entry.
      float limit = collectAll || hits.empty() ? maxDistance : hits[0].distance;
      auto h = IntersectRay(c->dims, impl.WorldPose(*c), origin, dir, limit);
      if (!h) continue;
      // Of two at the same distance the older collider wins, as it comes first among all hits; the
      // order the objects are met in varies with the walk.
      if (!collectAll && !hits.empty() && h->distance == hits[0].distance &&
          c->collider->CreationIndex() > hits[0].collider->CreationIndex())
        continue;
      if (collectAll || hits.empty()) {
        hits.push_back(MakeHit(*c, origin, dir, *h));
      } else {
        hits[0] = MakeHit(*c, origin, dir, *h);
      }
      // Nothing behind the nearest hit can win, so the walk may stop short of it. The slack keeps
      // what starts exactly there, so a tie at that distance is still met and decided above.
      if (!collectAll) m_lambda_max = std::min(m_lambda_max, hits[0].distance * (1 + 1e-5f) + 1e-4f);
    }
    return true;
  }
  const PhysicsWorld::Impl& impl;
  Vec3 origin, dir;
  float maxDistance;
  LayerMask mask;
  QueryTriggers triggers;
  bool collectAll;
  std::vector<RaycastHit> hits;
};

// Bullet's ray walk over one tree, in its visiting order, but reading the segment's end from the
// collector before each node: a nearest-hit query shortens it as it finds hits and skips what lies
// behind (Bullet's own walk keeps the full length); a query for all hits keeps it.
void WalkRay(const btDbvt& tree, const btVector3& from, RayCollector& rc, std::vector<const btDbvtNode*>& stack) {
  if (!tree.m_root) return;
  stack.clear();
  stack.push_back(tree.m_root);
  while (!stack.empty()) {
    const btDbvtNode* node = stack.back();
    stack.pop_back();
    // Minimum first, then maximum: the ray test picks the near and far planes by using the signs
    // as indices.
    const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
    btScalar tmin = 1;
    if (!btRayAabb2(from, rc.m_rayDirectionInverse, rc.m_signs, bounds, tmin, 0, rc.m_lambda_max)) continue;
    if (node->isinternal()) {
      stack.push_back(node->childs[0]);
      stack.push_back(node->childs[1]);
    } else {
      rc.process(static_cast<const btBroadphaseProxy*>(node->data));
    }
  }
}

// A ray of a gun's reach walks the grid; a longer one the trees.
void Cast(PhysicsWorld::Impl& impl, const Vec3& origin, const Vec3& dir, RayCollector& rc) {
  if (impl.broadphase.grid.Walk(ToBt(origin), ToBt(dir), rc.mask, rc)) return;
  // Both trees share the collector, so a hit found in the first also shortens the walk through the
  // second.
  for (const btDbvt& tree : impl.broadphase.m_sets) WalkRay(tree, ToBt(origin), rc, impl.rayStack);
}

// The comparisons are written negated so that NaN is rejected along with zero and negative values.
// A direction of (0, 0, 4) becomes (0, 0, 1), which makes hit distances world lengths whatever the
// caller's vector length.
bool UsableRay(const Vec3& direction, float& maxDistance, Vec3& unit) {
  float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
  unit = direction / len;
  if (!std::isfinite(maxDistance)) maxDistance = kFarRay;
  return true;
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers) {
  Vec3 dir;
  if (!UsableRay(direction, maxDistance, dir)) return std::nullopt;
  // Syncing comes first because it may attach colliders and move them. RefreshAabbs is still
  // called on its own, since with autoSync_ off the bounds may be a step behind.
  if (autoSync_) SyncTransforms();
  impl_->RefreshAabbs();
  impl_->RefreshLayerBits();
  if (!(mask & impl_->presentLayers)) return std::nullopt;
  RayCollector rc(*impl_, origin, dir, maxDistance, mask, triggers, false);
  Cast(*impl_, origin, dir, rc);
  if (rc.hits.empty()) return std::nullopt;
  return rc.hits[0];
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) {
  Vec3 dir;
  if (!UsableRay(direction, maxDistance, dir)) return {};
  if (autoSync_) SyncTransforms();
  impl_->RefreshAabbs();
  impl_->RefreshLayerBits();
  if (!(mask & impl_->presentLayers)) return {};
  RayCollector rc(*impl_, origin, dir, maxDistance, mask, triggers, true);
  Cast(*impl_, origin, dir, rc);
  // The walk meets shapes in an order that depends on the broadphase, so results are sorted by
  // distance, with the older collider first on a tie.
  std::stable_sort(rc.hits.begin(), rc.hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider->CreationIndex() < b.collider->CreationIndex();
  });
  // hits is a member of a local object, which a plain return would copy.
  return std::move(rc.hits);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
  // Rejects negative radii and NaN. Zero is accepted and still goes through the overlap tests.
  if (!(radius >= 0)) return {};
  if (autoSync_) SyncTransforms();
  impl_->RefreshAabbs();
  impl_->RefreshLayerBits();
  if (!(mask & impl_->presentLayers)) return {};
  struct Collector : btBroadphaseAabbCallback {
    const PhysicsWorld::Impl* impl;
    Vec3 center;
    float radius;
    LayerMask mask;
    QueryTriggers triggers;
    std::vector<Collider*> out;
    bool process(const btBroadphaseProxy* bp) override {
      if (!(LayerMask(bp->m_collisionFilterGroup) & mask)) return true;
      const Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(bp->m_clientObject));
      if (!p) return true;
      for (const ColliderState* c : p->children)
        if (Wanted(*c, mask, triggers) && OverlapsSphere(c->dims, impl->WorldPose(*c), center, radius))
          out.push_back(c->collider);
      return true;
    }
  } col;
  col.impl = impl_.get();
  col.center = center;
  col.radius = radius;
  col.mask = mask;
  col.triggers = triggers;
  btVector3 r(radius, radius, radius);
  // Collects candidates with the cube around the sphere; process then tests each shape exactly, so
  // something near a corner of the cube is not reported.
  impl_->broadphase.aabbTest(ToBt(center) - r, ToBt(center) + r, col);
  std::sort(col.out.begin(), col.out.end(),
            [](const Collider* a, const Collider* b) { return a->CreationIndex() < b->CreationIndex(); });
  return std::move(col.out);
}

// ---------------------------------------------------------------- debug draw

void PhysicsWorld::DrawDebug(const DebugLineFn& fn) {
  if (!fn) return;
  if (autoSync_) SyncTransforms();
  // The drawer borrows the caller's function for this one call. It is reset afterwards, because
  // the function need not outlive the call.
  impl_->debugDrawer.fn = &fn;
  impl_->world.debugDrawWorld();
  impl_->debugDrawer.fn = nullptr;
}

void PhysicsWorld::Render(World&) {
  if (debugDraw_) DrawDebug(debugDraw_);
}

}  // namespace engine
