#pragma once
// The game as the binary builds it, headless: authored data from assets/, every template, the
// scene list and the persistent ads, over an in-memory store. Only for tests.
#include <string>
#include <vector>

#include "content/AdsContent.h"
#include "content/AuthoredData.h"
#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/Scenes.h"
#include "content/ServicesContent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Paths.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/UiInputBridge.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "services/ConnectivityProbe.h"
#include "tests/support/LevelFixture.h"

namespace fixture {

struct GameWorld {
  Progress progress;
  World world;
  GameContent content;
  ui::UiEventSystem* events = nullptr;
  bool loaded = false;
  std::string loadError;

  GameWorld() {
    loaded = LoadAuthoredData(Paths::DefaultAssetsDir(), content.data, loadError);
    if (!loaded) return;
    world.AddSubsystem<Input>();
    events = &world.AddSubsystem<ui::UiEventSystem>(world);
    world.AddSubsystem<UiInputBridge>();
    world.AddSubsystem<PhysicsWorld>();
    AudioSettings audio;
    audio.output = AudioSettings::Output::Off;
    auto& sound = world.AddSubsystem<AudioSystem>(audio);
    world.AddSubsystem<FeedbackSoundManager>(sound);
    layers::Define(world);
    BuildGameTemplates(world, content);
    RegisterScenes(world, content);
    AdsSettings ads;
    ads.standIn.countdownSeconds = 1;
    InstallAds(world, ads, true);
    InstallConnectivityWatch(world, std::make_shared<FixedConnectivity>(true));
  }
  void Load(int index) {
    world.LoadSceneNow(index);
    Frames(3);
    ui::UpdateLayout(world);
  }
  void Frames(int n, float dt = 1.f / 60) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  // Every T in the active scene, inactive objects included.
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> out;
    for (SceneObject* r : world.ActiveScene()->RootObjects()) r->GetComponentsInChildren<T>(out, true);
    return out;
  }
  // Including inactive objects, in the active and the persistent scene.
  template <class T>
  T* Find() const {
    for (Scene* s : world.LoadedScenes())
      for (SceneObject* r : s->RootObjects())
        if (T* t = r->GetComponentInChildren<T>(true)) return t;
    return nullptr;
  }
};

}  // namespace fixture
