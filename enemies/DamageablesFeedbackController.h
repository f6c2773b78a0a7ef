#pragma once
// Plays feedback sequences when its object starts, is enabled again (a pooled object reused),
// touches something, takes damage or is destroyed. Either damage interface may be absent.
#include <vector>

#include "engine/core/Component.h"
#include "engine/feedback/FeedbackPlayer.h"

class IDamageable;
class IExplodable;

class DamageablesFeedbackController : public engine::Behaviour<DamageablesFeedbackController> {
 public:
  using Players = std::vector<engine::Ref<engine::FeedbackPlayer>>;
  Players feedbackPlayersToPlayOnStart;
  Players feedbackPlayersToPlayOnEnable;
  Players feedbackPlayersToPlayOnCollision;
  Players feedbackPlayersToPlayOnExplode;
  Players feedbackPlayersToPlayOnDamage;
  engine::Ref<IDamageable> damageable;
  engine::Ref<IExplodable> explodable;
  bool isObjectActive = false;

  void PlayFeedbacksOnDamage() { Play(feedbackPlayersToPlayOnDamage); }
  void PlayFeedbacksOnExplode() { Play(feedbackPlayersToPlayOnExplode); }
  static void Play(const Players& players);

  void OnEnable() override;
  void OnStart() override;
  void OnDestroy() override;
  void OnCollisionBegin(const engine::Collision&) override { Play(feedbackPlayersToPlayOnCollision); }
};
