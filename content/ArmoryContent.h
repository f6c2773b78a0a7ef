#pragma once
// The armory screen's widgets as the menu builds them: a slot view (plane slot or inventory place)
// and an owned weapon's icon, with stable child names for --ui-script.
#include <string>

#include "engine/ui/RectTransform.h"
#include "menu/ArmoryItemUI.h"
#include "menu/ArmorySlotUI.h"

namespace content {
// "Button" (the tap and drop target), "DottedStroke", "KindIcon".
// Built on `root` (a template or a scene object).
ArmorySlotUI* BuildArmorySlotView(engine::World& w, engine::SceneObject& root, engine::Vec2 size);
ArmorySlotUI* BuildArmorySlotView(engine::World& w, engine::ui::RectTransform& parent, const std::string& name,
                                  engine::Vec2 size);
// "Icon", "LevelText", "UpgradeMark"; the object itself catches the pointer.
ArmoryItemUI* BuildArmoryItemIcon(engine::World& w, engine::SceneObject& root, engine::Vec2 size);
ArmoryItemUI* BuildArmoryItemIcon(engine::World& w, engine::ui::RectTransform& parent, const std::string& name,
                                  engine::Vec2 size);
}  // namespace content

#include "menu/ArmoryManager.h"
#include "menu/ArmoryUIManager.h"
#include "menu/CurrencyManager.h"
#include "menu/PlaneManager.h"

namespace content {
struct ArmoryPanelInputs {
  ArmoryManager* armoryManager = nullptr;
  PlaneManager* planeManager = nullptr;
  CurrencyManager* currencyManager = nullptr;
  std::vector<ArmoryUIData> gunUIDatas, bombUIDatas;
  int slotViewCount = 0;  // the largest slot count of any plane
};
// The armory panel under `safe` (hidden, "ArmoryPanel") with its controller on `screens`:
// "ArmoryPanel/Slots/Slot<k>", "ArmoryPanel/Inventory/Place<k>", "ArmoryPanel/Shop/ShopGun<id>",
// "ArmoryPanel/UpgradePanel/{UpgradeButton,EquipButton,UnequipButton,CloseButton}", "ArmoryPanel/BackButton".
ArmoryUIManager* BuildArmoryPanel(engine::World& w, engine::ui::RectTransform& safe, engine::SceneObject& screens,
                                  const ArmoryPanelInputs& in);
// The free gun's and the free bomb's announcements over the menu ("GunUnlockPanel/Panel/EquipButton",
// "BombUnlockPanel/Panel/EquipButton"), hidden; the screen shows them on the levels they come with.
void BuildArmoryUnlockPanels(engine::World& w, engine::ui::RectTransform& menuSafe, ArmoryUIManager& screen);
// One record per weapon: the record's name, its own picture and description word.
std::vector<ArmoryUIData> GunUIDatas(const std::vector<GunData>& guns);
std::vector<ArmoryUIData> BombUIDatas(const std::vector<BombData>& bombs);
// The first weapon record the armory cannot show, as one line naming the file and the record
// ("guns.json: gun 3 \"Rocket\": no armory picture for this id"), or "" when every one is sound.
std::string ArmoryRecordsFault(const std::vector<GunData>& guns, const std::vector<BombData>& bombs);
}  // namespace content
