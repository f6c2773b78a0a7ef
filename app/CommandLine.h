#pragma once
// The executable's command line. Later features add options; existing ones keep their meaning.
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  enum class Mode { Play, PrefsDump, PrefsSet, Help, Notifications };
  enum class ValueKind { Int, Float, Text };

  Mode mode = Mode::Play;
  bool headless = false;
  long frames = -1;
  double seconds = -1;
  std::string dataDir;
  std::string assetsDir;
  std::optional<unsigned long long> seed;
  int scene = -1;
  int level = -1;
  int levels = 1;  // headless: campaign levels to play in a row before the run ends
  bool autopilot = false;
  bool autopilotDive = false;  // --autopilot=dive: nose down after the start (crash tests)
  bool events = false;
  bool debugPanel = false;  // open the developer panels (debug builds only)
  bool playerLoadout = false;  // --player-loadout: each campaign level starts with what a player there owns
  bool verbose = false;  // debug log lines on stderr too
  std::string screenshot;
  int width = 1280, height = 720;  // the window, in pixels
  bool sizeGiven = false;          // --size was given: a headless run lays its screens out at it too
  int fpsCap = -1;                 // --fps-cap N: at most N frames a second in a window (0: no cap; -1: the game's)
  int vsync = -1;                  // --vsync on|off (-1: on)
  float sceneScale = 0;            // --scene-scale S: the 3D pass at S times the window's size (0: automatic)
  double clockOffsetSeconds = 0;   // shifts the wall clock (tests of locks and timers)
  // Platform stand-ins: the system's answers and a loopback connectivity probe.
  std::string notificationPermission = "granted";  // granted, denied or ask
  int openedFromNotification = -1;                 // the notification id the program was opened from
  std::string probeUrl;
  std::string shareResult = "done";  // the share sheet's answer in unattended runs: done or cancel
  std::string crash;  // developer: "signal" or "exception" crashes the run on purpose (crash reports)
  std::string uiScript;  // --ui-script FILE: steps driving the screens (app/UiScript.h)
  bool uiDump = false;   // --ui-dump: the UI's state as one JSON line when the run ends
  double linger = 0;     // --linger S: seconds stepped on after the run's normal stop

  // prefs set
  std::string key;
  std::string value;
  ValueKind kind = ValueKind::Int;
};

struct ParseResult {
  std::optional<CommandLine> line;
  std::string error;  // one line naming the option, when line is empty
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* Usage();
// A float as `prefs set --float` takes it: finite, not underflowing, in a 32-bit float's range.
bool ParseStoredFloat(const std::string& s, float& out);
