#include "menu/ChallengesUIItemController.h"

#include <cmath>
#include <cstdio>

#include "engine/core/World.h"

void ChallengesUIItemController::Show(bool locked, bool unlocked, bool played, bool timer) {
  if (auto* o = lockPanel.Get()) o->SetActive(locked);
  if (auto* o = unlockPanel.Get()) o->SetActive(unlocked);
  if (auto* o = playedPanel.Get()) o->SetActive(played);
  if (auto* o = timerPanel.Get()) o->SetActive(timer);
}

void ChallengesUIItemController::SetToLockUI() {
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
  if (auto* t = unlockLevelText.Get()) t->SetText("Complete level " + std::to_string(level) + " to unlock this challenge");
}

void ChallengesUIItemController::EnableTimer(double timeInSeconds) {
  Show(false, false, false, true);
  isLocked = true;
  remaining = timeInSeconds;
  // Counted against the real clock, so time spent with the list closed (entry inactive) still passes.
  deadline = GetWorld().GetTime().unscaledTime + timeInSeconds;
  timerRunning = true;
  if (auto* t = timerText.Get()) t->SetText(TimerText(remaining));
}

std::string ChallengesUIItemController::TimerText(double d) {
  d = std::max(0.0, d);
  const int h = static_cast<int>(std::floor(d / 3600));
  const int m = static_cast<int>(std::floor(std::fmod(d, 3600.0) / 60));
  const int s = static_cast<int>(std::floor(std::fmod(d, 60.0)));
  char buf[48];
  std::snprintf(buf, sizeof buf, "Resets in %02d:%02d:%02d", h, m, s);
  return buf;
}

void ChallengesUIItemController::OnUpdate() {
  if (!timerRunning) return;
  remaining = deadline - GetWorld().GetTime().unscaledTime;
  if (remaining > 0) {
    if (auto* t = timerText.Get()) t->SetText(TimerText(remaining));
    return;
  }
  SetToUnlockUI();
  OnTimerEnded.Raise(this);
}
