/*
 * Plays the launch sequence when the launchable on the same object announces a launch; the
 * subscription lasts from creation to destruction, so deactivation does not drop it.
 */
#include "weapons/LaunchableFeedBackController.h"

#include "engine/core/SceneObject.h"
#include "weapons/Launchable.h"

void LaunchableFeedBackController::OnCreate() {
  launchable = GetObject().GetComponent<Launchable>();
  if (Launchable* l = launchable.Get()) l->OnLaunched().Add(this, [this] { PlayFeedBackOnLaunch(); });
}

void LaunchableFeedBackController::OnDestroy() {
  DamageablesFeedbackController::OnDestroy();
  if (Launchable* l = launchable.Get()) l->OnLaunched().RemoveAll(this);
}
