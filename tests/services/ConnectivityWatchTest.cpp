// The no-internet watch: when it checks, one poll at a time, the panel, and its level.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "foundation/LevelDataHandler.h"
#include "play/GameManager.h"
#include "services/ConnectivityProbe.h"
#include "services/InternetAvailabilityManager.h"
#include "tests/support/LevelFixture.h"

namespace {
// Answers at once with whatever `online` says, counting the requests.
struct CountingProbe : IConnectivityProbe {
  bool online = false;
  int requests = 0;
  std::shared_ptr<ProbeRequest> Start() override {
    ++requests;
    return FixedConnectivity(online).Start();
  }
};

struct Watch {
  fixture::Progress progress;
  engine::World w;
  std::shared_ptr<CountingProbe> probe = std::make_shared<CountingProbe>();
  engine::SceneObject* panel = nullptr;
  InternetAvailabilityManager* watch = nullptr;

  explicit Watch(int level) {
    LevelDataHandler::SetCurrentLevel(level);
    for (int i = 0; i < 3; ++i) w.AddScene("s" + std::to_string(i), [](engine::Scene&) {});
    panel = w.PersistentScene().CreateObject("NoInternetPanel");
    panel->SetActive(false);
    engine::SceneObject* o = w.PersistentScene().CreateObject("InternetAvailabilityManager");
    o->SetActive(false);
    watch = o->AddComponent<InternetAvailabilityManager>();
    watch->noInternetPanel = panel;
    watch->probe = probe;
    o->SetActive(true);
  }
  void Run(float seconds) {
    for (int i = 0; i < int(seconds * 120); ++i) w.Step(1.f / 120);
  }
};

TEST(ConnectivityWatchTest, BelowItsLevelNothingIsEverChecked) {
  Watch t(12);
  t.w.LoadSceneNow(1);
  GameManager::OnGameLose.Raise();
  GameManager::OnGameWin.Raise();
  t.Run(3);
  EXPECT_EQ(t.probe->requests, 0);
  EXPECT_FALSE(t.panel->ActiveSelf());
  // Reaching the level during the run does not start it: only a program start does.
  LevelDataHandler::SetCurrentLevel(13);
  t.w.LoadSceneNow(2);
  t.Run(1);
  EXPECT_EQ(t.probe->requests, 0);
}

TEST(ConnectivityWatchTest, EachTriggerChecksOnceWhileOnline) {
  Watch t(13);
  t.probe->online = true;
  t.w.LoadSceneNow(1);
  t.Run(0.1f);
  GameManager::OnGameWin.Raise();
  t.Run(0.1f);
  GameManager::OnGameLose.Raise();
  t.Run(3);
  EXPECT_EQ(t.probe->requests, 3);
  EXPECT_FALSE(t.panel->ActiveSelf());
  EXPECT_FALSE(t.watch->Polling());
}

TEST(ConnectivityWatchTest, OfflineShowsThePanelAndPollsOncePerSecondWhateverTriggers) {
  Watch t(13);
  t.w.LoadSceneNow(1);
  t.Run(0.05f);
  EXPECT_TRUE(t.panel->ActiveSelf());
  // Every end of a level and scene load while offline: still one chain of checks.
  for (int s = 0; s < 5; ++s) {
    GameManager::OnGameLose.Raise();
    GameManager::OnGameWin.Raise();
    t.w.LoadSceneNow(s % 2 + 1);
    t.Run(1);
  }
  EXPECT_GE(t.probe->requests, 5);
  EXPECT_LE(t.probe->requests, 6);  // 5 s of real time
  EXPECT_TRUE(t.panel->ActiveSelf());

  t.probe->online = true;
  t.Run(1.05f);
  EXPECT_FALSE(t.panel->ActiveSelf());
  const int after = t.probe->requests;
  t.Run(3);
  EXPECT_EQ(t.probe->requests, after);  // stopped checking
}

TEST(ConnectivityWatchTest, RetriesIgnoreTheGameTimeScale) {
  Watch t(13);
  t.w.LoadSceneNow(1);
  t.w.GetTime().timeScale = 0;  // paused
  t.Run(3);
  EXPECT_GE(t.probe->requests, 3);
  EXPECT_LE(t.probe->requests, 4);
}
}  // namespace
