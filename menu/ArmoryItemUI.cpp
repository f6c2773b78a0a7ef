/*
 * Draws a weapon icon and runs its drag from pick-up to drop. Beginning a drag records the source
 * view and the icon in two class-wide references, announces it, then moves the icon under the safe
 * area. Ending it clears both references, announces the end, then raises the drop event with the
 * target view, or null for a refusal. A drag cut short restores the icon and raises the end event
 * without a drop. The second component here switches its button off and on again with the same two
 * events.
 */
#include "menu/ArmoryItemUI.h"

#include "presentation/Localization.h"

#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"

void ArmoryItemUI::BuildUI(ArmoryType type, const engine::ui::Sprite& picture, int level) {
  armoryType = type;
  if (engine::ui::Image* i = icon.Get()) i->sprite = picture;
  UpdateLevelText(level);
}

void ArmoryItemUI::UpdateLevelText(int level) {
  if (engine::ui::Text* t = levelText.Get()) t->SetText(LevelLabel(level));
}

std::string ArmoryItemUI::LevelLabel(int level) {
  std::string line = Localize("Lvl.{0}");
  // A translation without the {0} mark is returned unchanged.
  if (size_t at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, std::to_string(level));
  return line;
}

void ArmoryItemUI::PlayUpgradeAvailabilityFeedback() {
  // A repeated call would otherwise start a second endless tween on the same mark.
  if (isUpgradeAnimationPlaying) return;
  isUpgradeAnimationPlaying = true;
  engine::ui::Image* mark = upgradeImage.Get();
  if (!mark) return;
  mark->GetObject().SetActive(true);
  engine::Ref<engine::ui::RectTransform> r(mark->GetRectTransform());
  // The bob swings between its starting height and 15, so the start is put back to 0; a bob
  // stopped midway could otherwise leave a shorter swing for the next run.
  if (r) r->SetAnchoredPosition({r->AnchoredPosition().x, 0});
  GetWorld()
      .Tweens()
      .To<float>([r] { return r ? r->AnchoredPosition().y : 0.f; },
                 [r](const float& y) {
                   if (engine::ui::RectTransform* t = r.Get()) t->SetAnchoredPosition({t->AnchoredPosition().x, y});
                 },
                 kUpgradeBob, kUpgradeBobSeconds)
      .SetEase(engine::Ease::InOutQuint)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetUpdate(true)
      .SetTarget(mark)
      .SetLink([r] { return static_cast<bool>(r); });
}

void ArmoryItemUI::StopUpgradeAvailability() {
  if (!isUpgradeAnimationPlaying) return;
  isUpgradeAnimationPlaying = false;
  if (engine::ui::Image* mark = upgradeImage.Get()) {
    GetWorld().Tweens().KillAll(mark);
    mark->GetObject().SetActive(false);
  }
}

void ArmoryItemUI::EnableRayCast() {
  if (engine::ui::Image* i = raycastImage.Get()) i->raycastTarget = true;
}

void ArmoryItemUI::DisableRaycast(const ArmorySlotUI*) {
  if (engine::ui::Image* i = raycastImage.Get()) i->raycastTarget = false;
}

void ArmoryItemUI::FindRects() {
  // Runs at the start and again before a drag, filling in just the references that are still
  // empty.
  if (!rectTransform) rectTransform = GetObject().GetComponent<engine::ui::RectTransform>();
  if (!canvas) canvas = GetObject().GetComponentInParent<engine::ui::Canvas>(true);
  // The walk goes on after a match, so of several nested safe areas the outermost one wins.
  // Without any, the canvas's own rectangle is used.
  if (!safeArea)
    for (engine::SceneObject* o = GetObject().Parent(); o; o = o->Parent())
      if (o->GetComponent<engine::ui::SafeArea>()) safeArea = o->GetComponent<engine::ui::RectTransform>();
  if (!safeArea && canvas) safeArea = canvas->GetObject().GetComponent<engine::ui::RectTransform>();
}

void ArmoryItemUI::OnStart() {
  FindRects();
  if (rectTransform) localAnchoredPosition = rectTransform->AnchoredPosition();
}

void ArmoryItemUI::OnEnable() {
  OnBeginDragItem.Add(this, [this](ArmorySlotUI* source) { DisableRaycast(source); });
  OnEndDragItem.Add(this, [this] { EnableRayCast(); });
}

void ArmoryItemUI::OnDisable() {
  OnBeginDragItem.RemoveAll(this);
  OnEndDragItem.RemoveAll(this);
  if (IsDragging()) AbandonDrag();
}

void ArmoryItemUI::OnDestroy() {
  // By now the reference to this icon may already read as empty, so a source view left without a
  // dragged icon also counts as a drag to be ended.
  if (IsDragging() || (!draggingItem_ && CurrentDraggingArmorySlotUI)) AbandonDrag();
}

void ArmoryItemUI::AbandonDrag() {
  // Both references are cleared before the end event, so its listeners find no drag in progress.
  draggingItem_ = {};
  CurrentDraggingArmorySlotUI = {};
  // Put the icon back where it was, unless its old place is going away with the scene.
  if (engine::ui::RectTransform* p = parentBeforeDrag.Get(); p && !p->GetObject().IsDestroying() && rectTransform) {
    GetTransform().SetParent(&p->GetTransform(), false);
    rectTransform->SetAnchoredPosition(localAnchoredPosition);
  }
  // OnDisable has already removed this icon's listener, so the event below would not turn its own
  // raycast back on.
  EnableRayCast();
  OnEndDragItem.Raise();
}

void ArmoryItemUI::OnBeginDrag(engine::ui::PointerEventData&) {
  FindRects();
  engine::SceneObject* parent = GetObject().Parent();
  currentArmorySlotUI = parent ? parent->GetComponentInParent<ArmorySlotUI>(true) : nullptr;
  // One drag at a time; a source view that has gone leaves no drag behind.
  if (CurrentDraggingArmorySlotUI || draggingItem_) return;
  if (!currentArmorySlotUI) return;
  CurrentDraggingArmorySlotUI = currentArmorySlotUI;
  // Must be set before the event goes out: the views ask DraggingItem() for the weapon kind while
  // deciding whether to pulse.
  draggingItem_ = this;
  OnBeginDragItem.Raise(currentArmorySlotUI.Get());
  if (!IsDragging()) return;  // a listener ended it
  parentBeforeDrag = parent ? parent->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (rectTransform) localAnchoredPosition = rectTransform->AnchoredPosition();
  if (engine::ui::RectTransform* s = safeArea.Get()) {
    // The position is read before the change of parent and put back after it, so the icon does not
    // jump when it starts to move.
    const engine::Vec3 at = GetTransform().Position();
    GetTransform().SetParent(&s->GetTransform(), false);
    GetTransform().SetPosition(at);
  }
  if (engine::ui::Image* i = raycastImage.Get()) i->raycastTarget = false;
}

void ArmoryItemUI::OnDrag(engine::ui::PointerEventData& e) {
  if (!IsDragging() || !currentArmorySlotUI || CurrentDraggingArmorySlotUI.Get() != currentArmorySlotUI.Get()) return;
  // Movement on the canvas: the pointer's pixels over the canvas's scale.
  if (engine::ui::RectTransform* r = rectTransform.Get()) r->SetAnchoredPosition(r->AnchoredPosition() + e.canvasDelta);
}

void ArmoryItemUI::OnEndDrag(engine::ui::PointerEventData& e) {
  if (!IsDragging() || CurrentDraggingArmorySlotUI.Get() != currentArmorySlotUI.Get()) return;
  draggingItem_ = {};
  CurrentDraggingArmorySlotUI = {};
  OnEndDragItem.Raise();
  ArmorySlotUI* v = currentArmorySlotUI.Get();
  engine::SceneObject* under = e.ObjectUnderPointer();
  ArmorySlotUI* w = under ? under->GetComponentInParent<ArmorySlotUI>() : nullptr;
  if (v && w && AcceptsDrop(*v, *w, armoryType, w->HeldItem())) {
    if (engine::FeedbackPlayer* f = dropFeedback.Get()) f->Play();
    w->GetTransform().SetLocalScale(engine::Vec3(1));
    OnDropInToSlot.Raise(v, w);
    // An accepted drop records the new view and stops here; the old parent and position are
    // restored for a refused drop alone.
    currentArmorySlotUI = w;
    return;
  }
  OnDropInToSlot.Raise(v, nullptr);
  if (engine::ui::RectTransform* p = parentBeforeDrag.Get()) {
    GetTransform().SetParent(&p->GetTransform(), false);
    if (rectTransform) rectTransform->SetAnchoredPosition(localAnchoredPosition);
  }
}

void ArmoryItemDragEventButtonListener::OnStart() {
  if (!button) button = GetObject().GetComponent<engine::ui::Button>();
}

void ArmoryItemDragEventButtonListener::OnEnable() {
  // Looked up here as well, so the listeners have their button even if enabling comes before
  // OnStart.
  if (!button) button = GetObject().GetComponent<engine::ui::Button>();
  ArmoryItemUI::OnBeginDragItem.Add(this, [this](ArmorySlotUI*) {
    // A button that is already off is left unmarked, so OnDisable will not switch on one that this
    // guard did not switch off.
    if (engine::ui::Button* b = button.Get(); Activate && b && b->Interactable() && b->Enabled()) {
      b->SetEnabled(false);
      disabledForDrag_ = true;
    }
  });
  ArmoryItemUI::OnEndDragItem.Add(this, [this] {
    if (engine::ui::Button* b = button.Get(); Activate && b && b->Interactable()) b->SetEnabled(true);
    disabledForDrag_ = false;
  });
}

void ArmoryItemDragEventButtonListener::OnDisable() {
  ArmoryItemUI::OnBeginDragItem.RemoveAll(this);
  ArmoryItemUI::OnEndDragItem.RemoveAll(this);
  // Hidden mid-drag (its panel closed before the drag's end reached it): the button must not stay dead.
  if (engine::ui::Button* b = button.Get(); disabledForDrag_ && b) b->SetEnabled(true);
  disabledForDrag_ = false;
}
