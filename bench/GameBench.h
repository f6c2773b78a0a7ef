#pragma once
// What the game benchmarks start from: an empty in-memory store and the authored data in assets/.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "engine/core/Paths.h"
#include "engine/store/PreferenceStore.h"
#include "content/AuthoredData.h"

struct GameBench {
  std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
  GameContent content;

  GameBench() = default;
  GameBench(const GameBench&) = delete;
  GameBench& operator=(const GameBench&) = delete;
  ~GameBench() { engine::Prefs::Install(nullptr); }  // the store goes with the bench

  // False, with the benchmark skipped on the loader's message, when assets/ does not load.
  bool Load(benchmark::State& state) {
    engine::Prefs::Install(store.get());
    std::string error;
    if (LoadAuthoredData(engine::Paths::Assets(), content.data, error)) return true;
    state.SkipWithError(error.c_str());
    return false;
  }
};

// Enemies a layout places: vehicles, troops and planes.
inline int EnemyCount(const LevelData& d) {
  int n = 0;
  for (const auto& row : d.terrainGrid)
    for (const auto& c : row) n += (c.VehicleType != GroundVehicleType::None) + c.TroopCount + (c.Plane ? 1 : 0);
  return n;
}

// The index of the layout with the most enemies (the first on a tie); ship levels left out on asking.
inline size_t BusiestLevel(const std::vector<LevelData>& levels, bool skipShips = false) {
  size_t busiest = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (skipShips && (i + 1) % 10 == 0) continue;
    if (EnemyCount(levels[i]) > EnemyCount(levels[busiest])) busiest = i;
  }
  return busiest;
}
