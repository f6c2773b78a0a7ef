/*
 * Checks how saved player data is read and written: key names, defaults, bounds on odd values and
 * the warnings logged, along with CSV splitting, asset reading, plane projections and references
 * to destroyed objects. StoreTest installs an in-memory PreferenceStore behind the static
 * handlers, so a test can write through a handler and inspect the raw key, or plant a raw value
 * and read it through a handler. In those tests a LogCapture is created after the values are
 * planted, so it holds only the lines of the calls being checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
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
#include "foundation/StoreKeys.h"
#include "foundation/Vector3Helper.h"

using namespace engine;

namespace {
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = PreferenceStore::InMemory();
    // The handlers are static and take no store argument; they reach this one through Prefs, so it
    // has to be installed before any of them is called.
    Prefs::Install(store.get());
  }
  // Runs before the fixture's members are destroyed, so Prefs lets go of the raw pointer while the
  // store still exists.
  void TearDown() override { Prefs::Install(nullptr); }
  std::unique_ptr<PreferenceStore> store;
};
}  // namespace

TEST_F(StoreTest, FreshInstallReadsTheDefaults) {
  const BasicArmoryProperties copy(ArmoryType::Gun, 2, 1);
  // The getters run while this table is being built, against the still empty store. Levels and the
  // current plane start at 1, since they count from one; amounts, assignments and flags start at
  // 0.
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
  // A time has no number to fall back on, so its absence reads as an empty text.
  EXPECT_EQ(LevelDataHandler::GetChallengePlayedTime(3), "");
  store->SetInt("current_level", 0);
  EXPECT_EQ(LevelDataHandler::GetCurrentLevel(), 1);  // a stored 0 reads as 1
}

// Writes through the handlers and reads back by literal key. The names are the format of existing
// saves: a changed prefix, order of parts or suffix would leave a player's stored values unread.
// Gun 2, copy 2, slot 1 gives Gun_2_2_1_slot_id, for instance.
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
  // The fallback of -1 tells a key that was never written from one that holds 0.
  for (const auto& c : ints) EXPECT_EQ(store->GetInt(c.key, -1), c.value) << c.key;
  EXPECT_EQ(store->GetString("3_played_time"), "2026-12-22T19:00:00.0000000+00:00");
  PlaneDataHandler::SetPurchaseStatus(4, false);
  // Withdrawing a purchase writes a 0 and keeps the key; a removed key would give -1 here.
  EXPECT_EQ(store->GetInt("4_plane_unlock_status", -1), 0);
  EXPECT_FALSE(PlaneDataHandler::GetPurchaseStatus(4));
  store->SetInt("4_plane_unlock_status", 2);
  EXPECT_FALSE(PlaneDataHandler::GetPurchaseStatus(4));  // a flag is true only for a stored 1
}

TEST_F(StoreTest, VolumeReadsHalfUntilFirstStored) {
  // The volume is planted without its companion flag, so it does not count as set and the getter
  // answers 0.5 instead of 0.9.
  store->SetFloat("music_on_status", 0.9f);
  EXPECT_FLOAT_EQ(SettingsDataHandler::GetMusicVolume(), 0.5f);
  SettingsDataHandler::SetMusicVolume(0.f);
  // Muting has to survive: the setter also writes the flag, which is what separates a chosen 0
  // from a volume never set.
  EXPECT_FLOAT_EQ(SettingsDataHandler::GetMusicVolume(), 0.f);
  EXPECT_EQ(store->GetInt("music_vol_set_status"), 1);
  // Music and effects have separate flags, so setting one leaves the other at its default.
  EXPECT_FLOAT_EQ(SettingsDataHandler::GetSfxVolume(), 0.5f);
  SettingsDataHandler::SetSfxVolume(0.25f);
  EXPECT_FLOAT_EQ(SettingsDataHandler::GetSfxVolume(), 0.25f);
}

TEST_F(StoreTest, PlayerPrefDataHandlerOnlyTouchesListedKeys) {
  PlayerPrefDataHandler h;
  // The list of keys this handler may read or write; anything else gives an error line and leaves
  // the store alone.
  h.keys = {"allowed"};
  store->SetInt("secret", 9);
  LogCapture log;
  // The store does hold 9 under this key, yet the caller gets 0 because the key is not listed.
  EXPECT_EQ(h.Get("secret"), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "No data found for key: secret"));
  h.Set("secret", 3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "No key found to set the data: secret"));
  // Read directly from the store, to show that the refused Set changed nothing.
  EXPECT_EQ(store->GetInt("secret"), 9);
  h.Set("allowed", 4);
  EXPECT_EQ(h.Get("allowed"), 4);
}

TEST(CsvTest, SplitsLinesAndCells) {
  // The text splits into four lines, counting the blank one and the one after the last line break,
  // and the grid keeps four rows. Blank lines and empty cells are skipped while filling, so c and
  // d move up to row 1 and close the gap between them, and the unused rows at the end hold empty
  // cells.
  auto g = DataHelper::GetCellsDataFromCsvString("a,b\n\nc,,d\n", 2);
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(g[0], (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(g[1], (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(g[2], (std::vector<std::string>{"", ""}));
  EXPECT_EQ(g[3], (std::vector<std::string>{"", ""}));
  auto r = DataHelper::GetCellsDataFromCsvString("key,en,fr\r\nx,y,z,w", 3);
  EXPECT_EQ(r[0][2], "fr\r");  // carriage returns stay
  // Cells beyond the requested three columns are cut off, so w is lost.
  EXPECT_EQ(r[1], (std::vector<std::string>{"x", "y", "z"}));
}

TEST(StreamingAssetsTest, ReadsInsideTheFolderAndRefusesEscapes) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("pw_assets_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "sub");
  std::ofstream(dir / "sub" / "table.csv") << "key,en\nhello,Hello\n";
  // The assets folder is shared by the whole process, so the old one is kept and put back at the
  // end.
  auto old = Paths::Assets();
  Paths::SetAssets(dir);
  World w;
  w.CreateEmptyScene();
  // An empty component, needed only because a routine has to be started on one.
  struct Host : Behaviour<Host> {};
  auto* host = w.CreateObject("host")->AddComponent<Host>();
  struct Case {
    std::string path;
    bool ok;
  } cases[] = {{"sub/table.csv", true}, {"../etc/passwd", false}, {"/etc/passwd", false}, {"missing.csv", false}};
  // One path is good, one climbs out of the folder, one is absolute and one names a file that does
  // not exist. The last three must fail in the same way.
  for (const auto& c : cases) {
    std::string got;
    bool called = false;
    LogCapture log;
    // The callback writes to locals of this loop turn, so the turn has to wait for it. It is
    // called on failure too, with the error in place of the file's text.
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
      // Exactly one line of any level: a refused path must not be reported twice.
      ASSERT_EQ(log.Lines().size(), 1u) << c.path;
      EXPECT_EQ(log.Lines()[0].text, got + ":" + c.path);  // "<error>:<path>", callback gets the error
    }
  }
  Paths::SetAssets(old);
  std::filesystem::remove_all(dir);
}

TEST(Vector3HelperTest, ProjectionsIgnoreTheThirdAxis) {
  using P = Vector3Helper::Plane3D;
  // The x values differ by 10 but do not count; 3 in y and 4 in z give 5.
  EXPECT_FLOAT_EQ(Vector3Helper::FindDistanceInPlane(P::YZ, {5, 0, 0}, {-5, 3, 4}), 5.f);
  EXPECT_FLOAT_EQ(Vector3Helper::GetVector3DotInVector2(P::YZ, {0.6f, 0, 0.8f}, {0, 0, 1}), 0.8f);
  EXPECT_EQ(Vector3Helper::GetVector2InPlane(P::XZ, {1, 2, 3}), Vec2(1, 3));
  EXPECT_EQ(Vector3Helper::GetVector2InPlane(P::XY, {1, 2, 3}), Vec2(1, 2));
  // Only x and z take part: 1 * 4 + 3 * 6 = 22.
  EXPECT_FLOAT_EQ(Vector3Helper::GetVector3DotInVector2(P::XZ, {1, 2, 3}, {4, 5, 6}), 22.f);
  // A value outside the enum, as a bad cast could produce; each helper answers with zero instead
  // of picking a plane.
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
  // Destroys at once and not at a later step, so the next line already sees a dead object behind a
  // reference that was set.
  w.DestroyImmediate(o);
  EXPECT_FALSE(OrNull(r).IsSet());
}

// Every stored key read through its accessor, tampered: out-of-range values are clamped with one
// warning line (once, though the game reads them every frame), and in-range values pass untouched.
TEST_F(StoreTest, TamperedValuesAreBoundedWithOneWarning) {
  const BasicArmoryProperties copy(ArmoryType::Bomb, 1, 2);
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // Amounts, levels and ids go to the nearest bound: plane 5000 becomes 64 and level -2 becomes 1.
  // Flags and the language index work differently. A flag of 7 reads as 0, and index 900 with 4
  // languages falls back to 0, not to the last one.
  struct Case {
    const char* key;
    int stored;
    // Kept as a function so that the read happens after the row's value has been planted; a plain
    // int would be read while the table is built.
    std::function<int()> read;
    int want;
  } cases[] = {
      {"current_level", -2, LevelDataHandler::GetCurrentLevel, 1},
      {"current_level", kMin, LevelDataHandler::GetCurrentLevel, 1},
      {"current_level", kMax, LevelDataHandler::GetCurrentLevel, 10000},
      {"3_win_status", 7, [] { return LevelDataHandler::GetChallengesWinStatus(3); }, 0},
      {"challenge_retry_status", -1, [] { return int(LevelDataHandler::GetChallengeRetryStatus()); }, 0},
      {"coin_count", -50, CurrencyDataHandler::GetCoinCount, 0},
      {"gem_count", kMin, CurrencyDataHandler::GetGemCount, 0},
      {"current_plane_id", -1, PlaneDataHandler::GetCurrentPlaneId, 1},
      {"current_plane_id", 5000, PlaneDataHandler::GetCurrentPlaneId, 64},
      {"2_plane_Pitch_level", kMax, [] { return PlaneDataHandler::GetPlaneUpgradeLevel(PlaneUpgradeType::Pitch, 2); },
       100},
      {"2_plane_Health_level", -3, [] { return PlaneDataHandler::GetPlaneUpgradeLevel(PlaneUpgradeType::Health, 2); },
       1},
      {"4_plane_unlock_status", 2, [] { return int(PlaneDataHandler::GetPurchaseStatus(4)); }, 0},
      {"Bomb_1_count", kMax, [] { return ArmoryDataHandler::GetArmoryItemCountById(ArmoryType::Bomb, 1); }, 100},
      {"Bomb_1_count", -1, [] { return ArmoryDataHandler::GetArmoryItemCountById(ArmoryType::Bomb, 1); }, 0},
      {"Bomb_1_2_level", kMax, [&] { return ArmoryDataHandler::GetArmoryUpgradeLevel(copy); }, 100},
      {"Bomb_1_2_plane_id", -7, [&] { return ArmoryDataHandler::GetAssignedPlaneId(copy); }, 0},
      {"Bomb_1_2_plane_id", 65, [&] { return ArmoryDataHandler::GetAssignedPlaneId(copy); }, 64},
      {"Bomb_1_2_3_slot_id", kMin, [&] { return ArmoryDataHandler::GetAssignedSlotId(copy, 3); }, 0},
      {"Bomb_1_2_3_slot_id", kMax, [&] { return ArmoryDataHandler::GetAssignedSlotId(copy, 3); }, 10000},
      {"Gun_first_upgrade_status", 3, [] { return int(ArmoryDataHandler::GetFirstArmoryUpgradeStatus(ArmoryType::Gun)); },
       0},
      {"playstore_rating_status", kMax, PluginDataHandler::GetRateStatus, 0},
      {"gem_reward_collect_count", -1, PluginDataHandler::GetGemRewardCollectCount, 0},
      {"gem_reward_collect_count", kMax, PluginDataHandler::GetGemRewardCollectCount, 1000000},
      {"selected_language_index", -5, [] { return storekeys::SelectedLanguageIndex(4); }, 0},
      {"selected_language_index", 900, [] { return storekeys::SelectedLanguageIndex(4); }, 0},
      {"reward_claimed_3", 9, [] { return int(storekeys::DailyRewardClaimed(3)); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
    // Each row gets an empty store, so no earlier row can affect it. The assignment frees the
    // store Prefs still points to, so the new one must be installed before any handler runs.
    store = PreferenceStore::InMemory();
    Prefs::Install(store.get());
    store->SetInt(c.key, c.stored);
    LogCapture log;
    EXPECT_EQ(c.read(), c.want);
    // Read a second time on purpose: the result must be the same, and the count below must still
    // be one warning.
    EXPECT_EQ(c.read(), c.want);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    // The line has to name the key and the value as stored, not the bounded one, so that a log
    // shows what was in the save.
    EXPECT_NE(log.Lines()[0].text.find(std::string("Stored value ") + c.key + " = " + std::to_string(c.stored)),
              std::string::npos)
        << log.Lines()[0].text;
    EXPECT_EQ(store->GetInt(c.key), c.stored) << "reading never rewrites the store";
  }
  // In range: no line, the value as stored.
  store = PreferenceStore::InMemory();
  Prefs::Install(store.get());
  store->SetInt("current_level", 29);
  store->SetInt("Bomb_1_count", 3);
  LogCapture log;
  EXPECT_EQ(LevelDataHandler::GetCurrentLevel(), 29);
  EXPECT_EQ(ArmoryDataHandler::GetArmoryItemCountById(ArmoryType::Bomb, 1), 3);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoreTest, TamperedVolumesAndTimesAreBounded) {
  // Negative values, minus infinity included, become 0, while 1e30 and NaN have no sensible
  // nearest volume and give the default 0.5. A huge value is therefore not cut to full volume.
  struct Case {
    const char* key;
    float stored;
    float want;
  } floats[] = {{"music_on_status", -1.f, 0.f},
                {"music_on_status", 1e30f, 0.5f},
                {"sfx_on_status", std::numeric_limits<float>::quiet_NaN(), 0.5f},
                {"sfx_on_status", -std::numeric_limits<float>::infinity(), 0.f}};
  for (const auto& c : floats) {
    SCOPED_TRACE(c.key);
    store = PreferenceStore::InMemory();
    Prefs::Install(store.get());
    // Both flags are set because a volume without its flag reads 0.5 whatever is stored, which
    // would hide the bounding.
    store->SetInt("music_vol_set_status", 1);
    store->SetInt("sfx_vol_set_status", 1);
    store->SetFloat(c.key, c.stored);
    LogCapture log;
    const float got = std::string(c.key) == "music_on_status" ? SettingsDataHandler::GetMusicVolume()
                                                              : SettingsDataHandler::GetSfxVolume();
    EXPECT_FLOAT_EQ(got, c.want);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  }
  // The fraction and the offset may be left out, but month 13 or text after a valid time makes the
  // whole value unusable. An empty text is the normal state of a time not yet set, so it passes
  // without a warning.
  struct Text {
    const char* text;
    bool kept;
  } times[] = {{"2026-12-22T19:00:00.0000000+01:00", true},
               {"2026-12-22T19:00:00Z", true},
               {"2026-12-22T19:00:00", true},
               {"yesterday", false},
               {"2026-13-22T19:00:00.0000000+00:00", false},
               {"2026-12-22T19:00:00.0000000+00:00 and more", false},
               {"", true}};
  for (const auto& t : times) {
    SCOPED_TRACE(t.text);
    store = PreferenceStore::InMemory();
    Prefs::Install(store.get());
    store->SetString("5_played_time", t.text);
    store->SetString("gem_daily_reward_enabled_time", t.text);
    LogCapture log;
    EXPECT_EQ(LevelDataHandler::GetChallengePlayedTime(5), t.kept ? t.text : "");
    EXPECT_EQ(PluginDataHandler::GetGemDailyRewardClaimTime(), t.kept ? t.text : "");
    // The same text is planted under two keys, and each rejected key warns once, hence two lines.
    EXPECT_EQ(log.Count(LogLevel::Warning), t.kept ? 0u : 2u);
  }
  // An absurdly long text must be refused like any malformed time, with a single warning. It goes
  // into the store left installed by the last turn of the loop.
  store->SetString("sign_up_time", std::string(100000, '1'));
  LogCapture log;
  EXPECT_EQ(storekeys::SignUpTime(), "");
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

// A text or a float where an integer belongs reads as absent (its default), with one warning.
TEST_F(StoreTest, ValuesOfAnotherKindReadAsAbsent) {
  store->SetString("current_level", "12");
  // A fraction is not cut down to 250 coins; the wrong kind makes the whole value count as absent.
  store->SetFloat("coin_count", 250.5f);
  // A proper flag, so that the getter goes on to the volume itself, which is the value of the
  // wrong kind.
  store->SetInt("music_vol_set_status", 1);
  store->SetString("music_on_status", "loud");
  store->SetInt("3_played_time", 5);
  LogCapture log;
  EXPECT_EQ(LevelDataHandler::GetCurrentLevel(), 1);
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 0);
  // Gives 0 and not 0.5: the flag says a volume was set, and a float that reads as absent counts
  // as 0.
  EXPECT_FLOAT_EQ(SettingsDataHandler::GetMusicVolume(), 0.f);
  EXPECT_EQ(LevelDataHandler::GetChallengePlayedTime(3), "");
  EXPECT_EQ(LevelDataHandler::GetCurrentLevel(), 1);
  // Five reads but four warnings, since the second read of current_level adds none.
  ASSERT_EQ(log.Count(LogLevel::Warning), 4u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Stored value current_level is a text where an integer is expected; read as absent"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Stored value coin_count is a float where an integer is expected; read as absent"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Stored value music_on_status is a text where a float is expected; read as absent"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Stored value 3_played_time is an integer where a text is expected; read as absent"));
}
