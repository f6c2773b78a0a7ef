#pragma once
// Plays presentation feedback (muzzle flash, sound) every time the weapon next to it fires.
#include <vector>

#include "engine/core/Component.h"
#include "engine/feedback/FeedbackPlayer.h"

class Fireable;

class FireableFeedbackController : public engine::Behaviour<FireableFeedbackController> {
 public:
  std::vector<engine::Ref<engine::FeedbackPlayer>> feedbackPlayersToPlayOnFire;
  engine::Ref<Fireable> fireable;

  void PlayFeedbacksOnFire();

  void OnEnable() override;
  void OnDisable() override;
};
