#include "content/ArmoryContent.h"

#include "engine/ui/Builder.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Text.h"

namespace content {
namespace ui = engine::ui;
using engine::Vec2;
using engine::Vec4;

ArmorySlotUI* BuildArmorySlotView(engine::World& w, ui::RectTransform& parent, const std::string& name, Vec2 size) {
  return BuildArmorySlotView(w, *w.CreateObject(name, &parent.GetObject()), size);
}

ArmorySlotUI* BuildArmorySlotView(engine::World& w, engine::SceneObject& rootObject, Vec2 size) {
  ui::RectTransform* root = rootObject.GetComponent<ui::RectTransform>();
  if (!root) root = rootObject.AddComponent<ui::RectTransform>();
  root->SetSizeDelta(size);
  auto* view = root->GetObject().AddComponent<ArmorySlotUI>();
  ui::Image* stroke = ui::CreateImage(w, "DottedStroke", *root, size + Vec2(16, 16), Vec4(1, 0.85f, 0.3f, 0.9f),
                                      &ui::icons::Get(ui::icons::Icon::Panel));
  stroke->type = ui::ImageType::Sliced;
  stroke->fillCenter = false;
  stroke->raycastTarget = false;
  stroke->SetEnabled(false);
  ui::Button* button = ui::CreateButton(w, "Button", *root, size, "", Vec4(0.12f, 0.18f, 0.3f, 0.95f));
  if (engine::SceneObject* label = button->GetObject().FindChild("Label")) label->SetActive(false);
  ui::Image* kind = ui::CreateImage(w, "KindIcon", *root, size * 0.3f, Vec4(1, 1, 1, 0.7f));
  kind->raycastTarget = false;
  root->GetObject().FindChild("KindIcon")->GetComponent<ui::RectTransform>()->SetAnchoredPosition(
      {-size.x * 0.33f, size.y * 0.33f});
  kind->GetObject().SetActive(false);
  view->button = button;
  view->dottedStrokeImage = stroke;
  view->armoryTypeImage = kind;
  return view;
}

ArmoryItemUI* BuildArmoryItemIcon(engine::World& w, ui::RectTransform& parent, const std::string& name, Vec2 size) {
  return BuildArmoryItemIcon(w, *w.CreateObject(name, &parent.GetObject()), size);
}

ArmoryItemUI* BuildArmoryItemIcon(engine::World& w, engine::SceneObject& rootObject, Vec2 size) {
  ui::RectTransform* root = rootObject.GetComponent<ui::RectTransform>();
  if (!root) root = rootObject.AddComponent<ui::RectTransform>();
  root->SetSizeDelta(size);
  ui::Image* catcher = rootObject.AddComponent<ui::Image>();
  catcher->color = Vec4(0, 0, 0, 0);
  auto* item = catcher->GetObject().AddComponent<ArmoryItemUI>();
  ui::Image* icon = ui::CreateImage(w, "Icon", *catcher->GetRectTransform(), size * 0.8f, Vec4(1));
  icon->raycastTarget = false;
  icon->preserveAspect = true;
  ui::Text* level = ui::CreateText(w, "LevelText", *catcher->GetRectTransform(), {size.x, 40}, "Lvl.1", 30,
                                   Vec4(1, 0.85f, 0.3f, 1));
  level->raycastTarget = false;
  level->GetRectTransform()->SetAnchoredPosition({0, -size.y * 0.5f + 18});
  ui::Image* mark = ui::CreateImage(w, "UpgradeMark", *catcher->GetRectTransform(), {44, 44}, Vec4(0.3f, 0.9f, 0.3f, 1),
                                    &ui::icons::Get(ui::icons::Icon::Circle));
  mark->raycastTarget = false;
  mark->GetObject().SetActive(false);
  item->raycastImage = catcher;
  item->icon = icon;
  item->levelText = level;
  item->upgradeImage = mark;
  return item;
}
}  // namespace content
