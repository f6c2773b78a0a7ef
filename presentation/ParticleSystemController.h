#pragma once
// Plays pooled particle effects at its object when the object is damaged, explodes or touches
// something: one of the listed effects at random, or all of them.
#include <string>
#include <vector>

#include "engine/core/Component.h"

class ObjectPooler;
class IDamageable;
class IExplodable;

enum class ParticlesPlayType { Random = 0, Sequential = 1, AllAtOnce = 2 };

class ParticleSystemController : public engine::Behaviour<ParticleSystemController> {
 public:
  std::vector<std::string> particleNamesToPlayOnContact;
  ParticlesPlayType particleTypeToPlayOnContact = ParticlesPlayType::Random;
  std::vector<std::string> particleNamesToPlayOnExplode;
  ParticlesPlayType particleTypeToPlayOnExplode = ParticlesPlayType::Random;
  std::vector<std::string> particleNamesToPlayOnDamage;
  ParticlesPlayType particleTypeToPlayOnDamage = ParticlesPlayType::Random;
  engine::Ref<ObjectPooler> objectPooler;
  engine::Ref<IDamageable> damageable;
  engine::Ref<IExplodable> explodable;

  // Sequential plays nothing.
  void PlayParticles(ParticlesPlayType particlesPlayType, const std::vector<std::string>& particleNames);
  void PlayFxOnExplode() { PlayParticles(particleTypeToPlayOnExplode, particleNamesToPlayOnExplode); }
  void PlayFxOnDamage() { PlayParticles(particleTypeToPlayOnDamage, particleNamesToPlayOnDamage); }

  void OnStart() override;
  void OnDestroy() override;
  void OnCollisionBegin(const engine::Collision&) override {
    PlayParticles(particleTypeToPlayOnContact, particleNamesToPlayOnContact);
  }
};
