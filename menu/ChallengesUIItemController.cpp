/*
 * Switches one challenge entry between four panels and keeps its texts in the current language.
 * The SetTo methods and EnableTimer each choose a panel through Show and set the lock flag and
 * timer flag to match. While the timer flag is set, OnUpdate recomputes the time left, and at zero
 * it opens the entry itself and raises OnTimerEnded. Level and time left are remembered so that
 * ShowTexts can rebuild the lines after a language change.
 */
#include "menu/ChallengesUIItemController.h"

#include <cmath>
#include <cstdio>

#include "engine/core/World.h"
#include "presentation/Localization.h"

namespace {
// A template from the language table with its one figure put in.
std::string Filled(const std::string& authored, const std::string& figure) {
  std::string line = Localize(authored);
  // Replaces the first {0}; a translation without one is shown as it stands.
  if (size_t at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, figure);
  return line;
}
}  // namespace

void ChallengesUIItemController::OnEnable() {
  if (LocalizationController* l = LocalizationController::instance()) l->OnChangeLanguage.Add(this, [this] { ShowTexts(); });
  ShowTexts();  // the language may have changed while the list was closed
}

void ChallengesUIItemController::OnDisable() {
  if (LocalizationController* l = LocalizationController::instance()) l->OnChangeLanguage.RemoveAll(this);
}

void ChallengesUIItemController::ShowTexts() {
  if (auto* t = titleText.Get(); t && challengeId > 0) t->SetText(Filled("CHALLENGE {0}", std::to_string(challengeId)));
  // Zero means no unlock level has been given yet, so the text is left alone.
  if (unlockLevel > 0) UpdateUnlockLevelText(unlockLevel);
  if (timerRunning)
    if (auto* t = timerText.Get()) t->SetText(TimerText(remaining));
}

void ChallengesUIItemController::Show(bool locked, bool unlocked, bool played, bool timer) {
  if (auto* o = lockPanel.Get()) o->SetActive(locked);
  if (auto* o = unlockPanel.Get()) o->SetActive(unlocked);
  if (auto* o = playedPanel.Get()) o->SetActive(played);
  if (auto* o = timerPanel.Get()) o->SetActive(timer);
}

void ChallengesUIItemController::SetToLockUI() {
  // Stops OnUpdate from later opening an entry that was put into another state during its
  // countdown.
  timerRunning = false;
  Show(true, false, false, false);
  isLocked = true;
}

void ChallengesUIItemController::SetToUnlockUI() {
  timerRunning = false;
  Show(false, true, false, false);
  isLocked = false;
}

void ChallengesUIItemController::SetToPlayedUI() {
  timerRunning = false;
  Show(false, false, true, false);
  isLocked = false;
}

void ChallengesUIItemController::UpdateUnlockLevelText(int level) {
  unlockLevel = level;
  if (auto* t = unlockLevelText.Get()) t->SetText(Filled("Complete level {0} to unlock this challenge", std::to_string(level)));
}

void ChallengesUIItemController::EnableTimer(double timeInSeconds) {
  Show(false, false, false, true);
  // Waiting counts as locked, which keeps the start button off until the countdown ends.
  isLocked = true;
  remaining = timeInSeconds;
  // Counted against the real clock, so time spent with the list closed (entry inactive) still passes.
  deadline = GetWorld().GetTime().unscaledTime + timeInSeconds;
  timerRunning = true;
  if (auto* t = timerText.Get()) t->SetText(TimerText(remaining));
}

std::string ChallengesUIItemController::TimerText(double d) {
  d = std::max(0.0, d);
  // Each part is rounded down: 3661.9 seconds gives 01:01:01, and the last partial second reads
  // 00:00:00 while the entry is still locked.
  const int h = static_cast<int>(std::floor(d / 3600));
  const int m = static_cast<int>(std::floor(std::fmod(d, 3600.0) / 60));
  const int s = static_cast<int>(std::floor(std::fmod(d, 60.0)));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  return Filled("Resets in {0}", buf);
}

void ChallengesUIItemController::OnUpdate() {
  if (!timerRunning) return;
  // Taken from the deadline rather than counted down by frame: started at 100 for 2400 seconds, it
  // reads 2340 at time 160.
  remaining = deadline - GetWorld().GetTime().unscaledTime;
  if (remaining > 0) {
    if (auto* t = timerText.Get()) t->SetText(TimerText(remaining));
    return;
  }
  // Opened before the event is raised, so listeners that ask IsLocked already get false.
  SetToUnlockUI();
  OnTimerEnded.Raise(this);
}
