#pragma once
// The plane's effects: those of any damageable, plus a burst when it hits the ground.
#include <string>
#include <vector>

#include "presentation/ParticleSystemController.h"

class Plane;

class PlaneParticleSystemController
    : public engine::Behaviour<PlaneParticleSystemController, ParticleSystemController> {
 public:
  std::vector<std::string> particleNamesToPlayOnGrounded;
  ParticlesPlayType particleTypeToPlayOnGrounded = ParticlesPlayType::AllAtOnce;
  engine::Ref<Plane> plane;

  void PlayFxOnGrounded() { PlayParticles(particleTypeToPlayOnGrounded, particleNamesToPlayOnGrounded); }

  void OnStart() override;
  void OnDestroy() override;
};
