/*
 * Declares the view side of the hangar: the OnClick methods are the entry points for buttons, and
 * the Update methods redraw from a plane's fixed record and its saved state. Both arrive as const
 * pointers, so redrawing cannot change either through them. The widgets are held as Refs, while
 * the screen's own state is just the arrow side in use and the unlock level on show.
 */
#pragma once
// The hangar screen: the shown plane's name, the arrows, the lock notice, the purchase button
// with its gem price, and the upgrade panel's three statistic rows.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "level/LevelEnums.h"
#include "menu/PlaneData.h"

// Only pointers and a Ref name these two classes here, so forward declarations are enough. A
// source that uses their members has to include their headers itself.
class PlaneManager;
class PlaneUpgradeData;

class PlaneUIManager : public engine::Behaviour<PlaneUIManager> {
 public:
  // The rest positions mirror each other about x = 0 and share y = -9.
  static constexpr engine::Vec2 kLeftArrowRest{-375, -9}, kRightArrowRest{375, -9};
  // The bob's 400 is a distance from the centre, 25 units beyond the right arrow's rest at 375;
  // its mirror for the left arrow is -400.
  static constexpr float kArrowBobX = 400, kArrowBobSeconds = 0.5f;

  engine::Ref<PlaneManager> planeManager;
  engine::Ref<engine::ui::Text> currentPlaneNameText;
  engine::Ref<engine::ui::Button> rightSwitchButton, leftSwitchButton;
  engine::Ref<engine::ui::RectTransform> rightButtonRectTransform, leftButtonRectTransform;
  engine::Ref<engine::ui::Button> purchaseButton;
  engine::Ref<engine::ui::Text> purchaseAmountText;
  engine::Ref<engine::SceneObject> lockImage, planeUnlockLevelPanel;
  engine::Ref<engine::ui::Text> planeUnlockLevelText;
  engine::Ref<engine::ui::Button> upgradeButton, upgradePanelBackButton;
  engine::Ref<engine::ui::Image> speedUpgradeAmountImageFill, pitchUpgradeAmountImageFill, healthUpgradeAmountImageFill;
  engine::Ref<engine::ui::Text> speedUpgradeCostText, pitchUpgradeCostText, healthUpgradeCostText;
  engine::Ref<engine::ui::Text> speedUpgradeValueStatText, pitchUpgradeValueStatText, healthUpgradeValueStatText;
  engine::Ref<engine::ui::Button> speedUpgradeButtonInPanel, pitchUpgradeButtonInPanel, healthUpgradeButtonInPanel;

  // Starts as None, so neither side counts as chosen before the first switch.
  SideType currentSwitchCycleSide = SideType::None;

  void OnClickPlaneSwitchButtons(int direction);
  void OnClickUpgradePanelBackButton();
  void OnClickPurchaseButton();
  void OnClickPlaneSelectButtons(int index);
  void OnClickUpgradeButton(PlaneUpgradeType type);

  void UpdateUIOnPlaneSwitch(int index, const PlaneData* data, const PlaneUpgradeData* state);
  void UpdateUIOnPlaneUpgrade(PlaneUpgradeType type, int level, const PlaneData* data, const PlaneUpgradeData* state);
  void UpdateUIOnPlanePurchase(const PlaneData* data, const PlaneUpgradeData* state);
  void UpdateUI(PlaneUpgradeType type, const PlaneData::PlaneUpgradeProperties* current,
                const PlaneData::PlaneUpgradeProperties* next, bool owned);
  void UpdatePlaneSwitchUI(int index);

  int ExecutionOrder() const override { return 10; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Bob(engine::ui::RectTransform* arrow, float x);
  void ShowLockNotice(bool shown);
  void ShowUnlockLevelText();
  int shownUnlockLevel = 0;  // of the locked plane on show; 0 when none
};
