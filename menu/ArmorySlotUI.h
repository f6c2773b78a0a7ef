#pragma once
// One place an owned weapon icon can sit on the armory screen: a slot of the shown plane or an
// inventory place. Offers itself as a drop target while an icon is dragged.
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "menu/ArmoryEnums.h"

class ArmoryItemUI;

class ArmorySlotUI : public engine::Behaviour<ArmorySlotUI> {
 public:
  static constexpr float kPulseScale = 1.1f;
  static constexpr float kPulseSeconds = 0.5f;

  int id = 0;
  ArmorySlotUIType armorySlotUIType = ArmorySlotUIType::Equip;
  engine::Ref<engine::ui::Button> button;
  engine::Ref<engine::ui::Image> dottedStrokeImage;
  engine::Ref<engine::ui::Image> armoryTypeImage;
  ArmorySlotType armorySlotType = ArmorySlotType::Common;
  bool isInitialized = false;

  int Id() const { return id; }
  ArmorySlotUIType GetArmorySlotUIType() const { return armorySlotUIType; }
  ArmorySlotType GetArmorySlotType() const { return armorySlotType; }
  engine::ui::Button* Button() const { return button.Get(); }

  void Initialize(ArmorySlotUIType type, int slotId);
  // The picture is shown only when one is given.
  void SetArmoryTypeIcon(ArmorySlotType type, const engine::ui::Sprite* picture);
  void PlayScaleAnimation(const ArmorySlotUI* source);
  void StopScaleAnimation();
  void EnableButton();
  void DisableButton(const ArmorySlotUI* source);
  // The icon this view shows (on its button or itself), or none; icons of planes not shown
  // wait hidden on the shared slot views and do not count.
  ArmoryItemUI* HeldItem() const;
  bool HeldItemShown() const { return HeldItem() != nullptr; }
  // Whether this view should light up as a target for a drag from `source` (none: the offered
  // inventory place).
  bool QualifiesAsTarget(const ArmorySlotUI* source) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

// The drop rules on the kind marks of source and target. `held` is the icon shown in the target.
bool AcceptsDrop(const ArmorySlotUI& from, const ArmorySlotUI& to, ArmoryType dragged, const ArmoryItemUI* held);
