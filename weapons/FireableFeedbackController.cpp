/*
 * Connects a weapon's fire event to its feedback players: the subscription is made on enable and
 * dropped on disable, so toggling the object does not stack duplicate handlers.
 */
#include "weapons/FireableFeedbackController.h"

#include "engine/core/SceneObject.h"
#include "weapons/Fireable.h"

void FireableFeedbackController::PlayFeedbacksOnFire() {
  for (auto& f : feedbackPlayersToPlayOnFire)
    if (engine::FeedbackPlayer* p = f.Get()) p->Play();
}

void FireableFeedbackController::OnEnable() {
  fireable = GetObject().GetComponent<Fireable>();
  if (Fireable* f = fireable.Get()) f->OnFire().Add(this, [this] { PlayFeedbacksOnFire(); });
}

void FireableFeedbackController::OnDisable() {
  if (Fireable* f = fireable.Get()) f->OnFire().RemoveAll(this);
}
