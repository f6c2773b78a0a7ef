#include "content/ArmoryContent.h"

#include "engine/ui/Builder.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDump.h"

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

#include "content/WeaponIcons.h"
#include "presentation/Localization.h"
#include "engine/ui/Canvas.h"

namespace content {
namespace {
ui::Text* PanelText(engine::World& w, ui::RectTransform& parent, const std::string& name, Vec2 size, Vec2 at,
                    const std::string& text, int fontSize, Vec4 color = Vec4(1)) {
  ui::Text* t = ui::CreateText(w, name, parent, size, text, fontSize, color);
  t->raycastTarget = false;
  t->fontStyle = ui::FontStyle::Bold;
  t->GetRectTransform()->SetAnchoredPosition(at);
  return t;
}
ui::Button* PanelButton(engine::World& w, ui::RectTransform& parent, const std::string& name, Vec2 size, Vec2 at,
                        const std::string& label, Vec4 color) {
  ui::Button* b = ui::CreateButton(w, name, parent, size, label, color);
  b->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition(at);
  if (engine::SceneObject* l = b->GetObject().FindChild("Label"))
    if (auto* t = l->GetComponent<ui::Text>()) t->fontSize = 40;
  return b;
}
}  // namespace

std::vector<ArmoryUIData> GunUIDatas(const std::vector<GunData>& guns) {
  std::vector<ArmoryUIData> out;
  for (const GunData& g : guns)
    out.push_back({g.id, g.displayName, ui::icons::Get(ui::icons::Icon::Gun), "Fires by itself at whatever the nose points at"});
  return out;
}

std::vector<ArmoryUIData> BombUIDatas(const std::vector<BombData>& bombs) {
  std::vector<ArmoryUIData> out;
  for (const BombData& b : bombs) out.push_back({b.id, b.displayName, BombIcon(b.id), "Dropped with the bomb button"});
  return out;
}

ArmoryUIManager* BuildArmoryPanel(engine::World& w, ui::RectTransform& safe, engine::SceneObject& screens,
                                  const ArmoryPanelInputs& in) {
  const Vec4 panelColor{0.1f, 0.15f, 0.25f, 0.96f}, green{0.3f, 0.72f, 0.3f, 1}, orange{0.95f, 0.55f, 0.15f, 1},
      gold{1, 0.82f, 0.25f, 1};
  ui::Image* panel = ui::CreateImage(w, "ArmoryPanel", safe, {1840, 1000}, panelColor, &ui::icons::Get(ui::icons::Icon::Panel));
  panel->type = ui::ImageType::Sliced;
  ui::RectTransform& p = *panel->GetRectTransform();
  PanelText(w, p, "Title", {600, 80}, {-560, 440}, "ARMORY", 60, gold);
  ui::Button* back = PanelButton(w, p, "BackButton", {110, 110}, {850, 420}, "X", Vec4(0.8f, 0.25f, 0.2f, 1));

  // Templates of a place, an icon and a shop entry.
  engine::SceneObject* placePref = w.CreateTemplate("ArmoryPlace");
  BuildArmorySlotView(w, *placePref, {170, 170});
  engine::SceneObject* iconPref = w.CreateTemplate("ArmoryItem");
  BuildArmoryItemIcon(w, *iconPref, {150, 150});
  engine::SceneObject* shopPref = w.CreateTemplate("ArmoryShopEntry");
  {
    auto* r = shopPref->AddComponent<ui::RectTransform>();
    r->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {230, 250});
    ui::Image* bg = shopPref->AddComponent<ui::Image>();
    bg->color = Vec4(0.16f, 0.22f, 0.36f, 1);
    bg->sprite = ui::icons::Get(ui::icons::Icon::Panel);
    bg->type = ui::ImageType::Sliced;
    shopPref->AddComponent<ui::DumpPosition>();  // --ui-dump shows where each entry sits
    auto* entry = shopPref->AddComponent<ArmoryPurchaseItemUI>();
    entry->canvasGroup = shopPref->AddComponent<ui::CanvasGroup>();
    entry->nameText = PanelText(w, *r, "Name", {220, 40}, {0, 95}, "", 30);
    entry->icon = ui::CreateImage(w, "Icon", *r, {110, 110}, Vec4(1));
    entry->icon->raycastTarget = false;
    entry->icon->preserveAspect = true;
    entry->icon->GetRectTransform()->SetAnchoredPosition({0, 15});
    entry->purchaseButton = PanelButton(w, *r, "BuyButton", {190, 70}, {0, -82}, "", green);
    ui::Image* gem = ui::CreateImage(w, "GemIcon", *entry->purchaseButton->GetObject().GetComponent<ui::RectTransform>(),
                                     {44, 44}, Vec4(1), &ui::icons::Get(ui::icons::Icon::Gem));
    gem->raycastTarget = false;
    gem->GetRectTransform()->SetAnchoredPosition({-55, 0});
    entry->costText = PanelText(w, *entry->purchaseButton->GetObject().GetComponent<ui::RectTransform>(), "Cost",
                                {110, 60}, {20, 0}, "0", 36, Vec4(0.45f, 0.85f, 1, 1));
  }

  // Plane slots: one view per slot number.
  ui::RectTransform* slots = ui::CreateElement(w, "Slots", p, {1000, 220}, {-380, 250});
  PanelText(w, p, "SlotsCaption", {500, 50}, {-560, 370}, "PLANE SLOTS", 34, Vec4(0.8f, 0.86f, 0.95f, 1));
  std::vector<engine::Ref<ArmorySlotUI>> equip;
  for (int k = 1; k <= in.slotViewCount; ++k) {
    ArmorySlotUI* v = BuildArmorySlotView(w, *slots, "Slot" + std::to_string(k), {190, 190});
    v->Initialize(ArmorySlotUIType::Equip, k);
    v->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({-380.f + 220 * (k - 1), 0});
    equip.emplace_back(v);
  }
  // Inventory places fill a grid, newest first.
  PanelText(w, p, "InventoryCaption", {500, 50}, {-560, 110}, "INVENTORY", 34, Vec4(0.8f, 0.86f, 0.95f, 1));
  ui::RectTransform* inventory = ui::CreateElement(w, "Inventory", p, {1060, 400}, {-350, -110});
  auto* grid = inventory->GetObject().AddComponent<ui::GridLayoutGroup>();
  grid->cellSize = {170, 170};
  grid->spacing = {18, 18};
  grid->childAlignment = ui::TextAnchor::UpperLeft;
  // Shop along the bottom.
  ui::Image* shopFrame = ui::CreateImage(w, "Shop", p, {1780, 270}, Vec4(0, 0, 0, 0.25f), &ui::icons::Get(ui::icons::Icon::RoundedFill));
  shopFrame->GetRectTransform()->SetAnchoredPosition({0, -355});
  ui::RectTransform* shop = ui::CreateElement(w, "Content", *shopFrame->GetRectTransform());
  shop->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 0});
  shop->GetObject().AddComponent<ui::DumpPosition>();  // and how wide the shop is
  // The shop scrolls sideways inside its frame.
  shopFrame->GetObject().AddComponent<ui::RectMask>();
  auto* scroll = shopFrame->GetObject().AddComponent<ui::ScrollRect>();
  scroll->content = shop;
  scroll->vertical = false;
  scroll->movementType = ui::ScrollRect::Movement::Clamped;

  // The upgrade panel on the right.
  ui::Image* up = ui::CreateImage(w, "UpgradePanel", p, {620, 640}, Vec4(0.06f, 0.09f, 0.16f, 0.95f),
                                  &ui::icons::Get(ui::icons::Icon::Panel));
  up->type = ui::ImageType::Sliced;
  ui::RectTransform& u = *up->GetRectTransform();
  u.SetAnchoredPosition({580, 40});
  auto* screen = screens.AddComponent<ArmoryUIManager>();
  screen->armoryUpgradePanelNameText = PanelText(w, u, "NameText", {560, 60}, {60, 260}, "", 44, gold);
  screen->armoryUpgradePanelIcon = ui::CreateImage(w, "Icon", u, {130, 130}, Vec4(1));
  screen->armoryUpgradePanelIcon->GetRectTransform()->SetAnchoredPosition({-200, 180});
  screen->armoryUpgradePanelIcon->raycastTarget = false;
  screen->armoryUpgradePanelIcon->preserveAspect = true;
  screen->armoryUpgradePanelCurrentLevelText = PanelText(w, u, "LevelText", {300, 50}, {80, 190}, "Lvl.1", 38);
  screen->armoryUpgradePanelDescriptionText = PanelText(w, u, "DescriptionText", {560, 60}, {0, 90}, "", 28,
                                                        Vec4(0.8f, 0.86f, 0.95f, 1));
  PanelText(w, u, "DamageCaption", {560, 44}, {0, 30}, "DAMAGE", 30, Vec4(0.8f, 0.86f, 0.95f, 1));
  screen->armoryUpgradePanelCurrentDamageValueText = PanelText(w, u, "CurrentDamageText", {200, 60}, {-150, -25}, "0", 44);
  PanelText(w, u, "Arrow", {80, 60}, {0, -25}, ">", 44, gold);
  screen->armoryUpgradePanelNextDamageValueText = PanelText(w, u, "NextDamageText", {200, 60}, {150, -25}, "0", 44, green);
  screen->armoryUpgradePanelUpgradeButton = PanelButton(w, u, "UpgradeButton", {300, 100}, {-140, -140}, "", green);
  ui::RectTransform& ub = *screen->armoryUpgradePanelUpgradeButton->GetObject().GetComponent<ui::RectTransform>();
  ui::Image* coin = ui::CreateImage(w, "CoinIcon", ub, {50, 50}, Vec4(1), &ui::icons::Get(ui::icons::Icon::Coin));
  coin->raycastTarget = false;
  coin->GetRectTransform()->SetAnchoredPosition({-90, 0});
  screen->armoryUpgradePanelCostText = PanelText(w, ub, "CostText", {180, 60}, {30, 0}, "0", 40);
  screen->armoryUpgradePanelEquipButton = PanelButton(w, u, "EquipButton", {240, 100}, {160, -140}, "EQUIP", orange);
  screen->armoryUpgradePanelUnequipButton = PanelButton(w, u, "UnequipButton", {240, 100}, {160, -140}, "UNEQUIP", orange);
  screen->armoryUpgradePanelBackButton = PanelButton(w, u, "CloseButton", {240, 90}, {0, -260}, "CLOSE",
                                                     Vec4(0.35f, 0.4f, 0.5f, 1));
  up->GetObject().SetActive(false);

  // The selection frame and the upgrade panel opening with a selection.
  ui::Image* frame = ui::CreateImage(w, "SelectionFrame", p, {186, 186}, Vec4(1, 0.85f, 0.3f, 1),
                                     &ui::icons::Get(ui::icons::Icon::Panel));
  frame->type = ui::ImageType::Sliced;
  frame->fillCenter = false;
  frame->raycastTarget = false;
  frame->GetObject().SetActive(false);

  // Texts the code writes (names and descriptions are looked up by the screen itself).
  for (ui::Text* t : {screen->armoryUpgradePanelNameText.Get(), screen->armoryUpgradePanelDescriptionText.Get(),
                      screen->armoryUpgradePanelCurrentLevelText.Get(), screen->armoryUpgradePanelCurrentDamageValueText.Get(),
                      screen->armoryUpgradePanelNextDamageValueText.Get(), screen->armoryUpgradePanelCostText.Get()})
    LocalizationTMPro::KeepAsWritten(t);
  for (engine::SceneObject* o : {iconPref, shopPref, &back->GetObject(), u.GetObject().FindChild("Arrow")})
    for (ui::Text* t : o->GetComponentsInChildren<ui::Text>(true)) LocalizationTMPro::KeepAsWritten(t);

  auto* openUpgrade = w.CreateObject("UpgradePanelOpen", &screens)->AddComponent<engine::FeedbackPlayer>();
  openUpgrade->unscaledTime = true;
  openUpgrade->AddStep(engine::FeedbackStep::SetActiveTo(true).On(&up->GetObject()));
  auto* closeUpgrade = w.CreateObject("UpgradePanelClose", &screens)->AddComponent<engine::FeedbackPlayer>();
  closeUpgrade->unscaledTime = true;
  closeUpgrade->AddStep(engine::FeedbackStep::SetActiveTo(false).On(&up->GetObject()));
  auto* closePanel = w.CreateObject("ArmoryPanelClose", &screens)->AddComponent<engine::FeedbackPlayer>();
  closePanel->unscaledTime = true;
  closePanel->AddStep(engine::FeedbackStep::SetActiveTo(false).On(&up->GetObject()));
  closePanel->AddStep(engine::FeedbackStep::SetActiveTo(false).On(&panel->GetObject()));

  screen->armoryManager = in.armoryManager;
  screen->planeManager = in.planeManager;
  screen->currencyManager = in.currencyManager;
  screen->gunUIDatas = in.gunUIDatas;
  screen->bombUIDatas = in.bombUIDatas;
  screen->armorySlotUIPref = placePref;
  screen->armorySlotItemButtonPref = iconPref;
  screen->armoryPurchaseUIItemPref = shopPref;
  screen->inventoryScrollContentRectTransform = inventory;
  screen->armoryScrollContentRectTransform = shop;
  screen->equipArmorySlotUIs = equip;
  screen->bombIconSprite = ui::icons::Get(ui::icons::Icon::Bomb);
  screen->gunIconSprite = ui::icons::Get(ui::icons::Icon::Gun);
  screen->upgradePanel = &up->GetObject();
  screen->slotHighlightFrame = frame->GetRectTransform();
  screen->armoryUpgradePanelPopUpFeedback = openUpgrade;
  screen->armoryUpgradePanelPopUpCloseButtonFeedback = closeUpgrade;
  screen->armoryPanelPopUpCloseButtonFeedback = closePanel;
  screen->armoryPanelPopUpCloseButtonFeedbackOnUpgrade = closePanel;
  engine::Ref<ArmoryUIManager> ref(screen);
  back->onClick.Add([ref] {
    if (ref) ref->OnClickArmoryPanelBackButtonOnUpgrade();
  });
  panel->GetObject().SetActive(false);
  return screen;
}
}  // namespace content
