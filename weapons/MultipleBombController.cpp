/*
 * Rotates through a plane's bombers: when one fires, its event makes the controller switch the
 * active bomber off and the next one on. Game start selects the first bomber, the plane's
 * explosion deactivates all their objects and a revive wakes them again. Each selection is
 * announced with the previous and the new bomber.
 */
#include "weapons/MultipleBombController.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "plane/Plane.h"
#include "plane/PlaneReviveController.h"
#include "play/GameManager.h"
#include "weapons/Bomber.h"

namespace {
// What the trace shows of the last change: bomber indices, -1 for none.
std::string g_lastChange;
}  // namespace

Bomber* MultipleBombController::ActiveBomber() const {
  if (activeBomberIndex < 0 || activeBomberIndex >= static_cast<int>(bombers.size())) return nullptr;
  return bombers[static_cast<size_t>(activeBomberIndex)].Get();
}

void MultipleBombController::AddBomber(Bomber* bomber) {
  if (!bomber) return;
  bomber->GetTransform().SetParent(&GetTransform(), true);
  bomber->SetBombSpawnPoint(&GetObject());
  bombers.emplace_back(bomber);
  // A shot by this bomber is what advances the rotation; the handler stays until OnDestroy, so
  // disabling the controller does not drop it.
  bomber->OnFire().Add(this, [this] { ChangeBomber(); });
}

int MultipleBombController::GetPreviousBombIndex() const {
  const int previous = activeBomberIndex - 1;
  // With three bombers and index 0 active, the previous index is 2.
  return previous < 0 ? static_cast<int>(bombers.size()) - 1 : previous;
}

void MultipleBombController::DisableBombers() {
  for (auto& b : bombers) {
    Bomber* bomber = b.Get();
    if (!bomber) continue;
    bomber->GetObject().SetActive(false);
    // Deactivation ends any reload, so the preview must be back on when the bomber wakes.
    if (auto* line = bomber->LineRenderer()) line->SetEnabled(true);
  }
}

void MultipleBombController::EnableBombers() {
  for (auto& b : bombers)
    if (Bomber* bomber = b.Get()) bomber->GetObject().SetActive(true);
}

void MultipleBombController::CheckBombs() {
  // SetBombs reads front(), which needs a non-empty list.
  if (!bombers.empty()) SetBombs();
}

void MultipleBombController::SetBombs() {
  activeBomberIndex = 0;
  Bomber* first = bombers.front().Get();
  if (first) first->ToggleActive(true);
  g_lastChange = "{\"previous\":-1,\"active\":0}";
  OnBomberChanged.Raise(nullptr, first);
}

void MultipleBombController::ChangeBomber() {
  if (bombers.empty()) return;
  // Must run before the index moves, or the wrong bomber would be switched off.
  if (Bomber* active = ActiveBomber()) active->ToggleActive(false);
  // Three bombers go 0, 1, 2, 0; a lone one is switched off and on again and is reported as its
  // own predecessor.
  activeBomberIndex = (activeBomberIndex + 1) % static_cast<int>(bombers.size());
  Bomber* next = ActiveBomber();
  if (next) next->ToggleActive(true);
  // Set before the raise, because the trace callback reads this string.
  g_lastChange = "{\"previous\":" + std::to_string(GetPreviousBombIndex()) +
                 ",\"active\":" + std::to_string(activeBomberIndex) + "}";
  OnBomberChanged.Raise(bombers[static_cast<size_t>(GetPreviousBombIndex())].Get(), next);
}

void MultipleBombController::OnEnable() {
  OnBomberChanged.SetTraceDetails([] { return g_lastChange; });
  plane = GetObject().GetComponentInParent<Plane>(true);
  if (Plane* p = plane.Get()) p->OnExplode().Add(this, [this] { DisableBombers(); });
  PlaneReviveController::OnPlaneRevived.Add(this, [this] { EnableBombers(); });
  GameManager::OnGameStarted.Add(this, [this] { CheckBombs(); });
}

void MultipleBombController::OnDisable() {
  if (Plane* p = plane.Get()) p->OnExplode().RemoveAll(this);
  PlaneReviveController::OnPlaneRevived.RemoveAll(this);
  GameManager::OnGameStarted.RemoveAll(this);
}

void MultipleBombController::OnDestroy() {
  for (auto& b : bombers)
    if (Bomber* bomber = b.Get()) bomber->OnFire().RemoveAll(this);
}
