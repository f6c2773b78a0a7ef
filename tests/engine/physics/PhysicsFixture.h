/*
 * Builds what a physics test needs: a world with the physics subsystem and an empty scene, helpers
 * that place objects with colliders and bodies, and a component that logs contacts. A test makes
 * its objects, may attach a log to one, then advances time in fixed steps and reads the log or
 * queries physics directly.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {
using namespace engine;

// Records the contact handlers called on its object.
struct ContactLog : Behaviour<ContactLog> {
  std::vector<Collision> collisions;
  std::vector<Collider*> triggers;
  std::function<void(const Collision&)> onCollision;
  std::function<void(Collider&)> onTrigger;
  void OnCollisionBegin(const Collision& c) override {
    // Stored before the callback runs, so the callback finds its own contact at the back of the
    // list.
    collisions.push_back(c);
    if (onCollision) onCollision(c);
  }
  void OnTriggerBegin(Collider& other) override {
    triggers.push_back(&other);
    if (onTrigger) onTrigger(other);
  }
};

enum class Kind { Static, Kinematic, Dynamic, Frozen };

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : physics(world.AddSubsystem<PhysicsWorld>()) { world.CreateEmptyScene("physics"); }

  SceneObject* Object(const std::string& name, const Vec3& position, SceneObject* parent = nullptr) {
    SceneObject* o = world.CreateObject(name, parent);
    o->GetTransform().SetPosition(position);
    return o;
  }
  BoxCollider* AddBox(SceneObject* o, const Vec3& size = Vec3(1)) {
    auto* b = o->AddComponent<BoxCollider>();
    b->SetSize(size);
    return b;
  }
  // A unit box of the given kind; dynamic ones start without gravity unless asked.
  SceneObject* Body(const std::string& name, Kind kind, const Vec3& position, bool gravity = false) {
    SceneObject* o = Object(name, position);
    AddBox(o);
    if (kind == Kind::Static) return o;
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetUseGravity(gravity);
    rb->SetKinematic(kind == Kind::Kinematic);
    // Frozen stays a non-kinematic body and is held by its constraints, so it differs from
    // Kinematic in what keeps it still.
    if (kind == Kind::Frozen) rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    return o;
  }
  // Wide static slab whose top face is at y = 0.
  SceneObject* Ground(const std::string& name = "Ground") {
    SceneObject* g = Object(name, Vec3(0, -0.5f, 0));
    g->SetTag("Ground");
    AddBox(g, Vec3(100, 1, 100));
    return g;
  }
  ContactLog* Log(SceneObject* o) { return o->AddComponent<ContactLog>(); }
  // One fixed step per frame.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02f);
  }

  // Must stay above physics: members are built in declaration order, and physics binds to what
  // this world's AddSubsystem returns.
  World world;
  PhysicsWorld& physics;
};

}  // namespace physics_test
