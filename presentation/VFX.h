#pragma once
// Plays the particle system of its own object on request (feedback sequences, animation events).
#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"

class VFX : public engine::Behaviour<VFX> {
 public:
  engine::Ref<engine::ParticleSystem> particleSystem;

  void Play();
  void OnStart() override;
};
