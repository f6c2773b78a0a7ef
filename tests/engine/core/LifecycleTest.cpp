/*
 * Pins down when a World calls the hooks of its components and what cloning, scene loading and
 * queries do to objects. Probe components write each hook call into a log that the fixture owns,
 * and the lifecycle tests step the world and compare the log with the expected order. The later
 * tests build a World of their own and look at the objects directly: references remapped in
 * clones, members that start empty in a copy, lookups through parents and children, and positions
 * kept or moved on reparenting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
// Points to the running fixture's log and is null outside it, so a Probe in a test without the
// fixture runs its hooks without recording them.
std::vector<std::string>* g_log = nullptr;
void Note(const std::string& s) {
  if (g_log) g_log->push_back(s);
}

// Records its hooks as "id:hook", so one log shows the order across several components. The order
// is fixed at construction and handed out through ExecutionOrder.
struct Probe : Behaviour<Probe> {
  explicit Probe(std::string id_ = "p", int order_ = 0) : id(std::move(id_)), order(order_) {}
  std::string id;
  int order;
  int ExecutionOrder() const override { return order; }
  void OnCreate() override { Note(id + ":create"); }
  void OnEnable() override { Note(id + ":enable"); }
  void OnStart() override { Note(id + ":start"); }
  void OnUpdate() override { Note(id + ":update"); }
  void OnLateUpdate() override { Note(id + ":late"); }
  void OnDisable() override { Note(id + ":disable"); }
  void OnDestroy() override { Note(id + ":destroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = &log;
    world.CreateEmptyScene("test");
  }
  // The fixture's world is destroyed after this, so hooks called then go unrecorded, and the tests
  // that follow do not find a pointer to a dead log.
  void TearDown() override { g_log = nullptr; }
  // Clears the log on return, so that the entries from creating and enabling the probe do not show
  // up in the test's expectations.
  Probe* Make(const std::string& id, int order = 0) {
    auto* o = world.CreateObject(id);
    auto* p = o->AddComponent<Probe>(id, order);
    log.clear();
    return p;
  }
  std::vector<std::string> log;
  World world;
};
}  // namespace

TEST_F(LifecycleTest, CreationEnableStartUpdateInOrder) {
  auto* o = world.CreateObject("a");
  auto* p = o->AddComponent<Probe>();
  EXPECT_EQ(log, (std::vector<std::string>{"p:create", "p:enable"}));  // inside AddComponent
  log.clear();
  world.Step(0.01f);
  EXPECT_EQ(log, (std::vector<std::string>{"p:start", "p:update", "p:late"}));
  log.clear();
  p->SetEnabled(false);
  world.Step(0.01f);
  p->SetEnabled(true);
  // Both entries come from SetEnabled itself; the frame stepped in between, while the probe was
  // off, adds nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"p:disable", "p:enable"}));
}

TEST_F(LifecycleTest, ExecutionOrderDecidesStartAndUpdateOrder) {
  Make("late", 10);
  Make("early", -5);
  Make("mid", 0);
  log.clear();
  world.Step(0.01f);
  // The phases run one after another over all components: starts, then updates, then late updates.
  // Within a phase -5 comes before 0 and 10, whatever the order of creation.
  std::vector<std::string> want = {"early:start", "mid:start", "late:start", "early:update", "mid:update", "late:update",
                                   "early:late", "mid:late", "late:late"};
  EXPECT_EQ(log, want);
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivation) {
  auto* o = world.CreateObject("a");
  o->SetActive(false);
  o->AddComponent<Probe>();
  // Adding a component to an inactive object runs no hook; create and enable are held back until
  // the activation below.
  EXPECT_TRUE(log.empty());
  o->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"p:create", "p:enable"}));
  log.clear();
  o->SetActive(false);
  world.Step(0.01f);
  EXPECT_EQ(log, (std::vector<std::string>{"p:disable"}));  // no start or update while inactive
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrame) {
  Probe* p = Make("a");
  Ref<Probe> ref(p);
  world.Step(0.01f);
  log.clear();
  world.Destroy(&p->GetObject());
  EXPECT_TRUE(ref);  // still alive until the frame ends
  world.Step(0.01f);
  EXPECT_FALSE(ref);
  // An object marked for destruction still gets its update and late update in that last frame;
  // disable and destroy follow.
  EXPECT_EQ(log, (std::vector<std::string>{"a:update", "a:late", "a:disable", "a:destroy"}));
}

TEST_F(LifecycleTest, DestroyingAnotherDuringUpdateIsSafe) {
  // The victim's order of 5 puts its update after this one, so it is destroyed while its own
  // update in the same frame is still to come, and that call must be dropped.
  struct Killer : Behaviour<Killer> {
    Ref<SceneObject> victim;
    void OnUpdate() override {
      // In the second frame the handle is already empty, and this check keeps the killer from
      // using it.
      if (victim) GetWorld().DestroyImmediate(victim.Get());
    }
  };
  auto* victim = Make("victim", 5);
  auto* k = world.CreateObject("k")->AddComponent<Killer>();
  k->victim = &victim->GetObject();
  world.Step(0.01f);
  world.Step(0.01f);
  EXPECT_FALSE(k->victim);
  EXPECT_EQ(std::count(log.begin(), log.end(), "victim:update"), 0);
}

namespace {
// Hooks declared in every way a behaviour declares them: public, private, through a base between it
// and Component, or not at all; and a class derived from a concrete behaviour.
struct FixedOnly : Behaviour<FixedOnly> {
  void OnFixedUpdate() override { Note("fixed:fixed"); }
};
class PrivateLate : public Behaviour<PrivateLate> {
  void OnLateUpdate() override { Note("private:late"); }
};
// Derives from Component without Behaviour, so the override sits in a class between the two, where
// FromBase merely inherits it.
struct UpdatingBase : Component {
  void OnUpdate() override { Note("base:update"); }
};
struct FromBase : Behaviour<FromBase, UpdatingBase> {};
struct Still : Behaviour<Still> {};
// Behaviour is told of Probe here, not of this class. Hooks worked out from that parameter alone
// would miss OnFixedUpdate.
struct MoreThanProbe : Probe {
  // An id of its own keeps these log entries apart from those of the plain Probe on the same
  // object.
  MoreThanProbe() : Probe("more") {}
  void OnFixedUpdate() override { Note("more:fixed"); }
};
}  // namespace

TEST_F(LifecycleTest, OnlyOverriddenFrameCallsAreListedAndAllStillRun) {
  struct Case {
    Component* c;
    // The exact set of frame hooks expected as a bit mask; an extra bit fails the test just as a
    // missing one does.
    unsigned hooks;
  };
  SceneObject* o = world.CreateObject("o");
  const Case cases[] = {
      {o->AddComponent<FixedOnly>(), Component::kFixedUpdateHook},
      {o->AddComponent<PrivateLate>(), Component::kLateUpdateHook},
      {o->AddComponent<FromBase>(), Component::kUpdateHook},
      {o->AddComponent<Still>(), 0},
      {o->AddComponent<Probe>(), Component::kUpdateHook | Component::kLateUpdateHook},
      {o->AddComponent<MoreThanProbe>(), Component::kAllFrameHooks},
  };
  for (const Case& k : cases) EXPECT_EQ(k.c->FrameHooks(), k.hooks) << typeid(*k.c).name();
  log.clear();
  // A frame as long as the fixed step makes one fixed update fall due, so every hook below is
  // expected exactly once.
  world.Step(world.GetTime().fixedDeltaTime);
  for (const char* call : {"fixed:fixed", "private:late", "base:update", "p:update", "p:late", "more:fixed",
                           "more:update", "more:late"})
    EXPECT_EQ(std::count(log.begin(), log.end(), call), 1) << call;
  // FixedOnly and MoreThanProbe. Still, which has no frame hooks, is in none of the three lists.
  EXPECT_EQ(world.FixedUpdateListSize(), 2u);
  // FromBase, Probe and MoreThanProbe.
  EXPECT_EQ(world.UpdateListSize(), 3u);
  // PrivateLate, Probe and MoreThanProbe.
  EXPECT_EQ(world.LateUpdateListSize(), 3u);
  // Switched off and on again, a component is listed once more, not twice.
  cases[4].c->SetEnabled(false);
  // A whole frame passes while the probe is off, so its return is tested against lists that have
  // been through a frame without it.
  world.Step(world.GetTime().fixedDeltaTime);
  cases[4].c->SetEnabled(true);
  log.clear();
  world.Step(world.GetTime().fixedDeltaTime);
  EXPECT_EQ(std::count(log.begin(), log.end(), "p:update"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "p:late"), 1);
  EXPECT_EQ(world.UpdateListSize(), 3u);
  EXPECT_EQ(world.LateUpdateListSize(), 3u);
}

TEST_F(LifecycleTest, PausedFrameCallsStopUntilResumedAndSurviveDisabling) {
  Probe* p = Make("p");
  Make("q", 5);  // a neighbour that keeps running
  world.Step(0.01f);
  // Reads the log by reference at each call, so it counts what has been recorded since the last
  // clear.
  auto updates = [&] { return std::count(log.begin(), log.end(), "p:update"); };
  p->SetFrameCallsPaused(true);
  log.clear();
  world.Step(0.01f);
  world.Step(0.01f);
  EXPECT_EQ(updates(), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "q:update"), 2);
  // Just the neighbour is left: a paused component is taken off the list, not skipped over on it.
  EXPECT_EQ(world.UpdateListSize(), 1u);
  // Switching it off and on leaves it paused; resuming while off waits for it to be on again.
  p->SetEnabled(false);
  p->SetEnabled(true);
  world.Step(0.01f);
  EXPECT_EQ(updates(), 0);
  p->SetEnabled(false);
  // Resuming while disabled lifts the pause but must not put the component back on the lists;
  // enabling does that.
  p->SetFrameCallsPaused(false);
  world.Step(0.01f);
  EXPECT_EQ(updates(), 0);
  p->SetEnabled(true);
  log.clear();
  world.Step(0.01f);
  // p was listed again after q but still runs first, since its order 0 comes before q's 5.
  EXPECT_EQ(log, (std::vector<std::string>{"p:update", "q:update", "p:late", "q:late"}));  // in its old place
  // Paused and resumed within one frame, it is listed once.
  p->SetFrameCallsPaused(true);
  // No frame runs between the two calls, so the removal and the return meet in the same frame and
  // must not leave two entries.
  p->SetFrameCallsPaused(false);
  world.Step(0.01f);
  world.Step(0.01f);
  EXPECT_EQ(world.UpdateListSize(), 2u);
  EXPECT_EQ(world.LateUpdateListSize(), 2u);
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildren) {
  auto* parent = world.CreateObject("parent");
  auto* child = world.CreateObject("child", parent);
  child->AddComponent<Probe>();
  log.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  // The child's own flag is untouched; it is inactive because of its parent, and its component is
  // disabled all the same.
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_EQ(log, (std::vector<std::string>{"p:disable"}));
}

TEST_F(LifecycleTest, SceneLoadKeepsOnlyPersistentObjects) {
  World w;
  int built = 0;
  w.AddScene("a", [&](Scene& s) {
    ++built;
    s.CreateObject("fromA");
  });
  w.AddScene("b", [&](Scene& s) { s.CreateObject("fromB"); });
  // Scenes are numbered in the order they were added: "a" is 0 and "b" is 1.
  w.LoadSceneNow(0);
  SceneObject* keep = w.CreateObject("keep");
  w.DontDestroyOnLoad(keep);
  // A handle, not a raw pointer, so the test can ask after the load whether the object is gone.
  Ref<SceneObject> fromA(w.ActiveScene()->FindRoot("fromA"));
  int loaded = -1;
  w.OnSceneLoaded.Add([&](int i) { loaded = i; });
  auto req = w.LoadSceneAsync(1);
  EXPECT_FALSE(req->isDone);
  // The request is just queued so far: the old scene stays active until a frame has ended.
  EXPECT_EQ(w.ActiveSceneIndex(), 0);
  w.Step(0.01f);  // the load runs at the end of the next frame
  EXPECT_TRUE(req->isDone);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(w.ActiveSceneIndex(), 1);
  EXPECT_FALSE(fromA);
  EXPECT_NE(w.ActiveScene()->FindRoot("fromB"), nullptr);
  EXPECT_NE(w.PersistentScene().FindRoot("keep"), nullptr);
  EXPECT_EQ(w.SceneCount(), 2);
}

namespace {
// Holds references in three forms, into the cloned tree, out of it and inside a vector, to show
// which ones cloning redirects.
struct Holder : Behaviour<Holder> {
  Ref<SceneObject> inside;
  Ref<SceneObject> outside;
  std::vector<Ref<Component>> parts;
  int value = 0;
};
}  // namespace

TEST(InstantiateTest, DeepClonesAndRemapsInnerReferences) {
  World w;
  w.CreateEmptyScene();
  SceneObject* outsider = w.CreateObject("outsider");
  SceneObject* tpl = w.CreateTemplate("truck");
  tpl->SetTag("Vehicle");
  tpl->SetLayer(3);
  // Parts of a template are created in the template scene, next to their parent, and not in the
  // active scene.
  SceneObject* wheel = w.Templates().CreateObject("wheel", tpl);
  wheel->GetTransform().SetLocalPosition({1, 2, 3});
  auto* wheelProbe = wheel->AddComponent<Probe>();
  auto* h = tpl->AddComponent<Holder>();
  h->inside = wheel;
  h->outside = outsider;
  h->parts.push_back(wheelProbe);
  h->value = 42;

  SceneObject* clone = w.Instantiate(*tpl, Vec3(10, 0, 0), math::Identity());
  ASSERT_NE(clone, tpl);
  auto* ch = clone->GetComponent<Holder>();
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->value, 42);
  EXPECT_EQ(clone->Tag(), "Vehicle");
  EXPECT_EQ(clone->Layer(), 3);
  ASSERT_EQ(clone->Children().size(), 1u);
  SceneObject* cloneWheel = clone->Children()[0].get();
  EXPECT_EQ(ch->inside.Get(), cloneWheel);
  // The outsider is not part of the cloned tree, so there is no counterpart to redirect to and the
  // reference stays as it was.
  EXPECT_EQ(ch->outside.Get(), outsider);
  // Remapping also reaches handles inside a vector, and ones typed as the base class Component.
  EXPECT_EQ(ch->parts[0].Get(), cloneWheel->GetComponent<Probe>());
  EXPECT_EQ(h->inside.Get(), wheel);  // the template is untouched
  // The wheel's local (1, 2, 3) on a root placed at (10, 0, 0) gives (11, 2, 3).
  EXPECT_EQ(cloneWheel->GetTransform().Position(), Vec3(11, 2, 3));
  EXPECT_TRUE(cloneWheel->GetComponent<Probe>()->IsActiveAndEnabled());
  EXPECT_FALSE(wheelProbe->IsActiveAndEnabled());  // templates never run
}

namespace {
// A live object cloned mid-run: what it is running belongs to it alone.
struct Runner : Behaviour<Runner> {
  // A plain member is copied into the clone, whereas the Fresh members below start there at their
  // default.
  float tuning = 0;
  Fresh<Ref<SceneObject>> cachedTarget;
  Fresh<RoutineHandle> routine;
  Fresh<std::vector<int>> seen;
};
}  // namespace

TEST(InstantiateTest, FreshMembersStartEmptyInTheCopyWhileSettingsAreCopied) {
  World w;
  w.CreateEmptyScene();
  SceneObject* o = w.CreateObject("runner");
  auto* r = o->AddComponent<Runner>();
  r->tuning = 2.5f;
  r->cachedTarget = Ref<SceneObject>(w.CreateObject("target"));
  // The number merely has to differ from 0, the value of an empty handle, so that a copied one
  // would be noticed.
  r->routine = RoutineHandle{7};
  r->seen->push_back(1);
  auto* c = w.Instantiate(*o)->GetComponent<Runner>();
  EXPECT_EQ(c->tuning, 2.5f);
  EXPECT_FALSE(c->cachedTarget->IsSet());
  EXPECT_EQ(*c->routine, RoutineHandle{0});
  EXPECT_TRUE(c->seen->empty());
  EXPECT_EQ(r->seen->size(), 1u);  // the original keeps its own
  EXPECT_EQ(*r->routine, RoutineHandle{7});
}

TEST(InstantiateTest, CreationSeesFieldsAndPose) {
  struct Reader : Behaviour<Reader> {
    int value = 0;
    // Starts at -1, so a clone whose OnCreate did not run cannot pass for one that read a value.
    int seen = -1;
    Vec3 pos{};
    void OnCreate() override {
      seen = value;
      pos = GetTransform().Position();
    }
  };
  World w;
  w.CreateEmptyScene();
  SceneObject* tpl = w.CreateTemplate("t");
  tpl->AddComponent<Reader>()->value = 7;
  SceneObject* clone = w.Instantiate(*tpl, Vec3(0, 5, 0), math::Identity());
  // OnCreate of the clone runs after the fields have been copied and the pose set; run earlier, it
  // would have seen 0 and the wrong position.
  EXPECT_EQ(clone->GetComponent<Reader>()->seen, 7);
  EXPECT_EQ(clone->GetComponent<Reader>()->pos, Vec3(0, 5, 0));
}

namespace {
// Not related to Component, so finding it takes a lookup across the object's other base class.
struct IDamageableLike {
  virtual ~IDamageableLike() = default;
  virtual int Health() const = 0;
};
struct Target : Behaviour<Target>, IDamageableLike {
  int Health() const override { return 3; }
};
}  // namespace

TEST(QueryTest, ParentChainChildrenAndInterfaces) {
  World w;
  w.CreateEmptyScene();
  SceneObject* root = w.CreateObject("root");
  root->AddComponent<Target>();
  SceneObject* mid = w.CreateObject("mid", root);
  SceneObject* leaf = w.CreateObject("leaf", mid);
  // The search climbs from leaf past mid to root, while the plain GetComponent below looks at leaf
  // alone.
  EXPECT_EQ(leaf->GetComponentInParent<IDamageableLike>()->Health(), 3);
  EXPECT_EQ(leaf->GetComponent<IDamageableLike>(), nullptr);
  leaf->AddComponent<Probe>();
  mid->SetActive(false);
  // Leaf lies under the inactive mid, so it is passed over unless inactive objects are asked for
  // with true.
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Probe>(true), nullptr);
  // The path is followed name by name, and inactive objects are found too.
  EXPECT_EQ(root->FindChild("mid/leaf"), leaf);
  EXPECT_NE(w.FindFirst<Target>(), nullptr);
  Ref<IDamageableLike> iref(root->GetComponent<Target>());
  EXPECT_TRUE(iref);
  w.DestroyImmediate(root);
  // A handle typed as an interface empties on destruction just as one typed as a component does.
  EXPECT_FALSE(iref);
}

TEST(QueryTest, SiblingOrderAndReparenting) {
  World w;
  w.CreateEmptyScene();
  SceneObject* p = w.CreateObject("p");
  p->GetTransform().SetPosition({0, 10, 0});
  SceneObject* a = w.CreateObject("a", p);
  SceneObject* b = w.CreateObject("b", p);
  b->GetTransform().SetAsFirstSibling();
  EXPECT_EQ(p->Children()[0].get(), b);
  // b moved to the front and pushed a from index 0 to 1.
  EXPECT_EQ(a->GetTransform().SiblingIndex(), 1u);
  SceneObject* q = w.CreateObject("q");
  q->GetTransform().SetPosition({5, 0, 0});
  a->GetTransform().SetPosition({1, 1, 1});
  // With true the world position is kept and the local one recomputed: (1, 1, 1) less q's (5, 0,
  // 0) is (-4, 1, 1).
  a->GetTransform().SetParent(&q->GetTransform(), true);
  EXPECT_EQ(a->GetTransform().Position(), Vec3(1, 1, 1));
  EXPECT_EQ(a->GetTransform().LocalPosition(), Vec3(-4, 1, 1));
  // With false the local position is kept and the object moves with its new parent: (0, 10, 0)
  // plus (-4, 1, 1) is (-4, 11, 1).
  a->GetTransform().SetParent(&p->GetTransform(), false);
  EXPECT_EQ(a->GetTransform().Position(), Vec3(-4, 11, 1));
}
