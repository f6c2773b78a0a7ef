/*
 * Makes the view of a weapon place react to drags: its button goes off, and a view that could take
 * the icon pulses with a dotted outline. Enabled views listen to ArmoryItemUI's class-wide begin
 * and end events, and the end event returns them to idle. QualifiesAsTarget decides the pulse and
 * AcceptsDrop the drop itself; their kind rules run in parallel, so a change to one needs a
 * matching change to the other.
 */
#include "menu/ArmorySlotUI.h"

#include "engine/tween/TweenManager.h"
#include "menu/ArmoryItemUI.h"

void ArmorySlotUI::Initialize(ArmorySlotUIType type, int slotId) {
  armorySlotUIType = type;
  id = slotId;
  isInitialized = true;
}

void ArmorySlotUI::SetArmoryTypeIcon(ArmorySlotType type, const engine::ui::Sprite* picture) {
  armorySlotType = type;
  if (engine::ui::Image* img = armoryTypeImage.Get()) {
    // Without a picture the image is hidden and keeps its old sprite.
    img->GetObject().SetActive(picture != nullptr);
    if (picture) img->sprite = *picture;
  }
}

ArmoryItemUI* ArmorySlotUI::HeldItem() const {
  // An icon being dragged has left its view already; what is left is what the view holds.
  const engine::SceneObject* at = button ? &button->GetObject() : &GetObject();
  // Looks at direct children and skips hidden icons and those being destroyed, so an icon on its
  // way out does not make the view look occupied.
  for (const auto& child : at->Children())
    if (child->ActiveSelf() && !child->IsDestroying())
      if (auto* item = child->GetComponent<ArmoryItemUI>()) return item;
  return nullptr;
}

// The dragged weapon must suit the target, and a held one must be able to change places with it. A
// gun from a Common view is refused by a Bomb slot and by a Common view holding a bomb; a Common
// view that is empty or holds a gun takes it, unless both views are Unequip.
bool AcceptsDrop(const ArmorySlotUI& from, const ArmorySlotUI& to, ArmoryType dragged, const ArmoryItemUI* held) {
  if (&from == &to) return false;
  if (from.GetArmorySlotUIType() == ArmorySlotUIType::Unequip && to.GetArmorySlotUIType() == ArmorySlotUIType::Unequip)
    return false;
  const ArmorySlotType v = from.GetArmorySlotType(), w = to.GetArmorySlotType();
  const bool sameKindOrEmpty = !held || held->GetArmoryType() == dragged;
  if (v != ArmorySlotType::Common) return w != ArmorySlotType::Common ? w == v : sameKindOrEmpty;
  return w != ArmorySlotType::Common ? w == ToArmorySlotType(dragged) : sameKindOrEmpty;
}

bool ArmorySlotUI::QualifiesAsTarget(const ArmorySlotUI* source) const {
  const engine::ui::Button* b = button.Get();
  // Interactable is tested, not Enabled, because DisableButton has already switched the button off
  // when this runs.
  if (!GetObject().ActiveInHierarchy() || !b || !b->Interactable() || source == this) return false;
  // OnEnable passes no source for an inventory place shown during a drag; the weapon's kind then
  // plays no part.
  if (!source) return armorySlotType == ArmorySlotType::Common;
  const ArmoryItemUI* j = HeldItem();
  // The dragged icon is the one that began the drag from `source`.
  const ArmoryItemUI* dragged = ArmoryItemUI::DraggingItem();
  const bool known = dragged != nullptr;
  // Gun is a mere filler when no dragged icon is known: the tests that read sourceType also
  // require known.
  const ArmoryType sourceType = known ? dragged->GetArmoryType() : ArmoryType::Gun;
  const ArmorySlotType d = source->GetArmorySlotType();
  if (d != ArmorySlotType::Common) {
    if (!j) return armorySlotType == ArmorySlotType::Common || armorySlotType == d;
    if (armorySlotType != ArmorySlotType::Common) return armorySlotType == d;
    return known && j->GetArmoryType() == sourceType;
  }
  if (j) return known && j->GetArmoryType() == sourceType;
  return armorySlotType == ArmorySlotType::Common || (known && armorySlotType == ToArmorySlotType(sourceType));
}

void ArmorySlotUI::PlayScaleAnimation(const ArmorySlotUI* source) {
  if (!QualifiesAsTarget(source)) return;
  if (engine::ui::Image* d = dottedStrokeImage.Get()) d->SetEnabled(true);
  engine::TweenManager& tw = GetWorld().Tweens();
  // The tween is registered under this view, which lets a restart, a stop or a disable find it and
  // keeps two pulses from running together.
  tw.KillAll(this);
  engine::Ref<engine::SceneObject> self(&GetObject());
  tw.To<float>([self] { return self ? self->GetTransform().LocalScale().x : 1.f; },
               [self](const float& s) {
                 if (engine::SceneObject* o = self.Get()) o->GetTransform().SetLocalScale(engine::Vec3(s, s, 1));
               },
               kPulseScale, kPulseSeconds)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetUpdate(true)
      .SetTarget(this)
      .SetLink([self] { return static_cast<bool>(self); });
}

void ArmorySlotUI::StopScaleAnimation() {
  GetWorld().Tweens().KillAll(this);
  // The pulse can be cut at any size, so the scale is set back by hand.
  GetTransform().SetLocalScale(engine::Vec3(1));
  if (engine::ui::Image* d = dottedStrokeImage.Get()) d->SetEnabled(false);
}

void ArmorySlotUI::EnableButton() {
  if (engine::ui::Button* b = button.Get(); b && b->Interactable()) b->SetEnabled(true);
}

void ArmorySlotUI::DisableButton(const ArmorySlotUI*) {
  if (engine::ui::Button* b = button.Get(); b && b->Interactable()) b->SetEnabled(false);
}

void ArmorySlotUI::OnEnable() {
  // OnDisable leaves the outline as it was, so a view closed while pulsing has it hidden here when
  // it is shown again.
  if (engine::ui::Image* d = dottedStrokeImage.Get()) d->SetEnabled(false);
  ArmoryItemUI::OnBeginDragItem.Add(this, [this](ArmorySlotUI* source) {
    DisableButton(source);
    // Unequip views do not pulse on this event; they do so from the check below, when they are
    // enabled during a drag.
    if (armorySlotUIType == ArmorySlotUIType::Equip) PlayScaleAnimation(source);
  });
  ArmoryItemUI::OnEndDragItem.Add(this, [this] {
    EnableButton();
    StopScaleAnimation();
  });
  // The inventory place the screen offers during a drag lights up at once.
  if (ArmorySlotUI* dragging = ArmoryItemUI::CurrentDraggingArmorySlotUI.Get();
      dragging && dragging != this && armorySlotUIType == ArmorySlotUIType::Unequip) {
    DisableButton(dragging);
    PlayScaleAnimation(nullptr);
  }
}

void ArmorySlotUI::OnDisable() {
  ArmoryItemUI::OnBeginDragItem.RemoveAll(this);
  ArmoryItemUI::OnEndDragItem.RemoveAll(this);
  // With the listeners gone, the drag's end can no longer reach this view, so the pulse, scale and
  // button are reset here.
  GetWorld().Tweens().KillAll(this);
  GetTransform().SetLocalScale(engine::Vec3(1));
  EnableButton();
}

void ArmorySlotUI::OnDestroy() { GetWorld().Tweens().KillAll(this); }
