/*
 * Arms a plane once it has been built. BuildArmory walks the bomb ids and then the gun ids, reads
 * each owned copy from the store and passes those assigned to this plane to Fit, which creates the
 * weapon under the plane at its slot. A fitted weapon joins its group controller before the
 * matching event is raised. AddExtraGun and AddExtraBomb use the same Fit with the first slot, and
 * depend on the plane and controllers that BuildArmory stored, so it has to run first.
 */
#include "weapons/ArmoryBuilder.h"

#include <algorithm>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "foundation/ArmoryDataHandler.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/PlaneDataHandler.h"
#include "plane/Plane.h"
#include "plane/PlaneBuilder.h"
#include "weapons/Bomber.h"
#include "weapons/Gunner.h"
#include "weapons/MultipleBombController.h"
#include "weapons/MultipleGunController.h"

namespace {
// What the trace shows of the copy just fitted.
std::string g_lastFitted;

// Ids count from 1: in a list of three, id 3 gives the element at index 2, while 0, 4 or a
// negative id gives null. The pointer leads into the vector and is good only until the vector is
// changed.
template <class T>
const T* At(const std::vector<T>& v, int id) {
  return id >= 1 && id <= static_cast<int>(v.size()) ? &v[static_cast<size_t>(id - 1)] : nullptr;
}
}  // namespace

void ArmoryBuilder::OnEnable() {
  if (activate) PlaneBuilder::OnBuiltPlane.Add(this, [this](Plane* p) { BuildArmory(p); });
  // The lambda reads the string when it is called, so g_lastFitted has to be set before
  // OnBomberSet is raised.
  OnBomberSet.SetTraceDetails([] { return g_lastFitted; });
}

void ArmoryBuilder::OnDisable() { PlaneBuilder::OnBuiltPlane.RemoveAll(this); }

// The `firstSlot` flag alone picks the first slot; with it false, a `slotId` of 0 is looked up
// like any other id. The checks that log an error come before Instantiate, so those failures leave
// no object on the plane.
Fireable* ArmoryBuilder::Fit(const engine::Component* weaponTemplate, const ArmoryData& data, int level, int slotId,
                             bool firstSlot) {
  Plane* plane = currentPlane.Get();
  const PlaneBuilder* builder = planeBuilder.Get();
  const PlaneData* planeData = builder ? builder->CurrentPlaneData() : nullptr;
  if (!plane || !weaponTemplate || !planeData) {
    engine::Log::Error("ArmoryBuilder: no plane, plane data or template for " + data.displayName);
    return nullptr;
  }
  const PlaneArmorySlotConfigData* slot = nullptr;
  if (firstSlot) {
    // A plane without slots leaves `slot` null and ends in the error below.
    if (!planeData->SlotConfigDatas().empty()) slot = &planeData->SlotConfigDatas().front();
  } else {
    slot = planeData->GetSlotConfigDataBySlotId(slotId);
  }
  if (!slot) {
    engine::Log::Error("ArmoryBuilder: plane " + std::to_string(planeData->id) + " has no slot " +
                       std::to_string(slotId) + " for " + data.displayName);
    return nullptr;
  }
  engine::SceneObject* o = GetWorld().Instantiate(weaponTemplate->GetObject(), &plane->GetObject());
  auto* weapon = o->GetComponent<Fireable>();
  // A stored level off the table (data changed since, or a hand-edited store) fits the nearest
  // one instead of silently keeping the template's own figures.
  const int maxLevel = data.GetMaxUpgradeLevel();
  // std::clamp needs its low bound not to exceed the high one, hence the test for maxLevel > 0.
  // With three levels, 0 becomes 1 and 7 becomes 3.
  if (maxLevel > 0 && (level < 1 || level > maxLevel)) {
    engine::Log::Warning("ArmoryBuilder: " + data.displayName + " has no upgrade level " + std::to_string(level) +
                         "; using " + std::to_string(std::clamp(level, 1, maxLevel)));
    level = std::clamp(level, 1, maxLevel);
  }
  // Without data for the level the template's figures stay. The values set here are base figures:
  // Fireable::OnStart grows whatever it finds in these fields and derives the fire interval from
  // the result.
  if (const auto* upgrade = data.GetUpgradeData(level); weapon && upgrade) {
    weapon->FireRate = upgrade->FireRateValue;
    weapon->HitDamage = upgrade->FireDamageValue;
  }
  // The weapon is a child of the plane, so the slot's position is relative to the plane.
  o->GetTransform().SetLocalPosition(slot->armoryAttachPositionToPlane);
  o->GetTransform().SetLocalRotation(engine::math::Identity());
  return weapon;
}

// A null plane is stored too, so a later extra weapon fails in Fit instead of landing on the
// previous plane.
void ArmoryBuilder::BuildArmory(Plane* plane) {
  currentPlane = plane;
  if (!plane) return;
  if (LevelDataHandler::GetCurrentLevel() == 1) {
    // The bomb tutorial of the first level always has a bomb.
    const BasicArmoryProperties first(ArmoryType::Bomb, 1, 1);
    // Written before the loops below read the store, so the bomb is fitted in this same call. It
    // is assigned to plane 1, slot 1.
    ArmoryDataHandler::SetArmoryItemCountById(ArmoryType::Bomb, 1, 1);
    ArmoryDataHandler::SetAssignedPlaneId(first, 1);
    ArmoryDataHandler::SetAssignedSlotId(first, 1, 1);
  }
  // The plane actually built (a tampered stored id was bounded there).
  const PlaneBuilder* built = planeBuilder.Get();
  const PlaneData* flown = built ? built->CurrentPlaneData() : nullptr;
  const int planeId = flown ? flown->id : PlaneDataHandler::GetCurrentPlaneId();

  multipleBombController = plane->GetObject().GetComponentInChildren<MultipleBombController>(true);
  for (int id = 1; id <= static_cast<int>(bombDatas.size()); ++id) {
    const int count = ArmoryDataHandler::GetArmoryItemCountById(ArmoryType::Bomb, id);
    // Copies are numbered from 1, so a count of 2 reads orders 1 and 2 and a count of 0 reads
    // none.
    for (int order = 1; order <= count; ++order) {
      ArmoryItemData item = ArmoryItemData::FromStorage({ArmoryType::Bomb, id, order});
      if (item.PlaneId() != planeId) continue;
      const auto* tmpl = At(bomberTemplatesById, id);
      // A failed Fit gives null and so does a weapon that is no Bomber; either way only this copy
      // is skipped and the rest are still fitted.
      auto* bomber = dynamic_cast<Bomber*>(Fit(tmpl ? tmpl->Get() : nullptr, bombDatas[static_cast<size_t>(id - 1)],
                                               item.Level(), item.SlotId(), false));
      if (!bomber) continue;
      if (MultipleBombController* group = multipleBombController.Get()) group->AddBomber(bomber);
      // Holds the level as stored, which may differ from the one Fit settled on after clamping.
      g_lastFitted = "{\"id\":" + std::to_string(id) + ",\"order\":" + std::to_string(order) +
                     ",\"level\":" + std::to_string(item.Level()) + ",\"slot\":" + std::to_string(item.SlotId()) + "}";
      OnBomberSet.Raise(item, bomber);
    }
  }

  multipleGunController = plane->GetObject().GetComponentInChildren<MultipleGunController>(true);
  for (int id = 1; id <= static_cast<int>(gunDatas.size()); ++id) {
    const int count = ArmoryDataHandler::GetArmoryItemCountById(ArmoryType::Gun, id);
    for (int order = 1; order <= count; ++order) {
      ArmoryItemData item = ArmoryItemData::FromStorage({ArmoryType::Gun, id, order});
      if (item.PlaneId() != planeId) continue;
      const auto* tmpl = At(gunnerTemplates, id);
      auto* gunner = dynamic_cast<Gunner*>(
          Fit(tmpl ? tmpl->Get() : nullptr, gunDatas[static_cast<size_t>(id - 1)], item.Level(), item.SlotId(), false));
      if (!gunner) continue;
      if (MultipleGunController* group = multipleGunController.Get()) group->AddGunner(gunner);
      OnGunSet.Raise();
    }
  }
  // Raised once after both loops, even when nothing was fitted.
  OnBuiltArmor.Raise();
}

void ArmoryBuilder::AddExtraGun(int gunId) {
  const GunData* data = At(gunDatas, gunId);
  const auto* tmpl = At(gunnerTemplates, gunId);
  if (!data) return;
  // Asks for level 3, which Fit lowers when the gun has fewer levels. An unknown id has already
  // returned quietly, while a known gun without a template reaches Fit and is logged there.
  auto* gunner = dynamic_cast<Gunner*>(Fit(tmpl ? tmpl->Get() : nullptr, *data, 3, 0, true));
  if (!gunner) return;
  if (MultipleGunController* group = multipleGunController.Get()) group->AddGunner(gunner);
}

void ArmoryBuilder::AddExtraBomb(int bombId) {
  const BombData* data = At(bombDatas, bombId);
  const auto* tmpl = At(bomberTemplatesById, bombId);
  if (!data) return;
  // Order 0 lies outside the numbering of owned copies, which starts at 1.
  ArmoryItemData item = ArmoryItemData::FromStorage({ArmoryType::Bomb, bombId, 0});
  // Bomb 1 is fitted at level 2, other bombs at level 1.
  auto* bomber = dynamic_cast<Bomber*>(Fit(tmpl ? tmpl->Get() : nullptr, *data, bombId == 1 ? 2 : 1, 0, true));
  if (!bomber) return;
  if (MultipleBombController* group = multipleBombController.Get()) group->AddBomber(bomber);
  g_lastFitted = "{\"id\":" + std::to_string(bombId) + ",\"order\":0,\"extra\":true}";
  OnBomberSet.Raise(item, bomber);
}
