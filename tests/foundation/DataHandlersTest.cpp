#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "foundation/ArmoryDataHandler.h"
#include "foundation/CurrencyDataHandler.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/PlaneDataHandler.h"
#include "foundation/PlayerPrefDataHandler.h"
#include "foundation/PluginDataHandler.h"
#include "foundation/SettingsDataHandler.h"
#include "foundation/DataUtility.h"
#include "foundation/Vector3Helper.h"

using namespace engine;

namespace {
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = PreferenceStore::InMemory();
    Prefs::Install(store.get());
  }
  void TearDown() override { Prefs::Install(nullptr); }
  std::unique_ptr<PreferenceStore> store;
};
}  // namespace

TEST_F(StoreTest, FreshInstallReadsTheDefaults) {
  const BasicArmoryProperties copy(ArmoryType::Gun, 2, 1);
  struct Case {
    const char* what;
    int got;
    int want;
  } cases[] = {
      {"level", LevelDataHandler::GetCurrentLevel(), 1},
      {"plane", PlaneDataHandler::GetCurrentPlaneId(), 1},
      {"speed", PlaneDataHandler::GetPlaneUpgradeLevel(PlaneUpgradeType::Speed, 3), 1},
      {"health", PlaneDataHandler::GetPlaneUpgradeLevel(PlaneUpgradeType::Health, 1), 1},
      {"copy level", ArmoryDataHandler::GetArmoryUpgradeLevel(copy), 1},
      {"coins", CurrencyDataHandler::GetCoinCount(), 0},
      {"gems", CurrencyDataHandler::GetGemCount(), 0},
      {"count", ArmoryDataHandler::GetArmoryItemCountById(ArmoryType::Bomb, 1), 0},
      {"fitted", ArmoryDataHandler::GetAssignedPlaneId(copy), 0},
      {"slot", ArmoryDataHandler::GetAssignedSlotId(copy, 1), 0},
      {"win", LevelDataHandler::GetChallengesWinStatus(3), 0},
      {"retry", LevelDataHandler::GetChallengeRetryStatus(), 0},
      {"owned", PlaneDataHandler::GetPurchaseStatus(2), 0},
      {"rate", PluginDataHandler::GetRateStatus(), 0},
      {"gem gifts", PluginDataHandler::GetGemRewardCollectCount(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(LevelDataHandler::GetChallengePlayedTime(3), "");
  store->SetInt("current_level", 0);
  EXPECT_EQ(LevelDataHandler::GetCurrentLevel(), 1);  // a stored 0 reads as 1
}

TEST_F(StoreTest, KeysAreBuiltAsStored) {
  ArmoryDataHandler::SetAssignedSlotId(BasicArmoryProperties(ArmoryType::Gun, 2, 2), 1, 4);
  ArmoryDataHandler::SetArmoryUpgradeLevel(BasicArmoryProperties(ArmoryType::Bomb, 1, 3), 5);
  ArmoryDataHandler::SetAssignedPlaneId(BasicArmoryProperties(ArmoryType::Gun, 1, 1), 2);
  ArmoryDataHandler::SetArmoryItemCountById(ArmoryType::Gun, 2, 7);
  ArmoryDataHandler::SetFirstArmoryUpgradeStatus(ArmoryType::Bomb);
  PlaneDataHandler::SetPlaneUpgradeLevel(PlaneUpgradeType::Speed, 1, 3);
  PlaneDataHandler::SetPurchaseStatus(4, true);
  LevelDataHandler::SetChallengesWinStatus(3);
  LevelDataHandler::SetChallengePlayedTime(3, "2026-12-22T19:00:00.0000000+00:00");
  struct Case {
    const char* key;
    int value;
  } ints[] = {{"Gun_2_2_1_slot_id", 4}, {"Bomb_1_3_level", 5}, {"Gun_1_1_plane_id", 2}, {"Gun_2_count", 7},
              {"Bomb_first_upgrade_status", 1}, {"1_plane_Speed_level", 3}, {"4_plane_unlock_status", 1},
              {"3_win_status", 1}};
  for (const auto& c : ints) EXPECT_EQ(store->GetInt(c.key, -1), c.value) << c.key;
  EXPECT_EQ(store->GetString("3_played_time"), "2026-12-22T19:00:00.0000000+00:00");
  PlaneDataHandler::SetPurchaseStatus(4, false);
  EXPECT_EQ(store->GetInt("4_plane_unlock_status", -1), 0);
  EXPECT_FALSE(PlaneDataHandler::GetPurchaseStatus(4));
  store->SetInt("4_plane_unlock_status", 2);
  EXPECT_FALSE(PlaneDataHandler::GetPurchaseStatus(4));  // a flag is true only for a stored 1
}

TEST_F(StoreTest, VolumeReadsHalfUntilFirstStored) {
  store->SetFloat("music_on_status", 0.9f);
  EXPECT_FLOAT_EQ(SettingsDataHandler::GetMusicVolume(), 0.5f);
  SettingsDataHandler::SetMusicVolume(0.f);
  EXPECT_FLOAT_EQ(SettingsDataHandler::GetMusicVolume(), 0.f);
  EXPECT_EQ(store->GetInt("music_vol_set_status"), 1);
  EXPECT_FLOAT_EQ(SettingsDataHandler::GetSfxVolume(), 0.5f);
  SettingsDataHandler::SetSfxVolume(0.25f);
  EXPECT_FLOAT_EQ(SettingsDataHandler::GetSfxVolume(), 0.25f);
}

TEST_F(StoreTest, PlayerPrefDataHandlerOnlyTouchesListedKeys) {
  PlayerPrefDataHandler h;
  h.keys = {"allowed"};
  store->SetInt("secret", 9);
  LogCapture log;
  EXPECT_EQ(h.Get("secret"), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "No data found for key: secret"));
  h.Set("secret", 3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "No key found to set the data: secret"));
  EXPECT_EQ(store->GetInt("secret"), 9);
  h.Set("allowed", 4);
  EXPECT_EQ(h.Get("allowed"), 4);
}

TEST(CsvTest, SplitsLinesAndCells) {
  auto g = DataHelper::GetCellsDataFromCsvString("a,b\n\nc,,d\n", 2);
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(g[0], (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(g[1], (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(g[2], (std::vector<std::string>{"", ""}));
  EXPECT_EQ(g[3], (std::vector<std::string>{"", ""}));
  auto r = DataHelper::GetCellsDataFromCsvString("key,en,fr\r\nx,y,z,w", 3);
  EXPECT_EQ(r[0][2], "fr\r");  // carriage returns stay
  EXPECT_EQ(r[1], (std::vector<std::string>{"x", "y", "z"}));
}

TEST(StreamingAssetsTest, ReadsInsideTheFolderAndRefusesEscapes) {
  auto dir = std::filesystem::temp_directory_path() / ("pw_assets_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "sub");
  std::ofstream(dir / "sub" / "table.csv") << "key,en\nhello,Hello\n";
  auto old = Paths::Assets();
  Paths::SetAssets(dir);
  World w;
  w.CreateEmptyScene();
  struct Host : Behaviour<Host> {};
  auto* host = w.CreateObject("host")->AddComponent<Host>();
  struct Case {
    std::string path;
    bool ok;
  } cases[] = {{"sub/table.csv", true}, {"../etc/passwd", false}, {"/etc/passwd", false}, {"missing.csv", false}};
  for (const auto& c : cases) {
    std::string got;
    bool called = false;
    LogCapture log;
    host->StartRoutine(DataUtility::ReadCSVFromStreamingAssets(c.path, [&](const std::string& t) {
      got = t;
      called = true;
    }));
    // The read finishes on another thread in wall-clock time, so give it real time.
    for (int i = 0; i < 2000 && !called; ++i) {
      w.Step(1.f / 120);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(called) << c.path;
    if (c.ok) {
      EXPECT_EQ(got, "key,en\nhello,Hello\n");
      EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    } else {
      ASSERT_EQ(log.Lines().size(), 1u) << c.path;
      EXPECT_EQ(log.Lines()[0].text, got + ":" + c.path);  // "<error>:<path>", callback gets the error
    }
  }
  Paths::SetAssets(old);
  std::filesystem::remove_all(dir);
}

TEST(Vector3HelperTest, ProjectionsIgnoreTheThirdAxis) {
  using P = Vector3Helper::Plane3D;
  EXPECT_FLOAT_EQ(Vector3Helper::FindDistanceInPlane(P::YZ, {5, 0, 0}, {-5, 3, 4}), 5.f);
  EXPECT_FLOAT_EQ(Vector3Helper::GetVector3DotInVector2(P::YZ, {0.6f, 0, 0.8f}, {0, 0, 1}), 0.8f);
  EXPECT_EQ(Vector3Helper::GetVector2InPlane(P::XZ, {1, 2, 3}), Vec2(1, 3));
  EXPECT_EQ(Vector3Helper::GetVector2InPlane(P::XY, {1, 2, 3}), Vec2(1, 2));
  EXPECT_FLOAT_EQ(Vector3Helper::GetVector3DotInVector2(P::XZ, {1, 2, 3}, {4, 5, 6}), 22.f);
  const auto bad = static_cast<P>(7);
  EXPECT_EQ(Vector3Helper::GetVector2InPlane(bad, {1, 2, 3}), Vec2(0, 0));
  EXPECT_EQ(Vector3Helper::FindDistanceInPlane(bad, {1, 2, 3}, {0, 0, 0}), 0.f);
  EXPECT_EQ(Vector3Helper::GetVector3DotInVector2(bad, {1, 2, 3}, {1, 2, 3}), 0.f);
}

TEST(OrNullTest, DestroyedObjectsBecomeEmpty) {
  World w;
  w.CreateEmptyScene();
  SceneObject* o = w.CreateObject("x");
  Ref<SceneObject> r(o);
  EXPECT_EQ(OrNull(r).Get(), o);
  w.DestroyImmediate(o);
  EXPECT_FALSE(OrNull(r).IsSet());
}

TEST_F(StoreTest, CurrentLevelBelowOneReadsAsOneWithOneWarning) {
  const int bad[] = {-3, -1, std::numeric_limits<int>::min()};
  for (int stored : bad) {
    store->SetInt("current_level", stored);
    LogCapture log;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(LevelDataHandler::GetCurrentLevel(), 1) << stored;
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << stored;
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines()[0].text, "current_level: expected 1 or more; got " + std::to_string(stored) + "; playing level 1");
  }
  store->SetInt("current_level", 1000);  // past the layouts: the generator's own rule picks one
  LogCapture log;
  EXPECT_EQ(LevelDataHandler::GetCurrentLevel(), 1000);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}
