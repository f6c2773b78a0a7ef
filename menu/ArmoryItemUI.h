#pragma once
// One owned weapon's icon on the armory screen; dragged between plane slots and inventory places.
// The drag events are class-wide: every icon, view and guarded button reacts to any drag.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menu/ArmorySlotUI.h"

class ArmoryItemUI : public engine::Behaviour<ArmoryItemUI>,
                     public engine::ui::IBeginDrag,
                     public engine::ui::IDrag,
                     public engine::ui::IEndDrag {
 public:
  static constexpr float kUpgradeBob = 15.f;
  static constexpr float kUpgradeBobSeconds = 0.75f;

  engine::Ref<engine::ui::Image> raycastImage;
  engine::Ref<engine::ui::Image> icon;
  engine::Ref<engine::ui::Text> levelText;
  engine::Ref<engine::ui::Image> upgradeImage;
  engine::Ref<engine::FeedbackPlayer> dropFeedback;

  engine::Ref<engine::ui::Canvas> canvas;
  engine::Ref<engine::ui::RectTransform> rectTransform;
  engine::Ref<engine::ui::RectTransform> safeArea;
  engine::Vec2 localAnchoredPosition{0};
  engine::Ref<engine::ui::RectTransform> parentBeforeDrag;
  engine::Ref<ArmorySlotUI> currentArmorySlotUI;
  bool isUpgradeAnimationPlaying = false;
  ArmoryType armoryType = ArmoryType::Gun;

  static inline engine::Event<ArmorySlotUI*> OnBeginDragItem{"ArmoryItemUI.OnBeginDragItem"};
  static inline engine::Event<> OnEndDragItem{"ArmoryItemUI.OnEndDragItem"};
  // Target none: the drop was refused.
  static inline engine::Event<ArmorySlotUI*, ArmorySlotUI*> OnDropInToSlot{"ArmoryItemUI.OnDropInToSlot"};
  static inline engine::Ref<ArmorySlotUI> CurrentDraggingArmorySlotUI;

  ArmoryType GetArmoryType() const { return armoryType; }
  void BuildUI(ArmoryType type, const engine::ui::Sprite& picture, int level);
  void UpdateLevelText(int level);
  void PlayUpgradeAvailabilityFeedback();
  void StopUpgradeAvailability();
  void EnableRayCast();
  void DisableRaycast(const ArmorySlotUI* source);
  // Whether this icon's drag is the one in progress.
  bool IsDragging() const { return draggingItem_.Get() == this; }
  static ArmoryItemUI* DraggingItem() { return draggingItem_.Get(); }

  void OnBeginDrag(engine::ui::PointerEventData& e) override;
  void OnDrag(engine::ui::PointerEventData& e) override;
  void OnEndDrag(engine::ui::PointerEventData& e) override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // "Lvl.3", in the player's language.
  static std::string LevelLabel(int level);

 private:
  void FindRects();
  // A drag cut short (disabled, destroyed, scene gone): nothing moved, every widget back to idle.
  void AbandonDrag();
  static inline engine::Ref<ArmoryItemUI> draggingItem_;
};

// Buttons that must not react while an icon is dragged.
class ArmoryItemDragEventButtonListener : public engine::Behaviour<ArmoryItemDragEventButtonListener> {
 public:
  engine::Ref<engine::ui::Button> button;
  bool Activate = true;

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool disabledForDrag_ = false;  // this guard, not someone else, switched the button off
};
