#pragma once
// The player's owned guns and bombs in the menu: loads every copy from the store, gives the
// menu's gifts, buys and upgrades copies, and keeps each copy's 3D model on its plane (or hidden
// in the inventory).
#include <deque>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "menu/ArmoryItemData.h"
#include "menu/ItemData.h"
#include "menu/PlaneData.h"

class CurrencyManager;
class PlaneManager;
class PlaneUpgradeData;

// The model of one owned copy in the hangar.
struct ArmoryObjectProperties {
  int SlotId = 0;
  int PlaneId = 0;
  engine::Ref<engine::SceneObject> ArmoryObject;
};

class ArmoryManager : public engine::Behaviour<ArmoryManager> {
 public:
  static constexpr float kPlaceScaleSeconds = 0.25f;

  engine::Ref<PlaneManager> planeManager;
  engine::Ref<CurrencyManager> currencyManager;
  std::vector<engine::Ref<engine::SceneObject>> planeObjects;  // plane id k at entry k - 1
  std::vector<BombData> bombDatas;
  std::vector<GunData> gunDatas;
  std::vector<engine::Ref<engine::SceneObject>> bombObjectPrefs, gunObjectPrefs;  // weapon id k at entry k - 1

  // In load and purchase order; a deque keeps every copy where it is while more are added, so
  // the copies the events hand out stay valid.
  std::deque<ArmoryItemData> bombItemDatas, gunItemDatas;
  std::vector<ArmoryObjectProperties> assignedArmoryObjectProperties;

  static inline engine::Event<ArmoryItemData*> OnArmoryItemDataSet{"ArmoryManager.OnArmoryItemDataSet"};
  static inline engine::Event<> OnAllArmorySet{"ArmoryManager.OnAllArmorySet"};
  static inline engine::Event<ArmoryItemData*> OnArmoryPurchased{"ArmoryManager.OnArmoryPurchased"};
  static inline engine::Event<ArmoryType, ArmoryItemData*, const ArmoryData*> OnArmoryUpgradeDataModified{
      "ArmoryManager.OnArmoryUpgradeDataModified"};

  // A new copy in the inventory, without payment (gifts).
  void Purchase(ArmoryType armoryType, int id);
  void PurchaseByGem(ArmoryType armoryType, int id);
  void Upgrade(const BasicArmoryProperties& basicArmoryProperties);
  const ArmoryData* GetArmoryDataById(ArmoryType armoryType, int id) const;
  ArmoryItemData* GetArmoryUpgradeDataByIdAndOrder(const BasicArmoryProperties& basicArmoryProperties);
  int GetHighestOccupiedSlotId() const;
  ArmoryObjectProperties* GetArmoryObjectPropertiesBySlotId(int planeId, int slotId);
  void ChangeArmoryObject(int swappingFromPlaneId, int swappingToPlaneId, int swappingFromSlotId, int swappingToSlotId);
  void SwapArmoryObjects(int swappingFromPlaneId, int swappingToPlaneId, int swappingFromSlotId, int swappingToSlotId);
  void ChangeArmoryObjectsOnPlaneChange(int currentPlaneIndex, const PlaneData* planeData,
                                        const PlaneUpgradeData* currentUpgradeData);
  void SetArmoryData();

  // After the currency, before the hangar's first plane switch.
  int ExecutionOrder() const override { return -40; }
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override { SetArmoryData(); }

 private:
  void SlotReset();
  void SpawnArmoryObject(const ArmoryItemData& item);
  void ChangeArmoryObjectPosition(ArmoryObjectProperties& entry);
  void Detach(ArmoryObjectProperties& entry);
  engine::SceneObject* PlaneObject(int planeId) const;
  int TableLength(ArmoryType type) const;
};
