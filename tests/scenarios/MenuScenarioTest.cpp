// The main menu through the real binary, driven by --ui-script as a player's finger would.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "RunBinary.h"

namespace {
using Json = nlohmann::json;

const std::string kSafe = "MenuCanvas/SafeArea/";
const std::string kRight = kSafe + "PlaneSwitch/RightArrow";
const std::string kLeft = kSafe + "PlaneSwitch/LeftArrow";
const std::string kPurchase = kSafe + "PlaneOffer/PurchaseButton";
const std::string kPlay = kSafe + "PlayButton";
const std::string kSpeedButton = kSafe + "UpgradePanel/SpeedRow/UpgradeButton";

struct MenuRun {
  int exitCode = -1;
  std::string err;
  std::vector<Json> events, dumps;
  Json prefs;
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : events) n += e["event"] == name;
    return n;
  }
  const Json* First(const std::string& name) const {
    for (const auto& e : events)
      if (e["event"] == name) return &e;
    return nullptr;
  }
  const Json& Ui(const std::string& path, size_t dump = SIZE_MAX) const {
    static const Json none;
    if (dumps.empty()) return none;
    const Json& d = dump == SIZE_MAX ? dumps.back() : dumps.at(dump);
    return d.contains(path) ? d[path] : none;
  }
};

// Lines about the script (the ad stand-ins talk on stderr too).
int ScriptLines(const std::string& err) {
  int n = 0;
  for (const auto& line : Lines(err)) n += line.find("--ui-script") != std::string::npos;
  return n;
}

class MenuScenario : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir("menu"); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  void Set(const std::string& key, int value) { SetPref(dir, key, value); }

  // The menu at `level` with the script's steps, then the store.
  MenuRun Menu(const std::vector<std::string>& steps, std::vector<std::string> extra = {"--frames", "600"}) {
    const std::string script = dir + "/steps.txt";
    std::ofstream out(script);
    for (const auto& s : steps) out << s << "\n";
    out.close();
    std::vector<std::string> args{"--headless", "--data-dir", dir, "--scene", "2", "--events", "--ui-script", script};
    args.insert(args.end(), extra.begin(), extra.end());
    RunOutput r = RunPropwash(args);
    MenuRun m;
    m.exitCode = r.exitCode;
    m.err = r.err;
    for (const auto& line : Lines(r.out)) {
      Json j = Json::parse(line, nullptr, false);
      EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line.substr(0, 200);
      if (j.is_discarded()) continue;
      if (j.contains("event")) m.events.push_back(j);
      if (j.contains("ui")) m.dumps.push_back(j["ui"]);
    }
    m.prefs = Prefs();
    return m;
  }

  Json Prefs() {
    RunOutput r = RunPropwash({"prefs", "dump", "--data-dir", dir});
    return Json::parse(r.out, nullptr, false);
  }

  std::string dir;
};
}  // namespace

TEST_F(MenuScenario, FirstFrameStoresOnlyWhatTheMenuWrites) {
  RunOutput r = RunPropwash({"--headless", "--data-dir", dir, "--scene", "2", "--frames", "10", "--events"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Json stored = Prefs();
  stored.erase("first_notification_permission_request_status");  // the notifications' own first frame
  EXPECT_EQ(stored, Json::parse(R"({"1_plane_unlock_status": 1, "armory_slots_reset_status": 1, "coin_count": 0,
      "current_plane_id": 1, "gem_count": 0, "music_on_status": 0.5, "music_vol_set_status": 1,
      "sfx_on_status": 0.5, "sfx_vol_set_status": 1})"));
  std::vector<std::string> order;
  for (const auto& line : Lines(r.out)) {
    Json j = Json::parse(line, nullptr, false);
    if (!j.contains("event")) continue;
    const std::string name = j["event"];
    for (const char* menu : {"CurrencyManager.", "ArmoryManager.", "PlaneManager."})
      if (name.rfind(menu, 0) == 0) order.push_back(name);
    if (j.contains("event") && j["event"].get<std::string>().rfind("CurrencyManager.", 0) == 0) {
      EXPECT_EQ(j["args"][0], 0);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"CurrencyManager.OnCoinUpdated", "CurrencyManager.OnGemUpdated",
                                             "ArmoryManager.OnAllArmorySet", "PlaneManager.OnPlaneSwitch"}));
}

TEST_F(MenuScenario, BuyingAPlaneTakesExactlyItsPriceAndOneGemShortChangesNothing) {
  Set("current_level", 6);
  Set("gem_count", 30);  // Kestrel's price
  MenuRun m = Menu({"wait 0.5", "click " + kRight, "wait 0.2", "click " + kPurchase, "wait 0.2", "dump", "quit"});
  ASSERT_EQ(m.exitCode, 0) << m.err;
  EXPECT_EQ(m.prefs["2_plane_unlock_status"], 1);
  EXPECT_EQ(m.prefs["current_plane_id"], 2);
  EXPECT_EQ(m.prefs["gem_count"], 0);
  EXPECT_EQ(m.Count("PlaneManager.OnCurrentPlanePurchased"), 1);
  EXPECT_EQ(m.Ui(kPlay)["interactable"], true);
  EXPECT_EQ(m.Ui(kSafe + "PlaneOffer/PriceText")["active"], true) << "the price stays until the next switch";

  TearDown();
  SetUp();
  Set("current_level", 6);
  Set("gem_count", 29);
  m = Menu({"wait 0.5", "click " + kRight, "wait 0.2", "click " + kPurchase, "wait 0.2", "dump", "quit"});
  ASSERT_EQ(m.exitCode, 0) << m.err;
  EXPECT_FALSE(m.prefs.contains("2_plane_unlock_status"));
  EXPECT_EQ(m.prefs["current_plane_id"], 1);
  EXPECT_EQ(m.prefs["gem_count"], 29);
  ASSERT_NE(m.First("CurrencyManager.OnLowGem"), nullptr);
  EXPECT_EQ((*m.First("CurrencyManager.OnLowGem"))["args"][0], 29);
  EXPECT_EQ(m.Ui(kPlay)["interactable"], false) << "an un-owned plane is shown";
}

TEST_F(MenuScenario, ALockedPlaneShowsItsUnlockLevelAndNoPurchase) {
  Set("current_level", 5);  // Kestrel unlocks after level 5
  Set("gem_count", 500);
  Set("first_armory_purchase_status", 1);  // a weapon bought before: no shop tutorial
  MenuRun m = Menu({"wait 0.5", "click " + kRight, "wait 0.2", "dump", "click " + kPurchase});
  EXPECT_EQ(m.exitCode, 5);
  EXPECT_NE(m.err.find("PurchaseButton is hidden"), std::string::npos) << m.err;
  EXPECT_EQ(ScriptLines(m.err), 1) << m.err;
  EXPECT_EQ(m.Ui(kSafe + "PlaneOffer/LockNotice/UnlockText")["text"], "Unlocks at level 5");
  EXPECT_EQ(m.Ui(kSafe + "PlaneOffer/LockNotice")["active"], true);
  EXPECT_EQ(m.Ui(kPurchase)["active"], false);
  EXPECT_EQ(m.Ui(kSafe + "PlaneOffer/PriceText")["text"], "30");
  EXPECT_EQ(m.Ui(kPlay)["interactable"], false);
  EXPECT_EQ(m.prefs["gem_count"], 500);
}

TEST_F(MenuScenario, PlayAfterLookingAtAnUnownedPlaneFliesTheOwnedOne) {
  Set("current_level", 6);
  MenuRun m = Menu({"wait 0.5", "click " + kRight, "wait 0.2", "click " + kLeft, "wait 0.2", "click " + kPlay},
                   {"--seconds", "4"});
  ASSERT_EQ(m.exitCode, 0) << m.err;
  const Json* built = m.First("PlaneBuilder.OnBuiltPlane");
  ASSERT_NE(built, nullptr);
  EXPECT_EQ((*built)["planeId"], 1);
  EXPECT_EQ((*built)["displayName"], "Sparrow");
  EXPECT_EQ((*built)["args"][0]["name"], "PlayerPlane1") << "the plane itself, not null";
}

TEST_F(MenuScenario, TheAutopilotChainsLevelsThroughTheMenusPlayButton) {
  RunOutput r = RunPropwash({"--headless", "--data-dir", dir, "--seed", "7", "--autopilot", "--levels", "4", "--events"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<int> scenes;
  for (const auto& line : Lines(r.out)) {
    Json j = Json::parse(line, nullptr, false);
    if (j.contains("event") && j["event"] == "SceneManager.sceneLoaded") scenes.push_back(j["args"][0]);
  }
  EXPECT_EQ(scenes, (std::vector<int>{0, 1, 1, 2, 1, 2, 1, 2})) << "level 1 and 2 in a row, then each level from the menu";
  EXPECT_EQ(Prefs()["current_level"], 5);
}

TEST_F(MenuScenario, StatisticUpgradesPayTheirCostAndStopAtTheTop) {
  Set("current_level", 6);
  Set("coin_count", 150);
  MenuRun m = Menu({"wait 0.5", "click " + kSafe + "PlaneOffer/UpgradeButton", "wait 0.2", "click " + kSpeedButton,
                    "wait 0.2", "dump", "click " + kSpeedButton, "wait 0.2", "dump", "quit"});
  ASSERT_EQ(m.exitCode, 0) << m.err;
  EXPECT_EQ(m.prefs["1_plane_Speed_level"], 2);
  EXPECT_EQ(m.prefs["coin_count"], 50);  // planes.json: Sparrow's speed level 1 costs 100
  EXPECT_EQ(m.Ui(kSpeedButton + "/Cost", 0)["text"], "200");
  // Written with the one decimal another plane's 17.5 needs.
  EXPECT_EQ(m.Ui(kSafe + "UpgradePanel/SpeedRow/Value", 0)["text"], "17.0");
  ASSERT_NE(m.First("CurrencyManager.OnLowCoin"), nullptr);
  const Json* up = m.First("PlaneManager.OnPlaneUpgradeDataModified");
  ASSERT_NE(up, nullptr);
  EXPECT_EQ((*up)["args"][1], 2);
  EXPECT_EQ(m.Count("PlaneManager.OnPlaneUpgradeDataModified"), 1) << "too few coins for the second";

  Set("1_plane_Speed_level", 6);  // the top of Sparrow's table
  m = Menu({"wait 0.5", "click " + kSafe + "PlaneOffer/UpgradeButton", "wait 0.2", "dump", "click " + kSpeedButton});
  EXPECT_EQ(m.exitCode, 5);
  EXPECT_NE(m.err.find("is not interactable"), std::string::npos) << m.err;
  EXPECT_EQ(m.Ui(kSpeedButton + "/Cost")["text"], "Max");
  EXPECT_EQ(m.Ui(kSpeedButton)["interactable"], false);
  EXPECT_EQ(m.prefs["1_plane_Speed_level"], 6);
  EXPECT_EQ(m.prefs["coin_count"], 50);
}

TEST_F(MenuScenario, BothSlidersStoreAThirdOfTheirValue) {
  const std::string panel = kSafe + "SettingsPanel/";
  MenuRun m = Menu({"wait 0.3", "click " + kSafe + "TopBar/SettingsButton", "dump", "slider " + panel +
                    "MusicRow/MusicSlider 0.75", "slider " + panel + "EffectsRow/SfxSlider 3", "wait 0.1", "dump",
                    "quit"});
  ASSERT_EQ(m.exitCode, 0) << m.err;
  EXPECT_FLOAT_EQ(m.prefs["music_on_status"].get<float>(), 0.25f);
  EXPECT_FLOAT_EQ(m.prefs["sfx_on_status"].get<float>(), 1.f);
  EXPECT_EQ(m.prefs["music_vol_set_status"], 1);
  EXPECT_EQ(m.prefs["sfx_vol_set_status"], 1);
  const Json& before = m.Ui(panel + "MusicRow/MusicSlider", 0);
  EXPECT_FLOAT_EQ(before["value"].get<float>(), 1.5f) << "the default 0.5 sits in the middle";
  EXPECT_EQ(before["min"], 0);
  EXPECT_EQ(before["max"], 3);
  EXPECT_NE(m.Ui(panel + "BuildVersionText")["text"].get<std::string>().find("Build Version - "), std::string::npos);
}

TEST_F(MenuScenario, ArrowsStopAtTheEndsAndTheCameraFollowsEachPlane) {
  std::vector<std::string> steps{"wait 0.3", "dump"};
  for (int i = 0; i < 3; ++i) steps.insert(steps.end(), {"click " + kRight, "wait 0.1", "dump"});
  steps.insert(steps.end(), {"click " + kRight});  // past the last plane: not interactable
  MenuRun m = Menu(steps);
  EXPECT_EQ(m.exitCode, 5);
  ASSERT_EQ(m.dumps.size(), 4u);
  EXPECT_EQ(m.Ui(kLeft, 0)["interactable"], false);
  EXPECT_EQ(m.Ui(kRight, 0)["interactable"], true);
  EXPECT_EQ(m.Ui(kLeft, 3)["interactable"], true);
  EXPECT_EQ(m.Ui(kRight, 3)["interactable"], false);
  std::vector<double> distances;
  for (size_t i = 0; i < 4; ++i) {
    const Json& cam = m.Ui("HangarRig/Main Camera", i);
    ASSERT_TRUE(cam.contains("localPosition"));
    double d = 0;
    for (int k = 0; k < 3; ++k) d += std::pow(cam["localPosition"][k].get<double>(), 2);
    distances.push_back(std::sqrt(d));
  }
  for (size_t i = 1; i < 4; ++i) EXPECT_GT(distances[i], distances[i - 1] + 0.5) << "each plane has its own place";
  // The rig drifts along with the flying plane.
  EXPECT_GT(m.Ui("HangarRig/Main Camera", 3)["position"][2].get<double>(),
            m.Ui("HangarRig/Main Camera", 0)["position"][2].get<double>());
}

TEST_F(MenuScenario, ADragTurnsThePlaneWithinTwentyFiveDegreesOfPitch) {
  MenuRun m = Menu({"wait 1.5", "dump", "drag " + kSafe + "PlaneViewer 300 500", "dump", "quit"});
  ASSERT_EQ(m.exitCode, 0) << m.err;
  ASSERT_EQ(m.dumps.size(), 2u);
  const Json& a = m.Ui("PlaneFlight/PlaneCarrier", 0)["rotation"];
  const Json& b = m.Ui("PlaneFlight/PlaneCarrier", 1)["rotation"];
  auto delta = [](double x, double y) { return std::fabs(std::remainder(x - y, 360.0)); };
  EXPECT_LE(delta(a[0], b[0]), 25.5);
  EXPECT_GT(delta(a[0], b[0]) + delta(a[1], b[1]), 5.0) << "the drag turned the plane";
}

TEST_F(MenuScenario, TamperedPlaneIdAndLevelAreBoundedInTheMenuAndTheLevel) {
  auto count = [](const std::string& err, const std::string& text) {
    int n = 0;
    for (const auto& line : Lines(err)) n += line.find(text) != std::string::npos;
    return n;
  };
  Set("current_plane_id", 99);
  Set("1_plane_Speed_level", 99);
  MenuRun m = Menu({"wait 0.3", "dump", "quit"});
  ASSERT_EQ(m.exitCode, 0) << m.err;
  EXPECT_EQ(count(m.err, "PlaneManager: stored current_plane_id 99"), 1) << m.err;
  EXPECT_EQ(count(m.err, "PlaneManager: stored Speed level 99"), 1) << m.err;
  EXPECT_EQ(m.Ui(kSafe + "PlaneName", 0)["text"], "Sparrow");
  EXPECT_EQ(m.Ui(kSafe + "UpgradePanel/SpeedRow/Value", 0)["text"], "21.0") << "the top of the table";
  EXPECT_EQ(m.prefs["current_plane_id"], 1) << "showing the owned plane stores it";

  // The level on its own, with the same tampering.
  Set("current_plane_id", 99);
  RunOutput r = RunPropwash({"--headless", "--data-dir", dir, "--events", "--seconds", "5"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(count(r.err, "PlaneBuilder: stored current_plane_id 99"), 1) << r.err;
  EXPECT_EQ(count(r.err, "PlaneBuilder: Sparrow has no Speed upgrade level 99"), 1) << r.err;
  bool built = false;
  for (const auto& line : Lines(r.out)) {
    Json j = Json::parse(line, nullptr, false);
    if (!j.contains("event") || j["event"] != "PlaneBuilder.OnBuiltPlane") continue;
    built = true;
    EXPECT_EQ(j["planeId"], 1);
    EXPECT_FLOAT_EQ(j["moveSpeed"].get<float>(), 21.f) << "Sparrow's top speed, not 0";
  }
  EXPECT_TRUE(built);
}

TEST_F(MenuScenario, ScriptStepsThatCannotBeDoneEndWithCodeFive) {
  MenuRun m = Menu({"wait 0.2", "click MenuCanvas/SafeArea/NoSuchButton"});
  EXPECT_EQ(m.exitCode, 5);
  ASSERT_EQ(ScriptLines(m.err), 1) << m.err;
  EXPECT_NE(m.err.find("line 2: click MenuCanvas/SafeArea/NoSuchButton: no object"), std::string::npos) << m.err;

  m = Menu({"wiggle " + kPlay});
  EXPECT_EQ(m.exitCode, 2) << "an unknown step is a bad command line";
  EXPECT_NE(m.err.find("line 1"), std::string::npos) << m.err;
}

TEST_F(MenuScenario, WinningLevelTwoGivesGunOneOnceAndTheTopBarCountsUpToTheTotals) {
  RunOutput r = RunPropwash({"--headless", "--data-dir", dir, "--seed", "7", "--autopilot", "--levels", "2", "--linger",
                             "3", "--events", "--ui-dump"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int gifts = 0;
  Json ui;
  for (const auto& line : Lines(r.out)) {
    Json j = Json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line.substr(0, 200);
    if (j.contains("ui")) ui = j["ui"];
    if (!j.contains("event") || j["event"] != "ArmoryManager.OnArmoryPurchased") continue;
    ++gifts;
    EXPECT_EQ(j["args"][0], Json::parse(R"({"armoryType":"Gun","id":1,"level":1,"order":1,"planeId":0,"slotId":1})"));
  }
  EXPECT_EQ(gifts, 1);
  Json prefs = Prefs();
  EXPECT_EQ(prefs["Gun_1_count"], 1);
  EXPECT_EQ(prefs["Gun_1_1_plane_id"], 0);
  EXPECT_EQ(prefs["Gun_1_1_0_slot_id"], 1);
  EXPECT_EQ(prefs["Gun_1_1_level"], 1);
  EXPECT_EQ(ui[kSafe + "TopBar/CoinCounter/CoinText"]["text"], std::to_string(prefs["coin_count"].get<int>()));
  EXPECT_EQ(ui[kSafe + "TopBar/GemCounter/GemText"]["text"], std::to_string(prefs["gem_count"].get<int>()));

  r = RunPropwash({"--headless", "--data-dir", dir, "--scene", "2", "--frames", "10", "--events"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("ArmoryManager.OnArmoryPurchased"), std::string::npos) << "a new run has no win to reward";
  EXPECT_EQ(Prefs()["Gun_1_count"], 1);
}

TEST_F(MenuScenario, DailyRewardsStartAtTheirLevelAndClaimAllGrantsEachReadyDayOnce) {
  const std::string window = kSafe + "DailyRewardsWindow";
  const std::string claimAll = window + "/ClaimAllButton";
  // At the button's level the calendar starts without popping up.
  Set("current_level", 8);
  MenuRun first = Menu({"wait 0.1", "dump", "quit"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_TRUE(first.prefs.contains("sign_up_time"));
  EXPECT_EQ(first.Ui(window)["active"], false);
  EXPECT_EQ(first.Ui(kSafe + "DailyRewardsButton")["active"], true);

  // 30 hours later, one level on: the window pops up with days 1 and 2, granted once each, in order.
  Set("current_level", 9);
  MenuRun later = Menu({"wait 0.1", "dump", "click " + claimAll, "quit"},
                       {"--clock-offset", "108000"});
  EXPECT_EQ(later.Ui(window)["active"], true);
  std::vector<int> days;
  for (const auto& e : later.events)
    if (e["event"] == "DailyRewardsWindow.OnDailyRewardClaim") days.push_back(e["args"][0]);
  EXPECT_EQ(days, (std::vector<int>{1, 2}));
  EXPECT_EQ(later.prefs["coin_count"], 200);
  EXPECT_EQ(later.prefs["gem_count"], 5);
  EXPECT_EQ(later.prefs["reward_claimed_2"], 1);
}

TEST_F(MenuScenario, AFreshStoreAtLevelNinePopsDayOneWithADayToGoAndClaimAllLogsIt) {
  const std::string window = kSafe + "DailyRewardsWindow";
  Set("current_level", 9);
  MenuRun run = Menu({"wait 0.1", "dump", "click " + window + "/ClaimAllButton", "dump", "quit"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_TRUE(run.prefs.contains("sign_up_time"));
  EXPECT_EQ(run.Ui(window, 0)["active"], true);
  EXPECT_EQ(run.Ui(window + "/Day1/Vignette", 0)["active"], true);
  EXPECT_EQ(run.Ui(window + "/Day2/Vignette", 0)["active"], false);
  const std::string left = run.Ui(window + "/RemainingTimeText", 0)["text"];
  EXPECT_TRUE(left >= "23:59:50" && left <= "24:00:00") << left;
  std::vector<int> days;
  for (const auto& e : run.events)
    if (e["event"] == "DailyRewardsWindow.OnDailyRewardClaim") days.push_back(e["args"][0]);
  EXPECT_EQ(days, std::vector<int>{1});
  EXPECT_EQ(run.prefs["reward_claimed_1"], 1);
  EXPECT_EQ(run.prefs["coin_count"], 200);
  EXPECT_EQ(run.Ui(window + "/ClaimAllButton")["active"], false);
  std::ifstream analytics(dir + "/analytics.jsonl");
  int logged = 0;
  for (std::string line; std::getline(analytics, line);)
    logged += Json::parse(line, nullptr, false).value("event", "") == "daily_reward_claim_day_1";
  EXPECT_EQ(logged, 1);
}

TEST_F(MenuScenario, TheCountdownsEndQueuesOnlyTheDayThatBegan) {
  Set("current_level", 8);
  ASSERT_EQ(Menu({"quit"}).exitCode, 0);
  Set("current_level", 9);
  Set("reward_claimed_1", 1);
  const std::string window = kSafe + "DailyRewardsWindow";
  // A second before day 2: nothing waits, so the window does not pop up; it is opened by hand.
  MenuRun run = Menu({"click " + kSafe + "DailyRewardsButton", "wait 2", "click " + window + "/ClaimAllButton", "quit"},
                     {"--clock-offset", "86399", "--linger", "3"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<int> days;
  for (const auto& e : run.events)
    if (e["event"] == "DailyRewardsWindow.OnDailyRewardClaim") days.push_back(e["args"][0]);
  EXPECT_EQ(days, std::vector<int>{2});
  EXPECT_EQ(run.prefs["gem_count"], 5);
  EXPECT_EQ(run.prefs.value("coin_count", 0), 0) << "day 1 is never granted twice";
}

TEST_F(MenuScenario, TheGemBoxPaysAtTheClickAndItsCountdownNeverPassesADay) {
  auto storedAgo = [&](double seconds) {
    // The round-trip form in UTC, which the store reads whatever the local zone.
    const std::time_t t = std::time(nullptr) - static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.0000000+00:00", &tm);
    RunOutput r = RunPropwash({"prefs", "set", "gem_daily_reward_enabled_time", buf, "--text", "--data-dir", dir});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  };
  const std::string box = kSafe + "GemBoxButton", timer = kSafe + "GemBoxTimerText";
  Set("current_level", 6);
  storedAgo(25 * 3600);
  // Quit while the gems are still flying: they are paid already.
  MenuRun run = Menu({"wait 0.1", "click " + box, "wait 0.1", "dump", "quit"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.prefs["gem_count"], 5);
  EXPECT_EQ(run.prefs["gem_reward_collect_count"], 1);
  EXPECT_EQ(run.Ui(box)["interactable"], false);
  std::ifstream analytics(dir + "/analytics.jsonl");
  std::string all((std::istreambuf_iterator<char>(analytics)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("\"login_reward_1\""), std::string::npos) << all;

  // A claim time in the future (the clock moved back): at most a day to wait.
  storedAgo(-10 * 3600);
  MenuRun back = Menu({"wait 0.1", "dump", "quit"});
  const std::string shown = back.Ui(timer)["text"];
  EXPECT_LE(shown, std::string("24:00:00"));
  EXPECT_EQ(back.Ui(timer)["active"], true);
  EXPECT_EQ(back.prefs["gem_count"], 5);
}

TEST_F(MenuScenario, TheSeventhDayGivesItsPlaneAndRetiresTheDailyButton) {
  Set("current_level", 8);
  ASSERT_EQ(Menu({"quit"}).exitCode, 0);
  Set("current_level", 9);
  for (int day = 1; day <= 6; ++day) Set("reward_claimed_" + std::to_string(day), 1);
  MenuRun run = Menu({"wait 0.1", "click " + kSafe + "DailyRewardsWindow/ClaimAllButton", "dump", "quit"},
                     {"--clock-offset", std::to_string(6 * 86400 + 3600)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.prefs["reward_claimed_7"], 1);
  EXPECT_EQ(run.prefs["3_plane_unlock_status"], 1);
  EXPECT_EQ(run.Ui(kSafe + "DailyRewardsButton")["active"], false);
}

// Open panels keep the rest of the menu out of the way: the settings panel takes the taps around
// it (a tap on Play or on the daily button does nothing until it is closed), and the side column
// steps aside while the upgrade panel is open, whichever way the panel then closes.
TEST_F(MenuScenario, OpenPanelsKeepTheMenuAroundThemOutOfTheWay) {
  Set("current_level", 25);
  Set("reward_claimed_1", 1);  // nothing to claim today: no pop-up and no daily tutorial
  const std::string daily = kSafe + "DailyRewardsWindow", column = kSafe + "SideButtons";
  MenuRun m = Menu({"wait 0.5", "click " + kSafe + "TopBar/SettingsButton", "wait 0.3", "click " + kPlay,
                    "click " + kSafe + "DailyRewardsButton", "click " + column + "/RateUsButton", "wait 0.5", "dump",
                    "click " + kSafe + "SettingsPanel/CloseButton", "wait 0.3", "dump",
                    "click " + kSafe + "PlaneOffer/UpgradeButton", "wait 0.3", "dump",
                    "click " + kSafe + "UpgradePanel/BackButton", "wait 0.3", "dump", "quit"});
  ASSERT_EQ(m.exitCode, 0) << m.err;
  ASSERT_EQ(m.dumps.size(), 4u);
  EXPECT_EQ(m.Ui(kSafe + "SettingsPanel", 0)["active"], true) << "the menu stayed: Play was covered";
  EXPECT_EQ(m.Ui(kSafe + "SettingsShade", 0)["active"], true);
  EXPECT_EQ(m.Ui(daily, 0)["active"], false) << "the daily button was covered";
  EXPECT_EQ(m.Ui(kSafe + "RateUsPanel", 0)["active"], false) << "the rate-us button was covered";
  EXPECT_EQ(m.Ui(kSafe + "SettingsShade", 1)["active"], false);
  EXPECT_EQ(m.Ui(column, 1)["active"], true);
  EXPECT_EQ(m.Ui(kSafe + "UpgradePanel", 2)["active"], true);
  EXPECT_EQ(m.Ui(column, 2)["active"], false) << "the side column pokes out around the upgrade panel";
  EXPECT_EQ(m.Ui(kPlay, 2)["active"], false) << "on wide phones the panel reaches over Play";
  EXPECT_EQ(m.Ui(column, 3)["active"], true);
  EXPECT_EQ(m.Ui(kPlay, 3)["active"], true);
  EXPECT_EQ(m.Ui(column + "/RateUsButton", 3)["active"], true);
}

// Before the gem box shows (level 6), neither its countdown nor its glow is left on screen.
TEST_F(MenuScenario, TheGemBoxCountdownAndGlowShowOnlyWithTheBox) {
  const std::string box = kSafe + "GemBoxButton", timer = kSafe + "GemBoxTimerText", glow = kSafe + "GemBoxGlow";
  struct Case {
    int level;
    bool shown;
  } cases[] = {{1, false}, {5, false}, {6, true}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    Set("current_level", c.level);
    MenuRun m = Menu({"wait 0.3", "dump", "quit"});
    ASSERT_EQ(m.exitCode, 0) << m.err;
    EXPECT_EQ(m.Ui(box)["active"], c.shown) << c.level;
    EXPECT_EQ(m.Ui(timer)["active"], c.shown) << c.level << ": the box's countdown";
    EXPECT_EQ(m.Ui(glow)["active"], false) << c.level << ": a fresh box is not ready";
  }
}
