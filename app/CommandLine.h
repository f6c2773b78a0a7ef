#pragma once
// The executable's command line. Later features add options; existing ones keep their meaning.
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  enum class Mode { Play, PrefsDump, PrefsSet, Help };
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
  std::string screenshot;
  int width = 1280, height = 720;  // the window, in pixels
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
