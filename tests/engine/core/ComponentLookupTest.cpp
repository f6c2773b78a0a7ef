// Lookups by type remember, per concrete class, whether and where it is a T; the answers must stay
// those of dynamic_cast for concrete classes, bases and interfaces at non-zero offsets.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
struct IHittable {
  virtual ~IHittable() = default;
  virtual int Hit() = 0;
};
struct IBurnable {
  virtual ~IBurnable() = default;
  virtual int Burn() = 0;
};
struct Truck : Behaviour<Truck>, IHittable {
  int Hit() override { return 1; }
};
// The second interface sits at an offset inside the object.
struct Tank : Behaviour<Tank>, IHittable, IBurnable {
  int hits = 2;
  int Hit() override { return hits; }
  int Burn() override { return hits * 10; }
};
struct Gunner : Behaviour<Gunner> {};
struct HeavyTank : Behaviour<HeavyTank, Tank> {};

TEST(ComponentLookupTest, AnswersAsDynamicCastForEveryKindOfTypeAndKeepsAnsweringSo) {
  World world;
  world.CreateEmptyScene("lookup");
  SceneObject* truck = world.CreateObject("Truck");
  truck->AddComponent<Truck>();
  SceneObject* tank = world.CreateObject("Tank");
  tank->AddComponent<Gunner>();
  Tank* t = tank->AddComponent<Tank>();
  SceneObject* heavy = world.CreateObject("Heavy");
  HeavyTank* h = heavy->AddComponent<HeavyTank>();
  h->hits = 7;

  for (int round = 0; round < 3; ++round) {  // the first asks dynamic_cast, later ones the memo
    SCOPED_TRACE(round);
    EXPECT_EQ(tank->GetComponent<Tank>(), t);
    EXPECT_EQ(tank->GetComponent<IBurnable>(), static_cast<IBurnable*>(t));
    EXPECT_EQ(tank->GetComponent<IBurnable>()->Burn(), 20);
    EXPECT_EQ(tank->GetComponent<IHittable>()->Hit(), 2);
    EXPECT_NE(tank->GetComponent<Gunner>(), nullptr);
    EXPECT_EQ(truck->GetComponent<IBurnable>(), nullptr);
    EXPECT_EQ(truck->GetComponent<IHittable>()->Hit(), 1);
    EXPECT_EQ(truck->GetComponent<Tank>(), nullptr);
    EXPECT_EQ(heavy->GetComponent<Tank>(), static_cast<Tank*>(h));  // a derived class found as its base
    EXPECT_EQ(heavy->GetComponent<IBurnable>()->Burn(), 70);
    EXPECT_EQ(heavy->GetComponent<Component>(), static_cast<Component*>(h));
    std::vector<IHittable*> all;
    for (SceneObject* o : {truck, tank, heavy}) o->GetComponents<IHittable>(all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2]->Hit(), 7);
    // Handles to an interface take the same path.
    EXPECT_EQ(Ref<IBurnable>(static_cast<IBurnable*>(t)).Get(), static_cast<IBurnable*>(t));
    EXPECT_EQ(Ref<IBurnable>(static_cast<IBurnable*>(h))->Burn(), 70);
    EXPECT_EQ(Ref<IHittable>(truck->GetComponent<IHittable>())->Hit(), 1);
  }
  SceneObject* spare = world.Instantiate(*tank);
  Ref<IBurnable> gone(spare->GetComponent<IBurnable>());
  EXPECT_EQ(gone->Burn(), 20);
  world.DestroyImmediate(spare);
  EXPECT_FALSE(gone);
  // A clone is the same class: same answers.
  SceneObject* copy = world.Instantiate(*tank);
  EXPECT_EQ(copy->GetComponent<IBurnable>()->Burn(), 20);
  EXPECT_EQ(copy->GetComponent<Truck>(), nullptr);
}
}  // namespace
