// The analytics front, its desktop record and the campaign and challenge listeners.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "foundation/LevelDataHandler.h"
#include "play/GameManager.h"
#include "services/CampaignFirebaseManager.h"
#include "services/DataFiles.h"
#include "services/DesktopAnalyticsService.h"
#include "services/FirebaseManager.h"
#include "services/TarnFirebaseAnalytics.h"
#include "tests/support/LevelFixture.h"

namespace {
namespace fs = std::filesystem;

struct TempDir {
  // The process id keeps parallel test processes apart, and the object's address keeps apart two
  // folders alive in the same process.
  fs::path path = fs::temp_directory_path() / ("propwash-analytics-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(reinterpret_cast<uintptr_t>(this)));
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
};

// A line that is not JSON throws and so fails the calling test. A file that does not exist gives
// an empty list, which lets a test see that nothing was recorded.
std::vector<nlohmann::json> Records(const fs::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

std::vector<std::string> Names(const fs::path& file) {
  std::vector<std::string> out;
  for (const auto& r : Records(file)) out.push_back(r.at("event").get<std::string>());
  return out;
}

// The front over a desktop record in a fresh folder.
struct Analytics {
  // Must stay declared before sdk, whose initializer uses dir.path; members are initialized in the
  // order they are declared.
  TempDir dir;
  std::shared_ptr<DesktopAnalyticsService> sdk = std::make_shared<DesktopAnalyticsService>(dir.path, "9.9.9");
  // The flag and the service are static and shared by every test in the process, so both are set
  // afresh here whatever an earlier test left behind.
  Analytics() {
    TarnFirebaseAnalytics::activate = true;
    TarnFirebaseAnalytics::SetService(sdk);
  }
  // The static front lets go of the service before the members are destroyed, so later events
  // cannot reach a record whose folder is gone.
  ~Analytics() { TarnFirebaseAnalytics::SetService(nullptr); }
  std::vector<std::string> Sent() const { return Names(sdk->RecordFile()); }
};

TEST(AnalyticsTest, NamesAreMadeSafeForTheService) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"win_level_5", "win_level_5"},
      {"upgrade_Machine Gun_2", "upgrade_machine_gun_2"},
      {"purchase_Rocket-Pod (MK2)", "purchase_rocket_pod__mk2_"},
      {"hire_SPITFIRE", "hire_spitfire"},
      {"upgrade_a_very_long_plane_display_name_here_3_speed", "upgrade_a_very_long_plane_display_name_h"},
      {"caf\xc3\xa9", "caf__"},
      {"", ""},
  };
  // Letters become lower case, each byte outside a-z, 0-9 and _ becomes _, and the name is cut at
  // 40 characters. In "Rocket-Pod (MK2)" the space and the bracket give two underscores in a row;
  // the accented letter is two bytes in UTF-8 and gives two as well. The long plane name stops
  // right after the h, its 40th character.
  for (const Case& c : cases) EXPECT_EQ(TarnFirebaseAnalytics::SafeEventName(c.in), c.out) << c.in;
}

TEST(AnalyticsTest, EveryEventIsOneValidJsonLineWithASafeName) {
  Analytics a;
  engine::LogCapture log;
  TarnFirebaseAnalytics::LogEvent("win_level_5");
  TarnFirebaseAnalytics::LogEvent("upgrade_Machine Gun_2");
  TarnFirebaseAnalytics::LogEventWithParam("coins", {"amount", 250LL});
  TarnFirebaseAnalytics::LogEvent("");  // nothing to send
  const auto records = Records(a.sdk->RecordFile());
  // Four calls but three records, as the empty name leaves no line. It has to hold before
  // records[2] is used.
  ASSERT_EQ(records.size(), 3u);
  const std::regex safe("^[a-z0-9_]{1,40}$");
  for (const auto& r : records) {
    EXPECT_TRUE(std::regex_match(r.at("event").get<std::string>(), safe)) << r.dump();
    EXPECT_TRUE(r.at("time").is_string());
  }
  EXPECT_EQ(records[1]["event"], "upgrade_machine_gun_2");
  EXPECT_EQ(records[2]["params"]["amount"], 250);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST(AnalyticsTest, NothingIsSentWhileInactive) {
  Analytics a;
  TarnFirebaseAnalytics::activate = false;
  TarnFirebaseAnalytics::LogEvent("win_level_1");
  TarnFirebaseAnalytics::activate = true;
  // Only this event may show up: the one logged while inactive is dropped, not kept and sent
  // later.
  TarnFirebaseAnalytics::LogEvent("win_level_2");
  EXPECT_EQ(a.Sent(), std::vector<std::string>{"win_level_2"});
}

TEST(AnalyticsTest, ARecordFileThatIsASymlinkIsNeverFollowed) {
  TempDir elsewhere;
  const fs::path victim = elsewhere.path / "victim.txt";
  std::ofstream(victim) << "keep me\n";
  Analytics a;
  // The link takes the record's place before anything has been logged. create_symlink throws if
  // the path exists, so creating the service must not create the file.
  fs::create_symlink(victim, a.sdk->RecordFile());
  engine::LogCapture log;
  // Starts as the opposite of the expected value, so a callback that never runs fails the check.
  // The check follows at once, so the callback has to run before the call returns.
  DependencyStatus status = DependencyStatus::Available;
  a.sdk->CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
  EXPECT_EQ(status, DependencyStatus::UnavailableInvalid);
  TarnFirebaseAnalytics::LogEvent("win_level_1");
  TarnFirebaseAnalytics::LogEvent("win_level_2");
  std::ifstream in(victim);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "keep me\n");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);  // said once, not per event
}

TEST(AnalyticsTest, FirebaseManagerReportsUnresolvedDependencies) {
  Analytics a;
  TempDir elsewhere;
  // The target does not exist: a link in the record's place is enough to make the check fail,
  // wherever it points.
  fs::create_symlink(elsewhere.path / "x", a.sdk->RecordFile());
  engine::World w;
  engine::LogCapture log;
  // The dependency check runs while the component is added; no world step is needed before the
  // error is in the log.
  auto* m = w.CreateObject("Firebase")->AddComponent<FirebaseManager>();
  EXPECT_EQ(m->firebaseApp, nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableInvalid"));
}

TEST(AnalyticsTest, FirebaseEventLoggerSendsItsSceneName) {
  Analytics a;
  engine::World w;
  auto* logger = w.CreateObject("Logger")->AddComponent<FirebaseEventLogger>();
  // The name is filled in after the component is added, so it has to be read when LogEvent is
  // called and not before.
  logger->eventName = "settings_open";
  logger->LogEvent();
  EXPECT_EQ(a.Sent(), std::vector<std::string>{"settings_open"});
}

TEST(AnalyticsTest, CampaignLevelWinLossAndAdButtons) {
  Analytics a;
  fixture::Progress progress;
  engine::World w;
  auto button = [&](const char* name) { return w.CreateObject(name)->AddComponent<AdButtonController>(); };
  AdButtonController* revive = button("Revive");
  AdButtonController* coin = button("Coin2x");
  AdButtonController* gem = button("Gem2x");
  AdButtonController* keep = button("Keep");
  engine::SceneObject* o = w.CreateObject("CampaignFirebaseManager");
  // Kept inactive until the four buttons are assigned, so that the manager starts listening with
  // all of them in place.
  o->SetActive(false);
  auto* m = o->AddComponent<CampaignFirebaseManager>();
  m->reviveAdButton = revive;
  m->coin2xButton = coin;
  m->gem2xButton = gem;
  m->keepMoneyButton = keep;
  o->SetActive(true);

  LevelDataHandler::SetCurrentLevel(5);
  // A loss leaves the stored level alone, so it is reported as it stands: 5. The button events
  // below use the same number.
  GameManager::OnGameLose.Raise();
  revive->OnAdCompleted().Raise();
  coin->OnAdCompleted().Raise();
  gem->OnAdCompleted().Raise();
  keep->OnAdCompleted().Raise();
  LevelDataHandler::SetCurrentLevel(6);  // the win stores the next level first
  // The stored level is 6 by now, so the manager has to report one less: 6 - 1 = 5.
  GameManager::OnGameWin.Raise();
  o->SetActive(false);
  GameManager::OnGameWin.Raise();  // not listening any more
  // Compares the whole list, so a second win_level_5 from the raise after deactivation would fail
  // it too.
  EXPECT_EQ(a.Sent(), (std::vector<std::string>{"fail_level_5", "revive_level_5", "coin2x_level_5", "gem2x_level_5",
                                                "keepmoney_level_5", "win_level_5"}));
}

TEST(AnalyticsTest, ChallengeNumberIsTheBuildIndexLessTwo) {
  Analytics a;
  fixture::Progress progress;
  engine::World w;
  // Scenes get their build index in the order they are added, so s0 to s4 are 0 to 4, and each
  // creates its own listener when loaded.
  for (int i = 0; i < 5; ++i)
    w.AddScene("s" + std::to_string(i), [](engine::Scene& s) {
      s.GetWorld().CreateObject("ChallengesFirebaseManager")->AddComponent<ChallengesFirebaseManager>();
    });
  w.LoadSceneNow(3);
  GameManager::OnGameWin.Raise();
  GameManager::OnGameLose.Raise();
  // Index 4 gives challenge 2. The listener of scene 3 must be gone by now, or the next loss would
  // be recorded twice.
  w.LoadSceneNow(4);
  GameManager::OnGameLose.Raise();
  EXPECT_EQ(a.Sent(), (std::vector<std::string>{"win_challenge_1", "fail_challenge_1", "fail_challenge_2"}));
}

TEST(DataFilesTest, ReplaceIsAtomicAndNeverWritesThroughASymlink) {
  TempDir dir;
  std::string error;
  const fs::path file = dir.path / "schedule.json";
  ASSERT_TRUE(datafiles::Replace(file, "[1]", error)) << error;
  // The first call creates the file and this one overwrites it, so both ways through Replace are
  // covered.
  ASSERT_TRUE(datafiles::Replace(file, "[1,2]", error)) << error;
  EXPECT_EQ(datafiles::Read(file, error).value_or(""), "[1,2]");
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++files;
  EXPECT_EQ(files, 1);  // no temporary left behind

  TempDir elsewhere;
  const fs::path victim = elsewhere.path / "victim";
  std::ofstream(victim) << "keep";
  const fs::path link = dir.path / "link.json";
  fs::create_symlink(victim, link);
  // Appending and reading refuse a link outright, while Replace below succeeds because it puts a
  // new file under the link's name.
  EXPECT_FALSE(datafiles::AppendLine(link, "spoiled", error));
  EXPECT_FALSE(datafiles::Read(link, error).has_value());
  EXPECT_NE(error.find("symlink"), std::string::npos) << error;
  EXPECT_TRUE(datafiles::Replace(link, "fresh", error)) << error;  // the link itself is replaced
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(datafiles::Read(link, error).value_or(""), "fresh");
  // The target still has its old text, so none of the calls above wrote through the link.
  EXPECT_EQ(datafiles::Read(victim, error).value_or(""), "keep");
}
}  // namespace
