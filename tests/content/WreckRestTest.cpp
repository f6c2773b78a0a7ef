// Wreckage in the levels as the game builds them: whatever a destroyed vehicle throws off, a downed
// plane and a hulk whose roof fell in all come to rest on what lies under them, never on air.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "content/GameLayers.h"
#include "enemies/Building.h"
#include "enemies/Vehicle.h"
#include "enemies/VehiclePart.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/LevelDataHandler.h"
#include "plane/FixedJoystick.h"
#include "plane/Plane.h"
#include "plane/PlaneReviveController.h"
#include "play/CampaignGameManager.h"
#include "play/ChallengesGameManager.h"
#include "tests/support/GameWorld.h"

using namespace engine;

namespace {

// Whether `x` moves with `o`'s body: no other body (a flung part, a rider) between them.
bool SameBody(const SceneObject* x, const SceneObject& o) {
  for (; x && x != &o; x = x->Parent())
    if (x->GetComponent<Rigidbody>()) return false;
  return x == &o;
}

// The world box around what `o`'s own body draws now (hidden or shrunk meshes left out).
std::optional<Bounds> DrawnBounds(const SceneObject& o) {
  std::optional<Bounds> b;
  for (auto* r : o.GetComponentsInChildren<MeshRenderer>(true)) {
    if (!r->Enabled() || !r->GetObject().ActiveInHierarchy() || !r->mesh || !SameBody(&r->GetObject(), o)) continue;
    const Bounds m = r->mesh->GetBounds();
    for (int i = 0; i < 8; ++i) {
      const Vec3 c{i & 1 ? m.max.x : m.min.x, i & 2 ? m.max.y : m.min.y, i & 4 ? m.max.z : m.min.z};
      const Vec3 p = r->GetTransform().TransformPoint(c);
      if (!b) b = Bounds{p, p};
      b->min = glm::min(b->min, p);
      b->max = glm::max(b->max, p);
    }
  }
  if (b && glm::length(b->max - b->min) < 1e-3f) return std::nullopt;  // shrunk away: shot down
  return b;
}

struct Rest {
  float lowest = 0;   // the lowest point drawn
  float support = 0;  // the highest surface under its footprint, itself left out
  float terrain = 0;  // the terrain (or sea) under its centre
};

// Looks down through five points of the footprint (centre and corners pulled in a little) for the
// highest solid surface that is not `o` itself, and down its centre for the terrain.
std::optional<Rest> RestOf(PhysicsWorld& physics, const SceneObject& o) {
  const std::optional<Bounds> b = DrawnBounds(o);
  if (!b) return std::nullopt;
  Rest r{b->min.y, -1e9f, -1e9f};
  const Vec3 c = b->Center(), e = (b->max - b->min) * 0.4f;
  for (Vec3 at : {c, c + Vec3(e.x, 0, e.z), c + Vec3(-e.x, 0, e.z), c + Vec3(e.x, 0, -e.z), c + Vec3(-e.x, 0, -e.z)}) {
    at.y = b->max.y + 50;
    for (const RaycastHit& h : physics.RaycastAll(at, {0, -1, 0}, 400)) {
      const int layer = h.object->Layer();
      if (SameBody(h.object, o) || layer == layers::kTroops || layer == layers::kTroopBlocker ||
          layer == layers::kDodgeBlocker || h.point.y > b->max.y)
        continue;
      r.support = std::max(r.support, h.point.y);
      break;
    }
  }
  if (auto g = physics.Raycast(c + Vec3(0, 200, 0), {0, -1, 0}, 600, Layers::Bit(layers::kGround))) r.terrain = g->point.y;
  return r;
}

class WreckRest : public ::testing::Test, protected fixture::GameWorld {
 protected:
  void SetUp() override { ASSERT_TRUE(loaded) << loadError; }
  void TearDown() override { CampaignGameManager::IsCompletedLevelFirstTime = false; }
  void Step(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 120); ++i) world.Step(1.f / 120);
  }
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> out;
    for (SceneObject* r : world.ActiveScene()->RootObjects()) r->GetComponentsInChildren<T>(out, true);
    return out;
  }
  // What lies still must touch what carries it: its lowest drawn point meets the highest surface
  // under it (a part leaning on a hulk reaches below that hulk's top), and nothing is sunk into the
  // terrain or thrown out of the level.
  void ExpectResting(const SceneObject& o, const std::string& what) {
    auto* physics = world.GetSubsystem<PhysicsWorld>();
    const std::optional<Rest> r = RestOf(*physics, o);
    if (!r) return;  // shot away
    ASSERT_GT(r->terrain, -1e8f) << what << " has no ground under it at " << o.GetTransform().Position().x << ", "
                                 << o.GetTransform().Position().z;
    EXPECT_LE(r->lowest - r->support, 0.06f) << what << " hangs above what is under it";
    EXPECT_GE(r->lowest, r->terrain - 0.12f) << what << " sank into the ground";
    if (const auto* rb = o.GetComponent<Rigidbody>(); rb && !rb->IsKinematic()) {
      EXPECT_LT(glm::length(rb->Velocity()), 0.5f) << what << " is still moving";
    }
  }
};

// Every vehicle and enemy plane of a few campaign levels is destroyed at once (their coins burst
// among the parts, troops walk about), the player's plane dives into the ground, and after a few
// seconds every flung part, every plane wreck and the player's wreck lie on what is under them.
TEST_F(WreckRest, PartsAndPlaneWrecksComeToRestOnTheGround) {
  for (int level : {6, 9, 15}) {
    SCOPED_TRACE("level " + std::to_string(level));
    engine::Random::Seed(2);
    LevelDataHandler::SetCurrentLevel(level);
    world.LoadSceneNow(1);
    Step(0.1f);
    auto* manager = world.FindFirst<CampaignGameManager>();
    ASSERT_NE(manager, nullptr);
    manager->StartGame({1, 0});
    Step(0.25f);
    size_t planes = 0;
    for (Vehicle* v : All<Vehicle>()) v->TakeDamage(v->CurrentHealth() + 1);
    for (Plane* p : All<Plane>())
      if (!p->GetObject().GetComponent<PlaneReviveController>()) {
        p->TakeDamage(p->MaxHealth());
        ++planes;
      }
    ASSERT_GT(planes, 0u);
    if (auto* stick = world.FindFirst<FixedJoystick>()) stick->SetInputDirection({0.3f, -1});
    Step(8);
    size_t parts = 0;
    for (VehiclePart* part : All<VehiclePart>()) {
      if (!part->isLaunched || !part->GetObject().ActiveInHierarchy()) continue;
      ++parts;
      ExpectResting(part->GetObject(), part->GetObject().Name() + " of " + part->vehicle->GetObject().Name());
    }
    EXPECT_GT(parts, 3u) << "the level's vehicles throw parts off";
    for (Plane* p : All<Plane>()) {
      ASSERT_TRUE(p->IsGrounded()) << p->GetObject().Name() << " came down";
      ExpectResting(p->GetObject(), p->GetObject().Name());
    }
  }
}

// A building wrecks the vehicles on its roof; the roof is gone, so their hulks come down onto the
// rubble instead of hanging where the roof was.
TEST_F(WreckRest, HulksOnARoofComeDownWithIt) {
  LevelDataHandler::SetCurrentLevel(12);
  world.LoadSceneNow(5);  // challenge 3: vehicles on rooftops
  Step(0.1f);
  std::vector<Building*> carrying;
  for (Building* b : All<Building>())
    if (b->hasVehiclesOnTop && !b->vehiclesOnTop.empty()) carrying.push_back(b);
  ASSERT_FALSE(carrying.empty());
  for (Building* b : carrying) {
    std::vector<float> before;
    for (auto& v : b->vehiclesOnTop) before.push_back(v->GetTransform().Position().y);
    b->TakeDamage(b->CurrentHealth() + 1);
    Step(3);
    for (size_t i = 0; i < b->vehiclesOnTop.size(); ++i) {
      Vehicle* v = b->vehiclesOnTop[i].Get();
      ASSERT_TRUE(v && v->IsExploded());
      EXPECT_LT(v->GetTransform().Position().y, before[i] - 1) << v->GetObject().Name() << " came down";
      ExpectResting(v->GetObject(), v->GetObject().Name() + " from the roof");
    }
  }
}

}  // namespace
