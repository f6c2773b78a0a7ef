/*
 * Turns each drop in the plane's health into a short camera shake and a screen tint that fades
 * out. The damage callback compares health with the last value seen and calls Hit; OnUpdate then
 * fades the tint frame by frame.
 */
#include "play/HitCue.h"

#include <algorithm>

#include "engine/core/World.h"
#include "foundation/ServiceLocator.h"
#include "plane/CameraManager.h"
#include "plane/Plane.h"

void HitCue::OnStart() {
  Plane* p = nullptr;
  ServiceLocator::ForSceneOf(*this)->TryGet<Plane>(p);
  plane_ = p;
  if (!p) return;
  lastHealth_ = p->CurrentHealth();
  p->OnDamageTaken().Add(this, [this] {
    const Plane* pl = plane_.Get();
    // A revive raises health without a hit; only a drop counts.
    if (pl && pl->CurrentHealth() < lastHealth_) Hit();
    if (pl) lastHealth_ = pl->CurrentHealth();
  });
  if (engine::ui::Image* t = edgeTint.Get()) t->GetObject().SetActive(false);
}

void HitCue::OnDestroy() {
  if (Plane* p = plane_.Get()) p->OnDamageTaken().RemoveAll(this);
}

void HitCue::Hit() {
  flash_ = 1;
  CameraManager* cameras = nullptr;
  if (ServiceLocator::ForSceneOf(*this)->TryGet<CameraManager>(cameras) && cameras) cameras->ShakeCamera(shakeIntensity, shakeSeconds);
}

void HitCue::OnUpdate() {
  // Healing may arrive without a damage event, so the baseline follows it here. Left at 40 after a
  // heal to 100, it would make a hit down to 70 look like a gain.
  if (const Plane* p = plane_.Get(); p && p->CurrentHealth() > lastHealth_) lastHealth_ = p->CurrentHealth();
  engine::ui::Image* t = edgeTint.Get();
  if (flash_ > 0) flash_ = std::max(0.f, flash_ - GetWorld().GetTime().unscaledDeltaTime / flashSeconds);
  if (!t) return;
  t->GetObject().SetActive(flash_ > 0);
  t->color.w = flash_ * 0.85f;
}
