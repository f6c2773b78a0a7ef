/*
 * Turns the time since sign-up into a day number, fills the reward cells from it and grants the
 * days that are due. ApplyValues hands each cell its reward, and a cell whose day is due and
 * unclaimed reports that day back to the window. The resulting list drives the claim button and
 * the indicator, and OnClickClaimAllButton takes its range of days from it, checking the stored
 * claim flag of each day before granting. A countdown hosted by Main adds the next day when it
 * runs out.
 */
#include "menu/DailyRewards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "foundation/DataUtility.h"
#include "foundation/ServiceLocator.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/StoreKeys.h"
#include "menu/ArmoryManager.h"
#include "menu/CurrencyManager.h"
#include "menu/CurrencyUIManager.h"
#include "menu/MenuUIManager.h"
#include "menu/PlaneManager.h"
#include "presentation/AudioManager.h"
#include "presentation/Localization.h"

namespace WC = engine::WallClock;

namespace dailyrewards {
namespace {
constexpr const char* kSignUpKey = "sign_up_time";

// "M/d/yyyy h:mm:ss AM" as local time, the form the first builds stored.
std::optional<WC::TimePoint> ParseUsGeneral(std::string_view text) {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
  char half[3] = {};
  const std::string s(text);
  // The %n is not counted among the seven conversions; it yields the length read, so text left
  // over after the AM or PM is refused.
  if (std::sscanf(s.c_str(), "%2d/%2d/%4d %2d:%2d:%2d %2[APMapm]%n", &month, &day, &year, &hour, &minute, &second,
                  half, &used) != 7 ||
      static_cast<size_t>(used) != s.size())
    return std::nullopt;
  // The scan set takes its letters in any order, so "MA" gets this far and is turned away here.
  const char h = static_cast<char>(std::toupper(static_cast<unsigned char>(half[0])));
  const bool pm = h == 'P';
  if ((h != 'A' && !pm) || std::toupper(static_cast<unsigned char>(half[1])) != 'M') return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1970 || year > 9999 || hour < 1 || hour > 12 ||
      minute > 59 || second > 59)
    return std::nullopt;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  // 12 AM becomes 0, 12 PM becomes 12 and 5 PM becomes 17.
  tm.tm_hour = hour % 12 + (pm ? 12 : 0);
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applied at that local time.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1) || tm.tm_mday != day) return std::nullopt;  // 2/31 rolls over
  return std::chrono::system_clock::from_time_t(t);
}
}  // namespace

// The round-trip form comes first because it is the one GetDaysSinceSignUp writes.
std::optional<WC::TimePoint> ParseSignUpTime(std::string_view text) {
  if (auto t = WC::ParseRoundTrip(text)) return t;
  return ParseUsGeneral(text);
}

int DayNumber(double secondsSinceSignUp) {
  // Written as a negation so that NaN also reads as day 1.
  if (!(secondsSinceSignUp > 0)) return 1;
  // 90000 seconds is 1.04 days, which floors to 1 and gives day 2. The cap keeps the conversion to
  // int in range.
  return static_cast<int>(std::min(std::floor(secondsSinceSignUp / kDaySeconds), 1e6)) + 1;
}

double SecondsToNextDay(double secondsSinceSignUp) {
  // At 90000 seconds day 2 is 3600 seconds old, so 82800 remain. At -100 seconds the sum gives
  // 86500, which the clamp cuts to one full day.
  const double r = kDaySeconds - (secondsSinceSignUp - (DayNumber(secondsSinceSignUp) - 1) * kDaySeconds);
  return std::clamp(std::isfinite(r) ? r : kDaySeconds, 0.0, kDaySeconds);
}

std::string FormatCountdown(double seconds) {
  // The countdown's last step can fall below zero and then shows as 00:00:00. The upper limit
  // holds the hours to four digits, well within the buffer.
  const double d = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, 1e7);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(std::floor(d / 3600)),
                static_cast<int>(std::floor(std::fmod(d, 3600.0) / 60)), static_cast<int>(std::floor(std::fmod(d, 60.0))));
  return buf;
}
}  // namespace dailyrewards

namespace dr = dailyrewards;

// ---- DailyRewardItem ----

void DailyRewardItem::OnEnable() {
  if (auto* b = getButton.Get()) b->onClick.Add(this, [this] { OnGetButtonClicked(); });
  if (LocalizationController* l = LocalizationController::instance()) {
    l->OnChangeLanguage.Add(this, [this] { ShowDayText(); });
    ShowDayText();  // the language may have changed while the window was closed
  }
}

void DailyRewardItem::OnDisable() {
  if (auto* b = getButton.Get()) b->onClick.RemoveAll(this);
  if (LocalizationController* l = LocalizationController::instance()) l->OnChangeLanguage.RemoveAll(this);
}

void DailyRewardItem::ShowDayText() {
  // A cell enabled before SetData has run still has day 0 and leaves its text alone.
  if (day < 1) return;
  if (auto* t = dayText.Get()) {
    std::string line = Localize(kDayTextFormat);
    if (size_t at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, std::to_string(day));
    t->SetText(line);
  }
}

// Fills the cell and settles which of three states it shows: not yet begun, ready to collect, or
// claimed. A ready day is also added to the window's list, so the caller clears that list before
// filling the cells.
void DailyRewardItem::SetData(DailyRewardsWindow* window, const RewardData& reward) {
  dailyRewardsWindow = window;
  if (auto* i = itemIcon.Get()) i->sprite = reward.icon;
  rewardType = reward.rewardType;
  rewardCount = reward.count;
  day = reward.day;
  if (auto* t = ItemNameText.Get()) {
    switch (reward.rewardType) {
      case RewardType::Coin:
      case RewardType::Gem: t->SetText("+" + std::to_string(reward.count)); break;
      case RewardType::Armory: t->SetText("x" + std::to_string(reward.count)); break;
      case RewardType::Plane:
        // A name is one word to the player: it shrinks to fit its cell rather than break.
        t->SetText(reward.itemName);
        if (auto* r = t->GetRectTransform()) {
          // The authored size is remembered once, so a refill starts from it again instead of from
          // an already shrunken size.
          if (authoredNameSize == 0) authoredNameSize = t->fontSize;
          t->fontSize = authoredNameSize;
          t->wrap = false;
          while (t->fontSize > 16 && t->PreferredWidth() > r->SizeDelta().x) t->fontSize -= 2;
        }
        break;
    }
  }
  ShowDayText();
  const int today = window ? window->GetDaysSinceSignUp() : 0;
  const bool future = day > today, claimed = !future && DailyRewardsWindow::IsDailyRewardClaimed(day);
  if (auto* o = vignetteImage.Get()) o->SetActive(!future && !claimed);
  if (auto* o = tickMark.Get()) o->SetActive(claimed);
  if (auto* b = getButton.Get()) b->GetObject().SetActive(!future && !claimed);
  // Cells are filled in day order, so the list rises and its front and back are the earliest and
  // latest ready days.
  if (!future && !claimed && window) window->AddToDaysOfRewardsToCollect(day);
}

void DailyRewardItem::OnGetButtonClicked() {
  AudioManager* audio = nullptr;
  if (ServiceLocator* registry = ServiceLocator::ForSceneOf(*this); registry && registry->TryGet<AudioManager>(audio) && audio)
    audio->PlaySFX("Click", 1);
  if (auto* w = dailyRewardsWindow.Get()) w->OnClickClaimAllButton();
}

void DailyRewardItem::SetToClaimedUI() {
  if (auto* o = vignetteImage.Get()) o->SetActive(false);
  if (auto* o = tickMark.Get()) o->SetActive(true);
  if (auto* b = getButton.Get()) b->GetObject().SetActive(false);
}

// ---- DailyRewardsWindow ----

void DailyRewardsWindow::OnEnable() {
  if (auto* b = claimAllButton.Get()) b->onClick.Add(this, [this] { OnClickClaimAllButton(); });
}

void DailyRewardsWindow::OnDisable() {
  if (auto* b = claimAllButton.Get()) b->onClick.RemoveAll(this);
}

// More than a getter: each call refreshes signTime from the store, and the first one ever writes
// the present moment as the sign-up time. Code that reads signTime calls this beforehand.
int DailyRewardsWindow::GetDaysSinceSignUp() {
  const WC::LocalDateTime now = WC::Now();
  const std::string stored = storekeys::SignUpTime();
  if (stored.empty()) {
    signTime = now.instant;
    DataUtility::StoreStringToPlayerPrefs(dr::kSignUpKey, WC::ToRoundTrip(now));
  } else if (auto parsed = dr::ParseSignUpTime(stored)) {
    signTime = *parsed;
  } else {
    // Counted as now for this computation; the stored text is kept.
    engine::Log::Warning("Stored value sign_up_time is not a date-time (\"" + stored + "\"); counted from now");
    signTime = now.instant;
  }
  return dr::DayNumber(WC::SecondsSince(signTime));
}

bool DailyRewardsWindow::IsDailyRewardClaimed(int day) { return storekeys::DailyRewardClaimed(day); }

// Sets only the stored flag for the day; the reward itself comes from Grant.
void DailyRewardsWindow::ClaimDailyReward(int day) {
  DataUtility::StoreIntToPlayerPrefs("reward_claimed_" + std::to_string(day), 1);
}

void DailyRewardsWindow::ApplyValues() {
  // Reopening the window does not refill the cells until ShowTimer clears this flag at a day
  // change.
  if (initialized) return;
  initialized = true;
  // Emptied before the cells report their days, or days from the previous fill would be listed
  // twice.
  ClearRewardsToCollect();
  const size_t n = std::min(rewards.size(), rewardItemComponents.size());
  for (size_t i = 0; i < n; ++i)
    if (auto* cell = rewardItemComponents[i].Get()) cell->SetData(this, rewards[i]);
  UpdateRemainingRewardToClaimCount();
  const int level = LevelDataHandler::GetCurrentLevel();
  const int from = menuUIManager ? menuUIManager->levelToShowDailyRewardsButtonFrom : 8;
  // The comparison is strict: with a threshold of 8 the window first pops up at level 9. A window
  // already open is not popped up again.
  if (level > from && !daysOfRewardsToCollect.empty() && !IsShown() && !isDailyRewardPopUpAtStartInThisSession) {
    StartTimer();
    if (auto* f = dailyRewardsPopupFeedback.Get()) f->Play();
    isDailyRewardPopUpAtStartInThisSession = true;
  }
}

void DailyRewardsWindow::StartTimer() {
  if (isTimerStarted) return;
  // With seven cells, day 7 still counts down, while from day 8 on the text is hidden and no
  // routine starts.
  if (GetDaysSinceSignUp() > static_cast<int>(rewardItemComponents.size())) {
    if (auto* t = remainingTimeText.Get()) t->GetObject().SetActive(false);
    return;
  }
  isTimerStarted = true;
  // On the host, so the count goes on while the window is hidden.
  if (Main* host = Main::instance) host->StartRoutine(ShowTimer());
  else StartRoutine(ShowTimer());
}

engine::Routine DailyRewardsWindow::ShowTimer() {
  isTimerStarted = true;
  const int day = GetDaysSinceSignUp();
  if (auto* t = remainingTimeText.Get()) t->GetObject().SetActive(true);
  // Relies on the GetDaysSinceSignUp call above having just refreshed signTime.
  double remaining = dr::SecondsToNextDay(WC::SecondsSince(signTime));
  if (auto* t = remainingTimeText.Get()) t->SetText(dr::FormatCountdown(remaining));
  while (remaining >= 0) {
    co_await engine::NextFrame();
    // Unscaled time keeps the countdown at real speed when the game's time scale changes.
    remaining -= GetWorld().GetTime().unscaledDeltaTime;
    if (auto* t = remainingTimeText.Get()) t->SetText(dr::FormatCountdown(remaining));
  }
  // Both flags are cleared before StartTimer is called below: it would return at once with the
  // first still set, and the second lets the next ApplyValues refill the cells.
  isTimerStarted = false;
  initialized = false;
  // The day that has just begun becomes collectable.
  dayBegunByCountdown = std::max(dayBegunByCountdown, day + 1);
  AddToDaysOfRewardsToCollect(day + 1);
  StartTimer();
}

// Walks every day from the first listed to the last, not the list entries themselves. With 2 and 5
// listed, days 3 and 4 are looked at too, and the checks inside decide which are granted.
void DailyRewardsWindow::OnClickClaimAllButton() {
  if (!daysOfRewardsToCollect.empty()) {
    const int first = daysOfRewardsToCollect.front(), last = daysOfRewardsToCollect.back();
    // The countdown adds up frame times and may reach zero slightly before the clock does; the day
    // it announced still counts as begun.
    const int today = std::max(GetDaysSinceSignUp(), dayBegunByCountdown);
    const int cells = static_cast<int>(rewardItemComponents.size());
    for (int day = std::max(1, first); day <= last; ++day) {
      // A day already granted, or not yet begun, is never granted here.
      if (day > today || IsDailyRewardClaimed(day)) continue;
      if (day <= cells)
        if (auto* cell = rewardItemComponents[static_cast<size_t>(day - 1)].Get()) cell->SetToClaimedUI();
      // Stored before the reward is given and the event raised, so listeners already find the day
      // claimed.
      ClaimDailyReward(day);
      if (const RewardData* reward = GetRewardDataByDay(day)) Grant(*reward);
      OnDailyRewardClaim.Raise(day);
    }
    // Once the last cell's day is claimed, the menu's button is disabled.
    if (cells > 0 && IsDailyRewardClaimed(cells))
      if (auto* m = menuUIManager.Get()) m->DisableDailyRewardButton();
  }
  ClearRewardsToCollect();
}

void DailyRewardsWindow::AddToDaysOfRewardsToCollect(int day) {
  daysOfRewardsToCollect.push_back(day);
  UpdateRemainingRewardToClaimCount();
}

void DailyRewardsWindow::ClearRewardsToCollect() {
  daysOfRewardsToCollect.clear();
  UpdateRemainingRewardToClaimCount();
}

// Runs after each change to the list, so the button and the indicator always agree with it.
void DailyRewardsWindow::UpdateRemainingRewardToClaimCount() {
  const bool waiting = !daysOfRewardsToCollect.empty();
  if (auto* b = claimAllButton.Get()) b->GetObject().SetActive(waiting);
  if (auto* o = dailyRewardsAvailabilityIndicator.Get()) o->SetActive(waiting);
}

// Matches on the record's own day, not its position. The pointer leads into rewards and holds only
// while that vector is unchanged.
const RewardData* DailyRewardsWindow::GetRewardDataByDay(int day) const {
  for (const RewardData& r : rewards)
    if (r.day == day) return &r;
  return nullptr;
}

void DailyRewardsWindow::Grant(const RewardData& reward) {
  switch (reward.rewardType) {
    case RewardType::Coin: GetCoin(reward.count); break;
    case RewardType::Gem: GetGem(reward.count); break;
    case RewardType::Armory: GetArmory(reward.armoryType, reward.id, reward.count); break;
    case RewardType::Plane: GetPlane(reward.id, reward.count); break;
  }
}

void DailyRewardsWindow::GetCoin(int count) {
  // The total is raised first, because the count-up reads it as its end value.
  if (auto* c = currencyManager.Get()) c->AddCoin(count);
  if (auto* u = currencyUIManager.Get()) u->PlayCoinCountFeedback(CurrencyUIManager::kShowCount);
}

void DailyRewardsWindow::GetGem(int count) {
  if (auto* c = currencyManager.Get()) c->AddGem(count);
  if (auto* u = currencyUIManager.Get()) u->PlayGemCountFeedback(CurrencyUIManager::kShowCount);
}

void DailyRewardsWindow::GetArmory(ArmoryType type, int id, int count) {
  if (auto* a = armoryManager.Get())
    for (int i = 0; i < count; ++i) a->Purchase(type, id);
}

void DailyRewardsWindow::GetPlane(int id, int count) {
  // Plane ids start at 1 and the index at 0, so id 3 becomes index 2.
  if (auto* p = planeManager.Get())
    for (int i = 0; i < count; ++i) p->UpdatePurchaseStatusByIndex(id - 1);
}

// ---- Main ----

void Main::OnCreate() {
  instance = this;
  ShowDailyRewardsWindow(false);
}

void Main::OnEnable() {
  if (auto* b = dailyRewardsButton.Get()) b->onClick.Add(this, [this] { OnClickDailyRewardsButton(); });
  if (auto* b = closeButton.Get()) b->onClick.Add(this, [this] { ShowDailyRewardsWindow(false); });
}

void Main::OnDisable() {
  if (auto* b = dailyRewardsButton.Get()) b->onClick.RemoveAll(this);
  if (auto* b = closeButton.Get()) b->onClick.RemoveAll(this);
}

void Main::OnDestroy() {
  // A host that has since taken over the pointer keeps it.
  if (instance == this) instance = nullptr;
}

void Main::OnStart() {
  // The calendar starts with the menu's daily-rewards button, the moment the reminders count from.
  ::DailyRewardsWindow* w = DailyRewardsWindow.Get();
  if (!w || LevelDataHandler::GetCurrentLevel() < levelToShowDailyRewardsButtonFrom) return;
  const int cells = static_cast<int>(w->rewardItemComponents.size());
  // The button goes away once the last day is claimed; a calendar without cells keeps it.
  if (auto* b = dailyRewardsButton.Get()) b->GetObject().SetActive(cells == 0 || !w->IsDailyRewardClaimed(cells));
  w->ApplyValues();
}

void Main::ShowDailyRewardsWindow(bool isTrue) {
  ::DailyRewardsWindow* w = DailyRewardsWindow.Get();
  if (auto* s = shade.Get()) s->SetActive(isTrue && w);
  if (!w) return;
  // Activated before ApplyValues, which then finds the window shown and skips the automatic
  // pop-up.
  w->GetObject().SetActive(isTrue);
  if (isTrue) {
    w->ApplyValues();
    w->StartTimer();
  }
}

void Main::OnClickNextButton() {
  ::DailyRewardsWindow* w = DailyRewardsWindow.Get();
  if (!w) return;
  const int day = w->GetDaysSinceSignUp();
  const auto now = engine::WallClock::Now();
  engine::WallClock::LocalDateTime moved = now;
  moved.instant -= std::chrono::seconds(static_cast<long long>(day + 1) * 86400);
  DataUtility::StoreStringToPlayerPrefs("sign_up_time", engine::WallClock::ToRoundTrip(moved));
}
