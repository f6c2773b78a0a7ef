/*
 * Checks a registry that finds services by type and hands a miss on from the nearest ancestor
 * registry to the scene's registry and from there to a global one. The tests put registries and
 * services into a small world as components, then check which registry answers, which object comes
 * back and which message is logged or thrown. Registry lookup rests on static state shared by the
 * whole process, so the fixture clears it around each test. Later cases cover lifetime: scenes
 * being unloaded, services being destroyed and a global registry that outlives a reset.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "foundation/Bootstrapper.h"
#include "foundation/ServiceLocator.h"

using namespace engine;

namespace fixtures {
// The expected messages below spell these types with their namespace, as in fixtures::GameManager,
// so renaming or moving them breaks the string comparisons.
struct GameManager : Behaviour<GameManager> {
  int id = 0;
};
struct Plane : Behaviour<Plane> {};
struct AdManager : Behaviour<AdManager> {};
struct Other : Behaviour<Other> {};
}  // namespace fixtures

using fixtures::AdManager;
using fixtures::GameManager;
using fixtures::Plane;

namespace {
class ServiceLocatorTest : public ::testing::Test {
 protected:
  // The statics belong to the class and not to the world, so without this a test could meet
  // registrations left by the one before.
  void SetUp() override { ServiceLocator::ResetStatics(); }
  // TearDown runs before the world member is destroyed, so the statics are cleared while the
  // registries they refer to still exist.
  void TearDown() override { ServiceLocator::ResetStatics(); }

  // A scene with a scene registry at its root, as the level scenes have.
  void BuildSceneWithRegistry(Scene& s) {
    SceneObject* reg = s.CreateObject(ServiceLocator::k_sceneServiceLocatorName);
    reg->AddComponent<ServiceLocator>();
    reg->AddComponent<ServiceLocatorScene>();
  }
  World world;
};
}  // namespace

TEST_F(ServiceLocatorTest, SceneWithoutRegistryFallsThroughToAGlobalMadeOnDemand) {
  world.CreateEmptyScene("bare");
  // The component only gives the lookup a place to start from; its type plays no part in the
  // result.
  auto* consumer = world.CreateObject("consumer")->AddComponent<fixtures::Other>();
  ServiceLocator* found = ServiceLocator::ForSceneOf(*consumer);
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(ServiceLocator::IsGlobal(found));
  EXPECT_EQ(found->GetObject().Name(), "ServiceLocator [Global]");
  // The global registry lives in the persistent scene and not in the bare one, which lets it
  // survive later scene loads.
  EXPECT_EQ(&found->GetObject().GetScene(), &world.PersistentScene());
  EXPECT_EQ(ServiceLocator::Global(world), found);  // made once
}

TEST_F(ServiceLocatorTest, GlobalServiceIsFoundFromASceneThroughTheChain) {
  world.AddScene("level", [&](Scene& s) { BuildSceneWithRegistry(s); });
  world.LoadSceneNow(0);
  auto* ads = world.CreateObject("ads")->AddComponent<AdManager>();
  // The service goes into the global registry alone, so every lookup through the scene's registry
  // below succeeds only by walking on.
  ServiceLocator::Global(world)->Register<AdManager>(ads);
  auto* consumer = world.CreateObject("consumer")->AddComponent<fixtures::Other>();
  ServiceLocator* scene = ServiceLocator::ForSceneOf(*consumer);
  EXPECT_FALSE(ServiceLocator::IsGlobal(scene));
  EXPECT_EQ(scene->Get<AdManager>(), ads);
  AdManager* out = nullptr;
  EXPECT_TRUE(scene->TryGet<AdManager>(out));
  EXPECT_EQ(out, ads);
  EXPECT_EQ(&scene->Get<AdManager>(out), scene);  // chainable form returns the registry asked
}

TEST_F(ServiceLocatorTest, DuplicateRegistrationKeepsTheFirstAndLogs) {
  world.AddScene("level", [&](Scene& s) { BuildSceneWithRegistry(s); });
  world.LoadSceneNow(0);
  auto* first = world.CreateObject("gm1")->AddComponent<GameManager>();
  auto* second = world.CreateObject("gm2")->AddComponent<GameManager>();
  LogCapture log;
  ServiceLocator* reg = ServiceLocator::ForSceneOf(*first);
  // Register returns the registry, so the calls chain. The first object is still alive when the
  // second arrives, which is what makes this a refused duplicate; a destroyed holder is replaced
  // without an error.
  reg->Register<GameManager>(first).Register<GameManager>(second);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "ServiceManager.Register: Service of type fixtures::GameManager already registered"));
  EXPECT_EQ(reg->Get<GameManager>(), first);
}

// One missing service is asked for in four ways. The two Get forms of the registry and the Get of
// its manager each throw with their own text, while TryGet reports the miss by returning false.
TEST_F(ServiceLocatorTest, MissingServiceFailsWithTheRegistryMessages) {
  world.AddScene("level", [&](Scene& s) { BuildSceneWithRegistry(s); });
  world.LoadSceneNow(0);
  auto* consumer = world.CreateObject("consumer")->AddComponent<fixtures::Other>();
  ServiceLocator* reg = ServiceLocator::ForSceneOf(*consumer);
  try {
    reg->Get<Plane>();
    // FAIL returns from the test, so a Get that does not throw cannot pass unnoticed.
    FAIL() << "expected an argument error";
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(), "Could not resolve type 'fixtures::Plane'.");
  }
  Plane* p = nullptr;
  try {
    reg->Get<Plane>(p);
    FAIL() << "expected an argument error";
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(), "ServiceLocator.Get: Service of type fixtures::Plane not registered");
  }
  EXPECT_FALSE(reg->TryGet<Plane>(p));
  EXPECT_EQ(p, nullptr);
  try {
    reg->Services().Get<Plane>();
    FAIL();
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(), "ServiceManager.Get: Service of type fixtures::Plane not registered");
  }
}

TEST_F(ServiceLocatorTest, RegisterWithExplicitTypeChecksTheObject) {
  world.CreateEmptyScene();
  auto* plane = world.CreateObject("p")->AddComponent<Plane>();
  // The manager works without a registry around it, so the type check is seen on its own.
  ServiceManager m;
  try {
    m.Register(ServiceType::Of<GameManager>(), plane);
    FAIL();
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(), "Type of service does not match type of service interface");
    EXPECT_EQ(e.ParamName(), "service");
  }
  // The check comes before the entry is stored, so a refused call leaves nothing behind.
  EXPECT_TRUE(m.RegisteredServices().empty());
  m.Register(ServiceType::Of<Component>(), plane);  // a base type of the object is fine
  EXPECT_EQ(m.Get<Component>(), plane);
}

TEST_F(ServiceLocatorTest, UnloadingASceneForgetsItsRegistry) {
  world.AddScene("level", [&](Scene& s) { BuildSceneWithRegistry(s); });
  // The second scene has no registry, so the count of zero below can only mean that the level's
  // entry went with its scene.
  world.AddScene("menu", [](Scene& s) { s.CreateObject("empty"); });
  world.LoadSceneNow(0);
  const Scene* level = world.ActiveScene();
  EXPECT_TRUE(ServiceLocator::HasSceneContainer(*level));
  world.LoadSceneNow(1);
  // The level scene is unloaded by now and its pointer must not be used, so the test reads the
  // count instead of asking about that scene.
  EXPECT_EQ(ServiceLocator::SceneContainerCount(), 0u);
}

TEST_F(ServiceLocatorTest, SecondRegistriesAreRefusedWithErrorLines) {
  world.CreateEmptyScene();
  LogCapture log;
  SceneObject* a = world.CreateObject("a");
  a->AddComponent<ServiceLocator>();
  a->AddComponent<ServiceLocatorScene>();
  SceneObject* b = world.CreateObject("b");
  b->AddComponent<ServiceLocator>();
  b->AddComponent<ServiceLocatorScene>();
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "ServiceLocator.ConfigureForScene: Another ServiceLocator is already configured for this scene"));
  // The global registry is made on demand here, before the object c tries to claim the same role
  // and is refused.
  ServiceLocator* g = ServiceLocator::Global(world);
  SceneObject* c = world.CreateObject("c");
  c->AddComponent<ServiceLocator>();
  c->AddComponent<ServiceLocatorGlobal>();
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "ServiceLocator.ConfigureAsGlobal: Another ServiceLocator is already configured as global"));
  EXPECT_EQ(ServiceLocator::Global(world), g);
  // Repeating the call on the registry that already is the global one gives a warning, whereas a
  // rival gives an error.
  g->ConfigureAsGlobal(true);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "ServiceLocator.ConfigureAsGlobal: Already configured as global"));
}

TEST_F(ServiceLocatorTest, NearestAncestorRegistryWinsThenTheSceneOne) {
  world.AddScene("level", [&](Scene& s) { BuildSceneWithRegistry(s); });
  world.LoadSceneNow(0);
  SceneObject* group = world.CreateObject("group");
  // This registry gets neither a scene nor a global component, so it is found only by walking up
  // from objects below it.
  auto* local = group->AddComponent<ServiceLocator>();
  SceneObject* child = world.CreateObject("child", group);
  auto* consumer = child->AddComponent<fixtures::Other>();
  auto* sceneGm = world.CreateObject("gm")->AddComponent<GameManager>();
  auto* localGm = world.CreateObject("gm2")->AddComponent<GameManager>();
  // ForSceneOf passes over the nearer registry on the group, so this service lands in the scene's
  // registry.
  ServiceLocator::ForSceneOf(*consumer)->Register<GameManager>(sceneGm);
  EXPECT_EQ(ServiceLocator::For(*consumer), local);
  EXPECT_EQ(ServiceLocator::For(*consumer)->Get<GameManager>(), sceneGm);  // walks on to the scene
  local->Register<GameManager>(localGm);
  EXPECT_EQ(ServiceLocator::For(*consumer)->Get<GameManager>(), localGm);
}

TEST_F(ServiceLocatorTest, DestroyedServiceReadsAsEmpty) {
  world.CreateEmptyScene();
  auto* gm = world.CreateObject("gm")->AddComponent<GameManager>();
  ServiceLocator* g = ServiceLocator::Global(world);
  g->Register<GameManager>(gm);
  world.DestroyImmediate(&gm->GetObject());
  // The bogus non-null start value proves that TryGet itself writes the null.
  GameManager* out = reinterpret_cast<GameManager*>(1);
  EXPECT_TRUE(g->TryGet<GameManager>(out));  // the entry stays, its object is gone
  EXPECT_EQ(out, nullptr);
}

TEST_F(ServiceLocatorTest, AGlobalRegistryOutlivingAResetIsTakenUpAgain) {
  world.CreateEmptyScene();
  ServiceLocator* first = ServiceLocator::Global(world);
  // The reset forgets the global registry, but its object still stands in the persistent scene.
  // The next lookup must find that object and not build a second one.
  ServiceLocator::ResetStatics();
  EXPECT_EQ(ServiceLocator::Global(world), first);
}

// A manager of a scene without its own registry lands in the global one; the next scene's copy
// takes the destroyed one's place without an "already registered" line (it came once per level).
TEST_F(ServiceLocatorTest, DestroyedRegistrantIsReplacedQuietly) {
  for (int i = 0; i < 3; ++i) world.AddScene("bare", [](Scene&) {});
  LogCapture log;
  GameManager* last = nullptr;
  for (int scene = 0; scene < 3; ++scene) {
    // Loading the next scene destroys the previous GameManager while the global registry keeps its
    // entry. On the second pass the entry therefore points at a dead object, and Register may
    // overwrite it.
    world.LoadSceneNow(scene);
    last = world.CreateObject("audio")->AddComponent<GameManager>();
    ServiceLocator* reg = ServiceLocator::ForSceneOf(*last);
    EXPECT_TRUE(ServiceLocator::IsGlobal(reg));
    reg->Register<GameManager>(last);
    EXPECT_EQ(reg->Get<GameManager>(), last);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  // Three registrations of one type leave one entry, because each replaces the dead one in place.
  EXPECT_EQ(ServiceLocator::Global(world)->Services().RegisteredServices().size(), 1u);
}
