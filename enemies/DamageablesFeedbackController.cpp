/*
 * Turns an object's life events into feedback playback, with one list of players per event. The
 * damage and explosion handlers are added once in OnStart and stay until OnDestroy, so disabling
 * and enabling a reused object does not register them twice.
 */
#include "enemies/DamageablesFeedbackController.h"

#include "enemies/IDamageable.h"
#include "enemies/IExplodable.h"
#include "engine/core/SceneObject.h"

void DamageablesFeedbackController::Play(const Players& players) {
  // A player that no longer exists is skipped and the rest still play.
  for (const auto& f : players)
    if (engine::FeedbackPlayer* p = f.Get()) p->Play();
}

void DamageablesFeedbackController::OnEnable() {
  // The first enabling is the object's creation; only later ones are reuses.
  if (isObjectActive) {
    Play(feedbackPlayersToPlayOnEnable);
  } else {
    isObjectActive = true;
  }
}

void DamageablesFeedbackController::OnStart() {
  damageable = GetObject().GetComponent<IDamageable>();
  explodable = GetObject().GetComponent<IExplodable>();
  if (IDamageable* d = damageable.Get()) d->OnDamageTaken().Add(this, [this] { PlayFeedbacksOnDamage(); });
  if (IExplodable* e = explodable.Get()) e->OnExplode().Add(this, [this] { PlayFeedbacksOnExplode(); });
  Play(feedbackPlayersToPlayOnStart);
}

void DamageablesFeedbackController::OnDestroy() {
  if (IDamageable* d = damageable.Get()) d->OnDamageTaken().RemoveAll(this);
  if (IExplodable* e = explodable.Get()) e->OnExplode().RemoveAll(this);
}
