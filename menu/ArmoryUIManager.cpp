/*
 * Runs the armory screen: the shop, the slots of the shown plane, the numbered inventory places
 * and an icon for each item handed to it. Two lists pair items with icons, one for fitted items of
 * all planes and one for the inventory, where place k sits at index k - 1 of both the pair list
 * and the view list. Taps, the panel's equip and unequip buttons and drops all go through the two
 * slot click handlers, which keep lists, items, ArmoryManager and icon parents in step. Places are
 * made in OnCreate, and gaps are closed once OnAllArmorySet arrives.
 */
#include "menu/ArmoryUIManager.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenManager.h"
#include "foundation/ArmoryDataHandler.h"
#include "foundation/CurrencyDataHandler.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/PlaneDataHandler.h"
#include "menu/ArmoryManager.h"
#include "menu/CurrencyManager.h"
#include "menu/PlaneManager.h"
#include "menu/PlaneUpgradeData.h"
#include "play/GameManager.h"
#include "presentation/Localization.h"

namespace {
// Default stream formatting drops trailing zeros, so 12.5 gives "12.5" and 10 gives "10", where
// std::to_string would give "12.500000".
std::string FloatText(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}
// Accepts null, so that references left unset on the screen need no test at each call.
void Show(engine::SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}
// Switches the whole object that carries the component, not the component alone.
void Show(engine::Component* c, bool on) {
  if (c) c->GetObject().SetActive(on);
}
}  // namespace

// --- Shop entry

void ArmoryPurchaseItemUI::SetUIProperties(const std::string& name, const engine::ui::Sprite& picture, int cost,
                                           std::function<void()> onClick) {
  name_ = name;
  ShowName();
  if (auto* i = icon.Get()) i->sprite = picture;
  if (auto* t = costText.Get()) t->SetText(std::to_string(cost));
  // This adds a listener and does not replace one, so a second call on the same entry would make
  // one click buy twice.
  if (auto* b = purchaseButton.Get()) b->onClick.Add(std::move(onClick));
  // An entry without a parent counts as the first one and appears without delay.
  siblingIndex = GetObject().Parent() ? static_cast<int>(GetTransform().SiblingIndex()) : 0;
  if (auto* f = displayAnimationFeedback.Get()) {
    // Entries appear one after another: the third one has sibling index 2 and waits 2 *
    // kAppearStepSeconds.
    f->initialDelay = siblingIndex * kAppearStepSeconds;
    f->Initialization();
  }
}

// On one line: a long translation gets a smaller letter rather than a second line over the frame.
void ArmoryPurchaseItemUI::ShowName() {
  engine::ui::Text* t = nameText.Get();
  if (!t || name_.empty()) return;
  // The original letter size is kept once. Each later call starts from it again, so a short word
  // after a long one is not left with the shrunken letter.
  if (nameFontSize_ == 0) nameFontSize_ = t->fontSize;
  t->SetText(Localize(name_));
  t->fontSize = nameFontSize_;
  // Without a rect the room is 0 and the loop below is skipped. Otherwise the letter shrinks one
  // step at a time until the word fits or the size reaches 16, even if it is still too wide then.
  const float room = t->GetRectTransform() ? t->GetRectTransform()->Size().x : 0;
  while (room > 0 && t->fontSize > 16 && t->PreferredWidth() > room) --t->fontSize;
}

void ArmoryPurchaseItemUI::OnEnable() {
  // The shop is built before the language is read: the name takes it when the entry shows.
  ShowName();
  // With a feedback the appearance is left to it; without one the entry must be made visible here,
  // since OnDisable leaves alpha at 0.
  if (auto* f = displayAnimationFeedback.Get()) f->Play();
  else if (auto* g = canvasGroup.Get()) g->alpha = 1;
}

void ArmoryPurchaseItemUI::OnDisable() {
  // Left transparent so that the next showing starts from nothing instead of flashing the full
  // entry first.
  if (auto* g = canvasGroup.Get()) g->alpha = 0;
}

// --- Queries

const ArmoryUIData* ArmoryUIManager::GetArmoryUIDataById(ArmoryType type, int id) const {
  for (const ArmoryUIData& d : type == ArmoryType::Bomb ? bombUIDatas : gunUIDatas)
    if (d.Id() == id) return &d;
  // Callers handle null by falling back on the weapon record's own name and an empty picture.
  return nullptr;
}

// Ids are unique only within one type: slot 1 of the plane and inventory place 1 are different
// views.
ArmorySlotUI* ArmoryUIManager::GetArmorySlotUIByTypeAndId(ArmorySlotUIType type, int id) const {
  for (const auto& v : type == ArmorySlotUIType::Equip ? equipArmorySlotUIs : unequipArmorySlotUIs)
    if (v && v->Id() == id) return v.Get();
  return nullptr;
}

// Tests this item alone against all the coins, without reserving any for other items. An item at
// the top level is never available, and a cost equal to the coin count is enough.
bool ArmoryUIManager::GetUpgradeAvailability(const ArmoryItemData& item) const {
  const ArmoryManager* am = armoryManager.Get();
  const ArmoryData* record = am ? am->GetArmoryDataById(item.GetBasicArmoryProperties().GetArmoryType(),
                                                        item.GetBasicArmoryProperties().Id())
                                : nullptr;
  if (!record || item.Level() >= record->GetMaxUpgradeLevel()) return false;
  // The price of the next step stands in the record of the current level, so level 2 to 3 is paid
  // by the entry of level 2.
  const auto* cur = record->GetUpgradeData(item.Level());
  return cur && CurrencyDataHandler::GetCoinCount() >= cur->NextUpgradeCost;
}

ArmorySlotUI* ArmoryUIManager::GetAvailableEquipArmorySlotUI() const {
  // SetEquipSlotsByPlane switches off the views the shown plane does not use, so the active test
  // keeps those from being offered. The first free view in list order wins.
  for (const auto& v : equipArmorySlotUIs)
    if (v && v->GetObject().ActiveInHierarchy() && !v->HeldItemShown()) return v.Get();
  return nullptr;
}

ArmorySlotUI* ArmoryUIManager::GetNextUnequipArmorSlotUI() const {
  const int k = FirstEmptyPlace();
  // Place numbers start at 1 and the vector at 0. Place 0 means that none is free.
  return k ? unequipArmorySlotUIs[static_cast<size_t>(k - 1)].Get() : nullptr;
}

// Reads the pair list and not the views, so a place counts as empty even while its view is shown
// as a drop target. With places 1 and 2 filled it returns 3.
int ArmoryUIManager::FirstEmptyPlace() const {
  for (size_t i = 0; i < unequippedArmoryItemUIDatas.size(); ++i)
    if (!unequippedArmoryItemUIDatas[i]) return static_cast<int>(i) + 1;
  return 0;
}

int ArmoryUIManager::CurrentPlaneId() const { return PlaneDataHandler::GetCurrentPlaneId(); }

const PlaneData* ArmoryUIManager::ShownPlane() const {
  const PlaneManager* pm = planeManager.Get();
  // currentPlaneIndex counts from 0, while plane ids count from 1; the conversions below add or
  // subtract one.
  return pm ? pm->GetPlaneData(PlaneManager::currentPlaneIndex) : nullptr;
}

bool ArmoryUIManager::ShownPlaneOwned() const {
  PlaneManager* pm = planeManager.Get();
  const PlaneUpgradeData* s = pm ? pm->CurrentPlaneUpgradeData() : nullptr;
  return s && s->IsPurchased();
}

// Null means that either the plane is unknown or it has no slot with this id. BuildArmoryItemUI
// uses this to spot items stored in a slot that cannot be shown.
const PlaneArmorySlotConfigData* ArmoryUIManager::SlotConfig(int planeId, int slotId) const {
  const PlaneManager* pm = planeManager.Get();
  const PlaneData* plane = pm ? pm->GetPlaneData(planeId - 1) : nullptr;
  if (!plane) return nullptr;
  for (const auto& c : plane->slotConfigDatas)
    if (c.id == slotId) return &c;
  return nullptr;
}

// The result points into the vector, so it must not be kept across a push_back or erase on
// equippedArmoryItemUIDatas. The plane must match too, because slot ids repeat between planes.
ArmoryItemUIData* ArmoryUIManager::FittedAt(int planeId, int slotId) {
  for (ArmoryItemUIData& p : equippedArmoryItemUIDatas)
    if (p && p.armoryItemData->PlaneId() == planeId && p.armoryItemData->SlotId() == slotId) return &p;
  return nullptr;
}

bool ArmoryUIManager::IsUpgradePanelOpen() const { return upgradePanel && upgradePanel->ActiveInHierarchy(); }

// --- Creation

void ArmoryUIManager::OnCreate() {
  auto bind = [this](engine::ui::Button* b, void (ArmoryUIManager::*fn)()) {
    if (b) b->onClick.Add([this, fn] { (this->*fn)(); });
  };
  bind(armoryUpgradePanelUpgradeButton.Get(), &ArmoryUIManager::OnClickUpgradeButton);
  bind(armoryUpgradePanelBackButton.Get(), &ArmoryUIManager::OnClickArmoryUpgradePanelPopUpCloseButton);
  bind(armoryUpgradePanelEquipButton.Get(), &ArmoryUIManager::OnClickArmoryUpgradePanelEquipButton);
  bind(armoryUpgradePanelUnequipButton.Get(), &ArmoryUIManager::OnClickArmoryUpgradePanelUnequipButton);
  for (const auto& v : equipArmorySlotUIs)
    if (v && v->Button()) {
      // The id is copied into the handler, so a slot view's id must be set before this runs and
      // must not change afterwards.
      const int id = v->Id();
      v->Button()->onClick.Add([this, id] { OnClickEquipSlotButton(id); });
    }
  // Counts the owned copies of every kind, fitted ones included. One place per copy means that the
  // whole collection still fits when nothing is on a plane.
  int owned = 0;
  if (const ArmoryManager* am = armoryManager.Get()) {
    for (const auto& b : am->bombDatas) owned += ArmoryDataHandler::GetArmoryItemCountById(ArmoryType::Bomb, b.id);
    for (const auto& g : am->gunDatas) owned += ArmoryDataHandler::GetArmoryItemCountById(ArmoryType::Gun, g.id);
  }
  const int places = std::max(kMinInventoryPlaces, owned);
  for (int k = 1; k <= places; ++k) CreateInventoryPlace();
  BuildShop();
  // Cached here because it decides on the hint and on whether guns count as upgradable.
  // UpdateArmoryUpgradePanelProperties reads it again until it turns true.
  firstBombUpgradeStatus = ArmoryDataHandler::GetFirstBombUpgradeStatus();
}

// Appends one place at the end of the numbering. Places are not removed again, so the number
// captured by the click handler stays valid.
void ArmoryUIManager::CreateInventoryPlace() {
  engine::ui::RectTransform* content = inventoryScrollContentRectTransform.Get();
  if (!armorySlotUIPref || !content) return;
  engine::SceneObject* o = GetWorld().Instantiate(*armorySlotUIPref, &content->GetObject());
  // Taken before the vector grows: with 5 places present the new one is number 6 and will sit at
  // index 5.
  const int k = static_cast<int>(unequipArmorySlotUIs.size()) + 1;
  o->SetName("Place" + std::to_string(k));
  o->GetTransform().SetSiblingIndex(0);  // newest first
  auto* view = o->GetComponent<ArmorySlotUI>();
  view->Initialize(ArmorySlotUIType::Unequip, k);
  view->SetArmoryTypeIcon(ArmorySlotType::Common, nullptr);
  if (view->Button()) view->Button()->onClick.Add([this, k] { OnClickUnequipSlotButton(k); });
  // Both vectors must grow together, since the rest of the code uses one index for both.
  unequippedArmoryItemUIDatas.emplace_back();
  unequipArmorySlotUIs.emplace_back(view);
  // An empty place stays hidden until it gets an item or is offered during a drag.
  o->SetActive(false);
}

void ArmoryUIManager::BuildShop() {
  engine::ui::RectTransform* content = armoryScrollContentRectTransform.Get();
  ArmoryManager* am = armoryManager.Get();
  if (!armoryPurchaseUIItemPref || !content || !am) return;
  const auto* prefRect = armoryPurchaseUIItemPref->GetComponent<engine::ui::RectTransform>();
  const float w = prefRect ? prefRect->SizeDelta().x : 0.f;
  const int n = static_cast<int>(am->bombDatas.size() + am->gunDatas.size());
  // The content is sized for all entries before they are placed, so n must count the same records
  // as the two loops at the end.
  content->SetSizeDelta({ShopWidth(w, n), 0});
  float x = kShopEdge;
  // Places one entry at x and moves x on. The third entry stands at kShopEdge + 2 * (w +
  // kShopGap).
  auto add = [&](ArmoryType type, const ArmoryData& record) {
    engine::SceneObject* o = GetWorld().Instantiate(*armoryPurchaseUIItemPref, &content->GetObject());
    o->SetName(std::string(type == ArmoryType::Gun ? "ShopGun" : "ShopBomb") + std::to_string(record.id));
    if (auto* r = o->GetComponent<engine::ui::RectTransform>()) r->SetAnchoredPosition({x, 0});
    const ArmoryUIData* ui = GetArmoryUIDataById(type, record.id);
    // The click handler holds a Ref and looks the manager up at each click, so a click after the
    // manager is gone does nothing.
    engine::Ref<ArmoryManager> ref(am);
    const int id = record.id;
    if (auto* entry = o->GetComponent<ArmoryPurchaseItemUI>())
      entry->SetUIProperties(ui ? ui->DisplayName() : record.displayName, ui ? ui->Icon() : engine::ui::Sprite{},
                             record.unlockCost, [ref, type, id] {
                               if (ArmoryManager* m = ref.Get()) m->PurchaseByGem(type, id);
                             });
    x += w + kShopGap;
  };
  for (const auto& g : am->gunDatas) add(ArmoryType::Gun, g);
  for (const auto& b : am->bombDatas) add(ArmoryType::Bomb, b);
}

// These events are shared by the whole program, so each handler is registered under this object as
// its key, and OnDisable must remove every one of them by the same key.
void ArmoryUIManager::OnEnable() {
  ArmoryManager::OnArmoryUpgradeDataModified.Add(
      this, [this](ArmoryType t, ArmoryItemData* i, const ArmoryData* r) { UpdateArmoryUpgradePanelProperties(t, i, r); });
  ArmoryManager::OnArmoryItemDataSet.Add(this, [this](ArmoryItemData* i) { BuildArmoryItemUI(i); });
  ArmoryManager::OnArmoryPurchased.Add(this, [this](ArmoryItemData* i) { UpdateUIOnPurchase(i); });
  ArmoryManager::OnAllArmorySet.Add(this, [this] {
    // Runs after the single items were built: gaps are closed first, then the icons and slots of
    // the shown plane are set, and last the upgrade marks are counted over the final lists.
    loaded_ = true;
    CompactInventory();
    if (const PlaneData* p = ShownPlane()) SetArmoryUIBasedOnPlaneSwitch(PlaneManager::currentPlaneIndex, p, nullptr);
    UpdateArmoryUpgradeIndication();
  });
  PlaneManager::OnPlaneSwitch.Add(
      this, [this](int i, const PlaneData* p, PlaneUpgradeData* s) { SetArmoryUIBasedOnPlaneSwitch(i, p, s); });
  PlaneManager::OnCurrentPlanePurchased.Add(
      this, [this](const PlaneData* p, PlaneUpgradeData* s) { SetArmoryUIOnPlanePurchase(p, s); });
  ArmoryItemUI::OnBeginDragItem.Add(this, [this](ArmorySlotUI* v) { EnableUnequipSlotToAssignOnBeginDrag(v); });
  ArmoryItemUI::OnDropInToSlot.Add(this, [this](ArmorySlotUI* v, ArmorySlotUI* w) { SwapArmorySlotsUIOnDrop(v, w); });
  CurrencyManager::OnGemUpdated.Add(this, [this](int gems) { UpdateArmoryHintUI(gems); });
  CurrencyManager::OnCoinUpdated.Add(this, [this](int) { UpdateArmoryUpgradeIndication(); });
}

void ArmoryUIManager::OnDisable() {
  ArmoryManager::OnArmoryUpgradeDataModified.RemoveAll(this);
  ArmoryManager::OnArmoryItemDataSet.RemoveAll(this);
  ArmoryManager::OnArmoryPurchased.RemoveAll(this);
  ArmoryManager::OnAllArmorySet.RemoveAll(this);
  PlaneManager::OnPlaneSwitch.RemoveAll(this);
  PlaneManager::OnCurrentPlanePurchased.RemoveAll(this);
  ArmoryItemUI::OnBeginDragItem.RemoveAll(this);
  ArmoryItemUI::OnDropInToSlot.RemoveAll(this);
  CurrencyManager::OnGemUpdated.RemoveAll(this);
  CurrencyManager::OnCoinUpdated.RemoveAll(this);
  if (upgradeButtonAvailabilityIndicator) GetWorld().Tweens().KillAll(upgradeButtonAvailabilityIndicator.Get());
  // Cleared together with the killed tween. If it stayed true, UpdateArmoryUpgradeIndication would
  // take the bobbing for running and never start it again.
  upgradeAvailabilityTweenStarted = false;
}

void ArmoryUIManager::OnStart() {
  const int level = LevelDataHandler::GetCurrentLevel();
  // Grows and shrinks a button without end. The callbacks hold a Ref and test it, because the loop
  // may outlast the button.
  auto pulse = [this](engine::ui::Button* b) {
    if (!b) return;
    engine::Ref<engine::SceneObject> o(&b->GetObject());
    GetWorld()
        .Tweens()
        .To<float>([o] { return o ? o->GetTransform().LocalScale().x : 1.f; },
                   [o](const float& s) {
                     if (o) o->GetTransform().SetLocalScale(engine::Vec3(s, s, 1));
                   },
                   1.1f, 0.5f)
        .SetEase(engine::Ease::InOutCubic)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true)
        .SetLink([o] { return static_cast<bool>(o); });
  };
  // An announcement stands over everything else on its canvas.
  for (engine::SceneObject* o : {gunUnlockPanel.Get(), bombUnlockPanel.Get()})
    if (o) o->GetTransform().SetAsLastSibling();
  // Shown only right after a win that leads to the level behind the unlock level: with an unlock
  // at level 4, this needs a won game and current level 5.
  if (GameManager::LastGameWin && level == ArmoryDataHandler::FirstArmoryUnlockLevel + 1) {
    Show(gunUnlockPanel.Get(), true);
    pulse(gunUnlockEquipButton.Get());
  }
  if (GameManager::LastGameWin && level == ArmoryDataHandler::SecondArmoryUnlockLevel + 1) {
    Show(bombUnlockPanel.Get(), true);
    pulse(bombUnlockEquipButton.Get());
  }
  Show(armoryButton.Get(), level >= levelToUnlockArmoryButtonFrom);
  UpdateArmoryHintUI(CurrencyDataHandler::GetGemCount());
}

void ArmoryUIManager::OnUpdate() {
  engine::SceneObject* panel = armoryPanel.Get();
  // Escape is left alone while the armory panel is hidden.
  if (!panel || !panel->ActiveInHierarchy()) return;
  const auto* input = GetWorld().GetSubsystem<engine::Input>();
  if (!input || !input->GetKeyDown(engine::Key::Escape)) return;
  // The key must obey the same lock as the back button: while the button's drag listener is not
  // active, Escape does nothing either. A button without a listener does not block it.
  if (engine::ui::Button* back = armoryPanelBackButton.Get())
    if (auto* guard = back->GetObject().GetComponent<ArmoryItemDragEventButtonListener>(); guard && !guard->Activate)
      return;
  OnClickArmoryPanelBackButtonOnUpgrade();
}

void ArmoryUIManager::UpdateArmoryHintUI(int gems) {
  // The gem count must exceed the limit, not just reach it, and the first bomb upgrade must be
  // done.
  Show(armoryHintImage.Get(), gems > kArmoryHintGems && firstBombUpgradeStatus);
}

// --- Icons

void ArmoryUIManager::AttachIcon(ArmoryItemUI& icon, ArmorySlotUI& view) {
  // The icon goes under the button where there is one, the same spot where HeldItem looks for it.
  engine::SceneObject* at = view.Button() ? &view.Button()->GetObject() : &view.GetObject();
  icon.GetTransform().SetParent(&at->GetTransform(), false);
  // Rotation, scale and position are reset because the icon may arrive from another parent or from
  // the middle of a drag.
  icon.GetTransform().SetLocalRotation(engine::Quat(1, 0, 0, 0));
  icon.GetTransform().SetLocalScale(engine::Vec3(1));
  if (auto* r = icon.GetObject().GetComponent<engine::ui::RectTransform>()) r->SetAnchoredPosition({0, 0});
  icon.currentArmorySlotUI = &view;
  icon.localAnchoredPosition = {0, 0};
}

// Creates the icon of one item and files it either in the slot of its plane or in an inventory
// place. Stored numbers that cannot be used are corrected in the item and through ArmoryManager as
// well, so that all of them agree afterwards.
void ArmoryUIManager::BuildArmoryItemUI(ArmoryItemData* item) {
  if (!item || !armorySlotItemButtonPref) return;
  const BasicArmoryProperties& props = item->GetBasicArmoryProperties();
  engine::SceneObject* o = GetWorld().Instantiate(*armorySlotItemButtonPref);
  o->SetName(std::string(props.GetArmoryType() == ArmoryType::Gun ? "Gun" : "Bomb") + std::to_string(props.Id()) + "_" +
             std::to_string(props.Order()));
  auto* icon = o->GetComponent<ArmoryItemUI>();
  const ArmoryUIData* ui = GetArmoryUIDataById(props.GetArmoryType(), props.Id());
  icon->BuildUI(props.GetArmoryType(), ui ? ui->Icon() : engine::ui::Sprite{}, item->Level());
  ArmoryItemUIData pair(item, icon);

  if (item->PlaneId() != 0) {
    ArmorySlotUI* view = GetArmorySlotUIByTypeAndId(ArmorySlotUIType::Equip, item->SlotId());
    // Two items may claim the same slot of the same plane. The first one built keeps it and the
    // later one goes to the inventory.
    const bool taken = FittedAt(item->PlaneId(), item->SlotId()) != nullptr;
    if (view && SlotConfig(item->PlaneId(), item->SlotId()) && !taken) {
      AttachIcon(*icon, *view);
      // Other planes' items wait hidden on the shared slot views until their plane is shown.
      o->SetActive(item->PlaneId() == PlaneManager::currentPlaneIndex + 1);
      equippedArmoryItemUIDatas.push_back(pair);
      UpdateArmoryUpgradeIndication();
      return;
    }
    // Stored in a slot this screen cannot show: into the inventory rather than lost.
    engine::Log::Warning("Armory: " + std::string(ToString(props.GetArmoryType())) + " " + std::to_string(props.Id()) +
                         " copy " + std::to_string(props.Order()) + " stored in slot " + std::to_string(item->SlotId()) +
                         " of plane " + std::to_string(item->PlaneId()) +
                         (taken ? ", which holds another item" : ", which has no such slot") +
                         "; moved to the inventory");
    // The old numbers are kept because the setters overwrite them and ChangeArmoryObject needs
    // both the old and the new spot. Slot 0 is no place, so the test further down then picks a
    // free one.
    const int from = item->PlaneId(), fromSlot = item->SlotId();
    item->SetPlaneId(0);
    item->SetSlotId(0);
    if (ArmoryManager* am = armoryManager.Get()) am->ChangeArmoryObject(from, 0, fromSlot, 0);
  }
  // A number beyond the existing places is not an error here: it is kept, and places are added
  // until it exists.
  int s = item->SlotId();
  const int c = static_cast<int>(unequipArmorySlotUIs.size());
  // A place number that is out of range or taken (left so by an old reset): the next free place.
  if (s < 1 || (s <= c && unequippedArmoryItemUIDatas[static_cast<size_t>(s - 1)])) {
    const int oldSlot = s;
    s = FirstEmptyPlace();
    // With all c places taken, the item gets number c + 1, which the loop below creates.
    if (s == 0) s = c + 1;
    item->SetSlotId(s);
    if (ArmoryManager* am = armoryManager.Get()) am->ChangeArmoryObject(0, 0, oldSlot, s);
  }
  while (static_cast<int>(unequipArmorySlotUIs.size()) < s) CreateInventoryPlace();
  // While anything is fitted there must be a free place to unfit it into.
  if (!FirstEmptyPlace() || static_cast<int>(unequipArmorySlotUIs.size()) == s) {
    // With 12 places, an item going to place 12 and one fitted item, 12 + 1 > 12 adds a place.
    // With nothing fitted, 12 > 12 is false and none is added.
    if (s + static_cast<int>(equippedArmoryItemUIDatas.size()) > static_cast<int>(unequipArmorySlotUIs.size()))
      CreateInventoryPlace();
  }
  ArmorySlotUI* place = unequipArmorySlotUIs[static_cast<size_t>(s - 1)].Get();
  AttachIcon(*icon, *place);
  o->SetActive(true);
  place->GetObject().SetActive(true);
  place->SetArmoryTypeIcon(ToArmorySlotType(props.GetArmoryType()), nullptr);
  unequippedArmoryItemUIDatas[static_cast<size_t>(s - 1)] = pair;
  UpdateArmoryUpgradeIndication();
}

// Closes gaps without changing the order: items in places 1, 3 and 4 end in 1, 2 and 3.
void ArmoryUIManager::CompactInventory() {
  // Collected first, because the loop below overwrites the list it reads from.
  std::vector<ArmoryItemUIData> items;
  for (const ArmoryItemUIData& p : unequippedArmoryItemUIDatas)
    if (p) items.push_back(p);
  for (size_t k = 0; k < unequippedArmoryItemUIDatas.size(); ++k) {
    const int place = static_cast<int>(k) + 1;
    if (k < items.size()) {
      ArmoryItemData* item = items[k].armoryItemData;
      if (item->SlotId() != place) {
        // Must run before SetSlotId, since it reads the old number from the item. Going upwards,
        // each item moves to a lower place that is already free: 3 goes to 2 before 4 goes to 3.
        if (ArmoryManager* am = armoryManager.Get()) am->ChangeArmoryObject(0, 0, item->SlotId(), place);
        item->SetPlaneId(0);
        item->SetSlotId(place);
      }
      unequippedArmoryItemUIDatas[k] = items[k];
      if (ArmoryItemUI* icon = items[k].GetArmoryItemUI()) AttachIcon(*icon, *unequipArmorySlotUIs[k]);
    } else {
      unequippedArmoryItemUIDatas[k] = {};
    }
  }
  // With a full inventory and something on a plane, unfitting would have nowhere to go, so one
  // place is added.
  if (FirstEmptyPlace() == 0 && !equippedArmoryItemUIDatas.empty()) CreateInventoryPlace();
  RefreshInventoryPlaces();
}

// Brings the views in line with the pair list: filled places show and carry their item's kind,
// empty ones are hidden and marked Common. This also hides a place that was shown only for a drag.
void ArmoryUIManager::RefreshInventoryPlaces() {
  for (size_t k = 0; k < unequipArmorySlotUIs.size(); ++k) {
    ArmorySlotUI* view = unequipArmorySlotUIs[k].Get();
    if (!view) continue;
    const ArmoryItemUIData& p = unequippedArmoryItemUIDatas[k];
    view->SetArmoryTypeIcon(p ? ToArmorySlotType(p.armoryItemData->GetBasicArmoryProperties().GetArmoryType())
                              : ArmorySlotType::Common,
                            nullptr);
    view->GetObject().SetActive(static_cast<bool>(p));
  }
}

void ArmoryUIManager::UpdateUIOnPurchase(ArmoryItemData* item) {
  if (!ArmoryDataHandler::GetFirstArmoryPurchaseStatus()) ArmoryDataHandler::SetFirstArmoryPurchaseStatus();
  BuildArmoryItemUI(item);
  // Which popup feedback plays depends on whether the upgrade panel is in front at that moment.
  if (IsUpgradePanelOpen()) {
    if (auto* f = armoryPanelPopUpCloseButtonFeedbackOnUpgrade.Get()) f->Play();
  } else if (auto* f = armoryPurchaseCompletePopUpFeedback.Get()) {
    f->Play();
  }
}

// --- Selection

void ArmoryUIManager::Select(const ArmoryItemUIData& pair) {
  selectedArmoryItemUIData = pair;
  PlaySlotSelectFeedBack();
  ArmoryItemData* item = pair.armoryItemData;
  const ArmoryType type = item->GetBasicArmoryProperties().GetArmoryType();
  const ArmoryManager* am = armoryManager.Get();
  UpdateArmoryUpgradePanelProperties(type, item,
                                     am ? am->GetArmoryDataById(type, item->GetBasicArmoryProperties().Id()) : nullptr);
}

// Clears the selection and hides the frame, but leaves the upgrade panel open; closing it is up to
// its close button.
void ArmoryUIManager::Deselect() {
  selectedArmoryItemUIData = {};
  PlaySlotSelectFeedBack();
}

void ArmoryUIManager::PlaySlotSelectFeedBack() {
  engine::ui::RectTransform* frame = slotHighlightFrame.Get();
  ArmoryItemUI* icon = selectedArmoryItemUIData.GetArmoryItemUI();
  engine::SceneObject* parent = icon ? icon->GetObject().Parent() : nullptr;
  if (frame) {
    // The old pulse is stopped and the scale set back to 1, or the new one would start from
    // whatever size the frame had just reached.
    GetWorld().Tweens().KillAll(frame);
    frame->GetTransform().SetLocalScale(engine::Vec3(1));
  }
  if (!parent || !frame) {
    if (frame) frame->GetObject().SetActive(false);
    // Without a frame the panel must still open for the selected item.
    if (parent) Show(upgradePanel.Get(), true);
    return;
  }
  frame->GetTransform().SetParent(&parent->GetTransform(), false);
  frame->Stretch(engine::Vec4(-7));  // a hair outside the view, whatever its size
  // The first sibling is drawn first, which puts the frame behind the icon.
  frame->GetTransform().SetSiblingIndex(0);
  frame->GetObject().SetActive(true);
  // The frame breathes while the item is selected.
  engine::Ref<engine::ui::RectTransform> r(frame);
  GetWorld()
      .Tweens()
      .To<float>([r] { return r ? r->GetTransform().LocalScale().x : 1.f; },
                 [r](const float& k) {
                   if (r) r->GetTransform().SetLocalScale(engine::Vec3(k, k, 1));
                 },
                 kHighlightPulse, kHighlightPulseSeconds)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetUpdate(true)
      .SetTarget(frame)
      .SetLink([r] { return static_cast<bool>(r); });
  Show(upgradePanel.Get(), true);
  if (auto* f = armoryUpgradePanelPopUpFeedback.Get()) f->Play();
}

// --- Taps

void ArmoryUIManager::OnClickEquipSlotButton(int id) {
  const int p = CurrentPlaneId();
  ArmoryItemUIData* tp = FittedAt(p, id);
  // A copy, because the list entry behind tp is overwritten during a swap.
  const ArmoryItemUIData t = tp ? *tp : ArmoryItemUIData{};
  if (!selectedArmoryItemUIData) {
    if (t) Select(t);
    return;
  }
  ArmoryItemUIData s = selectedArmoryItemUIData;
  // The selection is not empty here, so an empty slot does not match and goes on to the move
  // below.
  if (t == s) {
    Deselect();
    return;
  }
  ArmoryItemData* si = s.armoryItemData;
  ArmoryManager* am = armoryManager.Get();
  ArmorySlotUI* target = GetArmorySlotUIByTypeAndId(ArmorySlotUIType::Equip, id);
  // Tested before anything is changed, so a missing view leaves lists and saved data as they were.
  if (!target) return;
  const bool sFitted = si->PlaneId() != 0;
  // The old spot is needed to the end, for the lists, the saved data and the other item's new
  // position.
  const int sPlane = si->PlaneId(), sSlot = si->SlotId();
  if (t) {
    ArmoryItemData* ti = t.armoryItemData;
    *tp = s;
    if (sFitted) {
      // Both entries now hold s, and si still has its old plane and slot, so FittedAt finds one of
      // them. Whichever it is takes t, and the list again holds each pair once.
      if (ArmoryItemUIData* old = FittedAt(sPlane, sSlot); old && *old == s) *old = t;
    } else {
      unequippedArmoryItemUIDatas[static_cast<size_t>(sSlot - 1)] = t;
    }
    if (am) am->SwapArmoryObjects(sPlane, ti->PlaneId(), sSlot, id);
    ti->SetPlaneId(sPlane);
    ti->SetSlotId(sSlot);
    ArmorySlotUI* oldView = GetArmorySlotUIByTypeAndId(sFitted ? ArmorySlotUIType::Equip : ArmorySlotUIType::Unequip, sSlot);
    if (oldView && t.GetArmoryItemUI()) AttachIcon(*t.GetArmoryItemUI(), *oldView);
  } else if (sFitted) {
    // The pair list needs no change here: the entry stays, and only the item's slot number changes
    // below.
    if (am) am->ChangeArmoryObject(p, p, sSlot, id);
  } else {
    equippedArmoryItemUIDatas.push_back(s);
    // The shift below does not touch the last place, so the place must be emptied here.
    unequippedArmoryItemUIDatas[static_cast<size_t>(sSlot - 1)] = {};
    // The item must leave its place in the saved data before the shift moves the next one there.
    // Fitting from place 2 of 3 first takes 2 to the plane, then 3 to 2.
    if (am) am->ChangeArmoryObject(0, p, sSlot, id);
    PushBackwardUnassignedDataItems(sSlot);
    UpdateUnassignedUIItemData();
  }
  // Set last, because the FittedAt lookup during a swap relies on the old numbers.
  si->SetPlaneId(p);
  si->SetSlotId(id);
  if (s.GetArmoryItemUI()) AttachIcon(*s.GetArmoryItemUI(), *target);
  RefreshInventoryPlaces();
  Deselect();
}

// The counterpart for inventory places. A selected inventory item is never moved, only the
// selection changes; a selected fitted item swaps with the place's item or is taken off the plane.
void ArmoryUIManager::OnClickUnequipSlotButton(int id) {
  // Place numbers run from 1 to the size of the list, and anything else is ignored.
  if (id < 1 || id > static_cast<int>(unequippedArmoryItemUIDatas.size())) return;
  const ArmoryItemUIData t = unequippedArmoryItemUIDatas[static_cast<size_t>(id - 1)];
  if (!selectedArmoryItemUIData) {
    if (t) Select(t);
    return;
  }
  ArmoryItemUIData s = selectedArmoryItemUIData;
  ArmoryItemData* si = s.armoryItemData;
  if (si->PlaneId() == 0) {
    // Items never move between inventory places by a tap.
    if (t && !(t == s)) Select(t);
    else Deselect();
    return;
  }
  ArmoryManager* am = armoryManager.Get();
  const int sPlane = si->PlaneId(), sSlot = si->SlotId();
  auto entry = std::find(equippedArmoryItemUIDatas.begin(), equippedArmoryItemUIDatas.end(), s);
  if (t) {
    // The list entry is reused for the incoming item, so the fitted list keeps its length in a
    // swap.
    if (entry != equippedArmoryItemUIDatas.end()) *entry = t;
    unequippedArmoryItemUIDatas[static_cast<size_t>(id - 1)] = s;
    ArmoryItemData* ti = t.armoryItemData;
    ti->SetPlaneId(CurrentPlaneId());
    ti->SetSlotId(sSlot);
    if (ArmorySlotUI* v = GetArmorySlotUIByTypeAndId(ArmorySlotUIType::Equip, sSlot); v && t.GetArmoryItemUI())
      AttachIcon(*t.GetArmoryItemUI(), *v);
    if (am) am->SwapArmoryObjects(0, sPlane, id, sSlot);
    si->SetPlaneId(0);
    si->SetSlotId(id);
    if (s.GetArmoryItemUI()) AttachIcon(*s.GetArmoryItemUI(), *unequipArmorySlotUIs[static_cast<size_t>(id - 1)]);
  } else {
    if (entry != equippedArmoryItemUIDatas.end()) equippedArmoryItemUIDatas.erase(entry);
    // An emptied place further down would leave a gap the renumbering never reaches: the item
    // takes the first empty place instead.
    const int place = FirstEmptyPlace();
    // The tapped place was empty, so there is a free one and place is at least 1. With places 1 to
    // 3 filled, a tap on place 6 stores the item in place 4.
    unequippedArmoryItemUIDatas[static_cast<size_t>(place - 1)] = s;
    if (am) am->ChangeArmoryObject(sPlane, 0, sSlot, place);
    // Gives the item its new plane and slot numbers and moves its icon, which the swap branch does
    // by hand.
    UpdateUnassignedUIItemData();
  }
  // The item may have taken the last free place, and the next one to be taken off needs one too.
  if (FirstEmptyPlace() == 0) CreateInventoryPlace();
  RefreshInventoryPlaces();
  Deselect();
}

// Shifts every later place down by one in the list and through ArmoryManager. The items' own
// numbers and icons are stale until UpdateUnassignedUIItemData has run.
void ArmoryUIManager::PushBackwardUnassignedDataItems(int emptiedPlace) {
  ArmoryManager* am = armoryManager.Get();
  const int n = static_cast<int>(unequippedArmoryItemUIDatas.size());
  // Goes upwards so that each target was emptied just before. With A, empty, C, D and emptiedPlace
  // 2, C goes to place 2, then D to place 3.
  for (int k = emptiedPlace; k < n; ++k) {
    unequippedArmoryItemUIDatas[static_cast<size_t>(k - 1)] = unequippedArmoryItemUIDatas[static_cast<size_t>(k)];
    unequippedArmoryItemUIDatas[static_cast<size_t>(k)] = {};
    if (am) am->ChangeArmoryObject(0, 0, k + 1, k);
  }
}

// Takes the list as the truth and writes each position back into the item and its icon.
void ArmoryUIManager::UpdateUnassignedUIItemData() {
  for (size_t k = 0; k < unequippedArmoryItemUIDatas.size(); ++k) {
    const ArmoryItemUIData& p = unequippedArmoryItemUIDatas[k];
    // Stops at the first empty place, so the list must have no gap before the items that need
    // renumbering.
    if (!p) break;
    p.armoryItemData->SetPlaneId(0);
    p.armoryItemData->SetSlotId(static_cast<int>(k) + 1);
    if (ArmoryItemUI* icon = p.GetArmoryItemUI()) AttachIcon(*icon, *unequipArmorySlotUIs[k]);
  }
}

// --- Upgrade panel

void ArmoryUIManager::UpdateArmoryUpgradePanelProperties(ArmoryType type, ArmoryItemData* item, const ArmoryData* record) {
  if (!item || !record) return;
  // Read again only until it is true. The gem hint depends on it, so that is refreshed at the same
  // time.
  if (type == ArmoryType::Bomb && !firstBombUpgradeStatus) {
    firstBombUpgradeStatus = ArmoryDataHandler::GetFirstBombUpgradeStatus();
    UpdateArmoryHintUI(CurrencyDataHandler::GetGemCount());
  }
  const auto* cur = record->GetUpgradeData(item->Level());
  const auto* next = record->GetUpgradeData(item->Level() + 1);
  const float d = cur ? cur->FireDamageValue : 0.f;
  // With no next level, dn falls back to d, which makes more false and turns cost and next damage
  // into "MAX". Damage 10 followed by 12.5 shows the price, "10" and "12.5".
  const float dn = next ? next->FireDamageValue : d;
  const bool more = d != dn;
  const ArmoryUIData* ui = GetArmoryUIDataById(type, item->GetBasicArmoryProperties().Id());
  const LocalizationController* l10n = LocalizationController::instance();
  auto word = [l10n](const std::string& w) { return l10n ? l10n->GetLocalizedWord(w) : w; };
  if (auto* t = armoryUpgradePanelNameText.Get()) t->SetText(ui ? word(ui->DisplayName()) : record->displayName);
  if (auto* t = armoryUpgradePanelDescriptionText.Get()) t->SetText(ui ? word(ui->Description()) : "");
  if (auto* i = armoryUpgradePanelIcon.Get(); i && ui) i->sprite = ui->Icon();
  if (auto* t = armoryUpgradePanelCostText.Get()) t->SetText(more && cur ? std::to_string(cur->NextUpgradeCost) : "MAX");
  if (auto* b = armoryUpgradePanelUpgradeButton.Get()) b->SetInteractable(more);
  if (auto* t = armoryUpgradePanelCurrentLevelText.Get()) t->SetText(ArmoryItemUI::LevelLabel(item->Level()));
  if (selectedArmoryItemUIData.armoryItemData == item)
    if (ArmoryItemUI* icon = selectedArmoryItemUIData.GetArmoryItemUI()) icon->UpdateLevelText(item->Level());
  // The item need not be the selected one, so its icon is looked up in both lists.
  for (const auto* list : {&equippedArmoryItemUIDatas, &unequippedArmoryItemUIDatas})
    for (const ArmoryItemUIData& p : *list)
      if (p.armoryItemData == item && p.GetArmoryItemUI()) p.GetArmoryItemUI()->UpdateLevelText(item->Level());
  if (auto* t = armoryUpgradePanelCurrentDamageValueText.Get()) t->SetText(FloatText(d));
  if (auto* t = armoryUpgradePanelNextDamageValueText.Get()) t->SetText(more ? FloatText(dn) : "MAX");
  // A plane id other than 0 means fitted, so only taking it off is offered. An inventory item can
  // be fitted only with a free slot on a shown plane that is owned.
  if (item->PlaneId() != 0) {
    Show(armoryUpgradePanelEquipButton.Get(), false);
    Show(armoryUpgradePanelUnequipButton.Get(), true);
  } else {
    if (auto* b = armoryUpgradePanelEquipButton.Get())
      b->SetInteractable(GetAvailableEquipArmorySlotUI() != nullptr && ShownPlaneOwned());
    Show(armoryUpgradePanelEquipButton.Get(), true);
    Show(armoryUpgradePanelUnequipButton.Get(), false);
  }
  UpdateArmoryUpgradeIndication();
}

void ArmoryUIManager::OnClickUpgradeButton() {
  ArmoryItemData* item = selectedArmoryItemUIData.armoryItemData;
  // The panel is not refreshed here; that is the work of the OnArmoryUpgradeDataModified handler.
  if (ArmoryManager* am = armoryManager.Get(); am && item) am->Upgrade(item->GetBasicArmoryProperties());
}

void ArmoryUIManager::OnClickArmoryUpgradePanelEquipButton() {
  ArmorySlotUI* free = GetAvailableEquipArmorySlotUI();
  if (!free || !selectedArmoryItemUIData) return;
  // The click handler ends in Deselect, so the pair is kept and selected again, and the panel
  // stays on the same item.
  const ArmoryItemUIData keep = selectedArmoryItemUIData;
  OnClickEquipSlotButton(free->Id());
  // Select sets these buttons too, but only if the manager and the weapon record are found.
  Show(armoryUpgradePanelEquipButton.Get(), false);
  Show(armoryUpgradePanelUnequipButton.Get(), true);
  Select(keep);
}

void ArmoryUIManager::OnClickArmoryUpgradePanelUnequipButton() {
  ArmorySlotUI* place = GetNextUnequipArmorSlotUI();
  // Without a free place nothing happens and the item stays on the plane.
  if (!place || !selectedArmoryItemUIData) return;
  const ArmoryItemUIData keep = selectedArmoryItemUIData;
  OnClickUnequipSlotButton(place->Id());
  Show(armoryUpgradePanelEquipButton.Get(), true);
  Show(armoryUpgradePanelUnequipButton.Get(), false);
  Select(keep);
}

void ArmoryUIManager::OnClickArmoryUpgradePanelPopUpCloseButton() {
  Deselect();
  Show(upgradePanel.Get(), false);
  if (auto* f = armoryUpgradePanelPopUpCloseButtonFeedback.Get()) f->Play();
}

void ArmoryUIManager::OnClickArmoryPanelBackButtonOnUpgrade() {
  if (IsUpgradePanelOpen()) {
    if (auto* f = armoryPanelPopUpCloseButtonFeedbackOnUpgrade.Get()) f->Play();
  } else if (auto* f = armoryPanelPopUpCloseButtonFeedback.Get()) {
    f->Play();
  }
}

// --- Drag and drop

void ArmoryUIManager::EnableUnequipSlotToAssignOnBeginDrag(ArmorySlotUI* from) {
  // Called when a drag begins. Empty places are normally hidden, so a fitted item needs the next
  // free one shown as a target.
  if (!from) return;
  if (from->GetArmorySlotUIType() == ArmorySlotUIType::Equip) {
    nextUnequipSlotToAssign = GetNextUnequipArmorSlotUI();
    if (ArmorySlotUI* v = nextUnequipSlotToAssign.Get()) v->GetObject().SetActive(true);
  } else {
    // An item from the inventory already has its place, so its own view is remembered instead of a
    // new one.
    nextUnequipSlotToAssign = from;
  }
}

// Carries out a drop as if the dragged item had been selected and the target tapped, so both ways
// share the same rules for lists and saved data.
void ArmoryUIManager::SwapArmorySlotsUIOnDrop(ArmorySlotUI* from, ArmorySlotUI* to) {
  if (!from) return;
  if (!to) {
    // Dropped on no slot: the place that was shown for this drag is hidden again.
    if (from->GetArmorySlotUIType() == ArmorySlotUIType::Equip) RefreshInventoryPlaces();
    return;
  }
  // The item comes from the pair lists by the source's number, not from the icon, which may be
  // away from its slot during the drag.
  ArmoryItemUIData held;
  if (from->GetArmorySlotUIType() == ArmorySlotUIType::Equip) {
    if (ArmoryItemUIData* p = FittedAt(CurrentPlaneId(), from->Id())) held = *p;
  } else if (from->Id() >= 1 && from->Id() <= static_cast<int>(unequippedArmoryItemUIDatas.size())) {
    held = unequippedArmoryItemUIDatas[static_cast<size_t>(from->Id() - 1)];
  }
  if (!held) {
    RefreshInventoryPlaces();
    return;
  }
  // Set directly instead of through Select, which would open the upgrade panel on every drag. It
  // replaces whatever was selected before.
  selectedArmoryItemUIData = held;
  if (to->GetArmorySlotUIType() == ArmorySlotUIType::Equip) OnClickEquipSlotButton(to->Id());
  else OnClickUnequipSlotButton(to->Id());
  // The click handlers mostly end without a selection, but a drop between two inventory places can
  // select the target's item, which is cleared here.
  Deselect();
  RefreshInventoryPlaces();
}

// --- Plane switch

void ArmoryUIManager::SetArmoryUIBasedOnPlaneSwitch(int, const PlaneData* plane, const PlaneUpgradeData*) {
  // The click handlers place items by the current plane, so a selection must not survive the
  // switch to another one.
  if (selectedArmoryItemUIData) Deselect();
  if (!plane) return;
  // All planes share the slot views, so only the icons of the shown plane may be active. Inventory
  // icons are not touched.
  for (const ArmoryItemUIData& p : equippedArmoryItemUIDatas)
    if (p && p.GetArmoryItemUI()) p.GetArmoryItemUI()->GetObject().SetActive(p.armoryItemData->PlaneId() == plane->id);
  SetEquipSlotsByPlane(*plane);
  SetPlaneSlotsIconByPlane(*plane);
}

void ArmoryUIManager::SetArmoryUIOnPlanePurchase(const PlaneData* plane, const PlaneUpgradeData*) {
  // Buying a plane changes only whether its slots can be used; the icons and kind pictures stay.
  if (plane) SetEquipSlotsByPlane(*plane);
}

void ArmoryUIManager::SetEquipSlotsByPlane(const PlaneData& plane) {
  const bool owned = ShownPlaneOwned();
  // Planes may have different slots, so all are switched off first and only those in the plane's
  // configuration come back.
  for (const auto& v : equipArmorySlotUIs)
    if (v) v->GetObject().SetActive(false);
  for (const auto& c : plane.slotConfigDatas)
    if (ArmorySlotUI* v = GetArmorySlotUIByTypeAndId(ArmorySlotUIType::Equip, c.id)) {
      v->GetObject().SetActive(true);
      if (engine::ui::Button* b = v->Button()) {
        // The slots of a plane not yet owned can be seen but not pressed, and their graphic no
        // longer catches the pointer.
        b->SetInteractable(owned);
        if (auto* g = b->targetGraphic.Get()) g->raycastTarget = owned;
      }
    }
}

void ArmoryUIManager::SetPlaneSlotsIconByPlane(const PlaneData& plane) {
  for (const auto& c : plane.slotConfigDatas)
    if (ArmorySlotUI* v = GetArmorySlotUIByTypeAndId(ArmorySlotUIType::Equip, c.id))
      v->SetArmoryTypeIcon(c.armorySlotType, c.armorySlotType == ArmorySlotType::Bomb  ? &bombIconSprite
                                             : c.armorySlotType == ArmorySlotType::Gun ? &gunIconSprite
                                                                                       : nullptr);
}

// --- Upgrade indication

void ArmoryUIManager::UpdateArmoryUpgradeIndication() {
  // Below this level nothing is counted and marks are left as they are.
  if (LevelDataHandler::GetCurrentLevel() < kUpgradeIndicationFromLevel) return;
  // Counted afresh on each call. With 300 coins, two items at 200 each give 2, though the coins
  // pay for only one of them.
  availableUpgradeCount = 0;
  for (const auto* list : {&equippedArmoryItemUIDatas, &unequippedArmoryItemUIDatas})
    for (const ArmoryItemUIData& p : *list) {
      if (!p) continue;
      // Guns stay out of the count until the first bomb upgrade is done.
      if (p.armoryItemData->GetBasicArmoryProperties().GetArmoryType() == ArmoryType::Gun && !firstBombUpgradeStatus) continue;
      ArmoryItemUI* icon = p.GetArmoryItemUI();
      if (GetUpgradeAvailability(*p.armoryItemData)) {
        ++availableUpgradeCount;
        if (icon) icon->PlayUpgradeAvailabilityFeedback();
      } else if (icon) {
        icon->StopUpgradeAvailability();
      }
    }
  engine::ui::RectTransform* mark = upgradeButtonAvailabilityIndicator.Get();
  if (!mark) return;
  if (availableUpgradeCount == 0) {
    // The flag is reset with the tween so that the next available upgrade can start it again.
    if (upgradeAvailabilityTweenStarted) GetWorld().Tweens().KillAll(mark);
    upgradeAvailabilityTweenStarted = false;
    mark->GetObject().SetActive(false);
    return;
  }
  mark->GetObject().SetActive(true);
  // This runs on every coin change, and without the flag each run would put another endless tween
  // on the mark.
  if (upgradeAvailabilityTweenStarted) return;
  upgradeAvailabilityTweenStarted = true;
  engine::Ref<engine::ui::RectTransform> r(mark);
  // A tween stopped halfway leaves the mark at some height, so y goes back to 0 before the bobbing
  // starts anew.
  mark->SetAnchoredPosition({mark->AnchoredPosition().x, 0});
  GetWorld()
      .Tweens()
      .To<float>([r] { return r ? r->AnchoredPosition().y : 0.f; },
                 [r](const float& y) {
                   if (r) r->SetAnchoredPosition({r->AnchoredPosition().x, y});
                 },
                 ArmoryItemUI::kUpgradeBob, ArmoryItemUI::kUpgradeBobSeconds)
      .SetEase(engine::Ease::InOutQuint)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetUpdate(true)
      .SetTarget(mark)
      .SetLink([r] { return static_cast<bool>(r); });
}
