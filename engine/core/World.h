#pragma once
// The engine's world: scenes, the frame loop, clocks, routines, tweens and plug-in subsystems.
//
// One frame, in order (Step):
//   1. subsystems' FrameBegin (platform events, input, UI pointer dispatch)
//   2. pending OnStart calls, then fixed physics steps for the elapsed scaled time:
//      OnFixedUpdate of every component, then subsystems' FixedStep (physics, contacts)
//   3. pending OnStart calls, then OnUpdate of every component
//   4. routines (frame, scaled, real and condition waits), then tweens and delayed calls
//   5. OnLateUpdate, then subsystems' LateFrame (cameras follow here)
//   6. destroy queue, then a scene load requested during the frame
//   7. subsystems' Render (skipped headless), then end-of-frame routine waits
// Headless runs feed a fixed frame time, so a seeded run replays exactly.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class World;

// Engine modules (physics, renderer, input, UI, audio) plug into the frame here.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void FrameBegin(World&) {}
  virtual void FixedStep(World&, float /*dt*/) {}
  virtual void AfterRoutines(World&) {}  // tweens and delayed calls
  virtual void LateFrame(World&) {}
  virtual void Render(World&) {}
  // Called before a scene's objects are torn down (load or shutdown).
  virtual void SceneUnloading(World&, Scene&) {}
};

struct AsyncLoad {
  int buildIndex = -1;
  bool isDone = false;
  float progress = 0;
};

using SceneBuilder = std::function<void(Scene&)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- Frame loop ---
  void Step(float realDeltaSeconds);
  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  bool Headless() const { return headless_; }
  void SetHeadless(bool h) { headless_ = h; }
  // Asks the runtime to stop after this frame.
  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // --- Scenes ---
  int AddScene(std::string name, SceneBuilder builder);  // returns the build index
  int SceneCount() const { return static_cast<int>(builders_.size()); }
  // Replaces every loaded scene (persistent objects stay) at the end of this frame.
  void LoadScene(int buildIndex);
  // The same, with the start-up hooks run between the old scene's teardown and the new one's build:
  // class-wide state starts over as on a fresh start (a progress reset).
  void RestartFromScene(int buildIndex);
  // Same, reported through a done flag; the load runs at the end of the next frame.
  std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
  // Replaces the scenes immediately (start-up and tests).
  void LoadSceneNow(int buildIndex);
  Scene* ActiveScene() const { return active_.get(); }
  int ActiveSceneIndex() const { return active_ ? active_->BuildIndex() : -1; }
  Scene& PersistentScene() { return *persistent_; }
  Scene& Templates() { return *templates_; }
  std::vector<Scene*> LoadedScenes() const;  // active scene, then the persistent scene
  Event<int> OnSceneLoaded{"SceneManager.sceneLoaded"};
  // A scene built on the spot, not from the build list (tests, tools).
  Scene& CreateEmptyScene(std::string name = "Untitled");

  // --- Objects ---
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // Root of a new inactive template tree, kept by name.
  SceneObject* CreateTemplate(const std::string& name);
  SceneObject* FindTemplate(const std::string& name) const;
  // Deep clone of `source` with all components and field values. References inside the cloned tree
  // point at the clone; references outside it are kept.
  SceneObject* Instantiate(const SceneObject& source, SceneObject* parent = nullptr);
  SceneObject* Instantiate(const SceneObject& source, const Vec3& position, const Quat& rotation,
                           SceneObject* parent = nullptr);
  // Deferred to the end of the frame.
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  void DestroyImmediate(SceneObject* object);
  void DontDestroyOnLoad(SceneObject* object);

  template <class T>
  T* FindFirst() const {
    for (Scene* s : LoadedScenes())
      for (SceneObject* root : s->RootObjects())
        if (T* t = root->GetComponentInChildren<T>(false)) return t;
    return nullptr;
  }

  // --- Subsystems and services of the engine ---
  template <class T, class... A>
  T& AddSubsystem(A&&... args) {
    auto p = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *p;
    subsystemIndex_[std::type_index(typeid(T))] = p.get();
    subsystems_.push_back(std::move(p));
    return ref;
  }
  template <class T>
  T* GetSubsystem() const {
    auto it = subsystemIndex_.find(std::type_index(typeid(T)));
    return it == subsystemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Tweens and delayed calls, updated after the routines each frame.
  TweenManager& Tweens() { return tweens_; }

  // Runs once before the first scene loads: class-wide state is reset here.
  static void AddStartupHook(std::function<void()> hook);
  static void RunStartupHooks();

  // --- Used by components and scene objects ---
  RoutineHandle StartRoutine(Component& host, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutines(const Component& host);
  size_t RunningRoutineCount() const;
  void ActivationChanged(SceneObject& object);  // after SetActive / SetParent
  // Counts changes of any object's layer, so what caches layers (the physics queries) knows when.
  void LayerChanged() { ++layerVersion_; }
  uint64_t LayerVersion() const { return layerVersion_; }
  void ComponentAdded(Component& c);
  void EnabledChanged(Component& c);
  void FrameCallsResumed(Component& c);
  size_t UpdateListSize() const { return updateList_.size(); }
  size_t FixedUpdateListSize() const { return fixedList_.size(); }
  size_t LateUpdateListSize() const { return lateList_.size(); }

 private:
  uint64_t layerVersion_ = 0;
  struct RoutineEntry {
    RoutineHandle id;
    Ref<Component> host;
    std::coroutine_handle<Routine::promise_type> root;
    RoutineState* state;
    bool dead = false;
    bool running = false;
  };

  void Activate(SceneObject& o);
  void Deactivate(SceneObject& o);
  void TurnOn(Component& c);
  void TurnOff(Component& c);
  void RunPendingStarts();
  void CompactUpdateList();
  void MergePendingUpdates();
  template <class F>
  void ForEachUpdatable(std::vector<Component*>& list, F&& f);
  void TickRoutines(bool endOfFrame);
  void KillRoutine(RoutineEntry& e);
  void FlushDestroyQueue();
  void NotifyDestroy(SceneObject& o);
  void NotifyDestroy(Component& c);
  void PurgeDestroyed();
  void ActivateNew(SceneObject& o);
  void WakeComponents(SceneObject& o);
  void Propagate(SceneObject& o, bool parentActive);
  std::unique_ptr<SceneObject> Detach(SceneObject& o);
  void UnloadScene(std::unique_ptr<Scene>& scene);
  void DoLoad(int buildIndex);
  void MoveRootToScene(SceneObject& o, Scene& to);
  SceneObject* CloneTree(const SceneObject& src, Scene& scene, SceneObject* parent,
                         std::vector<std::pair<const Object*, Object*>>& map);

  Time time_;
  bool headless_ = true;
  bool quitRequested_ = false;
  double fixedAccumulator_ = 0;

  std::vector<std::pair<std::string, SceneBuilder>> builders_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> templates_;
  std::vector<std::unique_ptr<Scene>> extraScenes_;
  std::map<std::string, SceneObject*> templateByName_;
  int pendingLoad_ = -1;
  bool restartPending_ = false;
  std::shared_ptr<AsyncLoad> pendingAsync_;
  uint64_t asyncRequestFrame_ = 0;

  // One list per per-frame call, each sorted by (ExecutionOrder, creation order) and holding only
  // the components whose class overrides that call.
  std::vector<Component*> fixedList_, updateList_, lateList_;
  std::vector<Component*> pendingUpdate_;
  std::vector<Ref<Component>> pendingStart_;
  bool iterating_ = false;
  bool ticking_ = false;
  uint64_t nextSeq_ = 0;
  int emptySceneCounter_ = 0;

  std::vector<Ref<SceneObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  RoutineHandle nextRoutineId_ = 0;

  TweenManager tweens_;
  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  std::map<std::type_index, Subsystem*> subsystemIndex_;
};

}  // namespace engine
