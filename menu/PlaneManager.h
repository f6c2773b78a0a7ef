#pragma once
// The hangar's planes: shows one at a time (locked ones as a black silhouette), switches, buys
// with gems, upgrades statistics with coins, and announces each change.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "menu/PlaneData.h"
#include "menu/PlaneUpgradeData.h"

class CurrencyManager;

class PlaneManager : public engine::Behaviour<PlaneManager> {
 public:
  static constexpr float kUnlockedSmoothness = 0.2f;
  static constexpr float kLockedSmoothness = 1.f;

  std::vector<PlaneData> planeDatas;                                // plane id k at entry k - 1
  std::vector<engine::Ref<engine::SceneObject>> planeObjects;       // same order
  std::vector<engine::Ref<engine::SceneObject>> planeStillObjects;  // shown and hidden with planeObjects
  float maxSpeedValue = 1, maxPitchValue = 1, maxHealthValue = 1;   // a full bar
  engine::Ref<CurrencyManager> _currencyManager;

  std::vector<PlaneUpgradeData> planeUpgradeDatas;
  std::vector<std::vector<engine::Ref<engine::MeshRenderer>>> planesMeshRenderers;
  std::vector<std::vector<engine::Vec4>> planeMeshRenderersColors;

  // The plane shown in the hangar.
  static inline int currentPlaneIndex = 0;
  static inline engine::Event<int, const PlaneData*, PlaneUpgradeData*> OnPlaneSwitch{"PlaneManager.OnPlaneSwitch"};
  static inline engine::Event<const PlaneData*, PlaneUpgradeData*> OnCurrentPlanePurchased{
      "PlaneManager.OnCurrentPlanePurchased"};
  static inline engine::Event<PlaneUpgradeType, int, const PlaneData*, PlaneUpgradeData*> OnPlaneUpgradeDataModified{
      "PlaneManager.OnPlaneUpgradeDataModified"};

  int TotalPlaneCount() const { return static_cast<int>(planeDatas.size()); }
  const PlaneData* CurrentPlaneData() const { return GetPlaneData(currentPlaneIndex); }
  PlaneUpgradeData* CurrentPlaneUpgradeData();
  engine::SceneObject* currentPlaneObject() const;
  const PlaneData* GetPlaneData(int index) const;

  void SwitchPlanes(int offset);
  // Shows the plane without storing it as current or repainting it.
  void SwitchPlaneTo(int index);
  // Buys the shown plane with gems; refused when it is owned already or not yet unlocked.
  void Purchase();
  void UpdatePurchaseStatusByIndex(int index);
  // Upgrades a statistic of the shown plane with coins; refused for a plane not owned.
  void Upgrade(PlaneUpgradeType type);
  void ChangePlaneMeshRenderersProperties(int index, bool unlocked, float smoothness);

  // After the currency and the armory, before the screens.
  int ExecutionOrder() const override { return -30; }
  void OnStart() override;

 private:
  bool Valid(int index) const { return index >= 0 && index < TotalPlaneCount(); }
  void ShowOnly(int index);
};
