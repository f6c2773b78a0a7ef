/*
 * Links the plane's damage, explosion and crash events to lists of feedback players. OnStart
 * subscribes and plays the start list; OnDestroy unsubscribes, so disabling the component does not
 * cut the links. Empty references in a list are skipped.
 */
#include "plane/PlaneFeedbackController.h"

#include "engine/core/SceneObject.h"
#include "plane/Plane.h"
#include "plane/PlaneReviveController.h"

void PlaneFeedbackController::Play(const Players& players) {
  for (const auto& p : players)
    if (engine::FeedbackPlayer* f = p.Get()) f->Play();
}

void PlaneFeedbackController::Stop(const Players& players) {
  for (const auto& p : players)
    if (engine::FeedbackPlayer* f = p.Get()) f->Stop();
}

void PlaneFeedbackController::OnStart() {
  isEnemyPlane = GetObject().GetComponent<PlaneReviveController>() == nullptr;
  plane = GetObject().GetComponent<Plane>();
  if (Plane* p = plane.Get()) {
    p->OnDamageTaken().Add(this, [this] { PlayFeedbacksOnDamage(); });
    p->OnExplode().Add(this, [this] { PlayFeedbacksOnExplode(); });
    p->OnGrounded().Add(this, [this] { PlayFeedBackOnGrounded(); });
  }
  // The revive event is shared by all planes, so an enemy must not stop its crash feedback when
  // the player revives.
  if (!isEnemyPlane) PlaneReviveController::OnPlaneRevived.Add(this, [this] { DisableGroundedFeedBack(); });
  Play(feedbackPlayersToPlayOnStart);
}

void PlaneFeedbackController::OnDestroy() {
  if (Plane* p = plane.Get()) {
    p->OnDamageTaken().RemoveAll(this);
    p->OnExplode().RemoveAll(this);
    p->OnGrounded().RemoveAll(this);
  }
  PlaneReviveController::OnPlaneRevived.RemoveAll(this);
}

void PlaneFeedbackController::PlayFeedbacksOnExplode() {
  const Plane* p = plane.Get();
  // The plane's grounded state picks the list; a missing plane counts as airborne.
  Play(p && p->IsGrounded() ? feedbackPlayersToPlayOnExplodeInGround : feedbackPlayersToPlayOnExplodeInAir);
}

void PlaneFeedbackController::PlayFeedBackOnGrounded() {
  // The air explosion gives way to the ground one when a falling plane lands.
  Stop(feedbackPlayersToPlayOnExplodeInAir);
  Play(feedbackPlayersToPlayOnExplodeInGround);
}
