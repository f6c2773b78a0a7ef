#pragma once
// One entry of the main menu's challenge list: locked (with its unlock level), open, played, or
// waiting out the lock after a loss with a countdown.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

class ChallengesUIItemController : public engine::Behaviour<ChallengesUIItemController> {
 public:
  engine::Ref<engine::ui::Text> unlockLevelText;
  engine::Ref<engine::SceneObject> lockPanel, unlockPanel, playedPanel, timerPanel;
  engine::Ref<engine::ui::Text> timerText;
  engine::Ref<engine::ui::Text> titleText;  // "CHALLENGE {0}" with the id, in the current language
  int challengeId = 0;

  bool IsLocked() const { return isLocked; }
  double RemainingSeconds() const { return timerRunning ? remaining : 0; }

  // Raised when a countdown ends and the entry opens, so the start button can follow it.
  static inline engine::Event<ChallengesUIItemController*> OnTimerEnded{"ChallengesUIItemController.OnTimerEnded"};

  void SetToLockUI();
  void SetToUnlockUI();
  void SetToPlayedUI();
  void UpdateUnlockLevelText(int level);
  void EnableTimer(double timeInSeconds);

  // The countdown: once a frame while the entry is shown.
  void OnUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

  // "Resets in 00:40:00" for 2400 seconds.
  static std::string TimerText(double seconds);

 private:
  void Show(bool locked, bool unlocked, bool played, bool timer);
  void ShowTexts();
  int unlockLevel = 0;

  bool isLocked = true;
  bool timerRunning = false;
  double remaining = 0;
  double deadline = 0;  // in the world's unscaled time
};
