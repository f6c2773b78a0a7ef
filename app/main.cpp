// propwash: the game, its headless runs and the support tools (see CommandLine.cpp for options).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "app/UiScript.h"
#include "app/PlayerLoadout.h"
#include "content/AdsContent.h"
#include "content/DebugContent.h"
#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/Scenes.h"
#include "content/ServicesContent.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/UiInputBridge.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/PrefsCommit.h"
#include "content/ArmoryContent.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDump.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/UiRenderer.h"
#include "foundation/LevelDataHandler.h"
#include "plane/PlaneReviveController.h"
#include "play/GameManager.h"
#include "play/DesktopSettings.h"
#include "play/GameUIManager.h"
#include "services/AdManager.h"
#include "services/AdsSettings.h"
#include "services/DesktopNotificationService.h"
#include "services/InternetAvailabilityManager.h"

namespace {
constexpr int kExitBadCommandLine = 2;
constexpr int kExitBadData = 3;
constexpr int kExitStartupFailure = 4;
constexpr int kExitUiScript = 5;

std::unique_ptr<engine::PreferenceStore> OpenStore() {
  return engine::PreferenceStore::Open(engine::Paths::Data() / "prefs.db",
                                       [](const std::string& line) { engine::Log::Error(line); });
}

// The stand-in's notification schedule, as one JSON array.
int RunNotifications() {
  std::vector<DesktopNotificationService::Entry> entries;
  std::string error;
  const auto file = engine::Paths::Data() / "notifications.json";
  if (!DesktopNotificationService::ReadSchedule(file, entries, error)) {
    std::fprintf(stderr, "propwash: %s\n", error.c_str());
    return kExitStartupFailure;
  }
  std::cout << DesktopNotificationService::Listing(entries).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
            << "\n";
  return 0;
}

int RunPrefs(const CommandLine& cl) {
  if (cl.mode == CommandLine::Mode::PrefsDump) {
    // Looking changes nothing: a bad store is reported, never set aside or replaced.
    bool failed = false;
    auto store = engine::PreferenceStore::OpenReadOnly(engine::Paths::Data() / "prefs.db", [&](const std::string& line) {
      std::fprintf(stderr, "propwash: %s\n", line.c_str());
      failed = true;
    });
    if (failed) return kExitStartupFailure;
    std::cout << store->DumpJson() << "\n";
    return 0;
  }
  auto store = OpenStore();
  float f = 0;
  switch (cl.kind) {
    case CommandLine::ValueKind::Int: store->SetInt(cl.key, std::stoi(cl.value)); break;
    case CommandLine::ValueKind::Float:
      if (!ParseStoredFloat(cl.value, f)) return kExitBadCommandLine;  // checked when parsed
      store->SetFloat(cl.key, f);
      break;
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
      for (const auto& s : args) {
        auto v = nlohmann::json::parse(s, nullptr, false);
        a.push_back(v.is_discarded() ? nlohmann::json(s) : v);  // never a line that is not JSON
      }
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

// Engine modules in frame order: input first, the UI's pointer bridge after it, then physics,
// sound, and the renderers (the camera rig moves in the renderer's late phase, so it is there
// headless too).
void AddSubsystems(engine::World& world, bool headless) {
  world.AddSubsystem<engine::PrefsCommit>();
  world.AddSubsystem<engine::Input>();
  world.AddSubsystem<engine::ui::UiEventSystem>(world);
  world.AddSubsystem<engine::UiInputBridge>();
  world.AddSubsystem<engine::PhysicsWorld>();
  engine::AudioSettings audio;
  if (headless) audio.output = engine::AudioSettings::Output::Off;
  auto& sound = world.AddSubsystem<engine::AudioSystem>(audio);
  world.AddSubsystem<engine::FeedbackSoundManager>(sound);
  world.AddSubsystem<engine::Renderer>();
  world.AddSubsystem<engine::ui::UiRenderer>();
}

bool HasDisplay() {
  auto set = [](const char* v) {
    const char* e = std::getenv(v);
    return e && *e;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

// Keeps a headless run's real-time clock from running ahead of the wall clock.
class WallClockPacer : public engine::Subsystem {
 public:
  void FrameBegin(engine::World& world) override {
    const auto ahead = std::chrono::duration<double>(world.GetTime().unscaledTime) - (std::chrono::steady_clock::now() - start_);
    if (ahead.count() > 0) std::this_thread::sleep_for(ahead);
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// A crash a moment after start, to see the crash reporter at work.
void CrashOnPurpose(engine::World& world, const std::string& how) {
  world.Tweens().DelayedCall(0.05f, [how] {
    engine::Log::Warning("Crashing on purpose (--crash " + how + ")");
    if (how == "signal") std::raise(SIGSEGV);
    // Escapes the thread's function: nothing catches it.
    std::thread([] { throw std::runtime_error("crash requested on the command line"); }).join();
  }, true);
}

struct Outcome {
  std::string result = "running";
  int level = 0;
  int decided = 0;                // levels won or lost so far
  bool leftDecidedLevel = false;  // the scene changed after the last decision
};

int RunGame(const CommandLine& cl) {
  if (cl.seed) {
    engine::Random::Seed(*cl.seed);
  } else {
    engine::Random::SeedFromClock();
  }
  engine::WallClock::SetShiftSeconds(cl.clockOffsetSeconds);
  auto store = OpenStore();
  engine::Prefs::Install(store.get());
  if (cl.level > 0) LevelDataHandler::SetCurrentLevel(cl.level);
  // From here on the writes of one frame are committed together, at the start of the next.
  store->HoldWrites(true);

  std::string error;
  std::vector<UiStep> uiSteps;
  if (!cl.uiScript.empty()) {
    std::ifstream in(cl.uiScript, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in || !ParseUiScript(text.str(), uiSteps, error)) {
      std::fprintf(stderr, "propwash: --ui-script %s: %s\n", cl.uiScript.c_str(),
                   in ? error.c_str() : "cannot be read");
      return kExitBadCommandLine;
    }
  }

  GameContent content;
  if (!LoadAuthoredData(engine::Paths::Assets(), content.data, error)) {
    std::fprintf(stderr, "propwash: %s\n", error.c_str());
    return kExitBadData;
  }
  if (error = content::ArmoryRecordsFault(content.data.guns, content.data.bombs); !error.empty()) {
    std::fprintf(stderr, "propwash: %s\n", error.c_str());
    return kExitBadData;
  }
  AdsSettings adsSettings;
  if (!LoadAdsSettings(engine::Paths::Assets() / "settings.json", adsSettings, error)) {
    std::fprintf(stderr, "propwash: %s\n", error.c_str());
    return kExitBadData;
  }

  engine::World world;
  engine::World::RunStartupHooks();
  InstallAnalytics(world, engine::Paths::Data(), PROPWASH_VERSION);
  bool headless = cl.headless;
  bool fellBack = false;
  if (!headless && !HasDisplay()) {
    std::fprintf(stderr, "propwash: no display (DISPLAY and WAYLAND_DISPLAY are unset); running headless%s\n",
                 cl.autopilot ? "" : " with the autopilot");
    headless = true;
    fellBack = true;
  }
  AddSubsystems(world, headless);
  // Key bindings, window and frame cap from the desktop settings file (absent: defaults).
  DesktopSettings::Load(DesktopSettings::Path()).Apply(world);
  UiScriptRunner* script = nullptr;
  if (!cl.uiScript.empty())
    script = &world.AddSubsystem<UiScriptRunner>(std::move(uiSteps), [](const std::string& line) {
      std::cout << line << "\n" << std::flush;
    });
  PlatformAnswers answers;
  answers.notificationPermission = cl.notificationPermission;
  answers.openedFromNotification = cl.openedFromNotification;
  answers.headless = headless;
  InstallNotifications(world, engine::Paths::Data(), answers);
  // Unattended runs never open a browser; their requests are kept in the outbox.
  InstallLinks(engine::Paths::Data(), headless || cl.autopilot || !cl.screenshot.empty(), cl.shareResult);
  content.links = adsSettings.links;
  layers::Define(world);
  BuildGameTemplates(world, content);
  RegisterScenes(world, content);
  if (cl.scene >= world.SceneCount()) {
    std::fprintf(stderr, "propwash: --scene: %d is not in the build (it has %d scenes)\n", cl.scene, world.SceneCount());
    return kExitBadCommandLine;
  }
  if (cl.events) TraceEvents(world);
  AdManager* ads = InstallAds(world, adsSettings, headless || cl.autopilot);
  // Unattended runs count as online unless a test points the probe at its own server.
  const bool unattendedProbe = headless || cl.autopilot || !cl.screenshot.empty();
  ProbeSettings probeSettings = adsSettings.probe;
  if (!cl.probeUrl.empty()) probeSettings.url = cl.probeUrl;
  InternetAvailabilityManager* watch = InstallConnectivityWatch(
      world, cl.probeUrl.empty() && unattendedProbe ? std::shared_ptr<IConnectivityProbe>(std::make_shared<FixedConnectivity>(true))
                                                    : std::make_shared<HttpConnectivityProbe>(probeSettings));
  // A real probe takes real time: a headless run must not race through its one-second re-checks.
  if (headless && !cl.probeUrl.empty()) world.AddSubsystem<WallClockPacer>();

  // The autopilot flies every campaign level once it is on: asked for, or standing in for a
  // window that could not be opened.
  bool autopilot = cl.autopilot || fellBack;
  auto attachAutopilot = [&] {
    world.CreateObject("Autopilot")->AddComponent<Autopilot>()->mode =
        cl.autopilotDive ? Autopilot::Mode::Dive : Autopilot::Mode::Fly;
  };
  Outcome outcome;
  world.OnSceneLoaded.Add([&](int index) {
    if (cl.debugPanel) OpenDebugPanels(world);
    outcome.leftDecidedLevel = outcome.decided > 0;
    if (index == 2 && autopilot && outcome.decided < cl.levels) {
      // In the menu the autopilot taps Play, as a player going on would.
      world.CreateObject("MenuAutopilot")->AddComponent<MenuAutopilot>();
    }
    if (index != 1 && index < 3) return;  // levels: the campaign (1) and the challenges (3 and up)
    if (cl.playerLoadout) GivePlayerLoadout(LevelDataHandler::GetCurrentLevel(), content.data);
    outcome.level = LevelDataHandler::GetCurrentLevel();
    outcome.result = "running";
    if (autopilot) attachAutopilot();
  });
  GameManager::OnGameWin.Add(&outcome, [&] {
    outcome.result = "win";
    ++outcome.decided;
    outcome.leftDecidedLevel = false;
  });
  GameManager::OnGameLose.Add(&outcome, [&] {
    outcome.result = "lose";
    ++outcome.decided;
    outcome.leftDecidedLevel = false;
  });
  // A revive takes the loss back: the level goes on.
  PlaneReviveController::OnPlaneRevived.Add(&outcome, [&] {
    if (outcome.result != "lose") return;
    outcome.result = "running";
    --outcome.decided;
  });
  world.LoadSceneNow(cl.scene >= 0 ? cl.scene : 0);
  if (!cl.crash.empty()) CrashOnPurpose(world, cl.crash);

  engine::RunOptions opt;
  opt.width = cl.width;
  opt.height = cl.height;
  opt.frameRateOverride = cl.fpsCap;
  if (auto* renderer = world.GetSubsystem<engine::Renderer>()) renderer->settings.sceneScale = cl.sceneScale;
  if (cl.vsync >= 0) {
    opt.vsync = cl.vsync > 0;
    engine::Screen::Requested().vsync = opt.vsync;  // the command line wins over the stored setting
  }
  opt.frames = cl.frames;
  opt.seconds = cl.seconds;
  engine::RunResult r;
  if (!headless) {
    opt.headless = false;
    opt.screenshotPath = cl.screenshot;
    opt.useFixedFrameTime = !cl.screenshot.empty();  // a capture shows the same moment on any machine
    r = engine::RunWindowed(world, opt);
    if (!r.ok) {
      std::fprintf(stderr, "propwash: %s; running headless%s\n", r.error.c_str(), cl.autopilot ? "" : " with the autopilot");
      headless = true;
      if (ads) MakeAdsUnattended(*ads);
      if (cl.probeUrl.empty()) watch->probe = std::make_shared<FixedConnectivity>(true);
      if (!autopilot && (world.ActiveSceneIndex() == 1 || world.ActiveSceneIndex() >= 3)) attachAutopilot();
      autopilot = true;
    }
  }
  if (headless) {
    // Screens laid out at the asked size, as a window of that size would show them.
    if (cl.sizeGiven)
      if (auto* in = world.GetSubsystem<engine::Input>()) in->SetScreen(cl.width, cl.height, 1);
    // Until the level is decided, or the frames or seconds asked for.
    if (opt.frames < 0 && opt.seconds < 0) opt.seconds = 300.0 * cl.levels;
    // One level ends at its decision; a chain ends once its last level has been left.
    auto revivePending = [](engine::World& w) {
      const GameUIManager* ui = w.FindFirst<GameUIManager>();
      const engine::SceneObject* panel = ui ? ui->revivePanel.Get() : nullptr;
      return panel && panel->ActiveInHierarchy();
    };
    auto done = [&](engine::World& w) {
      // A script goes on to its last step (or its failure), whatever the levels did.
      if (script && !script->Finished() && !script->Failed()) return false;
      if (cl.levels <= 1) return outcome.result == "win" || (outcome.result == "lose" && !revivePending(w));
      return outcome.decided >= cl.levels && outcome.leftDecidedLevel;
    };
    engine::RunResult h = engine::RunHeadless(world, opt, done);
    r.frames += h.frames;
    r.simSeconds += h.simSeconds;
    if (cl.linger > 0 && !world.QuitRequested()) {
      // A run that stopped on a scene change still sees the next scene's first frames.
      engine::RunOptions more = opt;
      more.frames = -1;
      more.seconds = cl.linger;
      engine::RunResult l = engine::RunHeadless(world, more);
      r.frames += l.frames;
      r.simSeconds += l.simSeconds;
    }
    if (cl.uiDump) std::cout << "{\"ui\": " << engine::ui::DumpUiJson(world) << "}\n";
    nlohmann::json summary;
    summary["scene"] = world.ActiveSceneIndex();
    summary["level"] = outcome.level > 0 ? outcome.level : LevelDataHandler::GetCurrentLevel();
    if (world.ActiveSceneIndex() >= 3) summary["challenge"] = world.ActiveSceneIndex() - 2;
    summary["result"] = outcome.result;
    summary["frames"] = r.frames;
    summary["sim_seconds"] = r.simSeconds;
    std::cout << nlohmann::json{{"summary", summary}}.dump() << "\n";
  }
  GameManager::OnGameWin.RemoveAll(&outcome);
  GameManager::OnGameLose.RemoveAll(&outcome);
  PlaneReviveController::OnPlaneRevived.RemoveAll(&outcome);
  engine::EventTrace::SetObserver(nullptr);
  engine::Prefs::Install(nullptr);
  if (script && script->Failed()) {
    std::fprintf(stderr, "propwash: --ui-script %s: %s\n", cl.uiScript.c_str(), script->Error().c_str());
    return kExitUiScript;
  }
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
  if (cl.debugPanel && !kDebugPanelsBuilt) {
    std::fprintf(stderr, "propwash: --debug-panel: this build has no debug panels (they are in debug builds only)\n");
    return kExitBadCommandLine;
  }
  engine::Log::SetVerbose(cl.verbose);
  if (cl.mode == CommandLine::Mode::Help) {
    std::fputs(Usage(), stdout);
    return 0;
  }
  engine::Paths::SetData(cl.dataDir.empty() ? engine::Paths::DefaultDataDir() : std::filesystem::path(cl.dataDir));
  if (!cl.assetsDir.empty()) engine::Paths::SetAssets(cl.assetsDir);
  try {
    if (cl.mode == CommandLine::Mode::Notifications) return RunNotifications();
    return cl.mode == CommandLine::Mode::Play ? RunGame(cl) : RunPrefs(cl);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "propwash: %s\n", e.what());
    return kExitStartupFailure;
  }
}
