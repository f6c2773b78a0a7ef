#include "enemies/EnemyRewardController.h"

#include <algorithm>

#include <cmath>

#include "enemies/IDamageable.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "plane/PhysicsBody.h"
#include "play/GameUIManager.h"
#include "play/RewardManager.h"
#include "weapons/ObjectPooler.h"

using engine::Vec3;

int EnemyRewardController::ShipKillReward(int level) {
  return static_cast<int>(4.0 * std::pow(static_cast<double>(level - 1), 1.1) + 956.0);
}

void EnemyRewardController::OnStart() {
  ServiceLocator* reg = ServiceLocator::ForSceneOf(*this);
  RewardManager* rm = nullptr;
  GameUIManager* ui = nullptr;
  ObjectPooler* pools = nullptr;
  reg->TryGet<RewardManager>(rm);
  reg->TryGet<GameUIManager>(ui);
  reg->TryGet<ObjectPooler>(pools);
  rewardManager = rm;
  gameUIManager = ui;
  objectPooler = pools;
  damageable = GetObject().GetComponent<IDamageable>();
  if (IDamageable* d = damageable.Get()) d->OnDamageTaken().Add(this, [this] { GetRewardOnDeath(); });
  if (isShip) killReward = ShipKillReward(LevelDataHandler::GetCurrentLevel());
}

void EnemyRewardController::OnDestroy() {
  if (IDamageable* d = damageable.Get()) d->OnDamageTaken().RemoveAll(this);
}

void EnemyRewardController::GetRewardOnDeath() {
  const IDamageable* d = damageable.Get();
  if (d && d->CurrentHealth() <= 0) LaunchCoins();
}

void EnemyRewardController::LaunchCoins() {
  if (ObjectPooler* pools = objectPooler.Get()) {
    const Vec3 at = GetTransform().Position() + Vec3(0, 10, 0);
    for (int i = 0; i < coinCountToBurst; ++i) {
      PhysicsBody* coin = pools->SpawnPhysicsBodyFromPool("Coin", at, engine::math::Identity());
      if (!coin) continue;
      if (engine::Rigidbody* rb = coin->rigidBody.Get())
        rb->AddImpulse({engine::Random::Range(-10.f, 10.f), 0, engine::Random::Range(-10.f, 10.f)});
      StartRoutine(PlayMoveToCurrencyTextAnimation(engine::Ref<engine::SceneObject>(&coin->GetObject())));
    }
  }
  if (RewardManager* rm = rewardManager.Get()) rm->AddReward(killReward);
}

engine::Routine EnemyRewardController::PlayMoveToCurrencyTextAnimation(engine::Ref<engine::SceneObject> coin) {
  constexpr float kFlight = 1.f;
  co_await engine::Seconds(2.f);  // the coin flies and falls on its own meanwhile
  engine::Camera* cam = engine::Camera::Main(GetWorld());
  GameUIManager* ui = gameUIManager.Get();
  engine::ui::RectTransform* icon = ui ? ui->CurrencyTextRectTransform() : nullptr;
  if (!coin) co_return;
  if (!cam || !icon) {
    coin->SetActive(false);  // no counter on screen: back to the pool after its fall
    co_return;
  }
  if (auto* body = coin->GetComponent<PhysicsBody>())
    if (engine::Rigidbody* rb = body->rigidBody.Get()) rb->SetKinematic(true);
  engine::Vec2 s(cam->WorldToScreenPoint(coin->GetTransform().Position()));
  engine::Vec2 target = icon->ScreenPosition();
  float elapsed = 0;
  // Onto the play plane where the view ray through the screen point meets it; a ray that never
  // meets it (parallel, or behind the camera) leaves the coin where it is.
  auto place = [&](engine::Vec2 screen) {
    const engine::ViewRay ray = cam->ScreenPointToRay(screen);
    if (std::abs(ray.direction.x) < 1e-5f) return;
    const float t = -ray.origin.x / ray.direction.x;
    if (t <= 0) return;
    Vec3 p = ray.origin + ray.direction * t;
    p.x = 0;  // exactly in the play plane, not a rounding off it
    coin->GetTransform().SetPosition(p);
  };
  // Back to the pool as a free body: a coin left kinematic would hang in the air on its next use.
  auto release = [&coin] {
    if (auto* body = coin->GetComponent<PhysicsBody>())
      if (engine::Rigidbody* rb = body->rigidBody.Get()) rb->SetKinematic(false);
    coin->SetActive(false);
  };
  while (elapsed < kFlight) {
    if (!coin) co_return;
    if (!(cam = engine::Camera::Main(GetWorld()))) {
      release();  // the camera went mid-flight: nowhere to fly to
      co_return;
    }
    const Vec3 c = cam->WorldToScreenPoint(coin->GetTransform().Position());
    target = icon->ScreenPosition();
    const engine::Vec2 d = target - engine::Vec2(c);
    const float len = glm::length(d);
    const engine::Vec2 dir = len > 0.00001f ? d / len : engine::Vec2(0);
    const float speed = len / (kFlight - elapsed);
    const float dt = GetWorld().GetTime().deltaTime;
    // Never past the counter: with the flight nearly over the speed grows without bound, and a
    // float-rounded last frame would throw the coin out of the world.
    const float step = std::min(len, speed * dt);
    s += dir * step;
    place(s);
    elapsed += dt;
    co_await engine::NextFrame();
  }
  if (!coin) co_return;
  place(target);
  release();
}
