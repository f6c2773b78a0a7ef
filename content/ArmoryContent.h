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
