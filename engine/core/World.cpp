/*
 * Runs the game world frame by frame: clocks, fixed steps, component callbacks, routines, tweens,
 * subsystem hooks, deferred destruction and scene changes, in the order set by Step. A component
 * that is switched on passes through TurnOn, which queues it for OnStart and for the frame lists;
 * RunPendingStarts and MergePendingUpdates drain those queues between passes. Destroy only queues,
 * and FlushDestroyQueue later notifies, detaches and frees. The frame lists hold raw pointers, so
 * PurgeDestroyed must run before a destroyed component's memory goes.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"

namespace engine {
namespace {
std::vector<std::function<void()>>& StartupHooks() {
  // A function-local static exists from its first use, so hooks can be registered during static
  // initialization in any order.
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
bool UpdateOrder(const Component* a, const Component* b);
}  // namespace

// Friend access to Component internals is through World; this helper keeps the sort readable.
struct ComponentKey {
  static int Order(const Component* c);
  static uint64_t Seq(const Component* c);
};

namespace {
// Lower execution order runs first; ties go to the lower sequence number, so equals run in the
// order they were added.
bool UpdateOrder(const Component* a, const Component* b) {
  int oa = ComponentKey::Order(a), ob = ComponentKey::Order(b);
  return oa != ob ? oa < ob : ComponentKey::Seq(a) < ComponentKey::Seq(b);
}
}  // namespace

// The negative indices can't collide with those AddScene hands out. The template scene is not made
// live, so components added there get no OnCreate.
World::World() {
  persistent_ = std::make_unique<Scene>(*this, -1, "DontDestroyOnLoad", SceneKind::Persistent);
  persistent_->live_ = true;
  templates_ = std::make_unique<Scene>(*this, -2, "Templates", SceneKind::Templates);
}

World::~World() {
  // Routine frames go first, while the objects their locals may refer to still exist; subsystems
  // go last, so OnDestroy callbacks can still reach them.
  for (auto& e : routines_)
    if (e->root) e->root.destroy();
  routines_.clear();
  UnloadScene(active_);
  UnloadScene(persistent_);
  UnloadScene(templates_);
  subsystems_.clear();
}

void World::AddStartupHook(std::function<void()> hook) { StartupHooks().push_back(std::move(hook)); }
void World::RunStartupHooks() {
  for (auto& h : StartupHooks()) h();
}

// ---------------------------------------------------------------- frame loop

void World::Step(float realDt) {
  time_.unscaledDeltaTime = realDt;
  time_.unscaledTime += realDt;
  // The clamp applies before the scale: a 1 s hitch with a maximum of 1/3 and a scale of 2
  // advances play by 2/3 s. Unscaled time takes the full hitch.
  time_.deltaTime = std::min(realDt, time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  for (auto& s : subsystems_) s->FrameBegin(*this);

  RunPendingStarts();
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  const double fixed = time_.fixedDeltaTime;
  // 0.05 s at a step of 0.02 runs two steps and carries 0.01 over. The small tolerance keeps
  // rounding from delaying a step that is due.
  while (fixedAccumulator_ + 1e-9 >= fixed && steps < time_.maxFixedStepsPerFrame) {
    time_.fixedTime += fixed;
    time_.inFixedStep = true;
    ForEachUpdatable(fixedList_, [](Component& c) { c.OnFixedUpdate(); });
    for (auto& s : subsystems_) s->FixedStep(*this, static_cast<float>(fixed));
    time_.inFixedStep = false;
    fixedAccumulator_ -= fixed;
    ++steps;
    // Components switched on during this step get OnStart before the next one.
    RunPendingStarts();
  }
  // After hitting the step cap, at most one step of backlog is kept, so a slow frame doesn't make
  // the following ones slow as well.
  if (steps == time_.maxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, fixed);

  RunPendingStarts();
  ForEachUpdatable(updateList_, [](Component& c) { c.OnUpdate(); });

  TickRoutines(false);
  tweens_.Update(time_.deltaTime, time_.unscaledDeltaTime);
  for (auto& s : subsystems_) s->AfterRoutines(*this);

  ForEachUpdatable(lateList_, [](Component& c) { c.OnLateUpdate(); });
  for (auto& s : subsystems_) s->LateFrame(*this);

  // Queued destroys take effect only now, so callbacks earlier in the frame could still use those
  // objects.
  FlushDestroyQueue();
  // The frame comparison delays the load to a later frame than the request: asked for during frame
  // 10, it runs at the end of frame 11. It also discards a plain load waiting at that moment.
  if (pendingAsync_ && time_.frameCount > asyncRequestFrame_) {
    auto req = std::move(pendingAsync_);
    pendingLoad_ = -1;
    DoLoad(req->buildIndex);
    req->progress = 1.f;
    req->isDone = true;
  } else if (pendingLoad_ >= 0) {
    int idx = pendingLoad_;
    // Cleared before loading, so a LoadScene call made by the new scene's callbacks stays queued
    // for the next frame.
    pendingLoad_ = -1;
    DoLoad(idx);
  }

  if (!headless_)
    for (auto& s : subsystems_) s->Render(*this);
  TickRoutines(true);
}

// ---------------------------------------------------------------- scenes

int World::AddScene(std::string name, SceneBuilder builder) {
  builders_.emplace_back(std::move(name), std::move(builder));
  return static_cast<int>(builders_.size()) - 1;
}

// Only records the index; Step loads it at the end of the frame, and a later call in the same
// frame replaces it.
void World::LoadScene(int buildIndex) { pendingLoad_ = buildIndex; }
void World::RestartFromScene(int buildIndex) {
  pendingLoad_ = buildIndex;
  restartPending_ = true;
}

std::shared_ptr<AsyncLoad> World::LoadSceneAsync(int buildIndex) {
  auto req = std::make_shared<AsyncLoad>();
  req->buildIndex = buildIndex;
  req->progress = 0.1f;
  pendingAsync_ = req;
  asyncRequestFrame_ = time_.frameCount;
  return req;
}

void World::LoadSceneNow(int buildIndex) { DoLoad(buildIndex); }

std::vector<Scene*> World::LoadedScenes() const {
  std::vector<Scene*> out;
  if (active_) out.push_back(active_.get());
  out.push_back(persistent_.get());
  return out;
}

Scene& World::CreateEmptyScene(std::string name) {
  if (active_) {
    for (auto& s : subsystems_) s->SceneUnloading(*this, *active_);
    UnloadScene(active_);
  }
  // Indices run -100, -101 and so on, so they stay clear of build indices. The scene is live at
  // once, so components added to it are created immediately.
  active_ = std::make_unique<Scene>(*this, -100 - emptySceneCounter_++, std::move(name), SceneKind::Build);
  active_->live_ = true;
  return *active_;
}

void World::DoLoad(int buildIndex) {
  // A bad index is refused before anything is unloaded, so the current scene stays.
  if (buildIndex < 0 || buildIndex >= SceneCount()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: it is not in the build");
    return;
  }
  if (active_) {
    for (auto& s : subsystems_) s->SceneUnloading(*this, *active_);
    UnloadScene(active_);
  }
  // Hooks run after the old scene is gone and before the new one is built; the exchange makes them
  // run once per restart.
  if (std::exchange(restartPending_, false)) RunStartupHooks();
  active_ = std::make_unique<Scene>(*this, buildIndex, builders_[buildIndex].first, SceneKind::Build);
  // The scene is not live while the builder runs, so OnCreate waits until the whole scene is in
  // place.
  builders_[buildIndex].second(*active_);
  active_->live_ = true;
  Scene* scene = active_.get();
  // Indexed, because an OnCreate may add roots and reallocate the list. Revisiting such a root
  // does no harm: the created_ and on_ flags stop repeats.
  for (size_t i = 0; i < scene->roots_.size(); ++i) ActivateNew(*scene->roots_[i]);
  OnSceneLoaded.Raise(buildIndex);
}

void World::UnloadScene(std::unique_ptr<Scene>& scene) {
  if (!scene) return;
  // All callbacks run while the whole scene still exists; then the raw lists are purged, and only
  // then is the memory freed.
  for (auto& r : scene->roots_) NotifyDestroy(*r);
  PurgeDestroyed();
  scene.reset();
}

// ---------------------------------------------------------------- objects

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
  if (!parent && !active_) CreateEmptyScene();
  Scene& s = parent ? parent->GetScene() : *active_;
  return s.CreateObject(std::move(name), parent);
}

SceneObject* World::CreateTemplate(const std::string& name) {
  SceneObject* o = templates_->CreateObject(name);
  templateByName_[name] = o;
  return o;
}

SceneObject* World::FindTemplate(const std::string& name) const {
  auto it = templateByName_.find(name);
  return it == templateByName_.end() ? nullptr : it->second;
}

// Copies a subtree without running any lifecycle callback, and records each source and copy pair
// so that Instantiate can redirect references.
SceneObject* World::CloneTree(const SceneObject& src, Scene& scene, SceneObject* parent,
                              std::vector<std::pair<const Object*, Object*>>& map) {
  SceneObject* o = scene.CreateObject(src.name_, parent);
  map.emplace_back(&src, o);
  o->tag_ = src.tag_;
  o->layer_ = src.layer_;
  o->activeSelf_ = src.activeSelf_;
  o->activeInHierarchy_ = src.activeSelf_ && (!parent || parent->activeInHierarchy_);
  o->transform_.CopyLocalsFrom(src.transform_);
  for (auto& c : src.components_) {
    if (c->destroyed_) continue;
    std::unique_ptr<Component> copy = c->Clone();
    copy->owner_ = o;
    copy->world_ = this;
    copy->seq_ = ++nextSeq_;
    map.emplace_back(c.get(), copy.get());
    o->components_.push_back(std::move(copy));
  }
  for (auto& ch : src.children_) CloneTree(*ch, scene, o, map);
  return o;
}

SceneObject* World::Instantiate(const SceneObject& source, SceneObject* parent) {
  if (!parent && !active_) CreateEmptyScene();
  Scene& target = parent ? parent->GetScene() : *active_;
  std::vector<std::pair<const Object*, Object*>> pairs;
  // Handles gathered while cloning may still point into the source tree. Those whose target was
  // cloned are moved to the copy; references to objects outside the tree stay as they are.
  handles::BeginTracking();
  SceneObject* clone = CloneTree(source, target, parent, pairs);
  std::vector<void*> refs = handles::EndTracking();
  std::unordered_map<const Object*, Object*> map(pairs.begin(), pairs.end());
  for (void* p : refs) {
    auto* r = static_cast<RefBase*>(p);
    if (Object* t = r->RawObject()) {
      auto it = map.find(t);
      if (it != map.end()) r->Retarget(it->second);
    }
  }
  // In a scene still being built, activation is left to DoLoad.
  if (target.live_) ActivateNew(*clone);
  return clone;
}

SceneObject* World::Instantiate(const SceneObject& source, const Vec3& position, const Quat& rotation,
                                SceneObject* parent) {
  // Place before creation runs, so OnCreate sees the final pose.
  if (!parent && !active_) CreateEmptyScene();
  Scene& target = parent ? parent->GetScene() : *active_;
  bool live = target.live_;
  // With live_ off, the inner Instantiate skips activation. The flag must be restored before
  // ActivateNew, because components added from OnCreate depend on it.
  target.live_ = false;
  SceneObject* clone = Instantiate(source, parent);
  clone->transform_.SetPosition(position);
  clone->transform_.SetRotation(rotation);
  target.live_ = live;
  if (live) ActivateNew(*clone);
  return clone;
}

// Queues a handle rather than a pointer, so an object that dies or is queued twice before the
// flush is simply skipped there.
void World::Destroy(SceneObject* object) {
  if (object) destroyObjects_.emplace_back(object);
}

void World::Destroy(Component* component) {
  if (component) destroyComponents_.emplace_back(component);
}

// Hands ownership to the caller, or null if the object is not in its list. The object's parent_
// and scene_ are left untouched.
std::unique_ptr<SceneObject> World::Detach(SceneObject& o) {
  auto& from = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &o; });
  if (it == from.end()) return nullptr;
  std::unique_ptr<SceneObject> holder = std::move(*it);
  from.erase(it);
  return holder;
}

void World::DestroyImmediate(SceneObject* object) {
  if (!object) return;
  // Callbacks run while the object is still in its place; the frame lists are then purged before
  // the holder frees it.
  NotifyDestroy(*object);
  std::unique_ptr<SceneObject> holder = Detach(*object);
  PurgeDestroyed();
  holder.reset();
}

void World::DontDestroyOnLoad(SceneObject* object) {
  if (!object) return;
  if (object->parent_) {
    Log::Warning("DontDestroyOnLoad only works for root objects: " + object->name_);
    return;
  }
  if (object->scene_ == persistent_.get()) return;
  MoveRootToScene(*object, *persistent_);
}

void World::MoveRootToScene(SceneObject& o, Scene& to) {
  std::unique_ptr<SceneObject> holder = Detach(o);
  // Each object stores its scene, so the whole subtree has to be updated.
  std::vector<SceneObject*> stack{&o};
  while (!stack.empty()) {
    SceneObject* x = stack.back();
    stack.pop_back();
    x->scene_ = &to;
    for (auto& c : x->children_) stack.push_back(c.get());
  }
  to.roots_.push_back(std::move(holder));
}

void World::FlushDestroyQueue() {
  // Repeats because OnDestroy may queue more. The queues are moved out first, so additions don't
  // disturb the loops below.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<std::unique_ptr<SceneObject>> deadObjects;
    std::vector<std::unique_ptr<Component>> deadComponents;
    auto comps = std::move(destroyComponents_);
    auto objs = std::move(destroyObjects_);
    destroyComponents_.clear();
    destroyObjects_.clear();
    for (auto& r : comps) {
      Component* c = r.Get();
      if (!c || c->destroyed_) continue;
      NotifyDestroy(*c);
      auto& list = c->owner_->components_;
      auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
      if (it != list.end()) {
        deadComponents.push_back(std::move(*it));
        list.erase(it);
      }
    }
    for (auto& r : objs) {
      SceneObject* o = r.Get();
      if (!o || o->destroying_) continue;
      NotifyDestroy(*o);
      if (auto holder = Detach(*o)) deadObjects.push_back(std::move(holder));
    }
    // The dead are held by the local vectors until the lists are purged, and are freed when this
    // pass ends.
    PurgeDestroyed();
  }
}

void World::NotifyDestroy(Component& c) {
  if (c.destroyed_) return;
  c.owner_->TouchHierarchy();
  // OnDisable runs before the component is marked destroyed. OnDestroy follows only if OnCreate
  // ever ran, so the two stay paired.
  TurnOff(c);
  StopRoutines(c);
  c.destroyed_ = true;
  if (c.created_) c.OnDestroy();
}

void World::NotifyDestroy(SceneObject& o) {
  if (o.destroying_) return;
  o.TouchHierarchy();
  // Set before the callbacks, so a nested destroy of the same object returns at once.
  o.destroying_ = true;
  for (size_t i = 0; i < o.components_.size(); ++i) NotifyDestroy(*o.components_[i]);
  for (size_t i = 0; i < o.children_.size(); ++i) NotifyDestroy(*o.children_[i]);
}

void World::PurgeDestroyed() {
  auto gone = [](Component* c) { return c == nullptr || c->destroyed_; };
  for (auto* list : {&fixedList_, &updateList_, &lateList_}) {
    // Erasing during a walk would shift entries under the loop index in ForEachUpdatable, so they
    // are set to null and dropped later.
    if (iterating_) {
      for (auto& c : *list)
        if (c && c->destroyed_) c = nullptr;
    } else {
      std::erase_if(*list, gone);
    }
  }
  std::erase_if(pendingUpdate_, gone);
}

// ---------------------------------------------------------------- lifecycle

int ComponentKey::Order(const Component* c) { return c->order_; }
uint64_t ComponentKey::Seq(const Component* c) { return c->seq_; }

void World::ComponentAdded(Component& c) {
  c.seq_ = ++nextSeq_;
  SceneObject& o = *c.owner_;
  o.TouchHierarchy();
  // On an inactive object or in a scene that isn't live, creation waits until WakeComponents.
  if (!o.scene_->live_ || !o.activeInHierarchy_ || o.destroying_) return;
  c.created_ = true;
  c.OnCreate();
  // Checked afresh, since OnCreate may have disabled the component, deactivated its object or
  // destroyed it.
  if (c.enabled_ && o.activeInHierarchy_ && !c.destroyed_) TurnOn(c);
}

void World::EnabledChanged(Component& c) {
  SceneObject& o = *c.owner_;
  o.TouchHierarchy();
  if (!o.scene_->live_ || !c.created_ || c.destroyed_) return;
  if (c.enabled_ && o.activeInHierarchy_) {
    TurnOn(c);
  } else {
    TurnOff(c);
  }
}

void World::TurnOn(Component& c) {
  if (c.on_ || c.destroyed_) return;
  c.on_ = true;
  // Order and hooks are read here and cached, so sorting and merging need no virtual calls.
  c.order_ = c.ExecutionOrder();
  c.hooks_ = c.FrameHooks();
  // A component switched off and on again may still sit in the frame lists; listed_ prevents a
  // second entry.
  if (!c.listed_ && !c.framePaused_) {
    c.listed_ = true;
    pendingUpdate_.push_back(&c);
  }
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStart_.emplace_back(&c);
  }
  // Comes last, with all flags and queues set, because it may switch the component off again.
  c.OnEnable();
}

void World::FrameCallsResumed(Component& c) {
  if (!c.on_ || c.destroyed_ || c.listed_) return;
  c.listed_ = true;
  pendingUpdate_.push_back(&c);
}

// Leaves the component in the frame lists; the next walk notices it and CompactUpdateList removes
// it.
void World::TurnOff(Component& c) {
  if (!c.on_) return;
  c.on_ = false;
  c.OnDisable();
}

// Creation (once) and enable for every component of an object that has just become active.
void World::WakeComponents(SceneObject& o) {
  // Indexed because callbacks may add components and reallocate the vector.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.destroyed_) continue;
    if (!c.created_) {
      c.created_ = true;
      c.OnCreate();
    }
    if (c.enabled_ && o.activeInHierarchy_ && !c.destroyed_) TurnOn(c);
  }
}

void World::ActivateNew(SceneObject& o) {
  // An inactive object cuts off its whole subtree, which is woken through Propagate when it
  // becomes active.
  if (!o.activeInHierarchy_ || o.destroying_) return;
  WakeComponents(o);
  for (size_t i = 0; i < o.children_.size(); ++i) ActivateNew(*o.children_[i]);
}

void World::Propagate(SceneObject& o, bool parentActive) {
  bool was = o.activeInHierarchy_;
  bool now = o.activeSelf_ && parentActive;
  o.activeInHierarchy_ = now;
  if (was != now && o.scene_->live_ && !o.destroying_) {
    if (now) {
      WakeComponents(o);
    } else {
      for (size_t i = 0; i < o.components_.size(); ++i) {
        TurnOff(*o.components_[i]);
        // Deactivating an object stops its routines, whereas only disabling a component, through
        // EnabledChanged, leaves them running.
        StopRoutines(*o.components_[i]);
      }
    }
  }
  // A callback above may have changed this object's state again; children follow the latest.
  for (size_t i = 0; i < o.children_.size(); ++i) Propagate(*o.children_[i], o.activeInHierarchy_);
}

void World::ActivationChanged(SceneObject& o) {
  o.TouchHierarchy();
  Propagate(o, !o.parent_ || o.parent_->activeInHierarchy_);
}

void World::RunPendingStarts() {
  // An OnStart may switch on more components; they form another batch within this same call.
  while (!pendingStart_.empty()) {
    std::vector<Component*> batch;
    for (auto& r : pendingStart_)
      if (Component* c = r.Get()) batch.push_back(c);
    pendingStart_.clear();
    std::stable_sort(batch.begin(), batch.end(), UpdateOrder);
    // Each OnStart may destroy others in the batch, so re-check through handles.
    std::vector<Ref<Component>> refs(batch.begin(), batch.end());
    for (auto& r : refs) {
      Component* c = r.Get();
      if (!c) continue;
      // Cleared even when OnStart is skipped, so a component switched off before its start is
      // queued again by the next TurnOn.
      c->startQueued_ = false;
      if (c->on_ && !c->started_ && !c->destroyed_) {
        c->started_ = true;
        c->OnStart();
      }
    }
  }
}

void World::MergePendingUpdates() {
  if (pendingUpdate_.empty()) return;
  // Only the newcomers are sorted, then merged into lists already in order, which avoids a full
  // sort each time something is switched on.
  std::stable_sort(pendingUpdate_.begin(), pendingUpdate_.end(), UpdateOrder);
  auto mergeInto = [&](std::vector<Component*>& list, unsigned hook) {
    const size_t mid = list.size();
    for (Component* c : pendingUpdate_)
      if (c->hooks_ & hook) list.push_back(c);
    std::inplace_merge(list.begin(), list.begin() + static_cast<long>(mid), list.end(), UpdateOrder);
  };
  mergeInto(fixedList_, Component::kFixedUpdateHook);
  mergeInto(updateList_, Component::kUpdateHook);
  mergeInto(lateList_, Component::kLateUpdateHook);
  pendingUpdate_.clear();
}

void World::CompactUpdateList() {
  // The same test on every list, so a component leaves all of them at once and may be listed again.
  for (auto* list : {&fixedList_, &updateList_, &lateList_})
    std::erase_if(*list, [](Component* c) {
      if (c == nullptr) return true;
      if (c->on_ && !c->destroyed_ && !c->framePaused_) return false;
      // Without this, TurnOn and FrameCallsResumed would take the component as still listed and
      // never queue it again.
      c->listed_ = false;
      return true;
    });
}

template <class F>
void World::ForEachUpdatable(std::vector<Component*>& list, F&& f) {
  constexpr size_t kPrefetchAhead = 4;
  MergePendingUpdates();
  iterating_ = true;
  // Components switched on by these callbacks wait in pendingUpdate_ and join at the next walk, so
  // this list isn't reallocated underneath the loop.
  const size_t n = list.size();
  bool stale = false;
  for (size_t i = 0; i < n; ++i) {
    // With thousands of components the list is a chain of cache misses: ask for the next few
    // (their first four lines) before they are needed.
    if (i + kPrefetchAhead < n) PrefetchBytes(list[i + kPrefetchAhead], 256);
    Component* c = list[i];
    if (!c || !c->on_ || c->framePaused_) {
      stale = true;
      continue;
    }
    // One still waiting for OnStart is skipped but not stale, so it keeps its place in the list.
    if (c->started_) f(*c);
  }
  iterating_ = false;
  if (stale) CompactUpdateList();
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Component& host, Routine routine) {
  if (!routine.Valid()) return 0;
  if (!host.owner_->activeInHierarchy_ || host.destroyed_) {
    Log::Warning("Routine couldn't be started because the object '" + host.owner_->name_ + "' is inactive");
    return 0;
  }
  auto e = std::make_unique<RoutineEntry>();
  e->id = ++nextRoutineId_;
  e->host = Ref<Component>(&host);
  e->root = routine.Release();
  auto& promise = e->root.promise();
  e->state = &promise.ownState;
  promise.state = e->state;
  e->state->time = &time_;
  e->state->current = e->root;
  // The resumed code may start other routines and reallocate routines_, but the entry itself is on
  // the heap, so this pointer stays valid.
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  raw->running = true;
  raw->state->current.resume();
  raw->running = false;
  RoutineHandle id = raw->id;
  if (raw->state->done || raw->dead) KillRoutine(*raw);
  return id;
}

void World::KillRoutine(RoutineEntry& e) {
  e.dead = true;
  // A routine that stops itself can't have its frame destroyed while that frame is executing. It
  // is only marked dead, and the code that resumed it calls here again afterwards.
  if (e.running || !e.root) return;  // destroyed once it suspends
  e.root.destroy();
  e.root = {};
}

void World::StopRoutine(RoutineHandle handle) {
  for (auto& e : routines_)
    if (e->id == handle && !e->dead) KillRoutine(*e);
}

void World::StopRoutines(const Component& host) {
  for (auto& e : routines_)
    if (!e->dead && e->host.Get() == &host) KillRoutine(*e);
}

size_t World::RunningRoutineCount() const {
  size_t n = 0;
  for (auto& e : routines_) n += !e->dead;
  return n;
}

void World::TickRoutines(bool endOfFrame) {
  // Only the outermost tick erases entries, so a nested tick can't shift the list under the outer
  // loop.
  bool outer = !ticking_;
  ticking_ = true;
  // Routines started during this tick have already run their first part, so they are left for the
  // next tick.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.dead) continue;
    Component* host = e.host.Get();
    if (!host || host->destroyed_ || !host->owner_->activeInHierarchy_) {
      KillRoutine(e);
      continue;
    }
    RoutineState& s = *e.state;
    bool ready = false;
    switch (s.wait) {
      case WaitKind::None: ready = !endOfFrame; break;
      case WaitKind::Frame: ready = !endOfFrame && time_.frameCount >= s.frame; break;
      // Scaled waits stand still while timeScale is 0; the RealTime case below goes on.
      case WaitKind::ScaledTime: ready = !endOfFrame && time_.time + 1e-9 >= s.until; break;
      case WaitKind::RealTime: ready = !endOfFrame && time_.unscaledTime + 1e-9 >= s.until; break;
      case WaitKind::Condition: ready = !endOfFrame && s.condition && s.condition(); break;
      case WaitKind::EndOfFrame: ready = endOfFrame; break;
    }
    if (!ready || e.dead) continue;
    // Reset before resuming, so the routine can set its next wait. If it sets none, it is resumed
    // again on the next tick that isn't the end-of-frame one.
    s.wait = WaitKind::None;
    s.condition = nullptr;
    e.running = true;
    s.current.resume();
    e.running = false;
    if (s.done || e.dead) KillRoutine(e);
  }
  if (outer) {
    ticking_ = false;
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->dead && !e->root; });
  }
}

}  // namespace engine
