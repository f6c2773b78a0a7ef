/*
 * Leads the player through four menu sequences, told apart by chain_: 1 fits a free gun, 2
 * upgrades a bomb, 3 buys a weapon, 4 claims a daily reward, and 0 means none is running. A step
 * plays a feedback that lights a control and hooks a click with Listen; that click runs the next
 * step, which unhooks it and goes on. OnStart can begin chains 1 and 3, the armory manager's event
 * chain 2, and the daily rewards pop-up chain 4. Steps switch off buttons and move icons, so
 * RestoreScreen has to undo them when a chain is cut short.
 */
#include "menu/MenuTutorialManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "foundation/ArmoryDataHandler.h"
#include "foundation/CurrencyDataHandler.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/PlaneDataHandler.h"
#include "foundation/PluginDataHandler.h"
#include "menu/ArmoryManager.h"
#include "menu/ArmoryUIManager.h"
#include "menu/ButtonAnimator.h"
#include "menu/DailyRewards.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuTutorialFocus.h"
#include "play/GameManager.h"

namespace ui = engine::ui;
using engine::FeedbackPlayer;

namespace {
// A feedback that is not assigned is skipped, so a chain still moves its listeners and state on
// when a step has nothing to play.
void Play(FeedbackPlayer* f) {
  if (f) f->Play();
}
void Stop(FeedbackPlayer* f) {
  if (f) f->Stop();
}
// Null in gives null out, so a caller can pass an object's parent without testing for a root.
ui::RectTransform* RectOf(engine::SceneObject* o) { return o ? o->GetComponent<ui::RectTransform>() : nullptr; }
}  // namespace

// The level must match exactly: with a first unlock level of 4, the visit at level 5 qualifies
// after a win, and level 6 no longer does.
bool MenuTutorialManager::ChainOneVisit() {
  return GameManager::LastGameWin && LevelDataHandler::GetCurrentLevel() == ArmoryDataHandler::FirstArmoryUnlockLevel + 1;
}

void MenuTutorialManager::OnEnable() {
  // The bomb chain starts from this event, not from OnStart, so whichever comes first claims
  // chain_ and the other finds it taken.
  ArmoryManager::OnAllArmorySet.Add(this, [this] { PlayBombUpgradeAvailabilityFeedback(); });
  if (ChainOneVisit()) {
    ArmoryItemUI::OnDropInToSlot.Add(this, [this](ArmorySlotUI* from, ArmorySlotUI* to) {
      StopGunSlotAssignTutorial(from, to);
    });
    // Remembers that the drop event was hooked, because ChainOneVisit may give another answer by
    // the time OnDisable runs.
    dropListening_ = true;
  }
}

void MenuTutorialManager::OnDisable() {
  ArmoryManager::OnAllArmorySet.RemoveAll(this);
  if (dropListening_) ArmoryItemUI::OnDropInToSlot.RemoveAll(this);
  dropListening_ = false;
  // Leaving the menu (or switching the tutorial off) in the middle of a chain.
  StopAll();
  // Comes after StopAll, so no feedback is still moving an icon or slot that has just been put
  // back.
  RestoreScreen();
  chain_ = 0;
}

// The handlers capture a raw `this`, so the subscriptions to the static events and to the buttons
// must not outlive the object.
void MenuTutorialManager::OnDestroy() {
  ArmoryManager::OnAllArmorySet.RemoveAll(this);
  ArmoryItemUI::OnDropInToSlot.RemoveAll(this);
  for (auto& b : listened_)
    if (ui::Button* button = b.Get()) button->onClick.RemoveAll(this);
  listened_.clear();
}

void MenuTutorialManager::OnStart() {
  if (chain_ == 0 && ChainOneVisit()) {
    // Both icons are needed on the way; without either there is nothing to show.
    ArmoryUIManager* screen = armoryUIManager.Get();
    // The flags go by place: an item held in an unequipped slot counts as the gun, one held in an
    // equipped slot as the bomb. PlayGunDragFocusAnimation looks them up by the same rule.
    bool gun = false, bomb = false;
    if (screen) {
      for (const auto& v : screen->UnequipArmorySlotUIs())
        if (v && v->HeldItem()) gun = true;
      for (const auto& v : screen->EquipArmorySlotUIs())
        if (v && v->HeldItem()) bomb = true;
    }
    if (gun && bomb && equipButton && EntryButton()) {
      chain_ = 1;
      // The entry is chosen once and kept, so later steps unhook and restore the same button that
      // is hooked here.
      entry_ = EntryButton();
      Listen(equipButton.Get(), &MenuTutorialManager::PlayUpgradeButtonFocusFeedback);
      Listen(entry_.Get(), &MenuTutorialManager::PlayGunDragFocusAnimation);
    } else {
      engine::Log::Warning("Menu tutorial: no free gun or no fitted bomb to show; the gun-fitting steps are skipped");
      // chain_ is still 0 on this path, so the purchase chain below may start on the same visit.
      if (dropListening_) ArmoryItemUI::OnDropInToSlot.RemoveAll(this);
      dropListening_ = false;
    }
  }
  if (chain_ == 0 && WantsPurchaseTutorial()) PlayArmoryButtonFocusAnimation();
}

// --- Helpers

ButtonAnimator* MenuTutorialManager::AnimatorOf(ui::Button* b) const {
  return b ? b->GetObject().GetComponent<ButtonAnimator>() : nullptr;
}

void MenuTutorialManager::SetAnimatorCanPlay(ui::Button* b, bool on) {
  if (ButtonAnimator* a = AnimatorOf(b)) a->SetCanPlay(on);
}

// Also records the button in listened_, which is how RestoreScreen and OnDestroy find the hooks of
// a chain that never reached its end.
void MenuTutorialManager::Listen(ui::Button* b, void (MenuTutorialManager::*handler)()) {
  if (!b) return;
  b->onClick.Add(this, [this, handler] { (this->*handler)(); });
  listened_.emplace_back(b);
}

// Takes off this object's click handlers whichever step added them, and clears out entries whose
// button no longer exists. Steps call it first, so a second press does not run them again.
void MenuTutorialManager::StopListening(ui::Button* b) {
  if (!b) return;
  b->onClick.RemoveAll(this);
  listened_.erase(std::remove_if(listened_.begin(), listened_.end(), [b](const auto& r) { return r.Get() == b || !r; }),
                  listened_.end());
}

void MenuTutorialManager::SetConflictingButtons(bool on) {
  for (auto& g : conflictingButtons) {
    ArmoryItemDragEventButtonListener* guard = g.Get();
    if (!guard) continue;
    // The guard's own button wins; without one, a button on the guard's object is used. Activate
    // below is switched even when neither is found.
    ui::Button* b = guard->button ? guard->button.Get() : guard->GetObject().GetComponent<ui::Button>();
    if (b) b->SetEnabled(on);
    guard->Activate = on;
  }
}

// Both ways to the bomb have to be shut: with the icon no longer catching taps, they would fall
// through to the slot's button beneath it. bombBlocked_ tells RestoreScreen whether there is
// something to undo; without a bomb it stays as it was.
void MenuTutorialManager::BlockBomb(bool blocked) {
  ArmoryItemUI* bomb = equippedBombItemUI.Get();
  if (!bomb) return;
  if (ui::Image* i = bomb->raycastImage.Get()) i->raycastTarget = !blocked;
  if (ArmorySlotUI* view = bomb->currentArmorySlotUI.Get())
    if (ui::Button* b = view->Button()) b->SetEnabled(!blocked);
  bombBlocked_ = blocked;
}

void MenuTutorialManager::OpenArmoryFromUpgradeButton() {
  // Below, the close button's click is raised instead of hiding the panel directly, so the
  // handlers hooked to that button run as for a real press.
  if (entry_.Get() != upgradeButton.Get()) return;  // the armory button opens it by itself
  // The tutorial's path through the upgrade button leads to the weapons, not the plane's upgrades.
  if (ui::Button* close = planeUpgradePanelCloseButton.Get()) close->onClick.Raise();
  if (engine::SceneObject* panel = armoryPanel.Get()) panel->SetActive(true);
}

// Keeps chains 2 and 3 from starting on a visit where the rate-us or more-games panel is due.
bool MenuTutorialManager::PopUpDue() const {
  const MenuUIManager* menu = menuUIManager.Get();
  if (!menu || !GameManager::LastGameWin || !GameManager::LastGameWasCampaign) return false;
  const int level = LevelDataHandler::GetCurrentLevel();
  // Levels ending in 3 count, from the threshold on: with a threshold of 10, level 3 fails, 13 and
  // 23 pass, as long as the rate status is still 0.
  const bool rateUs = level % 10 == 3 && level >= menu->levelToShowRateUsPanelFrom && PluginDataHandler::GetRateStatus() == 0;
  const bool moreGames = level == menu->levelToShowMoreGamesPanel && PluginDataHandler::GetMoreGamesInstallStatus() == 0;
  return rateUs || moreGames;
}

// Covers the finishing feedbacks as well as the focusing ones. A feedback added to a chain must be
// listed here too, or it would play on after OnDisable.
void MenuTutorialManager::StopAll() {
  for (FeedbackPlayer* f :
       {upgradeButtonFocusFeedback.Get(), unassignedSlotFocusFeedback.Get(), planeSlotFocusFeedback.Get(),
        slotAssignTutorialFinishFeedback.Get(), upgradeBackButtonFocusFeedback.Get(), battleButtonFocusFeedback.Get(),
        endGunAssignFeedback.Get(), bombSlotFocusAnimation.Get(), bombUpgradeTutorialFinishFeedback.Get(),
        armoryButtonFocusFeedback.Get(), machineGunPurchaseButtonFocusFeedback.Get(),
        endGunPurchaseButtonTutorialFeedback.Get(), dailyRewardButtonFocusFeedback.Get(),
        dailyRewardClaimButtonFocusFeedback.Get(), endDailyRewardTutorialFeedback.Get()})
    Stop(f);
}

// Undoes what any chain may have changed, so it can be called at any step. It stops no feedback
// and leaves chain_ and upgradableBombSlot as they are; callers reset those afterwards.
void MenuTutorialManager::RestoreScreen() {
  for (auto& b : listened_)
    if (ui::Button* button = b.Get()) button->onClick.RemoveAll(this);
  listened_.clear();
  SetAnimatorCanPlay(upgradeButton.Get(), true);
  SetAnimatorCanPlay(armoryButton.Get(), true);
  SetConflictingButtons(true);
  if (bombBlocked_) BlockBomb(false);
  if (ui::Button* b = lockedGunPlaceButton_.Get()) b->SetInteractable(true);
  lockedGunPlaceButton_ = {};
  // A gun icon caught mid-demonstration goes home.
  if (ArmoryItemUI* gun = unequippedGunArmoryItemUI.Get())
    if (ArmorySlotUI* place = gun->currentArmorySlotUI.Get(); place && !place->GetObject().IsDestroying() && !gun->GetObject().IsDestroying() &&
                                                               !gun->IsDragging()) {
      // An icon hangs under its slot's button when there is one, else under the slot itself. The
      // kGunHome step uses the same rule. A gun the player is dragging is left alone.
      engine::SceneObject* home = place->Button() ? &place->Button()->GetObject() : &place->GetObject();
      if (gun->GetObject().Parent() != home) gun->GetTransform().SetParent(&home->GetTransform(), false);
      if (auto* r = RectOf(&gun->GetObject())) r->SetAnchoredPosition({0, 0});
    }
  // The placeholder goes first because it occupies the real slot's sibling index. Were it still
  // there at index 2, putting the slot back at 2 would only push it aside. Once the bomb chain has
  // ended normally upgradableBombSlot is empty and this part is skipped.
  if (upgradableBombSlot) {
    RemoveDummySlot();
    if (ArmorySlotUI* view = upgradableBombSlot.Get(); view && !view->GetObject().IsDestroying()) {
      if (ui::RectTransform* parent = upgradableButtonParentTransform.Get();
          parent && !parent->GetObject().IsDestroying() && view->GetObject().Parent() != &parent->GetObject())
        view->GetTransform().SetParent(&parent->GetTransform(), false);
      // The index counts among the parent's children, so it is set after the slot has its parent
      // back. A negative index means there is none to restore.
      if (upgradableBombSlotButtonIndex >= 0) view->GetTransform().SetSiblingIndex(upgradableBombSlotButtonIndex);
      if (auto* r = RectOf(&view->GetObject())) r->SetAnchoredPosition(bombSlotRestPosition_);
    }
    if (ArmoryItemUI* icon = upgradableArmoryItemUI.Get())
      if (ui::Image* i = icon->raycastImage.Get()) i->raycastTarget = true;
  }
  // Release also clears the overlay's companion, so the slot chosen for an interrupted gun drag
  // does not light up with a later focus. An object without the overlay component is just hidden.
  if (engine::SceneObject* o = focusOverlay.Get(); o && !o->IsDestroying()) {
    if (auto* overlay = o->GetComponent<TutorialFocusOverlay>()) overlay->Release();
    else o->SetActive(false);
  }
  bombChainArmed_ = false;
}

// --- Chain 1: fitting the free gun

void MenuTutorialManager::PlayUpgradeButtonFocusFeedback() {
  // The button's own animation stays off while it is lit, until StopGunSlotAssignTutorial or
  // RestoreScreen turns it on again.
  SetAnimatorCanPlay(entry_.Get(), false);
  StopListening(equipButton.Get());
  PlayEntryFocus();
}

// The way into the armory for the current level: with an unlock level of 6, level 5 gives the
// upgrade button and level 6 the armory button. A missing armory button or armory screen also
// falls back to the upgrade button, which may itself be null.
ui::Button* MenuTutorialManager::EntryButton() const {
  const ArmoryUIManager* screen = armoryUIManager.Get();
  if (armoryButton && screen && LevelDataHandler::GetCurrentLevel() >= screen->levelToUnlockArmoryButtonFrom)
    return armoryButton.Get();
  return upgradeButton.Get();
}

void MenuTutorialManager::PlayEntryFocus() {
  if (FeedbackPlayer* f = upgradeButtonFocusFeedback.Get()) {
    // Chains 1 and 2 share this feedback, so its first step is aimed at the current entry before
    // playing.
    if (entry_) f->SetStepTarget(0, &entry_->GetObject());
    f->Play();
  }
}

void MenuTutorialManager::PlayGunDragFocusAnimation() {
  ArmoryUIManager* screen = armoryUIManager.Get();
  ArmoryItemUI* gun = nullptr;
  ArmoryItemUI* bomb = nullptr;
  ArmorySlotUI* gunPlace = nullptr;
  if (screen) {
    // The first held item wins. When no slot holds one, the last assignment leaves `gun` null,
    // which the check further down relies on.
    for (const auto& v : screen->UnequipArmorySlotUIs())
      if (v && (gun = v->HeldItem())) {
        gunPlace = v.Get();
        break;
      }
    for (const auto& v : screen->EquipArmorySlotUIs())
      if (v && (bomb = v->HeldItem())) break;
  }
  StopListening(entry_.Get());
  OpenArmoryFromUpgradeButton();
  if (!gun || !bomb) {
    // The icons went away since the first frame: end the chain with nothing left blocked.
    engine::Log::Warning("Menu tutorial: no free gun or no fitted bomb to show; the gun-fitting steps are skipped");
    RestoreScreen();
    chain_ = 0;
    return;
  }
  unequippedGunArmoryItemUI = gun;
  equippedBombItemUI = bomb;
  // Works on equippedBombItemUI, so that has to be set before this call.
  BlockBomb(true);
  SetConflictingButtons(false);
  if (FeedbackPlayer* f = unassignedSlotFocusFeedback.Get()) {
    engine::SceneObject* icon = &gun->GetObject();
    engine::SceneObject* home = gunPlace->Button() ? &gunPlace->Button()->GetObject() : &gunPlace->GetObject();
    // The slot the gun belongs in: the first shown plane slot marked for guns, else any free one.
    ArmorySlotUI* slot = nullptr;
    for (const auto& v : screen->EquipArmorySlotUIs())
      if (v && v->GetObject().ActiveInHierarchy() && v->GetArmorySlotType() == ArmorySlotType::Gun && !v->HeldItem()) {
        slot = v.Get();
        break;
      }
    // May still be null when no slot is free; the spotlight then has no companion and the icon's
    // move ends at its own home.
    if (!slot) slot = screen->GetAvailableEquipArmorySlotUI();
    // The spotlight spans the gun's place and the slot it belongs in.
    if (auto* overlay = focusOverlay ? focusOverlay->GetComponent<TutorialFocusOverlay>() : nullptr)
      overlay->companion = slot ? &slot->GetObject() : nullptr;
    // Targets are filled in before Play because the icons and slots are known only now. One icon
    // runs through the lift, move, punch and home steps, ending under the parent it started from.
    f->SetStepTarget(Steps::kDragFocus, &gunPlace->GetObject());
    f->SetStepTarget(Steps::kGunLift, icon);
    if (liftLayer) f->SetStepNewParent(Steps::kGunLift, &liftLayer->GetObject());
    f->SetStepTarget(Steps::kGunMove, icon);
    f->SetStepDestination(Steps::kGunMove, slot ? &slot->GetObject() : home);
    f->SetStepTarget(Steps::kGunPunch, icon);
    f->SetStepTarget(Steps::kGunHome, icon);
    f->SetStepNewParent(Steps::kGunHome, home);
    f->SetStepTarget(Steps::kGunRest, icon);
    f->Play();
  }
  // gunPlace is set together with `gun`, so it is not null here. The button is remembered so that
  // RestoreScreen can unlock it if the chain breaks off.
  if (ui::Button* b = gunPlace->Button()) {
    b->SetInteractable(false);
    lockedGunPlaceButton_ = b;
  }
}

// Ends the drag step once an item lands in a slot. A drop made before PlayGunDragFocusAnimation
// has set equippedBombItemUI is ignored, and a null `to` means the item landed nowhere, so the
// demonstration goes on.
void MenuTutorialManager::StopGunSlotAssignTutorial(ArmorySlotUI* from, ArmorySlotUI* to) {
  if (chain_ != 1 || !equippedBombItemUI) return;
  if (!to) {
    // The end of the drag has just handed the bomb its taps back.
    BlockBomb(true);
    return;
  }
  SetAnimatorCanPlay(entry_.Get(), true);
  SetConflictingButtons(true);
  Stop(unassignedSlotFocusFeedback.Get());
  Stop(planeSlotFocusFeedback.Get());
  Play(slotAssignTutorialFinishFeedback.Get());
  if (from && from->Button()) from->Button()->SetInteractable(true);
  if (to->Button()) to->Button()->SetInteractable(true);
  lockedGunPlaceButton_ = {};
  Play(upgradeBackButtonFocusFeedback.Get());
  BlockBomb(false);
  // chain_ stays 1 until the battle button is pressed, so another drop can run this method again.
  // Taking the old handler off first keeps the next step hooked once.
  StopListening(upgradePanelBackButton.Get());
  Listen(upgradePanelBackButton.Get(), &MenuTutorialManager::PlayBattleFocusAnimation);
}

// Runs when the player leaves the upgrade panel. chain_ is still 1, which keeps the other chains
// out while the battle button is lit.
void MenuTutorialManager::PlayBattleFocusAnimation() {
  StopListening(upgradePanelBackButton.Get());
  Stop(upgradeBackButtonFocusFeedback.Get());
  Play(battleButtonFocusFeedback.Get());
  Listen(battleButton.Get(), &MenuTutorialManager::EndGunAssignTutorial);
}

void MenuTutorialManager::EndGunAssignTutorial() {
  StopListening(battleButton.Get());
  Play(endGunAssignFeedback.Get());
  chain_ = 0;
}

// --- Chain 2: upgrading a bomb

void MenuTutorialManager::PlayBombUpgradeAvailabilityFeedback() {
  // The event can come again while a chain is running; both flags keep a repeat from hooking the
  // entry twice or recording a slot that has already been moved.
  if (chain_ != 0 || bombChainArmed_) return;
  if (PopUpDue()) return;
  // Needs the first bomb upgrade still to be made and level 10 or higher; level 9 stops here.
  if (ArmoryDataHandler::GetFirstArmoryUpgradeStatus(ArmoryType::Bomb) || LevelDataHandler::GetCurrentLevel() <= 9) return;
  ArmoryUIManager* screen = armoryUIManager.Get();
  if (!screen) return;
  const int plane = PlaneDataHandler::GetCurrentPlaneId();
  const int coins = CurrencyDataHandler::GetCoinCount();
  // Takes the first fitted bomb of the current plane that can be paid for and has a slot with a
  // button. If none fits, nothing is armed and the next event tries again.
  for (const ArmoryItemUIData& pair : screen->EquippedArmoryItemUIDatas()) {
    const ArmoryItemData* item = pair.GetArmoryItemData();
    ArmoryItemUI* icon = pair.GetArmoryItemUI();
    if (!item || !icon || item->PlaneId() != plane || item->GetBasicArmoryProperties().GetArmoryType() != ArmoryType::Bomb)
      continue;
    const ArmoryData* record = armoryManager ? armoryManager->GetArmoryDataById(ArmoryType::Bomb, item->GetBasicArmoryProperties().Id()) : nullptr;
    // Exactly enough is enough: a cost of 500 passes with 500 coins and is skipped with 499.
    if (!record || record->upgradeDatas.empty() || record->upgradeDatas.front().NextUpgradeCost > coins) continue;
    ArmorySlotUI* view = icon->currentArmorySlotUI.Get();
    // An icon not linked to a slot is traced through the item's saved slot id instead.
    if (!view) view = screen->GetArmorySlotUIByTypeAndId(ArmorySlotUIType::Equip, item->SlotId());
    if (!view || !view->Button()) continue;
    upgradableBombSlot = view;
    upgradableBombSlotButton = view->Button();
    // Index, parent and position are recorded now, while the slot is still at rest. RestoreScreen,
    // the placeholder and the closing step all rely on them to put it back.
    upgradableBombSlotButtonIndex = static_cast<int>(view->GetTransform().SiblingIndex());
    upgradableButtonParentTransform = RectOf(view->GetObject().Parent());
    upgradableArmoryItemUI = icon;
    if (auto* r = RectOf(&view->GetObject())) bombSlotRestPosition_ = r->AnchoredPosition();
    bombChainArmed_ = true;
    chain_ = 2;
    // Point at the way into the armory until it is pressed.
    entry_ = EntryButton();
    // Off until the entry is pressed; PlayBombSlotFocusAnimation turns it on again.
    SetAnimatorCanPlay(entry_.Get(), false);
    PlayEntryFocus();
    Listen(entry_.Get(), &MenuTutorialManager::PlayBombSlotFocusAnimation);
    return;
  }
}

void MenuTutorialManager::PlayBombSlotFocusAnimation() {
  StopListening(entry_.Get());
  Stop(upgradeButtonFocusFeedback.Get());
  SetAnimatorCanPlay(entry_.Get(), true);
  OpenArmoryFromUpgradeButton();
  ArmorySlotUI* view = upgradableBombSlot.Get();
  // The slot may have been destroyed while the chain waited for the press. Ending here leaves no
  // button hooked or switched off.
  if (!view) {
    RestoreScreen();
    chain_ = 0;
    return;
  }
  if (FeedbackPlayer* f = bombSlotFocusAnimation.Get()) {
    f->SetStepTarget(Steps::kBombSlotMove, &view->GetObject());
    f->SetStepTarget(Steps::kBombSlotFocus, &view->GetObject());
    f->Play();
  }
  Listen(upgradableBombSlotButton.Get(), &MenuTutorialManager::StopBombUpgradeTutorialFeedback);
  // A tap on the icon must reach the slot's button beneath it.
  if (ArmoryItemUI* icon = upgradableArmoryItemUI.Get())
    if (ui::Image* i = icon->raycastImage.Get()) i->raycastTarget = false;
}

// Fills the gap the real slot leaves under its parent while it is moved out, with the same
// anchors, pivot, size, position and sibling index. Calling it while a placeholder exists does
// nothing.
void MenuTutorialManager::AddDummySlot() {
  ui::RectTransform* parent = upgradableButtonParentTransform.Get();
  if (!parent || !slotViewTemplate || dummyUpgradableBombSlot) return;
  engine::SceneObject* dummy = GetWorld().Instantiate(*slotViewTemplate, &parent->GetObject());
  dummy->SetName("TutorialSlotPlaceholder");
  if (auto* view = dummy->GetComponent<ArmorySlotUI>()) view->SetEnabled(false);  // holds the place, takes no drops
  if (ui::Button* b = dummy->GetComponentInChildren<ui::Button>()) b->SetInteractable(false);
  if (auto* r = RectOf(dummy)) {
    // If the real slot is gone, the placeholder keeps the template's own shape and just takes the
    // recorded position.
    if (auto* real = upgradableBombSlot ? RectOf(&upgradableBombSlot->GetObject()) : nullptr) {
      r->SetAnchors(real->AnchorMin(), real->AnchorMax());
      r->SetPivot(real->Pivot());
      r->SetSizeDelta(real->SizeDelta());
    }
    r->SetAnchoredPosition(bombSlotRestPosition_);
  }
  if (upgradableBombSlotButtonIndex >= 0) dummy->GetTransform().SetSiblingIndex(upgradableBombSlotButtonIndex);
  dummyUpgradableBombSlot = dummy;
}

void MenuTutorialManager::RemoveDummySlot() {
  if (engine::SceneObject* d = dummyUpgradableBombSlot.Get(); d && !d->IsDestroying()) {
    // Detached and hidden before Destroy, so it stops counting among the parent's children at once
    // and a sibling index set next comes out right, whenever the destruction itself takes effect.
    d->GetTransform().SetParent(nullptr, false);
    d->SetActive(false);
    GetWorld().Destroy(d);
  }
  dummyUpgradableBombSlot = {};
}

// The press on the lit slot ends chain 2 by itself; whether an upgrade follows is not checked. The
// placeholder is removed first so the recorded sibling index is free again.
void MenuTutorialManager::StopBombUpgradeTutorialFeedback() {
  RemoveDummySlot();
  StopListening(upgradableBombSlotButton.Get());
  Stop(bombSlotFocusAnimation.Get());
  ArmorySlotUI* view = upgradableBombSlot.Get();
  if (FeedbackPlayer* f = bombUpgradeTutorialFinishFeedback.Get(); f && view) {
    f->SetStepTarget(Steps::kBombSlotBack, &view->GetObject());
    if (ui::RectTransform* parent = upgradableButtonParentTransform.Get())
      f->SetStepNewParent(Steps::kBombSlotBack, &parent->GetObject());
    f->Play();
  }
  if (view) {
    if (upgradableBombSlotButtonIndex >= 0) view->GetTransform().SetSiblingIndex(upgradableBombSlotButtonIndex);
    if (auto* r = RectOf(&view->GetObject())) r->SetAnchoredPosition(bombSlotRestPosition_);
  }
  if (ArmoryItemUI* icon = upgradableArmoryItemUI.Get())
    if (ui::Image* i = icon->raycastImage.Get()) i->raycastTarget = true;
  // With this flag and chain_ cleared, a later event may arm the chain again, unless the first
  // bomb upgrade has been made by then.
  bombChainArmed_ = false;
  // Leaves RestoreScreen nothing to move back, so a later call does not disturb the slot.
  upgradableBombSlot = {};
  chain_ = 0;
}

// --- Chain 3: buying a weapon

bool MenuTutorialManager::WantsPurchaseTutorial() const {
  // Asked from OnStart and again when the calendar closes, since the answer can change between the
  // two.
  const ArmoryUIManager* screen = armoryUIManager.Get();
  const ArmoryManager* model = armoryManager.Get();
  if (!screen || !model || !armoryButton || ArmoryDataHandler::GetFirstArmoryPurchaseStatus()) return false;
  if (LevelDataHandler::GetCurrentLevel() < screen->levelToUnlockArmoryButtonFrom || PopUpDue()) return false;
  // Never lit over the calendar.
  if (const Main* host = Main::instance; host && host->DailyRewardsWindow && host->DailyRewardsWindow->IsShown()) return false;
  // The shop lists the guns, then the bombs: its last entry is the last bomb record.
  int cost = -1;
  if (!model->bombDatas.empty()) cost = model->bombDatas.back().unlockCost;
  else if (!model->gunDatas.empty()) cost = model->gunDatas.back().unlockCost;
  // With neither bombs nor guns the cost is still -1 and the answer is no. A last entry costing 30
  // needs 30 gems; 29 are not enough.
  return cost >= 0 && CurrencyDataHandler::GetGemCount() >= cost;
}

void MenuTutorialManager::PlayArmoryButtonFocusAnimation() {
  if (!armoryButton) return;
  // Claimed before anything plays, so an armory event arriving now cannot start the bomb chain as
  // well.
  chain_ = 3;
  SetAnimatorCanPlay(armoryButton.Get(), false);
  Play(armoryButtonFocusFeedback.Get());
  Listen(armoryButton.Get(), &MenuTutorialManager::PlayShopEntryFocusAnimation);
}

void MenuTutorialManager::PlayShopEntryFocusAnimation() {
  StopListening(armoryButton.Get());
  Stop(armoryButtonFocusFeedback.Get());
  ui::RectTransform* content = armoryPurchaseItemsScrollRectTransform.Get();
  ArmoryPurchaseItemUI* entry = nullptr;
  // Walks back from the last child and takes the first that is a shop entry, passing over other
  // children. Three children are tried as 2, 1, 0; with none the loop is not entered and `entry`
  // stays null.
  if (content)
    for (size_t i = content->GetTransform().ChildCount(); i-- > 0 && !entry;)
      entry = content->GetTransform().GetChild(i)->Object().GetComponent<ArmoryPurchaseItemUI>();
  if (!entry || !entry->PurchaseButton()) {
    engine::Log::Warning("Menu tutorial: the shop has no entry to point at; the purchase steps are skipped");
    // Also turns the armory button's animation back on, which the step before had switched off.
    RestoreScreen();
    chain_ = 0;
    return;
  }
  machineGunPurchaseItemUI = entry;
  machineGunPurchaseButton = entry->PurchaseButton();
  if (FeedbackPlayer* f = machineGunPurchaseButtonFocusFeedback.Get()) {
    // Aimed before Play below, because the entry is found only at this point.
    f->SetStepTarget(Steps::kPurchaseButtonFocus, &entry->PurchaseButton()->GetObject());
    f->SetStepTarget(Steps::kShopEntryFocus, &entry->GetObject());
  }
  Listen(machineGunPurchaseButton.Get(), &MenuTutorialManager::EndMachineGunPurchaseTutorial);
  Play(machineGunPurchaseButtonFocusFeedback.Get());
}

// The press on the purchase button ends chain 3, whether or not the weapon was bought.
void MenuTutorialManager::EndMachineGunPurchaseTutorial() {
  StopListening(machineGunPurchaseButton.Get());
  Stop(machineGunPurchaseButtonFocusFeedback.Get());
  if (FeedbackPlayer* f = endGunPurchaseButtonTutorialFeedback.Get()) {
    if (ArmoryPurchaseItemUI* entry = machineGunPurchaseItemUI.Get())
      f->SetStepTarget(Steps::kShopEntryEnd, &entry->GetObject());
    f->Play();
  }
  SetAnimatorCanPlay(armoryButton.Get(), true);
  chain_ = 0;
}

// --- Chain 4: claiming a daily reward

void MenuTutorialManager::OnDailyRewardsPopUp() {
  // With day 1 claimed there is nothing to teach here, so at most the closing of the calendar is
  // awaited. Otherwise chain 4 begins, provided no other chain holds chain_.
  if (DailyRewardsWindow::IsDailyRewardClaimed(1)) {
    // The purchase chain never starts over the calendar: look again once it is closed.
    if (chain_ == 0)
      if (ui::Button* close = dailyRewardsCloseButton.Get()) Listen(close, &MenuTutorialManager::OnDailyRewardsClosed);
    return;
  }
  if (!dailyRewardButton || !dailyRewardClaimButton) return;
  // Nothing is lit over the calendar: a bomb chain still waiting on its first press gives way and
  // comes back on a later visit.
  if (chain_ == 2 && bombChainArmed_ && upgradableBombSlot && !dummyUpgradableBombSlot) {
    // RestoreScreen stops no feedback, so the entry's focus has to be stopped separately.
    Stop(upgradeButtonFocusFeedback.Get());
    RestoreScreen();
    // Cleared after RestoreScreen, which still needs it to put the slot and its icon back.
    upgradableBombSlot = {};
    chain_ = 0;
  }
  if (chain_ != 0) return;
  // Closed with day 1 still waiting: show where the calendar lives.
  chain_ = 4;
  if (ui::Button* close = dailyRewardsCloseButton.Get()) {
    // Waits for the calendar to close before lighting its button; without a close button the step
    // plays at once.
    Listen(close, &MenuTutorialManager::OnDailyRewardsClosed);
  } else {
    PlayDailyRewardButtonFocusAnimation();
  }
}

void MenuTutorialManager::OnDailyRewardsClosed() {
  StopListening(dailyRewardsCloseButton.Get());
  if (DailyRewardsWindow::IsDailyRewardClaimed(1)) {
    // Day 1 was claimed before closing, so chain 4 is over. chain_ has to be 0 before the next
    // line for the purchase chain to get its turn.
    if (chain_ == 4) chain_ = 0;
    if (chain_ == 0 && WantsPurchaseTutorial()) PlayArmoryButtonFocusAnimation();
    return;
  }
  PlayDailyRewardButtonFocusAnimation();
}

void MenuTutorialManager::PlayDailyRewardButtonFocusAnimation() {
  // The button may have gone since the pop-up was handled; nothing is hooked then.
  if (!dailyRewardButton) return;
  chain_ = 4;
  Play(dailyRewardButtonFocusFeedback.Get());
  Listen(dailyRewardButton.Get(), &MenuTutorialManager::PlayClaimButtonFocusAnimation);
}

void MenuTutorialManager::PlayClaimButtonFocusAnimation() {
  StopListening(dailyRewardButton.Get());
  Play(dailyRewardClaimButtonFocusFeedback.Get());
  Listen(dailyRewardClaimButton.Get(), &MenuTutorialManager::EndDailyRewardTutorial);
}

// Last step of chain 4, run by the press on the claim button. Setting chain_ to 0 lets other
// chains start again.
void MenuTutorialManager::EndDailyRewardTutorial() {
  StopListening(dailyRewardClaimButton.Get());
  Play(endDailyRewardTutorialFeedback.Get());
  chain_ = 0;
}
