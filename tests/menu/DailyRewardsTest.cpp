// The seven-day calendar over the menu's real managers and the store the game uses: sign-up,
// which days are ready, claim-all and its grants, the countdown and the clock moved back.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/core/WallClock.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Builder.h"
#include "foundation/ArmoryDataHandler.h"
#include "foundation/CurrencyDataHandler.h"
#include "foundation/DataUtility.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/PlaneDataHandler.h"
#include "foundation/StoreKeys.h"
#include "menu/ArmoryManager.h"
#include "menu/CurrencyManager.h"
#include "menu/DailyRewards.h"
#include "menu/MenuUIManager.h"
#include "menu/PlaneManager.h"

namespace {
using namespace engine;
namespace WC = engine::WallClock;
namespace dr = dailyrewards;
// Checks the reward calendar in two layers: the pure clock functions with plain numbers, then the
// window with real managers around it. The stored sign-up text becomes a day number, the unclaimed
// days up to it are queued, and claiming turns the queue into coins, gems or a plane plus a stored
// flag for each day. The fixture installs an in-memory store, and a test writes its sign-up time
// there before Build, because the window reads it on starting. The installed store, the clock
// shift, the pop-up flag and the claim event are global, so SetUp and TearDown reset them around
// each test.
constexpr double kHour = 3600, kDay = 86400;

// Only plane 1 is free; the others cost 50, so plane 3 stays unowned until the last day's reward
// grants it.
PlaneData MakePlane(int id) {
  PlaneData p;
  p.id = id;
  p.displayName = "Plane" + std::to_string(id);
  p.unlockCost = id == 1 ? 0 : 50;
  p.speedUpgradeDatas = {{16, 0}};
  p.pitchUpgradeDatas = {{100, 0}};
  p.healthUpgradeDatas = {{100, 0}};
  p.slotConfigDatas = {{1, {0, -1, 0}, ArmorySlotType::Bomb}};
  return p;
}

// One template serves guns and bombs, since both have the same three fields.
template <class T>
T MakeArmory(int id) {
  T a;
  a.id = id;
  a.unlockCost = 10;
  a.upgradeDatas = {{40, 5, 1}, {0, 6, 1}};
  return a;
}

// The item name is filled in for every type, but only a plane's cell shows it: the tests expect
// "Plane3" for the plane, "x1" for the bomb and "+200" for coins.
RewardData Reward(int day, RewardType type, int count, int id = 0, ArmoryType armory = ArmoryType::Bomb) {
  RewardData r;
  r.day = day;
  r.rewardType = type;
  r.count = count;
  r.id = id;
  r.armoryType = armory;
  r.itemName = "Plane" + std::to_string(id);
  return r;
}

// Day d sits at index d - 1. The early days have distinct amounts, so a coin total tells which
// were granted: days 1 and 3 together give 700.
std::vector<RewardData> Calendar() {
  return {Reward(1, RewardType::Coin, 200),  Reward(2, RewardType::Gem, 5),
          Reward(3, RewardType::Coin, 500),  Reward(4, RewardType::Armory, 1, 2, ArmoryType::Bomb),
          Reward(5, RewardType::Gem, 10),    Reward(6, RewardType::Coin, 1000),
          Reward(7, RewardType::Plane, 1, 3)};
}

// Text of a moment the given seconds before now, in the form the window itself stores. A negative
// value gives a sign-up that lies in the future.
std::string AgoText(double seconds) {
  WC::LocalDateTime t = WC::Now();
  t.instant -= std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
  return WC::ToRoundTrip(t);
}

// Some tests call TearDown and SetUp themselves to start over with an empty store, so the two must
// stay safe to repeat as a pair.
class DailyRewards : public ::testing::Test {
 protected:
  void SetUp() override {
    store = PreferenceStore::InMemory();
    // Prefs gets a raw pointer while store keeps ownership, so TearDown has to uninstall it before
    // the store goes away.
    Prefs::Install(store.get());
    WC::SetShiftSeconds(0);
    // Static, so a pop-up in an earlier test would otherwise still count as shown in this session.
    DailyRewardsWindow::isDailyRewardPopUpAtStartInThisSession = false;
    DailyRewardsWindow::OnDailyRewardClaim.Add(this, [this](int d) { claimed.push_back(d); });
  }
  void TearDown() override {
    DailyRewardsWindow::OnDailyRewardClaim.RemoveAll(this);
    WC::SetShiftSeconds(0);
    Prefs::Install(nullptr);
  }

  // The menu's managers, and the window with seven cells on a canvas, as the menu scene builds them.
  void Build(int level) {
    LevelDataHandler::SetCurrentLevel(level);
    worldPtr = std::make_unique<World>();
    World& world = *worldPtr;
    world.CreateEmptyScene("menu");
    SceneObject* managers = world.CreateObject("Managers");
    // Kept inactive while the references and data are filled in, so that no component starts half
    // wired.
    managers->SetActive(false);
    currency = managers->AddComponent<CurrencyManager>();
    auto* armory = managers->AddComponent<ArmoryManager>();
    planes = managers->AddComponent<PlaneManager>();
    // The plane with id n is at index n - 1 here and in planeDatas; the two lists have to stay in
    // step.
    for (int id = 1; id <= 3; ++id) planes->planeObjects.emplace_back(world.CreateObject("Plane" + std::to_string(id)));
    planes->planeDatas = {MakePlane(1), MakePlane(2), MakePlane(3)};
    planes->_currencyManager = currency;
    armory->planeManager = planes;
    armory->currencyManager = currency;
    armory->planeObjects = planes->planeObjects;
    armory->gunDatas = {MakeArmory<GunData>(1), MakeArmory<GunData>(2)};
    armory->bombDatas = {MakeArmory<BombData>(1), MakeArmory<BombData>(2)};
    for (int i = 0; i < 2; ++i) armory->gunObjectPrefs.emplace_back(world.CreateTemplate("gun" + std::to_string(i)));
    for (int i = 0; i < 2; ++i) armory->bombObjectPrefs.emplace_back(world.CreateTemplate("bomb" + std::to_string(i)));
    menu = managers->AddComponent<MenuUIManager>();

    ui::RectTransform* canvas = ui::CreateCanvas(world, "Canvas");
    ui::Button* open = ui::CreateButton(world, "DailyRewardsButton", *canvas, {200, 80}, "DAILY", Vec4(1));
    dailyButton = &open->GetObject();
    menu->dailyRewardsButtonInMenu = dailyButton;
    SceneObject* windowObject = world.CreateObject("DailyRewardsWindow", &canvas->GetObject());
    windowObject->AddComponent<ui::RectTransform>();
    window = windowObject->AddComponent<DailyRewardsWindow>();
    window->currencyManager = currency;
    window->armoryManager = armory;
    window->planeManager = planes;
    window->menuUIManager = menu;
    window->rewards = Calendar();
    window->remainingTimeText = ui::CreateText(world, "RemainingTime", *canvas, {200, 50}, "");
    window->claimAllButton = ui::CreateButton(world, "ClaimAll", *canvas, {200, 80}, "CLAIM ALL", Vec4(1));
    for (int d = 1; d <= 7; ++d) {
      SceneObject* c = world.CreateObject("Day" + std::to_string(d), windowObject);
      auto* cell = c->AddComponent<DailyRewardItem>();
      cell->tickMark = world.CreateObject("Tick", c);
      cell->vignetteImage = world.CreateObject("Vignette", c);
      cell->dayText = ui::CreateText(world, "DayText", *canvas, {100, 40}, "");
      cell->ItemNameText = ui::CreateText(world, "Name", *canvas, {100, 40}, "");
      // Added in day order, which is what Cell relies on.
      window->rewardItemComponents.emplace_back(cell);
    }
    // Main lives on an object of its own, so it stays active while the window is hidden.
    SceneObject* host = world.CreateObject("DailyRewardsHost");
    host->SetActive(false);
    main = host->AddComponent<Main>();
    main->DailyRewardsWindow = window;
    main->dailyRewardsButton = open;
    host->SetActive(true);
    managers->SetActive(true);
    // One step lets the components start, so a test finds the calendar already set up when Build
    // returns.
    Frames();
  }
  // Steps of 1/120 second of game time, whatever the wall clock does: 150 frames are 1.25 seconds.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) worldPtr->Step(1.f / 120);
  }
  // Takes the day from 1 to 7, not an index; nothing checks the range.
  DailyRewardItem* Cell(int day) { return window->rewardItemComponents[static_cast<size_t>(day - 1)].Get(); }

  std::unique_ptr<PreferenceStore> store;
  std::unique_ptr<World> worldPtr;
  CurrencyManager* currency = nullptr;
  PlaneManager* planes = nullptr;
  MenuUIManager* menu = nullptr;
  DailyRewardsWindow* window = nullptr;
  Main* main = nullptr;
  SceneObject* dailyButton = nullptr;
  std::vector<int> claimed;
};
}  // namespace

TEST(DailyRewardClock, DayNumberAndCountdownStayInRangeWhateverTheClock) {
  // Day is the number of whole days passed plus 1. 30 hours hold one whole day, so it is day 2
  // with 48 - 30 = 18 hours to go. Exactly 86400 seconds already belongs to day 2 with a full day
  // ahead.
  struct Case {
    double since;
    int day;
    double toNext;
  } cases[] = {
      {0, 1, kDay},
      {86399, 1, 1},
      {kDay, 2, kDay},
      {30 * kHour, 2, 18 * kHour},
      {6 * kDay + kHour, 7, 23 * kHour},
      {-10 * kHour, 1, kDay},  // clock moved back before sign-up: day 1, never more than 24 h
      {-1e12, 1, kDay},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dr::DayNumber(c.since), c.day) << c.since;
    EXPECT_DOUBLE_EQ(dr::SecondsToNextDay(c.since), c.toNext) << c.since;
  }
  // Hours do not wrap at 24, so a full day stays readable. Fractions are dropped, 3661.9 being 1
  // hour, 1 minute and 1 second, and a negative rest shows as zero.
  EXPECT_EQ(dr::FormatCountdown(kDay), "24:00:00");
  EXPECT_EQ(dr::FormatCountdown(3661.9), "01:01:01");
  EXPECT_EQ(dr::FormatCountdown(-5), "00:00:00");
}

TEST(DailyRewardClock, SignUpTimeReadsBothFormsAndNothingElse) {
  const std::string roundTrip = "2026-12-22T19:00:00.0000000+00:00";
  ASSERT_TRUE(dr::ParseSignUpTime(roundTrip));
  EXPECT_EQ(*dr::ParseSignUpTime(roundTrip), *WC::ParseRoundTrip(roundTrip));
  // The en-US general form is local time.
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so 126 and 11 mean December 2026. A tm_isdst of
  // -1 lets mktime find out whether daylight saving applies.
  tm.tm_year = 126, tm.tm_mon = 11, tm.tm_mday = 22, tm.tm_hour = 19, tm.tm_isdst = -1;
  const auto local = std::chrono::system_clock::from_time_t(std::mktime(&tm));
  ASSERT_TRUE(dr::ParseSignUpTime("12/22/2026 7:00:00 PM"));
  EXPECT_EQ(*dr::ParseSignUpTime("12/22/2026 7:00:00 PM"), local);
  // Cleared because mktime writes normalised values back. This case covers midnight, where 12 AM
  // has to become hour 0.
  tm = {};
  tm.tm_year = 126, tm.tm_mon = 0, tm.tm_mday = 5, tm.tm_hour = 0, tm.tm_min = 5, tm.tm_isdst = -1;
  EXPECT_EQ(*dr::ParseSignUpTime("1/5/2026 12:05:00 AM"), std::chrono::system_clock::from_time_t(std::mktime(&tm)));
  // Each text breaks one rule: day before month, February 31 (which must not roll over into
  // March), month 13, hour 13 beside PM, a trailing character, a missing AM or PM.
  for (const char* bad : {"", "yesterday", "22.12.2026 19:00:00", "2/31/2026 1:00:00 PM", "13/1/2026 1:00:00 PM",
                          "12/22/2026 13:00:00 PM", "12/22/2026 7:00:00 PMX", "12/22/2026 7:00:00"})
    EXPECT_FALSE(dr::ParseSignUpTime(bad)) << bad;
}

TEST_F(DailyRewards, FirstMenuVisitAtLevelNineStoresSignUpPopsUpAndClaimsDayOne) {
  Build(9);
  const std::string stored = storekeys::SignUpTime();
  ASSERT_TRUE(storekeys::IsRoundTripTime(stored)) << stored;
  // Compared by distance, since a little time passes between storing the sign-up and this check.
  EXPECT_LT(std::abs(WC::SecondsSince(*WC::ParseRoundTrip(stored))), 5);
  // Day 1 begins with the sign-up itself, so its reward is ready at once.
  EXPECT_EQ(window->DaysOfRewardsToCollect(), std::vector<int>{1});
  EXPECT_TRUE(DailyRewardsWindow::isDailyRewardPopUpAtStartInThisSession);
  EXPECT_TRUE(window->IsTimerStarted());
  Frames(2);
  const std::string shown = window->remainingTimeText->text;
  // Both texts are right: it depends on whether the wall clock has moved on since the count was
  // taken.
  EXPECT_TRUE(shown == "23:59:59" || shown == "24:00:00") << shown;
  EXPECT_TRUE(dailyButton->ActiveSelf());
  EXPECT_TRUE(window->claimAllButton->GetObject().ActiveSelf());
  EXPECT_TRUE(Cell(1)->vignetteImage->ActiveSelf());
  EXPECT_FALSE(Cell(2)->vignetteImage->ActiveSelf());
  EXPECT_EQ(Cell(7)->ItemNameText->text, "Plane3");
  EXPECT_EQ(Cell(4)->ItemNameText->text, "x1");
  EXPECT_EQ(Cell(1)->ItemNameText->text, "+200");

  window->OnClickClaimAllButton();
  EXPECT_EQ(claimed, std::vector<int>{1});
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 200);
  EXPECT_TRUE(storekeys::DailyRewardClaimed(1));
  EXPECT_TRUE(Cell(1)->tickMark->ActiveSelf());
  EXPECT_FALSE(window->claimAllButton->GetObject().ActiveSelf());
  // The queue was emptied by the first claim and day 1 is marked as claimed, so a second tap pays
  // nothing.
  window->OnClickClaimAllButton();
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 200);
}

// Level 8 shows the button and already stores the sign-up, so the days count from here; the window
// opens by itself only at level 9.
TEST_F(DailyRewards, AtTheButtonLevelTheCalendarStartsWithoutPoppingUp) {
  Build(8);
  EXPECT_FALSE(storekeys::SignUpTime().empty());
  EXPECT_FALSE(DailyRewardsWindow::isDailyRewardPopUpAtStartInThisSession);
  EXPECT_FALSE(window->GetObject().ActiveSelf());
  EXPECT_TRUE(dailyButton->ActiveSelf());
}

TEST_F(DailyRewards, BelowTheButtonLevelNothingIsStored) {
  Build(7);
  EXPECT_TRUE(storekeys::SignUpTime().empty());
  EXPECT_FALSE(dailyButton->ActiveSelf());
}

TEST_F(DailyRewards, ClaimAllGrantsEveryReadyDayOnceInOrder) {
  // 30 hours is inside day 2, so both days are waiting: 200 coins from the first and 5 gems from
  // the second.
  DataUtility::StoreStringToPlayerPrefs("sign_up_time", AgoText(30 * kHour));
  Build(9);
  EXPECT_EQ(window->DaysOfRewardsToCollect(), (std::vector<int>{1, 2}));
  window->OnClickClaimAllButton();
  EXPECT_EQ(claimed, (std::vector<int>{1, 2}));
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 200);
  EXPECT_EQ(CurrencyDataHandler::GetGemCount(), 5);
  EXPECT_TRUE(storekeys::DailyRewardClaimed(2));
  // A queued day that is claimed already or has not begun is never granted.
  window->AddToDaysOfRewardsToCollect(1);
  window->AddToDaysOfRewardsToCollect(3);
  window->OnClickClaimAllButton();
  EXPECT_EQ(claimed, (std::vector<int>{1, 2}));
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 200);
  EXPECT_FALSE(storekeys::DailyRewardClaimed(3));
}

TEST_F(DailyRewards, CountdownEndQueuesTheDayThatBegan) {
  // Half a second short of a full day. With day 1 marked as claimed below, the queue starts out
  // empty and whatever appears in it comes from the countdown.
  DataUtility::StoreStringToPlayerPrefs("sign_up_time", AgoText(kDay - 0.5));
  DataUtility::StoreIntToPlayerPrefs("reward_claimed_1", 1);
  Build(9);
  EXPECT_TRUE(window->DaysOfRewardsToCollect().empty());
  window->StartTimer();
  Frames(150);  // more than the half second left
  // The wall clock runs slower than these frames, so the next count may end and queue day 2 again.
  ASSERT_FALSE(window->DaysOfRewardsToCollect().empty());
  EXPECT_EQ(window->DaysOfRewardsToCollect().front(), 2);
  EXPECT_EQ(window->DaysOfRewardsToCollect().back(), 2);
  EXPECT_TRUE(window->claimAllButton->GetObject().ActiveSelf());
  window->OnClickClaimAllButton();  // the countdown's word counts even where the wall clock lags
  // Even if day 2 was queued twice, it is granted once.
  EXPECT_EQ(claimed, std::vector<int>{2});
  // Zero coins show that day 1, claimed beforehand, was not paid again.
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 0);
  EXPECT_EQ(CurrencyDataHandler::GetGemCount(), 5);
}

TEST_F(DailyRewards, TheLastDayGivesThePlaneAndHidesTheButtonAndLaterTheCountdown) {
  DataUtility::StoreStringToPlayerPrefs("sign_up_time", AgoText(6 * kDay + kHour));
  // Leaves day 7 as the only open reward, so claiming it completes the calendar and the menu
  // button goes away.
  for (int d = 1; d <= 6; ++d) DataUtility::StoreIntToPlayerPrefs("reward_claimed_" + std::to_string(d), 1);
  Build(9);
  EXPECT_EQ(window->DaysOfRewardsToCollect(), std::vector<int>{7});
  EXPECT_FALSE(PlaneDataHandler::GetPurchaseStatus(3));
  window->OnClickClaimAllButton();
  EXPECT_TRUE(PlaneDataHandler::GetPurchaseStatus(3));
  EXPECT_FALSE(dailyButton->ActiveSelf());

  // Starts the second half from an empty store. Seven days and an hour is past the last day, so no
  // next day is left to count down to.
  TearDown();
  SetUp();
  DataUtility::StoreStringToPlayerPrefs("sign_up_time", AgoText(7 * kDay + kHour));
  Build(9);
  window->StartTimer();
  EXPECT_FALSE(window->IsTimerStarted());
  EXPECT_FALSE(window->remainingTimeText->GetObject().ActiveSelf());
}

TEST_F(DailyRewards, TheGetButtonClaimsLikeClaimAll) {
  DataUtility::StoreStringToPlayerPrefs("sign_up_time", AgoText(2 * kDay + kHour));
  Build(9);
  // The button of a single cell claims the whole queue: days 1 and 3 bring 200 + 500 coins, and
  // day 2 is ticked as well.
  Cell(3)->OnGetButtonClicked();
  EXPECT_EQ(claimed, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 700);
  for (int d = 1; d <= 3; ++d) EXPECT_TRUE(Cell(d)->tickMark->ActiveSelf()) << d;
}

TEST_F(DailyRewards, SignUpTextsOfOtherFormsAndClocksMovedBack) {
  struct Case {
    std::string stored;
    int day;
    bool kept;  // the stored text is left as it was
  };
  // Text that cannot be read counts as day 1, and so does a time ahead of the clock. Three days
  // and a minute is just inside day 4.
  std::vector<Case> cases = {
      {"not a date", 1, true},
      {AgoText(-10 * kHour), 1, true},  // a sign-up in the future: day 1, countdown at most 24 h
      {AgoText(3 * kDay + 60), 4, true},
  };
  // The en-US general form an earlier build wrote, 30 hours ago in local time.
  {
    // 30 hours lies six hours past the start of day 2 and 18 before its end, so a daylight saving
    // change of one hour cannot shift the expected day.
    const std::time_t t = std::chrono::system_clock::to_time_t(WC::Now().instant) - 30 * 3600;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    // strftime pads with zeros, so this also covers months, days and hours written with two
    // digits.
    std::strftime(buf, sizeof buf, "%m/%d/%Y %I:%M:%S %p", &tm);
    cases.push_back({buf, 2, true});
  }
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    DataUtility::StoreStringToPlayerPrefs("sign_up_time", c.stored);
    Build(9);
    EXPECT_EQ(window->GetDaysSinceSignUp(), c.day) << c.stored;
    EXPECT_EQ(DataUtility::GetStringFromPlayerPrefs("sign_up_time"), c.stored);
    Frames(2);
    const std::string shown = window->remainingTimeText->text;
    // Comparing as text works because each field has two digits, so alphabetical order is also
    // order in time.
    EXPECT_LE(shown, std::string("24:00:00")) << c.stored;
  }
}
