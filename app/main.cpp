// propwash: the game, its headless runs and the support tools (see CommandLine.cpp for options).
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "content/Scenes.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/PreferenceStore.h"

namespace {
constexpr int kExitBadCommandLine = 2;
constexpr int kExitStartupFailure = 4;

std::unique_ptr<engine::PreferenceStore> OpenStore() {
  return engine::PreferenceStore::Open(engine::Paths::Data() / "prefs.db",
                                       [](const std::string& line) { engine::Log::Error(line); });
}

int RunPrefs(const CommandLine& cl) {
  auto store = OpenStore();
  if (cl.mode == CommandLine::Mode::PrefsDump) {
    std::cout << store->DumpJson() << "\n";
    return 0;
  }
  switch (cl.kind) {
    case CommandLine::ValueKind::Int: store->SetInt(cl.key, std::stoi(cl.value)); break;
    case CommandLine::ValueKind::Float: store->SetFloat(cl.key, std::stof(cl.value)); break;
    case CommandLine::ValueKind::Text: store->SetString(cl.key, cl.value); break;
  }
  return 0;
}

void TraceEvents(engine::World& world) {
  engine::EventTrace::SetObserver([&world](std::string_view name, const std::vector<std::string>& args,
                                          const std::string& details) {
    nlohmann::json line;
    line["t"] = world.GetTime().time;
    line["event"] = std::string(name);
    if (!args.empty()) {
      nlohmann::json a = nlohmann::json::array();
      for (const auto& s : args) a.push_back(nlohmann::json::parse(s, nullptr, false));
      line["args"] = a;
    }
    if (!details.empty()) {
      auto d = nlohmann::json::parse(details, nullptr, false);
      if (d.is_object())
        for (auto& [k, v] : d.items()) line[k] = v;
    }
    std::cout << line.dump() << "\n";
  });
}

int RunGame(const CommandLine& cl) {
  if (cl.seed) {
    engine::Random::Seed(*cl.seed);
  } else {
    engine::Random::SeedFromClock();
  }
  auto store = OpenStore();
  engine::Prefs::Install(store.get());

  engine::World world;
  engine::World::RunStartupHooks();
  RegisterScenes(world);
  if (cl.scene >= world.SceneCount() && cl.scene >= 0) {
    std::fprintf(stderr, "propwash: --scene: %d is not in the build (it has %d scenes)\n", cl.scene, world.SceneCount());
    return kExitBadCommandLine;
  }
  if (cl.events) TraceEvents(world);
  if (world.SceneCount() > 0) world.LoadSceneNow(cl.scene >= 0 ? cl.scene : 0);

  bool headless = cl.headless;
  if (!headless) {
    std::fprintf(stderr, "propwash: no window can be opened in this build; running headless\n");
    headless = true;
  }

  engine::RunOptions opt;
  opt.frames = cl.frames;
  opt.seconds = cl.seconds;
  if (opt.frames < 0 && opt.seconds < 0) opt.seconds = 60;
  engine::RunResult r = engine::RunHeadless(world, opt);

  nlohmann::json summary;
  summary["scene"] = world.ActiveSceneIndex();
  summary["frames"] = r.frames;
  summary["sim_seconds"] = r.simSeconds;
  std::cout << nlohmann::json{{"summary", summary}}.dump() << "\n";
  engine::EventTrace::SetObserver(nullptr);
  engine::Prefs::Install(nullptr);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ParseResult parsed = ParseCommandLine(args);
  if (!parsed.line) {
    std::fprintf(stderr, "propwash: %s\n%s", parsed.error.c_str(), Usage());
    return kExitBadCommandLine;
  }
  const CommandLine& cl = *parsed.line;
  engine::Paths::SetData(cl.dataDir.empty() ? engine::Paths::DefaultDataDir() : std::filesystem::path(cl.dataDir));
  if (!cl.assetsDir.empty()) engine::Paths::SetAssets(cl.assetsDir);
  try {
    return cl.mode == CommandLine::Mode::Play ? RunGame(cl) : RunPrefs(cl);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "propwash: %s\n", e.what());
    return kExitStartupFailure;
  }
}
