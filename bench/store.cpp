// Preference store costs: reads come from memory every frame; writes pay a disk sync.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// Gives a benchmark its own store in a directory named by mkdtemp, which fills in the six X's in
// place.
struct TempStore {
  fs::path dir;
  std::unique_ptr<engine::PreferenceStore> store;
  TempStore() {
    std::string tmpl = (fs::temp_directory_path() / "propwash-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
    store = engine::PreferenceStore::Open(dir / "prefs.db");
  }
  ~TempStore() {
    // The store is released before its directory is deleted, and the error_code overload reports a
    // failed removal instead of throwing.
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void BM_StoreGetInt(benchmark::State& state) {
  TempStore t;
  // These 64 keys keep the lookup from running on a store with one entry.
  for (int i = 0; i < 64; ++i) t.store->SetInt("option." + std::to_string(i), i);
  t.store->SetInt("audio.volume", 7);
  for (auto _ : state) benchmark::DoNotOptimize(t.store->GetInt("audio.volume"));
}
BENCHMARK(BM_StoreGetInt);

void BM_StoreSetInt(benchmark::State& state) {
  TempStore t;
  int i = 0;
  for (auto _ : state) {
    // Each pass writes a new key, so this times inserts, not overwrites; building the key string
    // counts too.
    t.store->SetInt("score." + std::to_string(i), i);
    ++i;
  }
}
BENCHMARK(BM_StoreSetInt);

void BM_StoreSetString(benchmark::State& state) {
  TempStore t;
  int i = 0;
  for (auto _ : state) {
    t.store->SetString("name." + std::to_string(i), "Pilot Officer Example");
    ++i;
  }
}
BENCHMARK(BM_StoreSetString);

}  // namespace
