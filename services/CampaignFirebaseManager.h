#pragma once
// Analytics of the campaign level: its win and loss, and the ads watched on its end and revive
// screens.
#include "engine/core/Component.h"
#include "services/AdButtonController.h"

class CampaignFirebaseManager : public engine::Behaviour<CampaignFirebaseManager> {
 public:
  engine::Ref<AdButtonController> reviveAdButton, coin2xButton, gem2xButton, keepMoneyButton;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGameWin();
  void OnGameLose();
};

// Analytics of a challenge scene: the challenge number is its build index - 2.
class ChallengesFirebaseManager : public engine::Behaviour<ChallengesFirebaseManager> {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int ChallengeNumber() const;
};
