#pragma once
// Plays the plane's feedback sequences on damage, explosion and crash; for the player's plane the
// crash feedback stops again on revive. Enemy planes are the ones without a PlaneReviveController.
#include <vector>

#include "engine/core/Component.h"
#include "engine/feedback/FeedbackPlayer.h"

class Plane;

class PlaneFeedbackController : public engine::Behaviour<PlaneFeedbackController> {
 public:
  using Players = std::vector<engine::Ref<engine::FeedbackPlayer>>;
  Players feedbackPlayersToPlayOnStart;
  Players feedbackPlayersToPlayOnExplodeInGround;
  Players feedbackPlayersToPlayOnExplodeInAir;
  Players feedbackPlayersToPlayOnDamage;
  bool isEnemyPlane = false;
  engine::Ref<Plane> plane;

  void PlayFeedbacksOnDamage() { Play(feedbackPlayersToPlayOnDamage); }
  void PlayFeedbacksOnExplode();
  void PlayFeedBackOnGrounded();
  void DisableGroundedFeedBack() { Stop(feedbackPlayersToPlayOnExplodeInGround); }

  void OnStart() override;
  void OnDestroy() override;

 private:
  static void Play(const Players& players);
  static void Stop(const Players& players);
};
