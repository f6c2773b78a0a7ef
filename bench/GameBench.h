#pragma once
// What the game benchmarks start from: an empty in-memory store and the authored data in assets/.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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
