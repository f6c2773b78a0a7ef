#include "enemies/EnemyRewardController.h"

#include <cmath>

#include "enemies/IDamageable.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "plane/PhysicsBody.h"
#include "play/RewardManager.h"
#include "weapons/ObjectPooler.h"

using engine::Vec3;

int EnemyRewardController::ShipKillReward(int level) {
  return static_cast<int>(4.0 * std::pow(static_cast<double>(level - 1), 1.1) + 956.0);
}

void EnemyRewardController::OnStart() {
  ServiceLocator* reg = ServiceLocator::ForSceneOf(*this);
  RewardManager* rewards = nullptr;
  ObjectPooler* pooler = nullptr;
  reg->TryGet<RewardManager>(rewards);
  reg->TryGet<ObjectPooler>(pooler);
  rewardManager = rewards;
  objectPooler = pooler;
  IDamageable* d = GetObject().GetComponent<IDamageable>();
  damageable = d;
  if (d) d->OnDamageTaken().Add(this, [this] { GetRewardOnDeath(); });
  if (isShip) killReward = ShipKillReward(LevelDataHandler::GetCurrentLevel());
}

void EnemyRewardController::OnDestroy() {
  if (IDamageable* d = damageable.Get()) d->OnDamageTaken().RemoveAll(this);
}

// Damage after death is ignored by the target, so this pays once, on the killing hit.
void EnemyRewardController::GetRewardOnDeath() {
  if (const IDamageable* d = damageable.Get(); d && d->CurrentHealth() <= 0) LaunchCoins();
}

void EnemyRewardController::LaunchCoins() {
  ObjectPooler* pooler = objectPooler.Get();
  for (int i = 0; pooler && i < coinCountToBurst; ++i) {
    PhysicsBody* coin =
        pooler->SpawnPhysicsBodyFromPool("Coin", GetTransform().Position() + Vec3(0, 10, 0), engine::math::Identity());
    if (!coin) break;
    if (engine::Rigidbody* rb = coin->rigidBody.Get())
      rb->AddImpulse({engine::Random::Range(-10.f, 10.f), 0, engine::Random::Range(-10.f, 10.f)});
    StartRoutine(PlayMoveToCurrencyTextAnimation(engine::Ref<engine::SceneObject>(&coin->GetObject())));
  }
  if (RewardManager* r = rewardManager.Get()) r->AddReward(killReward);
}

engine::Routine EnemyRewardController::PlayMoveToCurrencyTextAnimation(engine::Ref<engine::SceneObject> coin) {
  co_await engine::Seconds(2.f);
  engine::Camera* cam = engine::Camera::Main(GetWorld());
  auto* icon = coinCounter ? coinCounter->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (coin && cam && icon) {
    // The remaining distance over the remaining time, each frame: the coin lands at the end of
    // the second whatever the camera does meanwhile.
    auto iconPoint = [icon] { return Vec3(icon->ScreenRect().Center(), 0); };
    Vec3 s = cam->WorldToScreenPoint(coin->GetTransform().Position());
    float elapsed = 0;
    Vec3 target = iconPoint();
    while (elapsed < 1.f && coin) {
      const float dt = GetWorld().GetTime().deltaTime;
      const Vec3 c = cam->WorldToScreenPoint(coin->GetTransform().Position());
      target = iconPoint();
      const engine::Vec2 d(target.x - c.x, target.y - c.y);
      const float len = glm::length(d);
      const engine::Vec2 dir = len <= 0.00001f ? engine::Vec2(0) : d / len;
      const float speed = len / (1.f - elapsed);
      s.x += dir.x * speed * dt;
      s.y += dir.y * speed * dt;
      s.z = c.z;
      Vec3 w = cam->ScreenToWorldPoint(s);
      w.x = 0;
      coin->GetTransform().SetPosition(w);
      elapsed += dt;
      co_await engine::NextFrame();
    }
    if (coin) {
      Vec3 w = cam->ScreenToWorldPoint({target.x, target.y, s.z});
      w.x = 0;
      coin->GetTransform().SetPosition(w);
    }
  }
  if (engine::SceneObject* c = coin.Get()) c->SetActive(false);
}
