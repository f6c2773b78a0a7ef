/*
 * Loads the owned guns and bombs from the store, announces them, and spawns a hidden model for
 * those that have a prefab. A copy and its model entry are separate records matched by plane id
 * and slot id, so a move has to update both; ChangeArmoryObject and SwapArmoryObjects handle the
 * model side. Models appear when their plane is switched to or when they are moved onto a plane.
 * Purchases and upgrades change the store first, then raise an event.
 */
#include "menu/ArmoryManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "foundation/ArmoryDataHandler.h"
#include "foundation/LevelDataHandler.h"
#include "menu/CurrencyManager.h"
#include "menu/PlaneManager.h"
#include "play/GameManager.h"

namespace {
// Ids count from 1 and vector positions from 0, so id 3 reads position 2. Id 0, a negative id or
// one past the end gives null instead of a read outside the vector.
template <class T>
const T* Entry(const std::vector<T>& v, int id) {
  return id >= 1 && id <= static_cast<int>(v.size()) ? &v[static_cast<size_t>(id - 1)] : nullptr;
}
}  // namespace

void ArmoryManager::OnEnable() {
  PlaneManager::OnPlaneSwitch.Add(this, [this](int i, const PlaneData* d, PlaneUpgradeData* u) {
    ChangeArmoryObjectsOnPlaneChange(i, d, u);
  });
}

void ArmoryManager::OnDisable() { PlaneManager::OnPlaneSwitch.RemoveAll(this); }

int ArmoryManager::TableLength(ArmoryType type) const {
  return static_cast<int>(type == ArmoryType::Gun ? gunDatas.size() : bombDatas.size());
}

engine::SceneObject* ArmoryManager::PlaneObject(int planeId) const {
  const auto* r = Entry(planeObjects, planeId);
  return r ? r->Get() : nullptr;
}

// Gives the stored copies new places, guns before bombs. With two guns and three bombs, the guns
// take inventory places 1 and 2, the first bomb goes to the current plane's bomb slot, and the
// other two bombs take places 3 and 4.
void ArmoryManager::SlotReset() {
  ArmoryDataHandler::SetArmorySlotResetStatus(true);
  int p = 1;
  for (int id = 1; id <= TableLength(ArmoryType::Gun); ++id) {
    for (int order = 1; order <= ArmoryDataHandler::GetArmoryItemCountById(ArmoryType::Gun, id); ++order) {
      ArmoryItemData item = ArmoryItemData::FromStorage({ArmoryType::Gun, id, order});
      item.SetPlaneId(0);
      item.SetSlotId(p++);
    }
  }
  const PlaneManager* planes = planeManager.Get();
  const int planeId = ReadCurrentPlaneId(planes ? planes->TotalPlaneCount() : 1, nullptr);  // the hangar warns
  // Plane ids count from 1, while GetPlaneData is given an index from 0.
  const PlaneData* plane = planes ? planes->GetPlaneData(planeId - 1) : nullptr;
  int bombSlot = 0;
  if (plane) {
    for (const auto& slot : plane->SlotConfigDatas()) {
      // The first Bomb slot in the plane's list is taken, even if the plane has more of them.
      if (slot.armorySlotType == ArmorySlotType::Bomb) {
        bombSlot = slot.id;
        break;
      }
    }
  }
  bool first = true;
  for (int id = 1; id <= TableLength(ArmoryType::Bomb); ++id) {
    for (int order = 1; order <= ArmoryDataHandler::GetArmoryItemCountById(ArmoryType::Bomb, id); ++order) {
      ArmoryItemData item = ArmoryItemData::FromStorage({ArmoryType::Bomb, id, order});
      if (first) {
        item.SetPlaneId(planeId);
        item.SetSlotId(bombSlot);
        first = false;
      } else {
        // Later bombs go to the inventory places after the guns, never a stale or shared one.
        item.SetPlaneId(0);
        item.SetSlotId(p++);
      }
    }
  }
}

void ArmoryManager::SetArmoryData() {
  // Comes before the load so that the loop below reads the new places, not the old ones.
  if (!ArmoryDataHandler::GetArmorySlotResetStatus()) SlotReset();
  bombItemDatas.clear();
  gunItemDatas.clear();
  assignedArmoryObjectProperties.clear();
  for (ArmoryType type : {ArmoryType::Bomb, ArmoryType::Gun}) {
    auto& list = type == ArmoryType::Bomb ? bombItemDatas : gunItemDatas;
    for (int id = 1; id <= TableLength(type); ++id) {
      for (int order = 1; order <= ArmoryDataHandler::GetArmoryItemCountById(type, id); ++order) {
        ArmoryItemData& item = list.emplace_back(ArmoryItemData::FromStorage({type, id, order}));
        // Raised before the model exists, so a listener can use the copy but not yet look up its
        // model entry. The pointer lasts no longer than the next load, which clears the lists.
        OnArmoryItemDataSet.Raise(&item);
        SpawnArmoryObject(item);
      }
    }
  }
  OnAllArmorySet.Raise();
  // Gifts follow the end-of-load event, so a gift reaches listeners through OnArmoryPurchased and
  // not also as a loaded copy. They depend on the current level being one past the unlock level:
  // for an unlock level of 5, the gift comes at 6.
  if (!GameManager::LastGameWin) return;
  const int level = LevelDataHandler::GetCurrentLevel();
  if (level == ArmoryDataHandler::FirstArmoryUnlockLevel + 1) Purchase(ArmoryType::Gun, 1);
  if (level == ArmoryDataHandler::SecondArmoryUnlockLevel + 1) Purchase(ArmoryType::Bomb, 1);
}

void ArmoryManager::SpawnArmoryObject(const ArmoryItemData& item) {
  const BasicArmoryProperties& b = item.GetBasicArmoryProperties();
  const auto& prefs = b.GetArmoryType() == ArmoryType::Gun ? gunObjectPrefs : bombObjectPrefs;
  ArmoryObjectProperties entry{item.SlotId(), item.PlaneId(), {}};
  const auto* pref = Entry(prefs, b.Id());
  if (pref && pref->Get()) {
    engine::SceneObject* o = GetWorld().Instantiate(*pref->Get(), item.PlaneId() != 0 ? PlaneObject(item.PlaneId()) : nullptr);
    o->GetTransform().SetLocalScale({1, 1, 1});
    // An inventory model stays hidden until it is moved onto a plane; one that is already on a
    // plane waits for ChangeArmoryObjectsOnPlaneChange.
    o->SetActive(false);
    entry.ArmoryObject = o;
  } else {
    engine::Log::Warning(std::string("ArmoryManager: no model for ") + ToString(b.GetArmoryType()) + " " +
                         std::to_string(b.Id()));
  }
  // Added even when there is no model, so later moves and swaps still find the entry and keep its
  // plane and slot current.
  assignedArmoryObjectProperties.push_back(entry);
}

void ArmoryManager::Purchase(ArmoryType armoryType, int id) {
  if (id < 1 || id > TableLength(armoryType)) {
    engine::Log::Warning(std::string("ArmoryManager: no ") + ToString(armoryType) + " " + std::to_string(id) + " to buy");
    return;
  }
  // The order follows the stored count and the place follows the highest one in use. With 2 copies
  // stored and places 1, 2 and 5 filled, the new copy gets order 3 and place 6; gaps are not
  // filled.
  const int order = ArmoryDataHandler::GetArmoryItemCountById(armoryType, id) + 1;
  const int slot = GetHighestOccupiedSlotId() + 1;
  auto& list = armoryType == ArmoryType::Gun ? gunItemDatas : bombItemDatas;
  ArmoryItemData& item = list.emplace_back(ArmoryItemData::CreateNew({armoryType, id, order}, 0, 1, slot));
  // The model entry has to exist before the event, so that a listener which equips the new copy at
  // once can find it.
  SpawnArmoryObject(item);
  OnArmoryPurchased.Raise(&item);
}

void ArmoryManager::PurchaseByGem(ArmoryType armoryType, int id) {
  const ArmoryData* data = GetArmoryDataById(armoryType, id);
  CurrencyManager* currency = currencyManager.Get();
  if (!data || !currency) return;
  if (currency->WithdrawGem(data->unlockCost)) Purchase(armoryType, id);
}

void ArmoryManager::Upgrade(const BasicArmoryProperties& b) {
  const ArmoryType type = b.GetArmoryType();
  if (type == ArmoryType::Bomb || type == ArmoryType::Gun) {
    ArmoryItemData* item = GetArmoryUpgradeDataByIdAndOrder(b);
    const ArmoryData* data = type == ArmoryType::Gun ? static_cast<const ArmoryData*>(Entry(gunDatas, b.Id()))
                                                     : static_cast<const ArmoryData*>(Entry(bombDatas, b.Id()));
    // The entry of the current level holds the price of the next step: a copy at level 2 pays the
    // NextUpgradeCost from GetUpgradeData(2) and becomes level 3.
    const auto* entry = item && data ? data->GetUpgradeData(item->Level()) : nullptr;
    CurrencyManager* currency = currencyManager.Get();
    // The withdrawal stands last in the chain, so no coins are taken unless the copy, its data, a
    // price and room below the maximum level have been found.
    if (item && data && entry && item->Level() < data->GetMaxUpgradeLevel() && currency &&
        currency->WithdrawCoin(entry->NextUpgradeCost)) {
      item->UpdateUpgradeData();
      if (type == ArmoryType::Bomb && !ArmoryDataHandler::GetFirstBombUpgradeStatus())
        ArmoryDataHandler::SetFirstBombUpgradeStatus(true);
      OnArmoryUpgradeDataModified.Raise(type, item, data);
    }
  }
  ArmoryDataHandler::SetFirstArmoryUpgradeStatus(type);
}

// Matches the id field, whereas Upgrade reads the entry at position id - 1; the tables must stay
// in id order, without gaps, for the two to agree.
const ArmoryData* ArmoryManager::GetArmoryDataById(ArmoryType armoryType, int id) const {
  if (armoryType == ArmoryType::Gun) {
    for (const auto& d : gunDatas)
      if (d.id == id) return &d;
  } else {
    for (const auto& d : bombDatas)
      if (d.id == id) return &d;
  }
  return nullptr;
}

ArmoryItemData* ArmoryManager::GetArmoryUpgradeDataByIdAndOrder(const BasicArmoryProperties& b) {
  auto& list = b.GetArmoryType() == ArmoryType::Gun ? gunItemDatas : bombItemDatas;
  for (auto& item : list)
    if (item.GetBasicArmoryProperties() == b) return &item;
  return nullptr;
}

// Guns and bombs share one row of inventory places. Copies on planes are left out because their
// slot ids belong to the plane. An empty inventory gives 0, so the first purchase lands at place
// 1.
int ArmoryManager::GetHighestOccupiedSlotId() const {
  int highest = 0;
  for (const auto* list : {&bombItemDatas, &gunItemDatas})
    for (const auto& item : *list)
      if (item.PlaneId() == 0 && item.SlotId() > highest) highest = item.SlotId();
  return highest;
}

ArmoryObjectProperties* ArmoryManager::GetArmoryObjectPropertiesBySlotId(int planeId, int slotId) {
  // No two entries may share a plane and slot, or the search stops at the first and the other
  // cannot be reached.
  for (auto& e : assignedArmoryObjectProperties)
    if (e.PlaneId == planeId && e.SlotId == slotId) return &e;
  return nullptr;
}

void ArmoryManager::ChangeArmoryObjectsOnPlaneChange(int currentPlaneIndex, const PlaneData* planeData,
                                                     const PlaneUpgradeData*) {
  if (!planeData) return;
  for (const auto& slot : planeData->SlotConfigDatas()) {
    // The event carries an index from 0 and the entries hold ids from 1, so index 0 looks for
    // plane 1. Models on other planes are not touched.
    ArmoryObjectProperties* e = GetArmoryObjectPropertiesBySlotId(currentPlaneIndex + 1, slot.id);
    engine::SceneObject* o = e ? e->ArmoryObject.Get() : nullptr;
    if (!o) continue;
    o->SetActive(true);
    o->GetTransform().SetLocalPosition(slot.armoryAttachPositionToPlane);
  }
}

// The model is hidden and unparented, not destroyed, so ChangeArmoryObjectPosition can show it
// again later.
void ArmoryManager::Detach(ArmoryObjectProperties& entry) {
  if (engine::SceneObject* o = entry.ArmoryObject.Get()) {
    o->SetActive(false);
    o->GetTransform().SetParent(nullptr);
  }
}

void ArmoryManager::ChangeArmoryObjectPosition(ArmoryObjectProperties& entry) {
  engine::SceneObject* o = entry.ArmoryObject.Get();
  const PlaneManager* planes = planeManager.Get();
  // The attach position comes from the plane on show, not from entry.PlaneId, so this counts on
  // the weapon being placed on the plane the player is looking at.
  const PlaneData* shown = planes ? planes->CurrentPlaneData() : nullptr;
  const PlaneArmorySlotConfigData* slot = shown ? shown->GetSlotConfigDataBySlotId(entry.SlotId) : nullptr;
  if (!o) return;
  o->SetActive(true);
  engine::SceneObject* plane = PlaneObject(entry.PlaneId);
  o->GetTransform().SetParent(plane ? &plane->GetTransform() : nullptr, false);
  if (slot) o->GetTransform().SetLocalPosition(slot->armoryAttachPositionToPlane);
  o->GetTransform().SetLocalRotation(engine::math::Identity());
  // The tween runs on after this method returns, so it holds a reference it can test and not the
  // bare pointer.
  engine::Ref<engine::SceneObject> ref(o);
  o->GetTransform().SetLocalScale({0, 0, 0});
  GetWorld()
      .Tweens()
      .To<engine::Vec3>([ref] { return ref ? ref->GetTransform().LocalScale() : engine::Vec3(1); },
                        [ref](const engine::Vec3& s) {
                          if (engine::SceneObject* x = ref.Get()) x->GetTransform().SetLocalScale(s);
                        },
                        engine::Vec3(1), kPlaceScaleSeconds)
      .SetEase(engine::Ease::OutBack)
      .SetTarget(o)
      .SetLink([ref] { return static_cast<bool>(ref); });
}

void ArmoryManager::ChangeArmoryObject(int fromPlane, int toPlane, int fromSlot, int toSlot) {
  ArmoryObjectProperties* e = GetArmoryObjectPropertiesBySlotId(fromPlane, fromSlot);
  if (!e) return;
  // The entry is changed first because ChangeArmoryObjectPosition takes the plane and slot from
  // it.
  e->SlotId = toSlot;
  e->PlaneId = toPlane;
  if (toPlane != 0) {
    ChangeArmoryObjectPosition(*e);
  } else {
    Detach(*e);
  }
}

void ArmoryManager::SwapArmoryObjects(int fromPlane, int toPlane, int fromSlot, int toSlot) {
  // Both entries are found before either changes: once the first carries the target plane and
  // slot, a search for the second could return the first again.
  ArmoryObjectProperties* a = GetArmoryObjectPropertiesBySlotId(fromPlane, fromSlot);
  ArmoryObjectProperties* b = GetArmoryObjectPropertiesBySlotId(toPlane, toSlot);
  if (!a || !b) return;
  a->PlaneId = toPlane;
  a->SlotId = toSlot;
  b->PlaneId = fromPlane;
  b->SlotId = fromSlot;
  // Swapping a gun at inventory place 4 with one at plane 1, slot 2 shows the first on plane 1 and
  // hides the second, whose entry now reads plane 0, slot 4.
  for (auto [e, plane] : {std::pair{a, toPlane}, std::pair{b, fromPlane}}) {
    if (plane != 0) {
      ChangeArmoryObjectPosition(*e);
    } else {
      Detach(*e);
    }
  }
}
