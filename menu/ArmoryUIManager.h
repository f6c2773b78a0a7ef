#pragma once
// The armory screen: the shown plane's weapon slots, the inventory, the shop and the upgrade
// panel. Turns the armory model's events into icons, and taps and drops into fitted or
// unfitted items, always writing the store to match what the screen shows.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "menu/ArmoryItemData.h"
#include "menu/ArmoryItemUI.h"
#include "menu/ArmorySlotUI.h"
#include "menu/ArmoryUIData.h"
#include "menu/PlaneData.h"

class ArmoryManager;
class CurrencyManager;
class PlaneManager;
class PlaneUpgradeData;

// One owned item and its icon. Empty (no item) for an empty inventory place.
class ArmoryItemUIData {
 public:
  ArmoryItemUIData() = default;
  ArmoryItemUIData(ArmoryItemData* data, ArmoryItemUI* ui) : armoryItemData(data), armoryItemUI(ui) {}
  ArmoryItemData* armoryItemData = nullptr;
  engine::Ref<ArmoryItemUI> armoryItemUI;

  ArmoryItemData* GetArmoryItemData() const { return armoryItemData; }
  ArmoryItemUI* GetArmoryItemUI() const { return armoryItemUI.Get(); }
  explicit operator bool() const { return armoryItemData != nullptr; }
  bool operator==(const ArmoryItemUIData& o) const { return armoryItemData == o.armoryItemData; }
};

// One shop entry.
class ArmoryPurchaseItemUI : public engine::Behaviour<ArmoryPurchaseItemUI> {
 public:
  static constexpr float kAppearStepSeconds = 0.05f;
  engine::Ref<engine::ui::Text> nameText;
  engine::Ref<engine::ui::Image> icon;
  engine::Ref<engine::ui::Text> costText;
  engine::Ref<engine::ui::Button> purchaseButton;
  engine::Ref<engine::FeedbackPlayer> displayAnimationFeedback;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  int siblingIndex = -1;

  engine::ui::Button* PurchaseButton() const { return purchaseButton.Get(); }
  void SetUIProperties(const std::string& name, const engine::ui::Sprite& picture, int cost,
                       std::function<void()> onClick);
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string name_;  // as the record writes it; shown in the language of the moment it appears
  int nameFontSize_ = 0;
  void ShowName();
};

class ArmoryUIManager : public engine::Behaviour<ArmoryUIManager> {
 public:
  static constexpr int kMinInventoryPlaces = 5;
  static constexpr int kArmoryHintGems = 24;  // the hint shows above this many gems
  static constexpr int kUpgradeIndicationFromLevel = 4;
  static constexpr float kShopEdge = 200.f, kShopGap = 125.f;

  engine::Ref<ArmoryManager> armoryManager;
  engine::Ref<PlaneManager> planeManager;
  engine::Ref<CurrencyManager> currencyManager;
  engine::Ref<engine::ui::Button> armoryButton;
  engine::Ref<engine::SceneObject> armoryHintImage;
  int levelToUnlockArmoryButtonFrom = 5;
  std::vector<ArmoryUIData> bombUIDatas, gunUIDatas;
  engine::Ref<engine::SceneObject> armorySlotItemButtonPref;  // ArmoryItemUI
  engine::Ref<engine::SceneObject> armorySlotUIPref;          // ArmorySlotUI
  engine::Ref<engine::ui::RectTransform> inventoryScrollContentRectTransform;
  std::vector<engine::Ref<ArmorySlotUI>> equipArmorySlotUIs;
  engine::ui::Sprite bombIconSprite, gunIconSprite;
  engine::Ref<engine::SceneObject> armoryPurchaseUIItemPref;  // ArmoryPurchaseItemUI
  engine::Ref<engine::ui::RectTransform> armoryScrollContentRectTransform;
  engine::Ref<engine::FeedbackPlayer> armoryPanelPopUpCloseButtonFeedback, armoryPanelPopUpCloseButtonFeedbackOnUpgrade;
  engine::Ref<engine::FeedbackPlayer> armoryPurchaseCompletePopUpFeedback;
  engine::Ref<engine::SceneObject> upgradePanel;
  engine::Ref<engine::ui::Text> armoryUpgradePanelNameText, armoryUpgradePanelDescriptionText;
  engine::Ref<engine::ui::Image> armoryUpgradePanelIcon;
  engine::Ref<engine::ui::Text> armoryUpgradePanelCurrentLevelText, armoryUpgradePanelCurrentDamageValueText,
      armoryUpgradePanelNextDamageValueText, armoryUpgradePanelCostText;
  engine::Ref<engine::ui::Button> armoryUpgradePanelEquipButton, armoryUpgradePanelUnequipButton,
      armoryUpgradePanelUpgradeButton, armoryUpgradePanelBackButton;
  engine::Ref<engine::ui::RectTransform> upgradeButtonAvailabilityIndicator;
  engine::Ref<engine::FeedbackPlayer> armoryUpgradePanelPopUpFeedback, armoryUpgradePanelPopUpCloseButtonFeedback;
  engine::Ref<engine::SceneObject> gunUnlockPanel, bombUnlockPanel;
  engine::Ref<engine::ui::Button> gunUnlockEquipButton, bombUnlockEquipButton;
  // The selection frame: put behind the selected icon while there is a selection.
  engine::Ref<engine::ui::RectTransform> slotHighlightFrame;
  static constexpr float kHighlightPulse = 1.08f, kHighlightPulseSeconds = 0.6f;
  // The whole armory panel and its back button: Escape (a phone's back key) closes the panel as
  // the button does, unless a guard on the button is switched off (the menu tutorial holds it).
  engine::Ref<engine::SceneObject> armoryPanel;
  engine::Ref<engine::ui::Button> armoryPanelBackButton;

  std::vector<ArmoryItemUIData> equippedArmoryItemUIDatas;
  std::vector<ArmoryItemUIData> unequippedArmoryItemUIDatas;  // entry k - 1 is place k
  std::vector<engine::Ref<ArmorySlotUI>> unequipArmorySlotUIs;
  ArmoryItemUIData selectedArmoryItemUIData;
  engine::Ref<ArmorySlotUI> nextUnequipSlotToAssign;
  int availableUpgradeCount = 0;
  bool upgradeAvailabilityTweenStarted = false;
  bool firstBombUpgradeStatus = false;

  const std::vector<ArmoryItemUIData>& EquippedArmoryItemUIDatas() const { return equippedArmoryItemUIDatas; }
  const std::vector<ArmoryItemUIData>& UnequippedArmoryItemUIDatas() const { return unequippedArmoryItemUIDatas; }
  const std::vector<engine::Ref<ArmorySlotUI>>& EquipArmorySlotUIs() const { return equipArmorySlotUIs; }
  const std::vector<engine::Ref<ArmorySlotUI>>& UnequipArmorySlotUIs() const { return unequipArmorySlotUIs; }

  const ArmoryUIData* GetArmoryUIDataById(ArmoryType type, int id) const;
  ArmorySlotUI* GetArmorySlotUIByTypeAndId(ArmorySlotUIType type, int id) const;
  bool GetUpgradeAvailability(const ArmoryItemData& item) const;
  ArmorySlotUI* GetAvailableEquipArmorySlotUI() const;
  ArmorySlotUI* GetNextUnequipArmorSlotUI() const;
  // The shop's content width for n weapon records with entries w wide.
  static float ShopWidth(float entryWidth, int recordCount) {
    return entryWidth * recordCount + 2 * kShopEdge + (recordCount - 1) * kShopGap;
  }

  void BuildArmoryItemUI(ArmoryItemData* item);
  void UpdateUIOnPurchase(ArmoryItemData* item);
  void OnClickEquipSlotButton(int id);
  void OnClickUnequipSlotButton(int id);
  void OnClickUpgradeButton();
  void OnClickArmoryUpgradePanelEquipButton();
  void OnClickArmoryUpgradePanelUnequipButton();
  void OnClickArmoryUpgradePanelPopUpCloseButton();
  void OnClickArmoryPanelBackButtonOnUpgrade();
  void UpdateArmoryUpgradePanelProperties(ArmoryType type, ArmoryItemData* item, const ArmoryData* record);
  void UpdateArmoryUpgradeIndication();
  void UpdateArmoryHintUI(int gems);
  void EnableUnequipSlotToAssignOnBeginDrag(ArmorySlotUI* from);
  void SwapArmorySlotsUIOnDrop(ArmorySlotUI* from, ArmorySlotUI* to);
  void SetArmoryUIBasedOnPlaneSwitch(int planeIndex, const PlaneData* plane, const PlaneUpgradeData* state);
  void SetArmoryUIOnPlanePurchase(const PlaneData* plane, const PlaneUpgradeData* state);

  // After the model's load (the same frame, before the menu tutorial looks).
  int ExecutionOrder() const override { return -35; }
  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void CreateInventoryPlace();
  void BuildShop();
  void Select(const ArmoryItemUIData& pair);
  void Deselect();
  void PlaySlotSelectFeedBack();
  void PushBackwardUnassignedDataItems(int emptiedPlace);
  void UpdateUnassignedUIItemData();
  // Places holding an item are shown, empty ones hidden; each carries its item's kind.
  void RefreshInventoryPlaces();
  // Stored inventory places made to run 1..n, in their stored order.
  void CompactInventory();
  void AttachIcon(ArmoryItemUI& icon, ArmorySlotUI& view);
  void SetEquipSlotsByPlane(const PlaneData& plane);
  void SetPlaneSlotsIconByPlane(const PlaneData& plane);
  bool IsUpgradePanelOpen() const;
  int CurrentPlaneId() const;
  const PlaneData* ShownPlane() const;
  bool ShownPlaneOwned() const;
  const PlaneArmorySlotConfigData* SlotConfig(int planeId, int slotId) const;
  ArmoryItemUIData* FittedAt(int planeId, int slotId);
  int FirstEmptyPlace() const;  // 0 when every place is taken
  bool loaded_ = false;
};
