/*
 * Runs the propwash program through RunPropwash and judges it by its exit code, its stdout and
 * stderr, and the files it leaves behind. Each test that needs a store makes its own temporary
 * folder, passes it as --data-dir and deletes it at the end, so no test sees another's values.
 * State passes between several runs inside one test through that folder: a "prefs set" or a game
 * run writes it, and a later "prefs dump" reads it back as JSON. The exit codes expected here are
 * 0 for success, 2 for a refused command line and 4 for a store that cannot be read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "RunBinary.h"

namespace fs = std::filesystem;

// Each row is a full argument list plus the word that the first stderr line has to contain, so the
// message must point at the culprit and not just fail. The number rows sit just outside what fits:
// 99999999999 is above the int maximum 2147483647, 3.5e38 is above the float maximum of about
// 3.4028e38, and 1e-40 and -1e-45 are nonzero but smaller in size than the smallest normal float,
// about 1.1755e-38. The --scene row also passes --frames 1, which bounds the run if the scene
// number were accepted.
TEST(CommandLineTest, BadOptionsExitTwoWithOneLineAndUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string names;  // what the error line must mention
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--frames", "ten"}, "--frames"},
      {{"--frames"}, "--frames"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--clock-offset", "soon"}, "--clock-offset"},
      {{"--seed", "x"}, "--seed"},
      {{"--levels", "0"}, "--levels"},
      {{"--size", "1280"}, "--size"},
      {{"--size", "100x100"}, "--size"},
      {{"--size", "x720"}, "--size"},
      {{"--fps-cap", "5"}, "--fps-cap"},
      {{"--fps-cap", "-1"}, "--fps-cap"},
      {{"--fps-cap"}, "--fps-cap"},
      {{"--vsync", "yes"}, "--vsync"},
      {{"--scene-scale", "0.3"}, "--scene-scale"},
      {{"--scene-scale", "1.5"}, "--scene-scale"},
      {{"--scene-scale", "nan"}, "--scene-scale"},
      {{"--share-result", "maybe"}, "--share-result"},
      {{"--share-result"}, "--share-result"},
      {{"--headless", "extra"}, "extra"},
      {{"prefs"}, "prefs"},
      {{"prefs", "wipe"}, "wipe"},
      {{"prefs", "set", "k", "1"}, "--int"},
      {{"prefs", "set", "k", "abc", "--int"}, "--int"},
      {{"prefs", "set", "k", "99999999999", "--int"}, "--int"},
      {{"prefs", "set", "k", "1e999", "--float"}, "--float"},
      {{"prefs", "set", "k", "1e-40", "--float"}, "--float"},
      {{"prefs", "set", "k", "-1e-45", "--float"}, "--float"},
      {{"prefs", "set", "k", "3.5e38", "--float"}, "--float"},
      {{"prefs", "set", "k", " 1", "--float"}, "--float"},
      {{"prefs", "dump", "--headless"}, "--headless"},
      {{"--scene", "99", "--headless", "--frames", "1", "--data-dir", "/tmp"}, "--scene"},
  };
  for (const auto& c : cases) {
    RunOutput r = RunPropwash(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.names;
    auto lines = Lines(r.err);
    // Fatal on purpose, because the next two checks index lines[0]. It ends the whole test, so the
    // rows after a silent failure are not tried.
    ASSERT_FALSE(lines.empty()) << c.names;
    // rfind with start position 0 can match only at the beginning, which makes it a "starts with"
    // test; the same idiom is used throughout these tests.
    EXPECT_EQ(lines[0].rfind("propwash: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.names), std::string::npos) << lines[0];
  }
  EXPECT_NE(RunPropwash({"--bogus"}).err.find("usage:"), std::string::npos);
}

// Asked-for help goes to stdout with exit code 0 and leaves stderr empty, whereas the usage shown
// after a bad option is looked for in stderr with exit code 2.
TEST(CommandLineTest, HelpPrintsTheUsageAndSucceeds) {
  for (const char* flag : {"--help", "-h"}) {
    RunOutput r = RunPropwash({flag});
    EXPECT_EQ(r.exitCode, 0) << flag;
    EXPECT_EQ(r.out.rfind("usage: propwash", 0), 0u) << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;
  }
}

// Writes one value per process run and reads them all back with a single dump, so the values must
// survive on disk and keep their types: an int, a float and two texts. 0.25 has an exact binary
// form, so no rounding blurs the comparison.
TEST(CommandLineTest, PrefsSetThenDumpRoundTrips) {
  std::string dir = MakeTempDir("prefs");
  ASSERT_EQ(RunPropwash({"prefs", "set", "coin_count", "1500", "--int", "--data-dir", dir}).exitCode, 0);
  ASSERT_EQ(RunPropwash({"prefs", "set", "music_on_status", "0.25", "--float", "--data-dir", dir}).exitCode, 0);
  ASSERT_EQ(RunPropwash({"prefs", "set", "sign_up_time", "12/22/2026 7:00:00 PM", "--text", "--data-dir", dir}).exitCode, 0);
  // The key carries a double quote, which the dump must escape for JSON, and the value carries a
  // single quote and SQL text, which must be stored as plain characters. Losing the table or
  // cutting the string would show in the checks on the dump.
  ASSERT_EQ(RunPropwash({"prefs", "set", "quote\"key", "x'; DROP TABLE prefs; --", "--text", "--data-dir", dir}).exitCode,
            0);
  RunOutput r = RunPropwash({"prefs", "dump", "--data-dir", dir});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["coin_count"], 1500);
  EXPECT_FLOAT_EQ(j["music_on_status"].get<float>(), 0.25f);
  EXPECT_EQ(j["sign_up_time"], "12/22/2026 7:00:00 PM");
  EXPECT_EQ(j["quote\"key"], "x'; DROP TABLE prefs; --");
  // Four values were set, so a size of 4 shows that none was dropped and that the program added no
  // entries of its own.
  EXPECT_EQ(j.size(), 4u);
  // The largest and smallest normal floats are values like any other.
  ASSERT_EQ(RunPropwash({"prefs", "set", "big", "3.4028235e+38", "--float", "--data-dir", dir}).exitCode, 0);
  // Together with the refused 1e-40 and 3.5e38 above, these two values fix both ends of the
  // accepted range. They are compared exactly, since the digits given are enough to come back to
  // the same float.
  ASSERT_EQ(RunPropwash({"prefs", "set", "tiny", "1.1754944e-38", "--float", "--data-dir", dir}).exitCode, 0);
  j = nlohmann::json::parse(RunPropwash({"prefs", "dump", "--data-dir", dir}).out);
  EXPECT_EQ(j["big"].get<float>(), std::numeric_limits<float>::max());
  EXPECT_EQ(j["tiny"].get<float>(), std::numeric_limits<float>::min());
  fs::remove_all(dir);
}

// The game writes nothing into a supplied assets folder, however it is laid out: its sounds come
// from the build, and an "audio" link planted there is not followed.
TEST(CommandLineTest, AssetsFolderIsNeverWritten) {
  const std::string assets = MakeTempDir("assets-ro"), victim = MakeTempDir("assets-victim");
  fs::copy(std::string(PROPWASH_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
  // The copied folder has to go first: create_directory_symlink fails when the path already
  // exists. The link leads to the empty victim folder, so a program that wrote through "audio"
  // would leave files there.
  fs::remove_all(assets + "/audio");
  fs::create_directory_symlink(victim, assets + "/audio");
  // Sorted because directory iteration has no fixed order. The recursive iterator does not enter
  // symlinked directories by default, so files written through the link would not appear in this
  // list; that is why victim is checked separately.
  auto listing = [](const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::recursive_directory_iterator(dir)) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto before = listing(assets);
  // A data folder outside assets gives the run a place for its own files, so that these cannot
  // change the listing.
  const std::string data = MakeTempDir("assets-ro-data");
  RunOutput r = RunPropwash({"--headless", "--frames", "30", "--assets", assets, "--data-dir", data});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(listing(assets), before);
  EXPECT_TRUE(fs::is_empty(victim));
  fs::remove_all(assets);
  // Removing assets deleted only the link and not the folder behind it, so victim needs its own
  // removal.
  fs::remove_all(victim);
  fs::remove_all(data);
}

// Dumping is looking: a bad store is reported (exit 4, one line) and left exactly as found.
TEST(CommandLineTest, PrefsDumpOfABadStoreChangesNothing) {
  std::string dir = MakeTempDir("dump");
  // 5000 bytes of one letter lack the "SQLite format 3" header, so the file is not a database at
  // all.
  const std::string junk(5000, 'j');
  { std::ofstream(dir + "/prefs.db", std::ios::binary) << junk; }
  RunOutput r = RunPropwash({"prefs", "dump", "--data-dir", dir});
  EXPECT_EQ(r.exitCode, 4);
  ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find("is unreadable"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  // The folder must hold this one name and nothing else: no journal files beside it and no renamed
  // copy. A game start treats the same situation differently and moves the bad file aside, as the
  // corrupt store test expects.
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"prefs.db"});
  std::ifstream in(dir + "/prefs.db", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), junk);
  fs::remove_all(dir);
  // No store at all: an empty dump, and no store is made.
  std::string empty = MakeTempDir("dump-empty");
  // The folder "sub" does not exist, so opening a store there would first have to create it. The
  // dump must print an empty object and leave the path missing.
  r = RunPropwash({"prefs", "dump", "--data-dir", empty + "/sub"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "{}\n");
  EXPECT_FALSE(fs::exists(empty + "/sub"));
  fs::remove_all(empty);
}

TEST(CommandLineTest, HeadlessRunStepsTheFramesAsked) {
  std::string dir = MakeTempDir("headless");
  RunOutput r = RunPropwash({"--headless", "--frames", "240", "--seed", "3", "--data-dir", dir});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = Lines(r.out);
  ASSERT_FALSE(lines.empty());
  // The summary is the last line of stdout, after anything else the run prints.
  auto summary = nlohmann::json::parse(lines.back())["summary"];
  EXPECT_EQ(summary["frames"], 240);
  // 240 frames giving 2.0 seconds means a fixed step of 1/120 s. The small tolerance absorbs
  // rounding from adding up the steps.
  EXPECT_NEAR(summary["sim_seconds"].get<double>(), 2.0, 1e-4);
  fs::remove_all(dir);
}

TEST(CommandLineTest, CorruptStoreIsKeptAsideAndTheGameStartsEmpty) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The fixed seed gives the same 8192 bytes on every run, so a failure can be repeated.
  std::mt19937 rng(11);
  std::string noise(8192, '\0');
  for (auto& ch : noise) ch = static_cast<char>(rng());
  // The length is given because a string built from a bare literal would stop at the embedded
  // zero. The 18 bytes are the 15 characters of "SQLite format 3", the zero, the byte 0x10 and the
  // literal's own closing zero: a right beginning that ends well before a full 100-byte SQLite
  // header.
  std::vector<Case> cases = {{"random bytes", noise}, {"truncated header", std::string("SQLite format 3\0\x10", 18)}};
  for (const auto& c : cases) {
    std::string dir = MakeTempDir("corrupt");
    { std::ofstream(dir + "/prefs.db", std::ios::binary) << c.bytes; }
    RunOutput r = RunPropwash({"--headless", "--frames", "5", "--data-dir", dir});
    EXPECT_EQ(r.exitCode, 0) << c.what << ": " << r.err;
    // Normal log lines (the ad service starting) are not problems; warnings and errors are.
    std::vector<std::string> errLines;
    for (const std::string& line : Lines(r.err))
      if (line.rfind("error: ", 0) == 0 || line.rfind("warning: ", 0) == 0) errLines.push_back(line);
    // Exactly one problem line: the loss is reported, and it is not followed by further errors
    // from using the bad file.
    ASSERT_EQ(errLines.size(), 1u) << c.what << ": " << r.err;
    EXPECT_NE(errLines[0].find("kept it as"), std::string::npos) << errLines[0];
    int kept = 0;
    for (auto& e : fs::directory_iterator(dir)) {
      // The rest of the kept name is not fixed here, so the file is found by its prefix. SQLite's
      // -wal and -shm side files may be moved along with it; the next line skips them so that kept
      // counts main files only.
      if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) != 0) continue;
      if (e.path().string().find("-wal") != std::string::npos || e.path().string().find("-shm") != std::string::npos) continue;
      ++kept;
      std::ifstream in(e.path(), std::ios::binary);
      std::string got((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(got, c.bytes) << c.what;
    }
    EXPECT_EQ(kept, 1) << c.what;
    // A dump of the damaged file would exit with 4. Success with an empty object and a silent
    // stderr shows that the bad bytes no longer stand under the store's name.
    RunOutput dump = RunPropwash({"prefs", "dump", "--data-dir", dir});
    EXPECT_EQ(dump.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(dump.out), nlohmann::json::object());
    EXPECT_TRUE(dump.err.empty()) << dump.err;
    fs::remove_all(dir);
  }
}

// Developer chatter such as a troop's "IM DEAD" stays off stderr unless --verbose asks for it.
TEST(CommandLineTest, DebugLinesShowOnlyWithVerbose) {
  // Plays the same level with the same seed and the same fittings in a new folder each time, so
  // --verbose is the only difference between the two runs.
  auto run = [](bool verbose) {
    // A fresh store owns no gun past the first level: fit one gun and one bomb so troops fall.
    const std::string dir = MakeTempDir("verbose");
    // Only the first element names std::pair. It fixes the element type of the list, and the bare
    // braces after it are converted to that type.
    for (auto [key, value] : {std::pair{"Gun_1_count", "1"}, {"Gun_1_1_plane_id", "1"}, {"Gun_1_1_1_slot_id", "1"},
                              {"Bomb_1_count", "1"}, {"Bomb_1_1_plane_id", "1"}, {"Bomb_1_1_1_slot_id", "2"}})
      EXPECT_EQ(RunPropwash({"prefs", "set", key, value, "--int", "--data-dir", dir}).exitCode, 0);
    std::vector<std::string> args = {"--headless", "--autopilot", "--seed", "5", "--level", "5", "--events", "--data-dir", dir};
    if (verbose) args.push_back("--verbose");
    RunOutput r = RunPropwash(args);
    // The output is already held in r, so the folder can go before the caller looks at it.
    fs::remove_all(dir);
    return r;
  };
  RunOutput quiet = run(false);
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  // Guards the next check: without an exploded troop, a missing "IM DEAD" would prove nothing
  // about the log level.
  EXPECT_NE(quiet.out.find("Character.OnExplode"), std::string::npos);  // troops did die
  EXPECT_EQ(quiet.err.find("IM DEAD"), std::string::npos) << quiet.err;
  RunOutput loud = run(true);
  ASSERT_EQ(loud.exitCode, 0) << loud.err;
  EXPECT_NE(loud.err.find("debug: IM DEAD"), std::string::npos) << loud.err;
}

// The pause menu and settings screen driven like a player: pause in play, move the music slider,
// rebind climbing to I, restart the level and quit to the menu; the settings file holds the key
// and the store the volume.
TEST(CommandLineTest, ScriptedPauseSettingsRestartAndQuitToMenu) {
  const std::string dir = MakeTempDir("pause_settings");
  const std::string script = dir + "/pause.txt";
  // The stream is a temporary that is closed at the end of this statement, so the whole script is
  // on disk before the program opens it. The waits between the steps give each panel or scene time
  // to appear before the next click.
  std::ofstream(script) << "wait 2\nkey Escape\nwait 0.5\n"
                           "click PauseCanvas/PausedPanel/Menu/SettingsButton\nwait 0.3\n"
                           "slider PauseCanvas/PausedPanel/SettingsPage/MusicSliderRow/MusicSlider 1.5\nwait 0.3\n"
                           "click PauseCanvas/PausedPanel/SettingsPage/SteerUpKeyRow/SteerUpKey\nwait 0.2\nkey I\nwait 0.3\n"
                           "click PauseCanvas/PausedPanel/SettingsPage/BackButton\nwait 0.3\n"
                           "click PauseCanvas/PausedPanel/Menu/RestartButton\nwait 2\n"
                           "key Escape\nwait 0.5\nclick PauseCanvas/PausedPanel/Menu/QuitButton\nwait 2\nquit\n";
  RunOutput r = RunPropwash({"--headless", "--scene", "1", "--level", "3", "--seed", "1", "--events", "--ui-script",
                             script, "--data-dir", dir});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<int> scenes;
  for (const std::string& line : Lines(r.out)) {
    // With exceptions turned off, a line that is not JSON becomes a discarded value, which
    // is_object rejects. Plain text between the events therefore does no harm.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.value("event", "") == "SceneManager.sceneLoaded") scenes.push_back(j["args"][0].get<int>());
  }
  EXPECT_EQ(scenes, (std::vector<int>{1, 1, 2}));  // the level, its restart, the menu
  std::ifstream file(dir + "/desktop_settings.json");
  ASSERT_TRUE(file.good());
  const auto settings = nlohmann::json::parse(file);
  EXPECT_EQ(settings["keys"]["steer_up"], nlohmann::json::array({"I"}));
  // The rebind must replace the climb key alone; an untouched action such as the bomb keeps its
  // Space binding in the same file.
  EXPECT_EQ(settings["keys"]["bomb"], nlohmann::json::array({"Space"}));
  const auto store = nlohmann::json::parse(RunPropwash({"prefs", "dump", "--data-dir", dir}).out);
  // The script put the slider at 1.5, and the store is expected to hold about 0.5, so the slider's
  // number and the stored volume are on different scales.
  EXPECT_NEAR(store["music_on_status"].get<double>(), 0.5, 0.02);
  EXPECT_EQ(store.count("steer_up"), 0u);  // key bindings stay out of the store
  fs::remove_all(dir);
}
