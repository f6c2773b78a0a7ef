/*
 * Draws the hangar's plane panel from PlaneManager's events and turns button clicks into calls on
 * PlaneManager. A click doesn't redraw the figures itself: the manager changes its state and
 * raises an event, and the handler bound in OnEnable updates the widgets from the data it carries.
 * The click handlers and UpdatePlaneSwitchUI share currentSwitchCycleSide, which tells which arrow
 * a switch may enable or disable. OnDisable removes the bindings and ends the arrow tweens.
 */
#include "menu/PlaneUIManager.h"

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>

#include "engine/core/World.h"
#include "foundation/PlaneDataHandler.h"
#include "menu/PlaneManager.h"
#include "presentation/Localization.h"

namespace {
void SetShown(engine::Component* c, bool shown) {
  if (c) c->GetObject().SetActive(shown);
}
void SetShown(engine::SceneObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
void SetInteractable(engine::ui::Button* b, bool v) {
  if (b) b->SetInteractable(v);
}
void SetText(engine::ui::Text* t, const std::string& s) {
  if (t) t->SetText(s);
}

// Decimals a statistic's values need, at most two: every plane's figures of that statistic are
// written with the same number, so 17.5 never stands beside a bare 18.
int DecimalsOf(const PlaneManager* m, PlaneUpgradeType type) {
  int decimals = 0;
  if (!m) return decimals;
  for (const PlaneData& d : m->planeDatas)
    for (int level = 1; level <= d.GetMaxUpgradeCount(type); ++level) {
      const float v = d.GetUpgradeDataByLevel(type, level)->UpgradeValue;
      // Another decimal is taken while the scaled value is still off a whole number; the tolerance
      // absorbs float error. 17.5 is 0.5 away from 18 at 0 decimals, then gives 175 at 1 and
      // stops. The count isn't reset between values, so the one needing most decides for all
      // planes.
      while (decimals < 2 && std::abs(v * std::pow(10.f, decimals) - std::round(v * std::pow(10.f, decimals))) > 1e-3f)
        ++decimals;
    }
  return decimals;
}

std::string FloatText(float v, int decimals) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(decimals) << v;
  return s.str();
}
}  // namespace

// Bindings use this object as their key, which lets OnDisable remove them with RemoveAll(this). A
// binding added here needs its removal there, or the next enable would bind it twice.
void PlaneUIManager::OnEnable() {
  PlaneManager::OnPlaneSwitch.Add(this, [this](int i, const PlaneData* d, PlaneUpgradeData* u) {
    UpdateUIOnPlaneSwitch(i, d, u);
  });
  PlaneManager::OnPlaneUpgradeDataModified.Add(
      this, [this](PlaneUpgradeType t, int level, const PlaneData* d, PlaneUpgradeData* u) {
        UpdateUIOnPlaneUpgrade(t, level, d, u);
      });
  PlaneManager::OnCurrentPlanePurchased.Add(this,
                                            [this](const PlaneData* d, PlaneUpgradeData* u) { UpdateUIOnPlanePurchase(d, u); });
  auto bind = [this](engine::ui::Button* b, std::function<void()> fn) {
    if (b) b->onClick.Add(this, std::move(fn));
  };
  bind(rightSwitchButton.Get(), [this] { OnClickPlaneSwitchButtons(+1); });
  bind(leftSwitchButton.Get(), [this] { OnClickPlaneSwitchButtons(-1); });
  bind(speedUpgradeButtonInPanel.Get(), [this] { OnClickUpgradeButton(PlaneUpgradeType::Speed); });
  bind(pitchUpgradeButtonInPanel.Get(), [this] { OnClickUpgradeButton(PlaneUpgradeType::Pitch); });
  bind(healthUpgradeButtonInPanel.Get(), [this] { OnClickUpgradeButton(PlaneUpgradeType::Health); });
  bind(upgradePanelBackButton.Get(), [this] { OnClickUpgradePanelBackButton(); });
  bind(purchaseButton.Get(), [this] { OnClickPurchaseButton(); });
  if (LocalizationController* l = LocalizationController::instance())
    l->OnChangeLanguage.Add(this, [this] { ShowUnlockLevelText(); });
}

void PlaneUIManager::ShowUnlockLevelText() {
  // Zero or less means there is no unlock level to write, so a language change leaves the text
  // alone.
  if (shownUnlockLevel <= 0) return;
  std::string line = Localize("Unlocks at level {0}");
  // The 3 is the length of the placeholder; a translation without it is shown unchanged.
  if (size_t at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, std::to_string(shownUnlockLevel));
  SetText(planeUnlockLevelText.Get(), line);
}

void PlaneUIManager::OnDisable() {
  if (LocalizationController* l = LocalizationController::instance()) l->OnChangeLanguage.RemoveAll(this);
  PlaneManager::OnPlaneSwitch.RemoveAll(this);
  PlaneManager::OnPlaneUpgradeDataModified.RemoveAll(this);
  PlaneManager::OnCurrentPlanePurchased.RemoveAll(this);
  for (auto* b : {rightSwitchButton.Get(), leftSwitchButton.Get(), speedUpgradeButtonInPanel.Get(),
                  pitchUpgradeButtonInPanel.Get(), healthUpgradeButtonInPanel.Get(), upgradePanelBackButton.Get(),
                  purchaseButton.Get()})
    if (b) b->onClick.RemoveAll(this);
  // The arrow tweens loop without end, so they have to be stopped here.
  for (auto* r : {leftButtonRectTransform.Get(), rightButtonRectTransform.Get()})
    if (r) GetWorld().Tweens().KillAll(r);
}

void PlaneUIManager::OnClickPlaneSwitchButtons(int direction) {
  // Set before the switch, because UpdatePlaneSwitchUI reads it when the manager's event arrives.
  currentSwitchCycleSide = direction > 0 ? SideType::Right : SideType::Left;
  if (PlaneManager* m = planeManager.Get()) m->SwitchPlanes(direction);
}

// Goes back from browsing to the stored current plane, which can differ from the shown one when
// that isn't owned. The arrows still carry the state of the plane being left, so both are enabled
// first; the side None then lets UpdatePlaneSwitchUI disable the one at an end of the list.
void PlaneUIManager::OnClickUpgradePanelBackButton() {
  SetInteractable(leftSwitchButton.Get(), true);
  SetInteractable(rightSwitchButton.Get(), true);
  currentSwitchCycleSide = SideType::None;
  if (PlaneManager* m = planeManager.Get())
    m->SwitchPlaneTo(ReadCurrentPlaneId(m->TotalPlaneCount(), "PlaneUIManager") - 1);
}

void PlaneUIManager::OnClickPurchaseButton() {
  if (PlaneManager* m = planeManager.Get()) m->Purchase();
}

void PlaneUIManager::OnClickPlaneSelectButtons(int index) {
  if (PlaneManager* m = planeManager.Get()) m->SwitchPlaneTo(index);
}

void PlaneUIManager::OnClickUpgradeButton(PlaneUpgradeType type) {
  if (PlaneManager* m = planeManager.Get()) m->Upgrade(type);
}

void PlaneUIManager::ShowLockNotice(bool shown) {
  SetShown(planeUnlockLevelPanel.Get(), shown);
  SetShown(lockImage.Get(), shown);
}

// There are three outcomes: an owned plane gets the upgrade button and no price, an unlocked one
// the purchase button and the price, a locked one the lock notice and the price but no purchase
// button. The owned case returns early to skip the price at the end.
void PlaneUIManager::UpdateUIOnPlaneSwitch(int index, const PlaneData* data, const PlaneUpgradeData* state) {
  UpdatePlaneSwitchUI(index);
  if (!data || !state) return;
  SetText(currentPlaneNameText.Get(), data->displayName);
  for (PlaneUpgradeType t : {PlaneUpgradeType::Speed, PlaneUpgradeType::Pitch, PlaneUpgradeType::Health}) {
    const int level = state->GetCurrentUpgradeLevel(t);
    UpdateUI(t, data->GetUpgradeDataByLevel(t, level), data->GetUpgradeDataByLevel(t, level + 1), state->IsPurchased());
  }
  if (state->IsUnlocked()) {
    ShowLockNotice(false);
    if (state->IsPurchased()) {
      SetShown(purchaseButton.Get(), false);
      SetShown(upgradeButton.Get(), true);
      SetShown(purchaseAmountText.Get(), false);
      return;
    }
    SetShown(upgradeButton.Get(), false);
    SetShown(purchaseButton.Get(), true);
    SetInteractable(purchaseButton.Get(), true);
  } else {
    SetShown(upgradeButton.Get(), false);
    ShowLockNotice(true);
    shownUnlockLevel = data->unlockLevel;
    ShowUnlockLevelText();
    SetShown(purchaseButton.Get(), false);
  }
  SetShown(purchaseAmountText.Get(), true);
  SetText(purchaseAmountText.Get(), std::to_string(data->unlockCost));
}

void PlaneUIManager::UpdateUI(PlaneUpgradeType type, const PlaneData::PlaneUpgradeProperties* current,
                              const PlaneData::PlaneUpgradeProperties* next, bool owned) {
  engine::ui::Text *cost = nullptr, *value = nullptr;
  engine::ui::Button* button = nullptr;
  engine::ui::Image* fill = nullptr;
  float max = 1;
  const PlaneManager* m = planeManager.Get();
  switch (type) {
    case PlaneUpgradeType::Speed:
      cost = speedUpgradeCostText.Get(), value = speedUpgradeValueStatText.Get();
      button = speedUpgradeButtonInPanel.Get(), fill = speedUpgradeAmountImageFill.Get();
      max = m ? m->maxSpeedValue : 1;
      break;
    case PlaneUpgradeType::Pitch:
      cost = pitchUpgradeCostText.Get(), value = pitchUpgradeValueStatText.Get();
      button = pitchUpgradeButtonInPanel.Get(), fill = pitchUpgradeAmountImageFill.Get();
      max = m ? m->maxPitchValue : 1;
      break;
    case PlaneUpgradeType::Health:
      cost = healthUpgradeCostText.Get(), value = healthUpgradeValueStatText.Get();
      button = healthUpgradeButtonInPanel.Get(), fill = healthUpgradeAmountImageFill.Get();
      max = m ? m->maxHealthValue : 1;
      break;
  }
  if (!current) return;
  const float v = current->UpgradeValue;
  // Without a next entry v2 equals v, which marks the top level: the cost reads Max and the button
  // is disabled. With values 20 and 25 and a cost of 300, the cost reads 300 and the button works
  // only for an owned plane.
  const float v2 = next ? next->UpgradeValue : v;
  SetText(cost, v != v2 ? std::to_string(current->NextUpgradeCost) : "Max");
  SetText(value, FloatText(v, DecimalsOf(m, type)));
  SetInteractable(button, owned && v != v2);
  // A value of 20 against a maximum of 80 fills 0.25; the test avoids a division by zero.
  if (fill) fill->fillAmount = max > 0 ? v / max : 0.f;
}

// The level is the one just reached, as Upgrade raises the event with level + 1. Ownership is
// passed as true because Upgrade refuses planes that aren't owned.
void PlaneUIManager::UpdateUIOnPlaneUpgrade(PlaneUpgradeType type, int level, const PlaneData* data,
                                            const PlaneUpgradeData*) {
  if (!data) return;
  UpdateUI(type, data->GetUpgradeDataByLevel(type, level), data->GetUpgradeDataByLevel(type, level + 1), true);
}

// A purchase raises no switch event, so the upgrade buttons that UpdateUI disabled for the unowned
// plane are enabled here.
void PlaneUIManager::UpdateUIOnPlanePurchase(const PlaneData*, const PlaneUpgradeData*) {
  SetShown(purchaseButton.Get(), false);
  SetShown(upgradeButton.Get(), true);
  for (auto* b : {speedUpgradeButtonInPanel.Get(), pitchUpgradeButtonInPanel.Get(), healthUpgradeButtonInPanel.Get()})
    SetInteractable(b, true);
}

// Swings the arrow between its present position and x. The start is read from the arrow, so the
// caller must put it at rest first, or the swing would shift. The arrow is the tween's target,
// which KillAll needs to find it.
void PlaneUIManager::Bob(engine::ui::RectTransform* arrow, float x) {
  engine::Ref<engine::ui::RectTransform> ref(arrow);
  GetWorld()
      .Tweens()
      .To<float>([ref] { return ref ? ref->AnchoredPosition().x : 0.f; },
                 [ref](const float& v) {
                   if (auto* r = ref.Get()) r->SetAnchoredPosition({v, r->AnchoredPosition().y});
                 },
                 x, kArrowBobSeconds)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetUpdate(true)
      .SetTarget(arrow)
      .SetLink([ref] { return static_cast<bool>(ref); });
}

void PlaneUIManager::UpdatePlaneSwitchUI(int i) {
  const PlaneManager* m = planeManager.Get();
  const int n = m ? m->TotalPlaneCount() : 0;
  engine::ui::Button* left = leftSwitchButton.Get();
  engine::ui::Button* right = rightSwitchButton.Get();
  // A step touches only the arrow whose state can change. With 5 planes, going right disables the
  // right arrow at index 4 and enables the left one at 1; going left disables the left arrow at 0
  // and enables the right one at 3. The back button enables both before it sets None, so there
  // only an end of the list needs a change.
  switch (currentSwitchCycleSide) {
    case SideType::Right:
      if (i == n - 1) {
        SetInteractable(right, false);
      } else if (i == 1) {
        SetInteractable(left, true);
      }
      break;
    case SideType::Left:
      if (i == 0) {
        SetInteractable(left, false);
      } else if (i == n - 2) {
        SetInteractable(right, true);
      }
      break;
    case SideType::None:
      if (i == 0) {
        currentSwitchCycleSide = SideType::Left;
        SetInteractable(left, false);
      } else if (i == n - 1) {
        currentSwitchCycleSide = SideType::Right;
        SetInteractable(right, false);
      }
      break;
  }
  engine::ui::RectTransform* lr = leftButtonRectTransform.Get();
  engine::ui::RectTransform* rr = rightButtonRectTransform.Get();
  // Old swings end before the arrows return to rest, or they would move them again. The
  // interactable states set above then decide which arrow swings; a disabled one stays still.
  for (auto* r : {lr, rr})
    if (r) GetWorld().Tweens().KillAll(r);
  if (lr) lr->SetAnchoredPosition(kLeftArrowRest);
  if (rr) rr->SetAnchoredPosition(kRightArrowRest);
  if (lr && left && left->Interactable()) Bob(lr, -kArrowBobX);
  if (rr && right && right->Interactable()) Bob(rr, kArrowBobX);
}
