/*
 * Turns the argument words into one checked CommandLine, or an empty result with a one-line error.
 * The first word picks the mode, one loop then reads the options for that mode and sets other
 * words aside, and a final switch judges those words once the mode and all flags are known. The
 * first bad word ends the parse, so a caller sees either a complete CommandLine or none. A
 * repeated option overwrites its earlier value, except the three kind flags of prefs set, which
 * may appear only once in total.
 */
#include <cerrno>
#include <cctype>
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
// The whole string must be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves r.ptr short of the end and is refused, though out already holds 12. Leading spaces
// and a plus sign are refused too, as is a minus sign when T is unsigned. A value too big for T
// comes back as an error code, never wrapped.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

bool ParseDouble(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // The empty check is needed because strtod on "" consumes nothing, which leaves end at the
  // terminator and looks like a full match. isfinite turns away "inf", "nan" and overflow. out is
  // written even when the result is false.
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}
// http://127.0.0.1[:port][/path] or http://localhost[:port][/path].
bool IsLoopbackUrl(const std::string& url) {
  for (const char* host : {"http://127.0.0.1", "http://localhost"}) {
    const std::string h(host);
    if (url.rfind(h, 0) != 0) continue;
    std::string rest = url.substr(h.size());
    if (rest.empty() || rest[0] == '/') return true;
    if (rest[0] != ':') return false;
    const size_t slash = rest.find('/');
    // For ":8080/x" the slash is at 5, so four characters from index 1 give "8080". With no slash
    // the port runs to the end of the string. An empty port fails in ParseNumber.
    const std::string port = rest.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    unsigned p = 0;
    return ParseNumber(port, p) && p >= 1 && p <= 65535;
  }
  return false;
}
}  // namespace

bool ParseStoredFloat(const std::string& s, float& out) {
  // What strtof refuses (ERANGE: overflow or underflow) is not a value the store can hold as given;
  // the largest float itself ("3.4028235e+38") is fine.
  if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
  char* end = nullptr;
  // strtof sets errno on a range error but never clears it, so a leftover ERANGE from an earlier
  // call would refuse a good number.
  errno = 0;
  const float f = std::strtof(s.c_str(), &end);
  if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(f)) return false;
  // Whether underflow sets ERANGE is up to the C library, so subnormal results are also refused by
  // class. Zero is a class of its own and passes.
  if (std::fpclassify(f) == FP_SUBNORMAL) return false;
  // out is written only on success; after a refusal the caller's value is untouched.
  out = f;
  return true;
}

const char* Usage() {
  return "usage: propwash [--headless] [--frames N] [--seconds S] [--data-dir DIR] [--assets DIR]\n"
         "                [--seed N] [--scene N] [--level N] [--levels N] [--autopilot[=dive]] [--events] [--screenshot FILE.png]\n"
         "                [--size WIDTHxHEIGHT] [--verbose] [--clock-offset S] [--player-loadout] [--debug-panel]\n"
         "                [--fps-cap N] [--vsync on|off] [--scene-scale S]\n"
         "                [--notification-permission granted|denied|ask] [--share-result done|cancel]\n"
         "                [--opened-from-notification ID] [--probe-url http://127.0.0.1:PORT/PATH]\n"
         "                [--ui-script FILE] [--ui-dump] [--linger S]\n"
         "       propwash prefs dump [--data-dir DIR]\n"
         "       propwash prefs set KEY VALUE --int|--float|--text [--data-dir DIR]\n"
         "       propwash notifications [--data-dir DIR]\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  size_t i = 0;
  // Help is recognised only as the sole argument. Next to other words, --help falls through to the
  // unknown options and -h counts as a positional word.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    cl.mode = CommandLine::Mode::Help;
    return {cl, {}};
  }
  std::vector<std::string> positional;
  // A subcommand must be the very first word; after an option, "prefs" is just a positional word,
  // which Play mode refuses. i then starts past the words consumed here.
  if (!args.empty() && args[0] == "prefs") {
    if (args.size() < 2) return {std::nullopt, "prefs: expected 'dump' or 'set'"};
    if (args[1] == "dump") {
      cl.mode = CommandLine::Mode::PrefsDump;
    } else if (args[1] == "set") {
      cl.mode = CommandLine::Mode::PrefsSet;
    } else {
      return {std::nullopt, "prefs: unknown command '" + args[1] + "'"};
    }
    i = 2;
  } else if (!args.empty() && args[0] == "notifications") {
    cl.mode = CommandLine::Mode::Notifications;
    i = 1;
  }
  // Fixed before the loop, since no option changes the mode. Options guarded by it end up as
  // unknown in the other modes, so "prefs dump --headless" is an error.
  const bool play = cl.mode == CommandLine::Mode::Play;
  bool kindGiven = false;

  // Takes the next word as the option's value and moves the loop's own i onto it, so it is not
  // read again as an option; null means the words ran out. The value may begin with a dash, which
  // is what lets "--clock-offset -60" work. Call it at most once per option.
  auto needValue = [&](const std::string& opt) -> const std::string* {
    if (i + 1 >= args.size()) return nullptr;
    (void)opt;
    return &args[++i];
  };

  for (; i < args.size(); ++i) {
    // Bound to the element, not to i, so a still names the option in error messages after
    // needValue has moved on.
    const std::string& a = args[i];
    // Only a double dash marks an option, so "prefs set KEY -5 --int" keeps -5 as the value.
    if (a.rfind("--", 0) != 0) {
      positional.push_back(a);
      continue;
    }
    if (a == "--data-dir" || a == "--assets") {
      const std::string* v = needValue(a);
      if (!v || v->empty()) return {std::nullopt, a + ": expected a directory"};
      (a == "--data-dir" ? cl.dataDir : cl.assetsDir) = *v;
    } else if (cl.mode == CommandLine::Mode::PrefsSet && (a == "--int" || a == "--float" || a == "--text")) {
      if (kindGiven) return {std::nullopt, a + ": only one of --int, --float, --text"};
      // Needed apart from cl.kind, whose default is already Int and cannot show that no flag was
      // given.
      kindGiven = true;
      cl.kind = a == "--int" ? CommandLine::ValueKind::Int
                : a == "--float" ? CommandLine::ValueKind::Float
                                 : CommandLine::ValueKind::Text;
    } else if (a == "--verbose") {
      cl.verbose = true;
    } else if (play && a == "--headless") {
      cl.headless = true;
    } else if (play && (a == "--autopilot" || a == "--autopilot=dive")) {
      cl.autopilot = true;
      cl.autopilotDive = a == "--autopilot=dive";
    } else if (play && a == "--events") {
      cl.events = true;
    } else if (play && a == "--debug-panel") {
      cl.debugPanel = true;
    } else if (play && a == "--ui-dump") {
      cl.uiDump = true;
    } else if (play && a == "--ui-script") {
      const std::string* v = needValue(a);
      if (!v || v->empty()) return {std::nullopt, a + ": expected a file name"};
      cl.uiScript = *v;
    } else if (play && a == "--linger") {
      const std::string* v = needValue(a);
      double d = 0;
      if (!v || !ParseDouble(*v, d) || d < 0 || d > 3600) return {std::nullopt, a + ": expected seconds from 0 to 3600"};
      cl.linger = d;
    } else if (play && a == "--player-loadout") {
      cl.playerLoadout = true;
    } else if (play && (a == "--frames" || a == "--scene" || a == "--level" || a == "--levels" || a == "--seed")) {
      const std::string* v = needValue(a);
      long long n = 0;
      unsigned long long u = 0;
      // The seed has the full unsigned 64-bit range, so it skips the signed parse and the upper
      // limit the other four share.
      if (a == "--seed") {
        if (!v || !ParseNumber(*v, u)) return {std::nullopt, a + ": expected a non-negative integer"};
        cl.seed = u;
        continue;
      }
      // The upper limit also keeps the casts below within int. Only --scene may be 0.
      if (!v || !ParseNumber(*v, n) || n < (a == "--scene" ? 0 : 1) || n > 100000000)
        return {std::nullopt, a + ": expected " + (a == "--scene" ? "an integer >= 0" : "a positive integer")};
      if (a == "--frames") cl.frames = static_cast<long>(n);
      if (a == "--scene") cl.scene = static_cast<int>(n);
      if (a == "--level") cl.level = static_cast<int>(n);
      if (a == "--levels") cl.levels = static_cast<int>(n);
    } else if (play && a == "--seconds") {
      const std::string* v = needValue(a);
      double d = 0;
      if (!v || !ParseDouble(*v, d) || d <= 0) return {std::nullopt, a + ": expected a positive number of seconds"};
      cl.seconds = d;
    } else if (play && a == "--clock-offset") {
      // Moves the wall clock (locks, timers) by S seconds; negative is the past.
      const std::string* v = needValue(a);
      double d = 0;
      if (!v || !ParseDouble(*v, d) || std::fabs(d) > 3.2e9) return {std::nullopt, a + ": expected a number of seconds"};
      cl.clockOffsetSeconds = d;
    } else if (play && a == "--size") {
      const std::string* v = needValue(a);
      // A missing value and a missing x both give npos, and the test below stops there before v is
      // used. "1280x720" splits at 4 into 1280 and 720; "1280x720x2" fails because "720x2" is not
      // a number.
      const size_t x = v ? v->find('x') : std::string::npos;
      unsigned long long w = 0, h = 0;
      if (x == std::string::npos || !ParseNumber(v->substr(0, x), w) || !ParseNumber(v->substr(x + 1), h) || w < 320 ||
          h < 240 || w > 7680 || h > 4320)
        return {std::nullopt, a + ": expected WIDTHxHEIGHT in pixels, from 320x240 to 7680x4320"};
      cl.width = static_cast<int>(w);
      cl.height = static_cast<int>(h);
      cl.sizeGiven = true;
    } else if (play && a == "--fps-cap") {
      const std::string* v = needValue(a);
      unsigned long long n = 0;
      // Zero is let through on its own, so 1 to 9 are refused while 0 is not.
      if (!v || !ParseNumber(*v, n) || (n != 0 && (n < 10 || n > 1000)))
        return {std::nullopt, a + ": expected 0 (no cap) or frames a second from 10 to 1000"};
      cl.fpsCap = static_cast<int>(n);
    } else if (play && a == "--scene-scale") {
      const std::string* v = needValue(a);
      double d = -1;
      if (!v || !ParseDouble(*v, d) || !(d == 0 || (d >= 0.5 && d <= 1)))
        return {std::nullopt, a + ": expected 0 (automatic) or a scale from 0.5 to 1"};
      cl.sceneScale = float(d);
    } else if (play && a == "--vsync") {
      const std::string* v = needValue(a);
      if (!v || (*v != "on" && *v != "off")) return {std::nullopt, a + ": expected on or off"};
      cl.vsync = *v == "on" ? 1 : 0;
    } else if (play && a == "--notification-permission") {
      const std::string* v = needValue(a);
      if (!v || (*v != "granted" && *v != "denied" && *v != "ask"))
        return {std::nullopt, a + ": expected granted, denied or ask"};
      cl.notificationPermission = *v;
    } else if (play && a == "--share-result") {
      const std::string* v = needValue(a);
      if (!v || (*v != "done" && *v != "cancel")) return {std::nullopt, a + ": expected done or cancel"};
      cl.shareResult = *v;
    } else if (play && a == "--opened-from-notification") {
      const std::string* v = needValue(a);
      int id = 0;
      if (!v || !ParseNumber(*v, id)) return {std::nullopt, a + ": expected a notification id (an integer)"};
      cl.openedFromNotification = id;
    } else if (play && a == "--probe-url") {
      // Only this machine: the option exists for tests with a local server.
      const std::string* v = needValue(a);
      if (!v || !IsLoopbackUrl(*v))
        return {std::nullopt, a + ": expected http://127.0.0.1:PORT/PATH or http://localhost:PORT/PATH"};
      cl.probeUrl = *v;
    } else if (play && a == "--crash") {
      const std::string* v = needValue(a);
      if (!v || (*v != "signal" && *v != "exception")) return {std::nullopt, a + ": expected signal or exception"};
      cl.crash = *v;
    } else if (play && a == "--screenshot") {
      const std::string* v = needValue(a);
      if (!v || v->empty()) return {std::nullopt, a + ": expected a file name"};
      cl.screenshot = *v;
    } else {
      return {std::nullopt, "unknown option '" + a + "'"};
    }
  }

  // Done after the loop because options and positional words may come in any order.
  switch (cl.mode) {
    case CommandLine::Mode::Help:  // answered before the options are read
    case CommandLine::Mode::Play:
    case CommandLine::Mode::PrefsDump:
    case CommandLine::Mode::Notifications:
      if (!positional.empty()) return {std::nullopt, "unexpected argument '" + positional[0] + "'"};
      break;
    case CommandLine::Mode::PrefsSet: {
      if (positional.size() != 2) return {std::nullopt, "prefs set: expected KEY VALUE"};
      if (!kindGiven) return {std::nullopt, "prefs set: expected one of --int, --float, --text"};
      cl.key = positional[0];
      cl.value = positional[1];
      if (cl.key.empty()) return {std::nullopt, "prefs set: KEY must not be empty"};
      // iv and fv only test the text; cl.value keeps the words as typed, to be converted by
      // whoever uses them. A Text value is not checked and may be empty.
      int iv = 0;
      float fv = 0;
      if (cl.kind == CommandLine::ValueKind::Int && !ParseNumber(cl.value, iv))
        return {std::nullopt, "--int: '" + cl.value + "' is not a 32-bit integer"};
      if (cl.kind == CommandLine::ValueKind::Float && !ParseStoredFloat(cl.value, fv))
        return {std::nullopt, "--float: '" + cl.value + "' is not a number a 32-bit float holds"};
      break;
    }
  }
  return {cl, {}};
}
