/*
 * Keeps a target's visuals in step with its damage events. The three components here look for the
 * damage or explosion interface on their object or a parent, hold it as a reference that may be
 * empty, and register handlers under their own pointer so they can remove exactly those again. The
 * health bar listens from creation to destruction and pauses its per-frame turning while hidden.
 * The two wreck components listen only while enabled and recolour or swap renderers when the
 * explosion event arrives.
 */
#include "enemies/DamageReactions.h"

#include "enemies/IDamageable.h"
#include "enemies/IExplodable.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"


// ---- Health bar ----

void HealthUIController::OnCreate() {
  IDamageable* d = GetObject().GetComponentInParent<IDamageable>(true);
  damageable = d;
  if (d) d->OnDamageTaken().Add(this, [this] { OnHealthChanged(); });
  engine::ui::Canvas* canvas = GetObject().GetComponent<engine::ui::Canvas>();
  healthBarCanvas = canvas;
  // With showUIOnStartTakingDamage set, the bar stays hidden until the first hit; otherwise it
  // shows from the start.
  if (canvas) canvas->SetEnabled(!showUIOnStartTakingDamage);
}

void HealthUIController::OnStart() {
  mainCamera = engine::Camera::Main(GetWorld());
  // A world-space bar is drawn through the main camera unless its canvas was given a camera.
  engine::ui::Canvas* canvas = healthBarCanvas.Get();
  if (canvas && canvas->IsWorldSpace() && !canvas->viewProjection && !canvas->Screen().viewProjection) {
    engine::World* world = &GetWorld();
    // Looks the camera up on each call instead of capturing one, so a main camera that is replaced
    // later is still followed. Without a camera it falls back to the identity matrix.
    canvas->viewProjection = [world] {
      const engine::Camera* cam = engine::Camera::Main(*world);
      return cam ? cam->ViewProjectionMatrix() : engine::Mat4(1);
    };
  }
}

void HealthUIController::OnDestroy() {
  if (IDamageable* d = damageable.Get()) d->OnDamageTaken().RemoveAll(this);
}

void HealthUIController::OnLateUpdate() {
  const engine::Camera* cam = mainCamera.Get();
  engine::ui::Canvas* canvas = healthBarCanvas.Get();
  if (canvas && !canvas->Enabled()) {
    SetFrameCallsPaused(true);  // a hidden bar needs no turning; OnHealthChanged shows it again
    return;
  }
  if (!cam || !canvas) return;
  const engine::Vec3 d = cam->GetTransform().Position() - GetTransform().Position();
  // A camera exactly at the bar's position gives no direction to look along, so the bar then keeps
  // its last rotation.
  if (glm::length(d) > 1e-6f) GetTransform().SetRotation(engine::math::LookRotation(d, engine::math::kUp));
}

void HealthUIController::OnHealthChanged() {
  const IDamageable* d = damageable.Get();
  engine::ui::Image* fill = healthBarFill.Get();
  if (!d) return;
  // 30 of 120 health fills a quarter of the bar; a maximum of 0 gives an empty bar instead of a
  // division by zero.
  const float amount = d->MaxHealth() > 0 ? d->CurrentHealth() / d->MaxHealth() : 0.f;
  if (fill) fill->SetFillAmount(amount);
  if (engine::ui::Canvas* canvas = healthBarCanvas.Get()) {
    if (d->CurrentHealth() <= 0) {
      canvas->SetEnabled(false);  // a destroyed target shows no bar
    } else if (!canvas->Enabled() && showUIOnStartTakingDamage) {
      canvas->SetEnabled(true);
    }
    // Must follow the visibility changes above: a bar that was just shown needs its frame calls
    // back to face the camera.
    SetFrameCallsPaused(!canvas->Enabled());
  }
  if (!delayedHealthBarFill) return;
  // Each hit catches the trailing bar up a second later, from wherever both bars are then.
  engine::Ref<engine::ui::Image> delayed = delayedHealthBarFill;
  engine::Ref<engine::ui::Image> now = healthBarFill;
  engine::TweenManager& tweens = GetWorld().Tweens();
  // Captures references to the images, not this controller, so the call can outlive both the
  // controller and the images.
  tweens.DelayedCall(1.f, [delayed, now, &tweens] {
    engine::ui::Image* img = delayed.Get();
    if (!img) return;
    // Read when the delay ends, not at the hit. If hits at 0 s and 0.5 s leave the bar at 0.8 and
    // then 0.6, the first call already heads for 0.6.
    const float to = now ? now->fillAmount : 0.f;
    tweens.To<float>([delayed] { return delayed ? delayed->fillAmount : 0.f; },
                     [delayed](const float& v) {
                       if (engine::ui::Image* i = delayed.Get()) i->SetFillAmount(v);
                     },
                     to, 0.5f);
  }, true);
}

// ---- Wreck mesh ----

void DestroyedMeshController::OnEnable() {
  IExplodable* e = GetObject().GetComponentInParent<IExplodable>(true);
  explodable = e;
  if (e) e->OnExplode().Add(this, [this] { ChangeMesh(); });
}

// Pairs with OnEnable; without the removal, each new enabling would add another handler.
void DestroyedMeshController::OnDisable() {
  if (IExplodable* e = explodable.Get()) e->OnExplode().RemoveAll(this);
}

void DestroyedMeshController::OnStart() {
  engine::MeshRenderer* r = GetObject().GetComponent<engine::MeshRenderer>();
  meshRenderer = r;
  // Already wrecked before its first frame: keep the wreck showing.
  if (r && !(explodable && explodable->IsExploded())) r->SetEnabled(false);
}

void DestroyedMeshController::ChangeMesh() {
  // The explosion may come before OnStart has stored the renderer, so it is fetched here if still
  // missing.
  if (!meshRenderer) meshRenderer = GetObject().GetComponent<engine::MeshRenderer>();
  if (engine::MeshRenderer* r = meshRenderer.Get()) {
    r->SetEnabled(true);
    r->GetMaterial()->SetColor(kWreckColor);
  }
  for (auto& ref : meshRenderesToDisable)
    if (engine::MeshRenderer* r = ref.Get()) r->SetEnabled(false);
}

// ---- Blackened materials ----

void DestroyedMeshMaterialController::OnEnable() {
  IExplodable* e = GetObject().GetComponentInParent<IExplodable>(true);
  explodable = e;
  if (e) e->OnExplode().Add(this, [this] { ChangeMeshMaterialColor(); });
}

void DestroyedMeshMaterialController::OnDisable() {
  if (IExplodable* e = explodable.Get()) e->OnExplode().RemoveAll(this);
}

// Each renderer's own material instance, so objects sharing the material keep their colour.
void DestroyedMeshMaterialController::ChangeMeshMaterialColor() {
  for (auto& ref : meshRenderersToChangeColor)
    if (engine::MeshRenderer* r = ref.Get()) r->GetMaterial()->SetColor(kWreckColor);
}
