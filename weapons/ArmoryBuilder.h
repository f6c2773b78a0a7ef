#pragma once
// Fits onto the level's plane every owned gun and bomb copy the store assigns to it, with the
// damage and rate of the copy's upgrade level, at its slot's attachment point.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "menu/ArmoryItemData.h"
#include "menu/ItemData.h"

class Bomber;
class Gunner;
class MultipleBombController;
class MultipleGunController;
class Plane;
class PlaneBuilder;
struct ArmoryData;
class Fireable;

class ArmoryBuilder : public engine::Behaviour<ArmoryBuilder> {
 public:
  engine::Ref<PlaneBuilder> planeBuilder;
  bool activate = true;
  std::vector<BombData> bombDatas;                       // index = bomb id - 1
  std::vector<engine::Ref<Bomber>> bomberTemplatesById;  // index = bomb id - 1
  std::vector<GunData> gunDatas;                         // index = gun id - 1
  std::vector<engine::Ref<Gunner>> gunnerTemplates;      // index = gun id - 1
  engine::Ref<Plane> currentPlane;
  engine::Ref<MultipleBombController> multipleBombController;
  engine::Ref<MultipleGunController> multipleGunController;

  bool Activate() const { return activate; }

  static inline engine::Event<ArmoryItemData, Bomber*> OnBomberSet{"ArmoryBuilder.OnBomberSet"};
  static inline engine::Event<> OnGunSet{"ArmoryBuilder.OnGunSet"};
  static inline engine::Event<> OnBuiltArmor{"ArmoryBuilder.OnBuiltArmor"};

  void BuildArmory(Plane* plane);
  void AddExtraGun(int gunId);
  void AddExtraBomb(int bombId);

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Creates the weapon from its template with the values of upgrade `level`, placed at `slotId`
  // of the current plane (the first slot when `slotId` is 0). Null when it cannot be placed.
  Fireable* Fit(const engine::Component* weaponTemplate, const ArmoryData& data, int level, int slotId, bool firstSlot);
};
