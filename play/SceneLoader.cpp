/*
 * Waits four real seconds, loads scene 1 in the background, then waits for both the load and the
 * level generator to finish.
 */
#include "play/SceneLoader.h"

#include "engine/core/World.h"
#include "level/LevelGenerator.h"

void SceneLoader::OnEnable() {
  // Subscribed before the load starts, so a generator that finishes during the load is still
  // noticed.
  LevelGenerator::OnLevelGenerationComplete.Add(this, [this] { isLevelGenerationCompleted = true; });
}

void SceneLoader::OnDisable() { LevelGenerator::OnLevelGenerationComplete.RemoveAll(this); }

void SceneLoader::OnStart() {
  GetWorld().GetTime().targetFrameRate = 120;
  StartRoutine(Load());
}

engine::Routine SceneLoader::Load() {
  co_await engine::RealSeconds(4.f);
  std::shared_ptr<engine::AsyncLoad> load = GetWorld().LoadSceneAsync(1);
  auto loaded = [load] { return load->isDone; };
  co_await engine::Until(loaded);
  auto generated = [this] { return isLevelGenerationCompleted; };
  co_await engine::Until(generated);
  co_await engine::RealSeconds(0.5f);
}
