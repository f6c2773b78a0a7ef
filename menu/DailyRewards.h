#pragma once
// The seven-day reward calendar: the window's host in the menu (Main), the calendar logic with the
// stored claim state, the countdown and the grants (DailyRewardsWindow), and one day's cell
// (DailyRewardItem). Days are counted from the sign-up moment, 24 hours each.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/WallClock.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "play/RewardData.h"

class ArmoryManager;
class CurrencyManager;
class CurrencyUIManager;
class MenuUIManager;
class PlaneManager;
class DailyRewardsWindow;

namespace dailyrewards {
constexpr double kDaySeconds = 86400;

// Reads the stored sign-up text whatever the device's locale: the round-trip form, or the en-US
// general form "12/25/2026 5:10:03 PM" (local time) that earlier builds wrote. nullopt otherwise.
std::optional<engine::WallClock::TimePoint> ParseSignUpTime(std::string_view text);
// Day 1 lasts the first 24 hours; a clock moved back before sign-up still reads day 1.
int DayNumber(double secondsSinceSignUp);
// Seconds until the next day begins, within [0, 24 h] whatever the clock did.
double SecondsToNextDay(double secondsSinceSignUp);
// "23:59:59" (whole hours, minutes, seconds of a non-negative count).
std::string FormatCountdown(double seconds);
}  // namespace dailyrewards

class DailyRewardItem : public engine::Behaviour<DailyRewardItem> {
 public:
  engine::Ref<engine::SceneObject> vignetteImage, tickMark;
  engine::Ref<engine::ui::Image> itemIcon;
  engine::Ref<engine::ui::Text> ItemNameText, dayText, claimedText;
  engine::Ref<engine::ui::Button> getButton;
  int day = 0;
  RewardType rewardType = RewardType::Coin;
  int rewardCount = 0;
  static constexpr const char* kDayTextFormat = "Day {0}";

  engine::ui::Text* ClaimedText() const { return claimedText.Get(); }
  void SetData(DailyRewardsWindow* window, const RewardData& reward);
  int GetDay() const { return day; }
  // Claims the ready days, as claim-all does: a tick must never show a reward that was not given.
  void OnGetButtonClicked();
  void SetToClaimedUI();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowDayText();
  engine::Ref<DailyRewardsWindow> dailyRewardsWindow;
  int authoredNameSize = 0;
};

class DailyRewardsWindow : public engine::Behaviour<DailyRewardsWindow> {
 public:
  static inline engine::Event<int> OnDailyRewardClaim{"DailyRewardsWindow.OnDailyRewardClaim"};
  // The window pops up by itself at most once per run of the program.
  static inline bool isDailyRewardPopUpAtStartInThisSession = false;

  engine::Ref<engine::ui::Text> remainingTimeText;
  engine::Ref<engine::ui::Button> claimAllButton;
  engine::Ref<engine::SceneObject> dailyRewardsAvailabilityIndicator;
  engine::Ref<engine::FeedbackPlayer> dailyRewardsPopupFeedback;
  engine::Ref<CurrencyManager> currencyManager;
  engine::Ref<CurrencyUIManager> currencyUIManager;
  engine::Ref<ArmoryManager> armoryManager;
  engine::Ref<PlaneManager> planeManager;
  engine::Ref<MenuUIManager> menuUIManager;
  std::vector<RewardData> rewards;  // entry i is day i + 1
  std::vector<engine::Ref<DailyRewardItem>> rewardItemComponents;  // cell i shows day i + 1

  int GetDaysSinceSignUp();
  bool IsDailyRewardReadyToCollect(int day) { return GetDaysSinceSignUp() >= day; }
  static bool IsDailyRewardClaimed(int day);
  static void ClaimDailyReward(int day);
  void ApplyValues();
  void StartTimer();
  void OnClickClaimAllButton();
  void AddToDaysOfRewardsToCollect(int day);
  void ClearRewardsToCollect();
  void UpdateRemainingRewardToClaimCount();
  const RewardData* GetRewardDataByDay(int day) const;
  void GetCoin(int count);
  void GetGem(int count);
  void GetArmory(ArmoryType type, int id, int count);
  void GetPlane(int id, int count);

  const std::vector<int>& DaysOfRewardsToCollect() const { return daysOfRewardsToCollect; }
  bool IsTimerStarted() const { return isTimerStarted; }
  // True when the window is shown (its scene object active).
  bool IsShown() const { return GetObject().ActiveInHierarchy(); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine ShowTimer();
  void Grant(const RewardData& reward);

  std::vector<int> daysOfRewardsToCollect;
  engine::WallClock::TimePoint signTime{};
  bool isTimerStarted = false;
  bool initialized = false;
  int dayBegunByCountdown = 0;  // the countdown's own word that a day began, if it ran ahead of the clock
};

// The window's host in the menu scene; the countdown runs here so it goes on while the window is hidden.
class Main : public engine::Behaviour<Main> {
 public:
  static inline Main* instance = nullptr;

  engine::Ref<engine::SceneObject> MainMenu;
  engine::Ref<::DailyRewardsWindow> DailyRewardsWindow;
  // The menu's button that opens the window and the level the calendar starts from.
  engine::Ref<engine::ui::Button> dailyRewardsButton, closeButton;
  engine::Ref<engine::SceneObject> shade;  // dims the menu behind the window
  int levelToShowDailyRewardsButtonFrom = 8;

  void OnClickDailyRewardsButton() { ShowDailyRewardsWindow(true); }
  void OnClickCollectDailyRewards() { ShowDailyRewardsWindow(true); }
  void OnClickQuestButton() { ShowDailyRewardsWindow(false); }
  void OnClickSpinwheelButton() { ShowDailyRewardsWindow(false); }
  void ShowDailyRewardsWindow(bool isTrue);
  // Test aid: moves the calendar one day forward.
  void OnClickNextButton();

  // After the menu's first frame has hidden the daily-rewards button.
  int ExecutionOrder() const override { return 30; }
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnDestroy() override;
};
