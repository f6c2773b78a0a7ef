// The real binary with a broken translation table, and the debug panels' command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "RunBinary.h"

namespace {

// Binary mode keeps the bytes as they are, so offsets and line ends match the file when the edited
// text is written back.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each case damages one spot of the shipped table in a private copy of the assets. The first
// blanks the Spanish cell, the second turns "^" into a comma and so adds a cell to the row, and
// the third drops {perc} from one translation. Every case must stop the start with exit code 3 and
// one line that gives the place and the reason.
TEST(LocalizationScenarioTest, BrokenTableStopsWithOneLineNamingFileAndLine) {
  struct Case {
    const char* what;
    std::string from, to;  // one replacement in the shipped table
    std::string mentions;
  } cases[] = {
      {"empty cell", "PAUSED,PAUSA,", "PAUSED,,", "expected a text for Español"},
      {"ragged row", "NO THANKS,NO^ GRACIAS", "NO THANKS,NO, GRACIAS", "cells"},
      {"dropped placeholder", "Враг уничтожен: {perc}%", "Враг уничтожен: %", "placeholders {perc}"},
  };
  for (const auto& c : cases) {
    std::string assets = MakeTempDir("assets");
    std::filesystem::copy(std::string(PROPWASH_SOURCE_DIR) + "/assets", assets,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const std::string file = assets + "/localization.csv";
    std::string table = ReadAll(file);
    const size_t at = table.find(c.from);
    // If the shipped wording changes, the search finds nothing, and the test stops here instead of
    // running with an undamaged table.
    ASSERT_NE(at, std::string::npos) << c.what;
    const size_t line = 1 + static_cast<size_t>(std::count(table.begin(), table.begin() + at, '\n'));
    table.replace(at, c.from.size(), c.to);
    std::ofstream(file, std::ios::binary) << table;
    std::string dir = MakeTempDir("badtable");
    RunOutput r = RunPropwash({"--headless", "--frames", "5", "--assets", assets, "--data-dir", dir});
    EXPECT_EQ(r.exitCode, 3) << c.what;
    auto lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find("localization.csv:" + std::to_string(line) + ": "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.mentions), std::string::npos) << lines[0];
    std::filesystem::remove_all(assets);
    std::filesystem::remove_all(dir);
  }
}

// PROPWASH_DEBUG_PANELS is the test's own build setting and has to agree with the program under
// test. Without the panels, the option is refused like an unknown one, with exit code 2 and a
// single line.
TEST(LocalizationScenarioTest, DebugPanelOptionOnlyInDebugBuilds) {
  std::string dir = MakeTempDir("debugpanel");
  RunOutput r = RunPropwash({"--headless", "--scene", "2", "--frames", "10", "--debug-panel", "--data-dir", dir});
  if (PROPWASH_DEBUG_PANELS) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
  } else {
    EXPECT_EQ(r.exitCode, 2);
    auto lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find("--debug-panel"), std::string::npos) << lines[0];
  }
  std::filesystem::remove_all(dir);
}

}  // namespace


namespace {
using Json = nlohmann::json;

// What one scripted run left behind. The exit code is -1 until Menu fills it in, and dumps gets
// one entry for each "dump" step, in script order.
struct MenuRun {
  int exitCode = -1;
  std::string err;
  std::vector<Json> events, dumps;
};

// Gives each test its own data folder and removes it in TearDown, which runs even after a failed
// ASSERT. Calls to Set, Menu and Prefs share that folder, so what one run stores is there for the
// next one.
class MenuLanguageScenario : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir("l10nmenu"); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Set(const std::string& key, int value) { SetPref(dir, key, value); }
  // Writes the steps as a script file, one per line, and plays it in scene 2. The run is limited
  // to 600 frames, which is 5 seconds at the rate the command line test expects (240 frames for 2
  // seconds), so the waits of a script have to fit within that. The arguments in extra go at the
  // end of the command line.
  MenuRun Menu(const std::vector<std::string>& steps, std::vector<std::string> extra = {}) {
    const std::string script = dir + "/steps.txt";
    std::ofstream out(script);
    for (const auto& s : steps) out << s << "\n";
    // The stream lives until the function returns, so it must be closed here for the program to
    // find the complete script.
    out.close();
    std::vector<std::string> args{"--headless", "--data-dir", dir, "--scene", "2", "--events", "--frames", "600",
                                  "--ui-script", script};
    args.insert(args.end(), extra.begin(), extra.end());
    RunOutput r = RunPropwash(args);
    MenuRun m;
    m.exitCode = r.exitCode;
    m.err = r.err;
    for (const auto& line : Lines(r.out)) {
      Json j = Json::parse(line, nullptr, false);
      if (j.is_discarded()) continue;
      if (j.contains("event")) m.events.push_back(j);
      if (j.contains("ui")) m.dumps.push_back(j["ui"]);
    }
    return m;
  }
  Json Prefs() { return Json::parse(RunPropwash({"prefs", "dump", "--data-dir", dir}).out, nullptr, false); }
  // Tells an object that is not in the dump from one that has no text, so a failed comparison
  // shows which of the two happened. Font does the same for the typeface.
  static std::string Text(const Json& dump, const std::string& path) {
    return dump.contains(path) ? dump[path].value("text", "(no text)") : "(missing)";
  }
  static std::string Font(const Json& dump, const std::string& path) {
    return dump.contains(path) ? dump[path].value("font", "(no font)") : "(missing)";
  }
  std::string dir;
};

const std::string kPlay = "MenuCanvas/SafeArea/PlayButton/Label";
const std::string kRow = "MenuCanvas/SafeArea/SettingsPanel/LanguageButtons/";
// Shared first steps of the scripts that use the language buttons: let the menu settle, open the
// settings, and wait for the panel. Tests copy or insert it before their own steps.
const std::vector<std::string> kOpenSettings = {"wait 0.5", "click MenuCanvas/SafeArea/TopBar/SettingsButton", "wait 0.3"};

// Language 3 must bring both Japanese words and a typeface that has the glyphs, and 0 gives the
// English ones. 99 is no known language: the menu falls back to English and says so.
TEST_F(MenuLanguageScenario, StoredLanguageSetsTheWordsAndTheFace) {
  struct Case {
    int stored;
    std::string play, face, boldFace;
  } cases[] = {
      {3, "プレイ", "NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"},
      {0, "PLAY", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
      {99, "PLAY", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
  };
  for (const auto& c : cases) {
    Set("selected_language_index", c.stored);
    std::vector<std::string> steps = kOpenSettings;
    steps.insert(steps.end(), {"dump", "quit"});
    MenuRun m = Menu(steps);
    ASSERT_EQ(m.exitCode, 0) << m.err;
    ASSERT_EQ(m.dumps.size(), 1u);
    const Json& d = m.dumps[0];
    EXPECT_EQ(Text(d, kPlay), c.play) << c.stored;
    EXPECT_NE(Font(d, kPlay).find(c.boldFace), std::string::npos) << "Play is bold: " << Font(d, kPlay);
    EXPECT_NE(Font(d, "MenuCanvas/SafeArea/SettingsPanel/MusicRow/Title").find(c.boldFace), std::string::npos);
    // Each language button is named in its own language's face.
    EXPECT_EQ(Text(d, kRow + "LanguageButton3/Label"), "日本語");
    // These buttons keep their own typeface whatever language is stored, so the two checks hold
    // for all three cases.
    EXPECT_NE(Font(d, kRow + "LanguageButton3/Label").find("NotoSansCJK"), std::string::npos);
    EXPECT_NE(Font(d, kRow + "LanguageButton2/Label").find("DejaVuSans"), std::string::npos);
    // Counts the lines that mention the key, so the fallback must be reported exactly once for 99
    // and not at all for a valid index.
    int warnings = 0;
    for (const auto& line : Lines(m.err)) warnings += line.find("selected_language_index") != std::string::npos;
    EXPECT_EQ(warnings, c.stored == 99 ? 1 : 0) << m.err;
    (void)c.face;
  }
}

TEST_F(MenuLanguageScenario, DeviceLanguageWhenTheStoreSaysMinusOne) {
  struct Case {
    const char* lang;
    std::string play;
  } cases[] = {{"ja_JP.UTF-8", "プレイ"}, {"es_ES.UTF-8", "JUGAR"}, {"C", "PLAY"}};
  // These variables take precedence over LANG for message language, so a value from the tester's
  // shell would hide the one set below.
  for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(v);
  const char* before = std::getenv("LANG");
  // Copied because the pointer from getenv may stop being valid after setenv.
  const std::string saved = before ? before : "";
  for (const auto& c : cases) {
    // Stored anew for each case, so a language saved by the previous run cannot decide this one.
    Set("selected_language_index", -1);
    setenv("LANG", c.lang, 1);
    MenuRun m = Menu({"wait 0.3", "dump", "quit"});
    ASSERT_EQ(m.exitCode, 0) << m.err;
    ASSERT_EQ(m.dumps.size(), 1u);
    EXPECT_EQ(Text(m.dumps[0], kPlay), c.play) << c.lang;
  }
  setenv("LANG", saved.c_str(), 1);
}

// Clicks the same language twice, and only the first click is a change. The coin and level numbers
// are stored beforehand to show that redrawing the words in Spanish leaves the figures on the top
// bar alone.
TEST_F(MenuLanguageScenario, ClickingALanguageStoresItOnceAndKeepsTheFigures) {
  Set("coin_count", 1234);
  Set("current_level", 7);
  std::vector<std::string> steps = kOpenSettings;
  steps.insert(steps.end(), {"click " + kRow + "LanguageButton1", "wait 0.3", "click " + kRow + "LanguageButton1",
                             "wait 0.3", "dump", "quit"});
  MenuRun m = Menu(steps);
  ASSERT_EQ(m.exitCode, 0) << m.err;
  int changes = 0;
  for (const auto& e : m.events) changes += e["event"] == "LocalizationController.OnChangeLanguage";
  EXPECT_EQ(changes, 1) << "the second click of the current language changes nothing";
  EXPECT_EQ(Prefs()["selected_language_index"], 1);
  ASSERT_EQ(m.dumps.size(), 1u);
  const Json& d = m.dumps[0];
  EXPECT_EQ(Text(d, kPlay), "JUGAR");
  EXPECT_EQ(Text(d, kRow + "CurrentLanguageText"), "Español");
  EXPECT_EQ(Text(d, "MenuCanvas/SafeArea/TopBar/CoinCounter/CoinText"), "1234");
  EXPECT_EQ(Text(d, "MenuCanvas/SafeArea/TopBar/MissionBadge/LevelText"), "7");
}

// Four runs on one store, each building on the last: add coins and gems and set level 7, try -3,
// type letters, then reset. The order matters, since the refused -3 is recognised by the 7 that
// remains, and the reset by the vanished coins.
TEST_F(MenuLanguageScenario, DebugPanelThroughItsControls) {
  const std::string p = "DebugCanvas/DebugPanel/";
  MenuRun m = Menu({"wait 0.5", "click " + p + "AddCoinButton", "click " + p + "AddGemButton", "type " + p +
                "LevelInputField 7", "key Enter", "wait 0.2", "dump", "quit"},
               {"--debug-panel"});
  // A build without the panels refuses the option, so there is nothing more to check.
  if (!PROPWASH_DEBUG_PANELS) {
    EXPECT_EQ(m.exitCode, 2);
    return;
  }
  ASSERT_EQ(m.exitCode, 0) << m.err;
  Json prefs = Prefs();
  EXPECT_EQ(prefs["coin_count"], 1000);
  EXPECT_EQ(prefs["gem_count"], 100);
  EXPECT_EQ(prefs["current_level"], 7);
  m = Menu({"wait 0.5", "type " + p + "LevelInputField -3", "key Enter", "wait 0.2", "quit"}, {"--debug-panel"});
  EXPECT_EQ(Prefs()["current_level"], 7);
  EXPECT_NE(m.err.find("level \"-3\" refused"), std::string::npos) << m.err;
  // Letters are not refused like the negative number: the stored level becomes 0.
  Menu({"wait 0.5", "type " + p + "LevelInputField abc", "key Enter", "wait 0.2", "quit"}, {"--debug-panel"});
  EXPECT_EQ(Prefs()["current_level"], 0);
  m = Menu({"wait 0.5", "click " + p + "ResetButton", "wait 0.1", "quit"}, {"--debug-panel"});
  Json after = Prefs();
  EXPECT_FALSE(after.contains("coin_count")) << after.dump();
  bool loader = false;
  // The script begins in scene 2, so a load of scene 0 points to the reset. The arguments are read
  // only for scene loads, because the test on the name comes first.
  for (const auto& e : m.events) loader |= e["event"] == "SceneManager.sceneLoaded" && e["args"][0] == 0;
  EXPECT_TRUE(loader) << "the reset starts over at the loader";
}

// Holds for both kinds of build: without --debug-panel on the command line, objects under
// DebugCanvas are in the dump exactly when the build includes the panels.
TEST_F(MenuLanguageScenario, ReleaseBuildDumpHasNoDebugObject) {
  MenuRun m = Menu({"wait 0.3", "dump", "quit"});
  ASSERT_EQ(m.exitCode, 0) << m.err;
  ASSERT_EQ(m.dumps.size(), 1u);
  bool debug = false;
  for (auto& [path, v] : m.dumps[0].items()) debug |= path.rfind("DebugCanvas", 0) == 0;
  EXPECT_EQ(debug, bool(PROPWASH_DEBUG_PANELS));
}

}  // namespace

namespace {
// Lines the menu writes from a template ("Day {0}", "Unlocks at level {0}") follow the language,
// whether it was stored before the start or picked in the settings panel while the menu is open.
TEST_F(MenuLanguageScenario, CalendarDaysAndUnlockLevelFollowTheLanguage) {
  const std::string safe = "MenuCanvas/SafeArea/";
  const std::string day1 = safe + "DailyRewardsWindow/Day1/DayText", day7 = safe + "DailyRewardsWindow/Day7/DayText";
  const std::string unlock = safe + "PlaneOffer/LockNotice/UnlockText";
  // The first row relies on the stored language alone. The other two start in English and pick a
  // language by its button, so text that was already filled in has to be written again.
  struct Case {
    int stored;
    int picked;  // -1: none
    std::string first, seventh, unlockAt12;
  } cases[] = {
      {1, -1, "Día 1", "Día 7", "Se desbloquea en nivel 12"},
      {0, 2, "День 1", "День 7", "Откроется на уровне 12"},
      {0, 3, "1日目", "7日目", "レベル12で解放"},
  };
  for (const auto& c : cases) {
    // The fixture makes one folder per test, not per case. Emptying it here keeps the language and
    // progress of the previous case out of this one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Level 9 is below the 12 that the plane needs, so the lock notice has something to say.
    Set("current_level", 9);
    Set("selected_language_index", c.stored);
    Set("reward_claimed_1", 1);  // nothing to claim today: no pop-up and no daily tutorial
    std::vector<std::string> steps = {"wait 0.5"};
    if (c.picked >= 0) {
      steps.insert(steps.end(), kOpenSettings.begin(), kOpenSettings.end());
      // The settings panel is closed again before the script goes on to the arrows of the menu.
      steps.insert(steps.end(), {"click " + kRow + "LanguageButton" + std::to_string(c.picked), "wait 0.3",
                                 "click " + safe + "SettingsPanel/CloseButton", "wait 0.3"});
    }
    // Plane 3 (unlocked at 12) is two arrows to the right; then the calendar through its button.
    steps.insert(steps.end(), {"click " + safe + "PlaneSwitch/RightArrow", "wait 0.6", "click " + safe +
                               "PlaneSwitch/RightArrow", "wait 0.6", "click " + safe + "DailyRewardsButton", "wait 0.8",
                               "dump", "quit"});
    MenuRun m = Menu(steps);
    ASSERT_EQ(m.exitCode, 0) << m.err;
    ASSERT_EQ(m.dumps.size(), 1u);
    const Json& d = m.dumps[0];
    EXPECT_EQ(Text(d, day1), c.first) << c.stored << "/" << c.picked;
    EXPECT_EQ(Text(d, day7), c.seventh) << c.stored << "/" << c.picked;
    EXPECT_EQ(Text(d, unlock), c.unlockAt12) << c.stored << "/" << c.picked;
  }
}
}  // namespace

namespace {
// The challenge list's cards and buttons read in the chosen language, the numbered titles too.
TEST_F(MenuLanguageScenario, ChallengeListReadsInTheChosenLanguage) {
  const std::string list = "MenuCanvas/ChallengesPanel/Box/";
  const std::string card = list + "Carousel/Viewport/Content/Challenge1/";
  Set("current_level", 25);
  Set("reward_claimed_1", 1);  // nothing to claim today: no pop-up and no daily tutorial
  // Index 1 is Spanish, as the language button test shows. It is stored before the start, so this
  // covers a list opened in that language and not one switched while open.
  Set("selected_language_index", 1);
  MenuRun m = Menu({"wait 0.5", "click MenuCanvas/SafeArea/ChallengesButton", "wait 0.5", "dump", "quit"});
  ASSERT_EQ(m.exitCode, 0) << m.err;
  ASSERT_EQ(m.dumps.size(), 1u);
  const Json& d = m.dumps[0];
  // The title combines a translated word with the card's number, while the other three texts are
  // fixed phrases.
  EXPECT_EQ(Text(d, card + "Title"), "DESAFÍO 1");
  EXPECT_EQ(Text(d, card + "Goal"), "DESTRUYE LOS OBJETIVOS");
  EXPECT_EQ(Text(d, card + "Open/Text"), "LISTO");
  EXPECT_EQ(Text(d, list + "StartButton/Label"), "EMPEZAR");
}
}  // namespace
