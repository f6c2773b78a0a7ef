#pragma once
// A plane's guns: they all aim along one ray from this object's point, each tracer leaving its
// own muzzle. Off when the plane explodes, on again after a revive.
#include <vector>

#include "engine/core/Component.h"

class Gunner;
class Plane;

class MultipleGunController : public engine::Behaviour<MultipleGunController> {
 public:
  std::vector<engine::Ref<Gunner>> gunners;
  engine::Ref<Plane> plane;

  void AddGunner(Gunner* gunner);
  void DisableGunners();
  void EnableGunners();

  void OnEnable() override;
  void OnDisable() override;
};
