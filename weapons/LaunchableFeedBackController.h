#pragma once
// The feedback of a launched object: its damage and destruction reactions plus a sequence for
// the moment it is launched.
#include "enemies/DamageablesFeedbackController.h"

class Launchable;

class LaunchableFeedBackController
    : public engine::Behaviour<LaunchableFeedBackController, DamageablesFeedbackController> {
 public:
  Players feedbackPlayersToPlayOnLaunch;
  engine::Ref<Launchable> launchable;

  void PlayFeedBackOnLaunch() { Play(feedbackPlayersToPlayOnLaunch); }

  void OnCreate() override;
  void OnDestroy() override;
};
