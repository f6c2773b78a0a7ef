#pragma once
// A plane's bomb weapons, taking turns: after each drop the next one becomes the active one.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class Bomber;
class Plane;

class MultipleBombController : public engine::Behaviour<MultipleBombController> {
 public:
  std::vector<engine::Ref<Bomber>> bombers;
  int activeBomberIndex = -1;
  engine::Ref<Plane> plane;

  int ActiveBomberIndex() const { return activeBomberIndex; }
  Bomber* ActiveBomber() const;

  // (previous, which may be none; new active)
  static inline engine::Event<Bomber*, Bomber*> OnBomberChanged{"MultipleBombController.OnBomberChanged"};

  void AddBomber(Bomber* bomber);
  int GetPreviousBombIndex() const;
  void DisableBombers();
  void EnableBombers();
  void CheckBombs();
  void SetBombs();
  void ChangeBomber();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};
