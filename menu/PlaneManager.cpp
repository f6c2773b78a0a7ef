/*
 * Keeps a state beside each authored plane record and moves the hangar from plane to plane.
 * OnStart gathers the renderers and their colours, builds the states and then shows the current
 * plane; the other methods rely on these lists, which share one index. Switching, buying and
 * upgrading change the state first and raise their event last, so listeners read the new values.
 * The events carry pointers into the lists, not copies.
 */
#include "menu/PlaneManager.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "foundation/LevelDataHandler.h"
#include "menu/CurrencyManager.h"

// The index is static and can outlive one manager, so it is checked against the states too, which
// are empty until OnStart fills them.
PlaneUpgradeData* PlaneManager::CurrentPlaneUpgradeData() {
  return Valid(currentPlaneIndex) && currentPlaneIndex < static_cast<int>(planeUpgradeDatas.size())
             ? &planeUpgradeDatas[static_cast<size_t>(currentPlaneIndex)]
             : nullptr;
}

engine::SceneObject* PlaneManager::currentPlaneObject() const {
  return currentPlaneIndex >= 0 && currentPlaneIndex < static_cast<int>(planeObjects.size())
             ? planeObjects[static_cast<size_t>(currentPlaneIndex)].Get()
             : nullptr;
}

const PlaneData* PlaneManager::GetPlaneData(int index) const {
  return Valid(index) ? &planeDatas[static_cast<size_t>(index)] : nullptr;
}

void PlaneManager::OnStart() {
  planesMeshRenderers.assign(planeObjects.size(), {});
  planeMeshRenderersColors.assign(planeObjects.size(), {});
  for (size_t i = 0; i < planeObjects.size(); ++i) {
    engine::SceneObject* o = planeObjects[i].Get();
    if (!o) continue;
    for (engine::MeshRenderer* r : o->GetComponentsInChildren<engine::MeshRenderer>(true)) {
      planesMeshRenderers[i].emplace_back(r);
      // Each renderer paints its own copy: the models share their material with the level's planes.
      planeMeshRenderersColors[i].push_back(r->GetMaterial() ? r->GetMaterial()->GetColor() : engine::Vec4(1));
    }
  }
  const int level = LevelDataHandler::GetCurrentLevel();
  planeUpgradeDatas.clear();
  for (const PlaneData& data : planeDatas) {
    PlaneUpgradeData state(data.id, &data);
    // An owned plane is unlocked whatever the level. Otherwise the level must be past unlockLevel:
    // with 5, level 5 keeps it locked and level 6 unlocks it.
    if (state.IsPurchased() || data.unlockLevel < level) state.SetIsUnlocked(true);
    if (data.unlockCost == 0) state.UpdatePurchaseStatus();
    planeUpgradeDatas.push_back(state);
  }
  if (planeDatas.empty()) return;
  // Plane ids start at 1 and indices at 0, so id 3 gives index 2. The zero offset then paints and
  // announces that plane without moving.
  currentPlaneIndex = ReadCurrentPlaneId(TotalPlaneCount(), "PlaneManager") - 1;
  SwitchPlanes(0);
}

void PlaneManager::ShowOnly(int index) {
  for (size_t i = 0; i < planeObjects.size(); ++i) {
    const bool shown = static_cast<int>(i) == index;
    if (engine::SceneObject* o = planeObjects[i].Get()) o->SetActive(shown);
    if (i < planeStillObjects.size())
      if (engine::SceneObject* o = planeStillObjects[i].Get()) o->SetActive(shown);
  }
}

void PlaneManager::SwitchPlanes(int offset) {
  // There is no wrap-around: with 5 planes, +1 from index 4 gives 5 and the call ends without an
  // event.
  const int i = currentPlaneIndex + offset;
  if (!Valid(i) || i >= static_cast<int>(planeUpgradeDatas.size())) return;
  currentPlaneIndex = i;
  PlaneUpgradeData& state = planeUpgradeDatas[static_cast<size_t>(i)];
  // Looking at a plane that isn't owned leaves the current plane as it was, so PlaneUIManager can
  // go back to it.
  if (state.IsPurchased()) state.SetAsCurrentPlane();
  ShowOnly(i);
  const bool unlocked = state.IsUnlocked();
  ChangePlaneMeshRenderersProperties(i, unlocked, unlocked ? kUnlockedSmoothness : kLockedSmoothness);
  OnPlaneSwitch.Raise(i, &planeDatas[static_cast<size_t>(i)], &state);
}

void PlaneManager::SwitchPlaneTo(int index) {
  if (!Valid(index) || index >= static_cast<int>(planeUpgradeDatas.size())) return;
  currentPlaneIndex = index;
  ShowOnly(index);
  OnPlaneSwitch.Raise(index, &planeDatas[static_cast<size_t>(index)], &planeUpgradeDatas[static_cast<size_t>(index)]);
}

void PlaneManager::ChangePlaneMeshRenderersProperties(int index, bool unlocked, float smoothness) {
  if (index < 0 || index >= static_cast<int>(planesMeshRenderers.size())) return;
  const auto& renderers = planesMeshRenderers[static_cast<size_t>(index)];
  const auto& colors = planeMeshRenderersColors[static_cast<size_t>(index)];
  // Entry k of both lists belongs to the same renderer, so the colour kept by OnStart comes back
  // after the black of a locked plane.
  for (size_t k = 0; k < renderers.size(); ++k) {
    engine::MeshRenderer* r = renderers[k].Get();
    engine::Material* m = r ? r->GetMaterial() : nullptr;
    if (!m) continue;
    m->SetColor("_BaseColor", unlocked ? colors[k] : engine::Vec4(0, 0, 0, 1));
    m->SetFloat("_Smoothness", smoothness);
  }
}

void PlaneManager::Purchase() {
  PlaneUpgradeData* state = CurrentPlaneUpgradeData();
  const PlaneData* data = CurrentPlaneData();
  if (!state || !data) return;
  // The button hides after a purchase, but a second tap of the same frame must never pay twice.
  if (state->IsPurchased() || !state->IsUnlocked()) {
    engine::Log::Warning("PlaneManager: plane " + std::to_string(data->id) +
                         (state->IsPurchased() ? " is owned already" : " is not unlocked yet") + "; purchase refused");
    return;
  }
  CurrencyManager* currency = _currencyManager.Get();
  // The state changes only when the withdrawal reports success, so no plane is given for gems that
  // weren't taken.
  if (currency && currency->WithdrawGem(data->unlockCost)) UpdatePurchaseStatusByIndex(currentPlaneIndex);
}

void PlaneManager::UpdatePurchaseStatusByIndex(int index) {
  if (!Valid(index) || index >= static_cast<int>(planeUpgradeDatas.size())) return;
  PlaneUpgradeData& state = planeUpgradeDatas[static_cast<size_t>(index)];
  state.UpdatePurchaseStatus();
  ChangePlaneMeshRenderersProperties(index, true, kUnlockedSmoothness);
  // A plane other than the shown one is only marked and repainted; it neither becomes current nor
  // raises the event.
  if (index != currentPlaneIndex) return;
  state.SetAsCurrentPlane();
  OnCurrentPlanePurchased.Raise(&planeDatas[static_cast<size_t>(index)], &state);
}

void PlaneManager::Upgrade(PlaneUpgradeType type) {
  PlaneUpgradeData* state = CurrentPlaneUpgradeData();
  const PlaneData* data = CurrentPlaneData();
  if (!state || !data) return;
  if (!state->IsPurchased()) {
    engine::Log::Warning("PlaneManager: plane " + std::to_string(data->id) + " is not owned; upgrade refused");
    return;
  }
  const int level = state->GetCurrentUpgradeLevel(type);
  // The entry of a level holds the cost of leaving it, so the present level is looked up, not the
  // next. With 5 entries, level 4 pays the cost in entry 4, and level 5 stops below before any
  // coins are taken.
  const auto* entry = data->GetUpgradeDataByLevel(type, level);
  if (level >= data->GetMaxUpgradeCount(type) || !entry) return;
  CurrencyManager* currency = _currencyManager.Get();
  if (!currency || !currency->WithdrawCoin(entry->NextUpgradeCost)) return;
  state->UpdateUpgradeData(type);
  OnPlaneUpgradeDataModified.Raise(type, level + 1, data, state);
}
