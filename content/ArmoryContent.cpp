/*
 * Builds the armory's screens in code and wires them to the ArmoryUIManager that runs them. Two
 * small builders make a slot view and an item icon; BuildArmoryPanel uses them for its templates
 * and plane slots, then hands every widget to the manager. Gun and bomb records become display
 * data in GunUIDatas and BombUIDatas, and ArmoryRecordsFault checks that data against the same
 * records. BuildArmoryUnlockPanels comes after BuildArmoryPanel, because it fills in fields of the
 * manager that call returns and captures its panel.
 */
#include "content/ArmoryContent.h"

#include "engine/ui/Builder.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDump.h"

namespace content {
namespace ui = engine::ui;
using engine::Vec2;
using engine::Vec4;

// Creates the object under parent and leaves the rest to the overload below, which also works on a
// template that has no parent.
ArmorySlotUI* BuildArmorySlotView(engine::World& w, ui::RectTransform& parent, const std::string& name, Vec2 size) {
  return BuildArmorySlotView(w, *w.CreateObject(name, &parent.GetObject()), size);
}

ArmorySlotUI* BuildArmorySlotView(engine::World& w, engine::SceneObject& rootObject, Vec2 size) {
  ui::RectTransform* root = rootObject.GetComponent<ui::RectTransform>();
  // An object that already has a RectTransform keeps it, so callers may pass either a bare object
  // or one that is laid out.
  if (!root) root = rootObject.AddComponent<ui::RectTransform>();
  root->SetSizeDelta(size);
  auto* view = root->GetObject().AddComponent<ArmorySlotUI>();
  // The stroke is 16 larger than the slot, 8 on each side: a 150 slot gets a 166 frame. It is
  // created before the button so that it lies beneath it.
  ui::Image* stroke = ui::CreateImage(w, "DottedStroke", *root, size + Vec2(16, 16), Vec4(1, 0.85f, 0.3f, 0.9f),
                                      &ui::icons::Get(ui::icons::Icon::Panel));
  stroke->type = ui::ImageType::Sliced;
  // Without its centre the sliced image draws just a border.
  stroke->fillCenter = false;
  stroke->raycastTarget = false;
  // The image component is disabled here, while the kind icon below has its whole object switched
  // off. Code that shows either one must undo the same switch.
  stroke->SetEnabled(false);
  ui::Button* button = ui::CreateButton(w, "Button", *root, size, "", Vec4(0.12f, 0.18f, 0.3f, 0.95f));
  // The button carries no caption, so its label object is switched off if there is one.
  if (engine::SceneObject* label = button->GetObject().FindChild("Label")) label->SetActive(false);
  ui::Image* kind = ui::CreateImage(w, "KindIcon", *root, size * 0.24f, Vec4(1, 1, 1, 0.6f));
  kind->raycastTarget = false;
  // Puts the icon in the top-left corner in proportion to the slot. At 150 the icon is 36 wide and
  // centred at (-54, 54), so its outer edges reach 72, 3 inside the slot's edge at 75.
  root->GetObject().FindChild("KindIcon")->GetComponent<ui::RectTransform>()->SetAnchoredPosition(
      {-size.x * 0.36f, size.y * 0.36f});
  kind->GetObject().SetActive(false);
  view->button = button;
  view->dottedStrokeImage = stroke;
  view->armoryTypeImage = kind;
  return view;
}

ArmoryItemUI* BuildArmoryItemIcon(engine::World& w, ui::RectTransform& parent, const std::string& name, Vec2 size) {
  return BuildArmoryItemIcon(w, *w.CreateObject(name, &parent.GetObject()), size);
}

// Builds an item's icon on an existing object. The root carries an invisible image that takes the
// pointer for the whole area, and the pictures and texts on top are not raycast targets, so a tap
// or drag lands on one object wherever it starts.
ArmoryItemUI* BuildArmoryItemIcon(engine::World& w, engine::SceneObject& rootObject, Vec2 size) {
  ui::RectTransform* root = rootObject.GetComponent<ui::RectTransform>();
  if (!root) root = rootObject.AddComponent<ui::RectTransform>();
  root->SetSizeDelta(size);
  ui::Image* catcher = rootObject.AddComponent<ui::Image>();
  // Zero alpha hides the image but leaves it a raycast target.
  catcher->color = Vec4(0, 0, 0, 0);
  auto* item = catcher->GetObject().AddComponent<ArmoryItemUI>();
  ui::Image* icon = ui::CreateImage(w, "Icon", *catcher->GetRectTransform(), size * 0.8f, Vec4(1));
  icon->raycastTarget = false;
  icon->preserveAspect = true;
  ui::Text* level = ui::CreateText(w, "LevelText", *catcher->GetRectTransform(), {size.x, 40}, "Lvl.1", 30,
                                   Vec4(1, 0.85f, 0.3f, 1));
  level->raycastTarget = false;
  // Measured up from the bottom edge: for a 140 high icon the centre is at -70 + 18 = -52.
  level->GetRectTransform()->SetAnchoredPosition({0, -size.y * 0.5f + 18});
  // A green arrow in the top-right corner; it bobs up from there while an upgrade is affordable.
  ui::Image* mark = ui::CreateImage(w, "UpgradeMark", *catcher->GetRectTransform(), {40, 40}, Vec4(0.3f, 0.85f, 0.3f, 1),
                                    &ui::icons::Get(ui::icons::Icon::Circle));
  mark->GetRectTransform()->Set({1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 40});
  mark->raycastTarget = false;
  ui::Text* arrow = ui::CreateText(w, "Arrow", *mark->GetRectTransform(), {40, 40}, "\u25B2", 24, Vec4(1));
  arrow->raycastTarget = false;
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
// Makes a bold text that ignores the pointer, so one laid over a button does not block its taps.
// The text is returned so the caller can still set alignment or wrapping.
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
  // The caption is a child object named "Label"; if it or its Text is absent, the button is
  // returned with its size untouched.
  if (engine::SceneObject* l = b->GetObject().FindChild("Label"))
    if (auto* t = l->GetComponent<ui::Text>()) t->fontSize = 40;
  return b;
}
}  // namespace

namespace {
// What the armory tells of each weapon, by id (entry id - 1); a weapon past the end has nothing
// to show, which the start-up check refuses.
const char* const kGunDescriptions[] = {"Rapid fire that shreds trucks and troops",
                                        "Slow heavy shells that crack armour"};
const char* const kBombDescriptions[] = {"A plain bomb for any ground target", "Bursts into bomblets over a wide area",
                                         "Levels bunkers and buildings", "Sinks ships and stops convoys"};
// N is deduced from the array, so adding a description widens the accepted range by itself. With
// the two gun texts, id 1 gives words[0], id 2 gives words[1], and ids 0 and 3 give an empty
// string.
template <size_t N>
std::string Described(const char* const (&words)[N], int id) {
  return id >= 1 && id <= static_cast<int>(N) ? words[id - 1] : "";
}
// The array is passed for its length alone. Pictures and descriptions therefore cover the same
// ids, and icon is not called with an id outside that range.
template <size_t N>
ui::Sprite Pictured(const char* const (&)[N], int id, ui::Sprite (*icon)(int)) {
  return id >= 1 && id <= static_cast<int>(N) ? icon(id) : ui::Sprite{};
}
}  // namespace

// One entry per gun, in the order of the records. A gun without a description still gets an entry,
// with empty text and an empty sprite, so the gap stays visible to the check in
// ArmoryRecordsFault.
std::vector<ArmoryUIData> GunUIDatas(const std::vector<GunData>& guns) {
  std::vector<ArmoryUIData> out;
  for (const GunData& g : guns)
    out.push_back({g.id, g.displayName, Pictured(kGunDescriptions, g.id, GunIcon), Described(kGunDescriptions, g.id)});
  return out;
}

std::vector<ArmoryUIData> BombUIDatas(const std::vector<BombData>& bombs) {
  std::vector<ArmoryUIData> out;
  for (const BombData& b : bombs)
    out.push_back({b.id, b.displayName, Pictured(kBombDescriptions, b.id, BombIcon), Described(kBombDescriptions, b.id)});
  return out;
}

// Returns the first fault found, prefixed with the data file it belongs to, or an empty string
// when both lists pass. Guns are checked first, so a fault among the bombs shows up only once the
// guns are in order.
std::string ArmoryRecordsFault(const std::vector<GunData>& guns, const std::vector<BombData>& bombs) {
  std::vector<const ArmoryData*> gunRecords, bombRecords;
  // The loop must take references: the stored pointers aim into the caller's vectors, and the
  // address of a loop copy would dangle.
  for (const auto& g : guns) gunRecords.push_back(&g);
  for (const auto& b : bombs) bombRecords.push_back(&b);
  if (std::string f = ValidateArmoryUIDatas("gun", GunUIDatas(guns), gunRecords); !f.empty()) return "guns.json: " + f;
  if (std::string f = ValidateArmoryUIDatas("bomb", BombUIDatas(bombs), bombRecords); !f.empty()) return "bombs.json: " + f;
  return "";
}

// Builds the whole panel, closed, and returns its manager. Positions are offsets from the centre
// of the 1840 by 1000 panel, and siblings created later lie over earlier ones, so the order of
// creation matters. The manager and the feedback players sit under screens, not under the panel,
// so hiding the panel does not switch them off. The fields taken from in are handed on to the
// manager near the end.
ArmoryUIManager* BuildArmoryPanel(engine::World& w, ui::RectTransform& safe, engine::SceneObject& screens,
                                  const ArmoryPanelInputs& in) {
  const Vec4 panelColor{0.1f, 0.14f, 0.22f, 1}, wellColor{0.06f, 0.09f, 0.15f, 1}, green{0.3f, 0.72f, 0.3f, 1},
      orange{0.95f, 0.55f, 0.15f, 1}, gold{1, 0.82f, 0.25f, 1}, caption{0.8f, 0.86f, 0.95f, 1};
  ui::Image* panel = ui::CreateImage(w, "ArmoryPanel", safe, {1840, 1000}, panelColor, &ui::icons::Get(ui::icons::Icon::Panel));
  panel->type = ui::ImageType::Sliced;
  ui::RectTransform& p = *panel->GetRectTransform();
  // The menu does not show through: a dark veil over the whole screen behind the panel.
  ui::Image* veil = ui::CreateImage(w, "Veil", p, {6000, 4000}, Vec4(0.04f, 0.06f, 0.1f, 1));
  // Index 0 puts the veil beneath the panel's other children, whatever is added later.
  veil->GetObject().GetTransform().SetSiblingIndex(0);
  PanelText(w, p, "Title", {600, 80}, {-620, 448}, "ARMORY", 64, gold);
  ui::Button* back = PanelButton(w, p, "BackButton", {110, 110}, {850, 420}, "X", Vec4(0.8f, 0.25f, 0.2f, 1));

  // Templates of a place, an icon and a shop entry.
  engine::SceneObject* placePref = w.CreateTemplate("ArmoryPlace");
  BuildArmorySlotView(w, *placePref, {150, 150});
  engine::SceneObject* iconPref = w.CreateTemplate("ArmoryItem");
  // An icon of 140 in a place of 150 leaves 5 free on each side.
  BuildArmoryItemIcon(w, *iconPref, {140, 140});
  engine::SceneObject* shopPref = w.CreateTemplate("ArmoryShopEntry");
  {
    auto* r = shopPref->AddComponent<ui::RectTransform>();
    // Anchor and pivot are both at the middle of the left edge, so an entry's x position is its
    // left side, and entries 260 wide can be set out from 0 to the right.
    r->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {260, 230});
    ui::Image* bg = shopPref->AddComponent<ui::Image>();
    bg->color = Vec4(0.16f, 0.22f, 0.36f, 1);
    bg->sprite = ui::icons::Get(ui::icons::Icon::Panel);
    bg->type = ui::ImageType::Sliced;
    shopPref->AddComponent<ui::DumpPosition>();  // --ui-dump shows where each entry sits
    auto* entry = shopPref->AddComponent<ArmoryPurchaseItemUI>();
    entry->canvasGroup = shopPref->AddComponent<ui::CanvasGroup>();
    entry->nameText = PanelText(w, *r, "Name", {250, 40}, {0, 88}, "", 28);
    entry->icon = ui::CreateImage(w, "Icon", *r, {110, 110}, Vec4(1));
    entry->icon->raycastTarget = false;
    entry->icon->preserveAspect = true;
    entry->icon->GetRectTransform()->SetAnchoredPosition({0, 12});
    entry->purchaseButton = PanelButton(w, *r, "BuyButton", {200, 66}, {0, -76}, "", green);
    // The buy button gets its drag listener here, since it lives in a template and is not in the
    // list of fixed buttons guarded further down.
    entry->purchaseButton->GetObject().AddComponent<ArmoryItemDragEventButtonListener>()->button = entry->purchaseButton;
    ui::Image* gem = ui::CreateImage(w, "GemIcon", *entry->purchaseButton->GetObject().GetComponent<ui::RectTransform>(),
                                     {44, 44}, Vec4(1), &ui::icons::Get(ui::icons::Icon::Gem));
    gem->raycastTarget = false;
    // The gem covers -77 to -33 and the cost's box -35 to 75, both within the button's half width
    // of 100.
    gem->GetRectTransform()->SetAnchoredPosition({-55, 0});
    entry->costText = PanelText(w, *entry->purchaseButton->GetObject().GetComponent<ui::RectTransform>(), "Cost",
                                {110, 60}, {20, 0}, "0", 36, Vec4(0.45f, 0.85f, 1, 1));
  }

  // Plane slots on a dark strip: one view per slot number.
  ui::Image* slotWell = ui::CreateImage(w, "SlotsWell", p, {1060, 250}, wellColor, &ui::icons::Get(ui::icons::Icon::RoundedFill));
  slotWell->raycastTarget = false;
  slotWell->GetRectTransform()->SetAnchoredPosition({-350, 235});
  // The slots get an element of their own, centred on the well but 1000 by 220 against its 1060 by
  // 250, which leaves a margin of 30 at the sides and 15 above and below.
  ui::RectTransform* slots = ui::CreateElement(w, "Slots", p, {1000, 220}, {-350, 235});
  PanelText(w, p, "SlotsCaption", {500, 50}, {-620, 385}, "PLANE SLOTS", 32, caption)->alignment = ui::TextAnchor::MiddleLeft;
  std::vector<engine::Ref<ArmorySlotUI>> equip;
  // Slot numbers start at 1, and the same number goes to Initialize and into the position. Slot 1
  // is centred at -400 and slot 5 at 400, so five views 180 wide span -490 to 490 and fill the
  // strip; a sixth would be centred at 600, outside it.
  for (int k = 1; k <= in.slotViewCount; ++k) {
    ArmorySlotUI* v = BuildArmorySlotView(w, *slots, "Slot" + std::to_string(k), {180, 180});
    v->Initialize(ArmorySlotUIType::Equip, k);
    v->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({-400.f + 200 * (k - 1), 0});
    equip.emplace_back(v);
  }
  // The inventory scrolls up and down; places fill a grid, newest first.
  PanelText(w, p, "InventoryCaption", {500, 50}, {-620, 90}, "INVENTORY", 32, caption)->alignment = ui::TextAnchor::MiddleLeft;
  ui::Image* invFrame = ui::CreateImage(w, "Inventory", p, {1060, 320}, wellColor, &ui::icons::Get(ui::icons::Icon::RoundedFill));
  invFrame->GetRectTransform()->SetAnchoredPosition({-350, -90});
  invFrame->GetObject().AddComponent<ui::RectMask>();
  ui::RectTransform* inventory = ui::CreateElement(w, "Content", *invFrame->GetRectTransform());
  // Stretched across the top of the frame with the pivot on the top edge, so added rows extend it
  // downwards. The width is 1060 - 44 = 1016, shifted 12 to the left: it runs from 10 to 1026 and
  // leaves 34 free on the right for the scrollbar.
  inventory->Set({0, 1}, {1, 1}, {0.5f, 1}, {-12, 0}, {-44, 0});
  auto* grid = inventory->GetObject().AddComponent<ui::GridLayoutGroup>();
  grid->cellSize = {150, 150};
  grid->spacing = {14, 14};
  grid->padding = {12, 12, 12, 12};
  grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
  // Six columns need 6 * 150 + 5 * 14 = 970, plus 24 of padding, which is 994 and fits the 1016
  // wide content. A wider cell or a seventh column would not fit.
  grid->constraintCount = 6;
  grid->childAlignment = ui::TextAnchor::UpperLeft;
  // The height follows the number of rows. Three rows take 3 * 150 + 2 * 14 + 24 = 502, more than
  // the frame's 320, and that surplus is what scrolls.
  inventory->GetObject().AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::ContentSizeFitter::Fit::PreferredSize;
  auto* invScroll = invFrame->GetObject().AddComponent<ui::ScrollRect>();
  invScroll->content = inventory;
  invScroll->horizontal = false;
  invScroll->movementType = ui::ScrollRect::Movement::Clamped;
  {
    ui::Image* track = ui::CreateImage(w, "Scrollbar", *invFrame->GetRectTransform(), {16, 0}, Vec4(0, 0, 0, 0.35f),
                                       &ui::icons::Get(ui::icons::Icon::RoundedFill));
    ui::RectTransform* trt = track->GetRectTransform();
    // Pinned to the right edge with a gap of 10, so the 16 wide track covers 1034 to 1050, clear
    // of the content that ends at 1026. The -24 shortens it by 12 at each end.
    trt->Set({1, 0}, {1, 1}, {1, 0.5f}, {-10, 0}, {16, -24});
    auto* bar = trt->GetObject().AddComponent<ui::Scrollbar>();
    bar->direction = ui::ScrollbarDirection::BottomToTop;
    ui::RectTransform* area = ui::CreateElement(w, "Sliding Area", *trt);
    area->Stretch();
    ui::Image* handle = ui::CreateImage(w, "Handle", *area, {0, 0}, Vec4(0.8f, 0.86f, 0.95f, 0.8f),
                                        &ui::icons::Get(ui::icons::Icon::RoundedFill));
    handle->GetRectTransform()->Stretch();
    bar->handleRect = handle->GetRectTransform();
    bar->targetGraphic = handle;
    // Comes after the handle is assigned, so that the bar has something to lay out.
    bar->UpdateVisuals();
    invScroll->verticalScrollbar = bar;
  }
  // Shop along the bottom; it scrolls sideways inside its frame.
  ui::Image* shopFrame = ui::CreateImage(w, "Shop", p, {1780, 240}, wellColor, &ui::icons::Get(ui::icons::Icon::RoundedFill));
  shopFrame->GetRectTransform()->SetAnchoredPosition({0, -375});
  ui::RectTransform* shop = ui::CreateElement(w, "Content", *shopFrame->GetRectTransform());
  // Starts with no size, held by the middle of its left edge, so any width it is given extends to
  // the right.
  shop->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 0});
  shop->GetObject().AddComponent<ui::DumpPosition>();  // and how wide the shop is
  // The entries show, and take taps, only right of the strip's caption.
  shopFrame->GetObject().AddComponent<ui::RectMask>()->padding = {182, 0, 0, 0};
  auto* scroll = shopFrame->GetObject().AddComponent<ui::ScrollRect>();
  scroll->content = shop;
  scroll->vertical = false;
  scroll->movementType = ui::ScrollRect::Movement::Clamped;
  // Its name sits in the strip's left margin.
  // Beside the strip rather than in it, so the strip's clip leaves it whole.
  ui::Image* shopTag = ui::CreateImage(w, "ShopTag", p, {170, 220}, Vec4(0.13f, 0.19f, 0.31f, 1),
                                       &ui::icons::Get(ui::icons::Icon::RoundedFill));
  shopTag->raycastTarget = false;
  // The tag is 170 wide and centred 795 left of the frame's centre, so it covers 10 to 180 from
  // the frame's left edge. The mask's padding of 182 starts the entries 2 past it; change the two
  // together.
  shopTag->GetRectTransform()->SetAnchoredPosition(shopFrame->GetRectTransform()->AnchoredPosition() + Vec2(-795, 0));
  ui::Image* shopGem = ui::CreateImage(w, "GemIcon", *shopTag->GetRectTransform(), {70, 70}, Vec4(1),
                                       &ui::icons::Get(ui::icons::Icon::Gem));
  shopGem->raycastTarget = false;
  shopGem->GetRectTransform()->SetAnchoredPosition({0, 35});
  PanelText(w, *shopTag->GetRectTransform(), "Caption", {164, 44}, {0, -40}, "SHOP", 26, gold);

  // Until an item is picked, the right side says what to do.
  ui::Image* hint = ui::CreateImage(w, "UpgradeHint", p, {660, 600}, wellColor, &ui::icons::Get(ui::icons::Icon::Panel));
  hint->type = ui::ImageType::Sliced;
  hint->raycastTarget = false;
  hint->GetRectTransform()->SetAnchoredPosition({560, 60});
  ui::Image* hintIcon = ui::CreateImage(w, "Icon", *hint->GetRectTransform(), {220, 220}, Vec4(1, 1, 1, 0.35f),
                                        &ui::icons::Get(ui::icons::Icon::Gun));
  hintIcon->raycastTarget = false;
  hintIcon->preserveAspect = true;
  hintIcon->GetRectTransform()->SetAnchoredPosition({0, 90});
  PanelText(w, *hint->GetRectTransform(), "Text", {600, 120}, {0, -110}, "Tap a weapon to upgrade or fit it", 36, caption)
      ->wrap = true;

  // The upgrade panel on the right.
  ui::Image* up = ui::CreateImage(w, "UpgradePanel", p, {660, 600}, Vec4(0.07f, 0.1f, 0.17f, 1),
                                  &ui::icons::Get(ui::icons::Icon::Panel));
  up->type = ui::ImageType::Sliced;
  ui::RectTransform& u = *up->GetRectTransform();
  // Same size and position as the hint. Being created later, the panel covers the hint while it is
  // open and uncovers it when closed, so nothing has to switch the hint itself.
  u.SetAnchoredPosition({560, 60});
  auto* screen = screens.AddComponent<ArmoryUIManager>();
  screen->armoryUpgradePanelNameText = PanelText(w, u, "NameText", {560, 60}, {60, 260}, "", 44, gold);
  screen->armoryUpgradePanelIcon = ui::CreateImage(w, "Icon", u, {130, 130}, Vec4(1));
  screen->armoryUpgradePanelIcon->GetRectTransform()->SetAnchoredPosition({-200, 180});
  screen->armoryUpgradePanelIcon->raycastTarget = false;
  screen->armoryUpgradePanelIcon->preserveAspect = true;
  screen->armoryUpgradePanelCurrentLevelText = PanelText(w, u, "LevelText", {300, 50}, {80, 190}, "Lvl.1", 38);
  screen->armoryUpgradePanelDescriptionText = PanelText(w, u, "DescriptionText", {580, 76}, {0, 100}, "", 28,
                                                        Vec4(0.8f, 0.86f, 0.95f, 1));
  PanelText(w, u, "DamageCaption", {560, 44}, {0, 28}, "DAMAGE", 30, Vec4(0.8f, 0.86f, 0.95f, 1));
  screen->armoryUpgradePanelCurrentDamageValueText = PanelText(w, u, "CurrentDamageText", {200, 60}, {-150, -25}, "0", 44);
  PanelText(w, u, "Arrow", {80, 60}, {0, -25}, ">", 44, gold);
  screen->armoryUpgradePanelNextDamageValueText = PanelText(w, u, "NextDamageText", {200, 60}, {150, -25}, "0", 44, green);
  screen->armoryUpgradePanelUpgradeButton = PanelButton(w, u, "UpgradeButton", {300, 100}, {-140, -140}, "", green);
  ui::RectTransform& ub = *screen->armoryUpgradePanelUpgradeButton->GetObject().GetComponent<ui::RectTransform>();
  ui::Image* coin = ui::CreateImage(w, "CoinIcon", ub, {50, 50}, Vec4(1), &ui::icons::Get(ui::icons::Icon::Coin));
  coin->raycastTarget = false;
  // The coin ends at -65 and the cost's box starts at -60, so a long price does not run under the
  // coin.
  coin->GetRectTransform()->SetAnchoredPosition({-90, 0});
  screen->armoryUpgradePanelCostText = PanelText(w, ub, "CostText", {180, 60}, {30, 0}, "0", 40);
  screen->armoryUpgradePanelEquipButton = PanelButton(w, u, "EquipButton", {240, 100}, {160, -140}, "EQUIP", orange);
  // Shares its place with the equip button, so only one of the two may be active at a time;
  // otherwise this one covers the other.
  screen->armoryUpgradePanelUnequipButton = PanelButton(w, u, "UnequipButton", {240, 100}, {160, -140}, "UNEQUIP", orange);
  screen->armoryUpgradePanelBackButton = PanelButton(w, u, "CloseButton", {240, 90}, {0, -260}, "CLOSE",
                                                     Vec4(0.35f, 0.4f, 0.5f, 1));
  // Closed until the UpgradePanelOpen player below activates it.
  up->GetObject().SetActive(false);

  // The selection frame and the upgrade panel opening with a selection.
  // A gold frame with a warm glow inside, stretched over whichever view holds the selection.
  ui::Image* frame = ui::CreateImage(w, "SelectionFrame", p, {186, 186}, Vec4(1, 0.85f, 0.3f, 1),
                                     &ui::icons::Get(ui::icons::Icon::Panel));
  frame->type = ui::ImageType::Sliced;
  frame->fillCenter = false;
  // The frame lies over the selected view, so it has to let the pointer through to it.
  frame->raycastTarget = false;
  ui::Image* glow = ui::CreateImage(w, "Glow", *frame->GetRectTransform(), {0, 0}, Vec4(1, 0.8f, 0.3f, 0.3f),
                                    &ui::icons::Get(ui::icons::Icon::RoundedFill));
  glow->GetRectTransform()->Stretch(Vec4(6));
  glow->raycastTarget = false;
  frame->GetObject().SetActive(false);

  // Buttons that must not react while an icon is dragged.
  auto guard = [](ui::Button* b) {
    // Skips a null button and one that already has a listener, so no button ends up with two.
    if (b && !b->GetObject().GetComponent<ArmoryItemDragEventButtonListener>())
      b->GetObject().AddComponent<ArmoryItemDragEventButtonListener>()->button = b;
  };
  // Get() turns the manager's refs into raw pointers, so that the list has a single element type
  // together with back.
  for (ui::Button* b : {back, screen->armoryUpgradePanelUpgradeButton.Get(), screen->armoryUpgradePanelEquipButton.Get(),
                        screen->armoryUpgradePanelUnequipButton.Get(), screen->armoryUpgradePanelBackButton.Get()})
    guard(b);

  // Texts the code writes (names and descriptions are looked up by the screen itself).
  for (ui::Text* t : {screen->armoryUpgradePanelNameText.Get(), screen->armoryUpgradePanelDescriptionText.Get(),
                      screen->armoryUpgradePanelCurrentLevelText.Get(), screen->armoryUpgradePanelCurrentDamageValueText.Get(),
                      screen->armoryUpgradePanelNextDamageValueText.Get(), screen->armoryUpgradePanelCostText.Get()})
    LocalizationTMPro::KeepAsWritten(t);
  // Passing true takes in inactive children, such as the arrow under the upgrade mark, which the
  // icon builder has switched off. The loop has to run after the upgrade panel's widgets exist,
  // because it looks up "Arrow" by name and uses the result directly.
  for (engine::SceneObject* o : {iconPref, shopPref, &back->GetObject(), u.GetObject().FindChild("Arrow")})
    for (ui::Text* t : o->GetComponentsInChildren<ui::Text>(true)) LocalizationTMPro::KeepAsWritten(t);

  // Opening and closing go through feedback players on unscaled time, so they still run when the
  // game clock is stopped.
  auto* openUpgrade = w.CreateObject("UpgradePanelOpen", &screens)->AddComponent<engine::FeedbackPlayer>();
  openUpgrade->unscaledTime = true;
  openUpgrade->AddStep(engine::FeedbackStep::SetActiveTo(true).On(&up->GetObject()));
  auto* closeUpgrade = w.CreateObject("UpgradePanelClose", &screens)->AddComponent<engine::FeedbackPlayer>();
  closeUpgrade->unscaledTime = true;
  closeUpgrade->AddStep(engine::FeedbackStep::SetActiveTo(false).On(&up->GetObject()));
  auto* closePanel = w.CreateObject("ArmoryPanelClose", &screens)->AddComponent<engine::FeedbackPlayer>();
  closePanel->unscaledTime = true;
  // Leaving the armory drops the selection, so the next visit starts clean.
  engine::Ref<ArmoryUIManager> screenRef(screen);
  // The selection is dropped first, while the panel is still active, and only then are the two
  // panels hidden. With nothing selected this step does nothing, which is why the next one hides
  // the upgrade panel in any case. The ref is tested because the player holds the lambda and may
  // run it after the screen is gone.
  closePanel->AddStep(engine::FeedbackStep::Invoke([screenRef] {
    if (screenRef && screenRef->selectedArmoryItemUIData) screenRef->OnClickArmoryUpgradePanelPopUpCloseButton();
  }));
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
  // The views are stored in slot order, so index 0 holds slot 1.
  screen->equipArmorySlotUIs = equip;
  screen->bombIconSprite = ui::icons::Get(ui::icons::Icon::Bomb);
  screen->gunIconSprite = ui::icons::Get(ui::icons::Icon::Gun);
  screen->upgradePanel = &up->GetObject();
  screen->slotHighlightFrame = frame->GetRectTransform();
  screen->armoryPanel = &panel->GetObject();
  screen->armoryPanelBackButton = back;
  screen->bombIconSprite = ui::icons::Get(ui::icons::Icon::Bomb);
  screen->gunIconSprite = ui::icons::Get(ui::icons::Icon::Gun);
  screen->armoryUpgradePanelPopUpFeedback = openUpgrade;
  screen->armoryUpgradePanelPopUpCloseButtonFeedback = closeUpgrade;
  screen->armoryPanelPopUpCloseButtonFeedback = closePanel;
  // Both ways of closing the armory use the same player, so each of them drops the selection.
  screen->armoryPanelPopUpCloseButtonFeedbackOnUpgrade = closePanel;
  engine::Ref<ArmoryUIManager> ref(screen);
  // Captures a ref rather than the raw pointer, so a click after the manager is destroyed does
  // nothing.
  back->onClick.Add([ref] {
    if (ref) ref->OnClickArmoryPanelBackButtonOnUpgrade();
  });
  panel->GetObject().SetActive(false);
  return screen;
}

namespace {
// Builds a hidden popup and returns its equip button. The object called name is a large veil that
// holds the panel, so showing or hiding the veil handles the whole popup, and its size keeps the
// screen behind it covered.
ui::Button* UnlockPanel(engine::World& w, ui::RectTransform& safe, const std::string& name, const std::string& title,
                        const std::string& text, const ui::Sprite& picture) {
  ui::Image* veil = ui::CreateImage(w, name, safe, {6000, 4000}, Vec4(0.02f, 0.03f, 0.06f, 0.75f));
  ui::Image* panel = ui::CreateImage(w, "Panel", *veil->GetRectTransform(), {760, 520}, Vec4(0.1f, 0.14f, 0.22f, 1),
                                     &ui::icons::Get(ui::icons::Icon::Panel));
  panel->type = ui::ImageType::Sliced;
  ui::RectTransform& p = *panel->GetRectTransform();
  ui::Image* glow = ui::CreateImage(w, "Glow", p, {300, 300}, Vec4(1, 0.82f, 0.3f, 0.35f), &ui::icons::Get(ui::icons::Icon::Star));
  glow->raycastTarget = false;
  // The 300 wide glow and the 190 wide icon share this centre; the glow is made first so that it
  // stays behind.
  glow->GetRectTransform()->SetAnchoredPosition({0, 45});
  PanelText(w, p, "Title", {700, 80}, {0, 195}, title, 60, Vec4(1, 0.82f, 0.25f, 1));
  ui::Image* icon = ui::CreateImage(w, "Icon", p, {190, 190}, Vec4(1), &picture);
  icon->raycastTarget = false;
  icon->preserveAspect = true;
  icon->GetRectTransform()->SetAnchoredPosition({0, 45});
  PanelText(w, p, "Text", {720, 60}, {0, -85}, text, 32);
  ui::Button* equip = PanelButton(w, p, "EquipButton", {340, 110}, {0, -185}, "EQUIP", Vec4(0.3f, 0.72f, 0.3f, 1));
  engine::Ref<engine::SceneObject> ref(&veil->GetObject());
  // Every popup closes itself on this click. Callers can add handlers of their own to the same
  // button, as the bomb's popup does.
  equip->onClick.Add([ref] {
    if (engine::SceneObject* o = ref.Get()) o->SetActive(false);
  });
  veil->GetObject().SetActive(false);
  return equip;
}
}  // namespace

// Fills in the manager's unlock fields for both popups, each showing the picture of the weapon
// with id 1. The armory panel must already be set on screen, since the bomb's handler captures it
// here and would not see a later change.
void BuildArmoryUnlockPanels(engine::World& w, ui::RectTransform& menuSafe, ArmoryUIManager& screen) {
  ui::Button* gun = UnlockPanel(w, menuSafe, "GunUnlockPanel", "NEW GUN!", "A free gun for your plane", GunIcon(1));
  // Two steps up from the button: first the "Panel" image, then the veil, which is the object to
  // show and hide. A new layer between them in UnlockPanel would make this pick the wrong object.
  screen.gunUnlockPanel = gun->GetObject().Parent()->Parent();
  screen.gunUnlockEquipButton = gun;
  ui::Button* bomb = UnlockPanel(w, menuSafe, "BombUnlockPanel", "NEW BOMB!", "A free bomb for your plane", BombIcon(1));
  screen.bombUnlockPanel = bomb->GetObject().Parent()->Parent();
  screen.bombUnlockEquipButton = bomb;
  // The armory is open by then: the bomb's button takes the player there to fit it.
  engine::Ref<engine::SceneObject> panel(screen.armoryPanel.Get());
  // Added beside the handler that hides the popup, so one click closes it and opens the armory.
  // The gun's button gets no such step.
  bomb->onClick.Add([panel] {
    if (engine::SceneObject* o = panel.Get()) o->SetActive(true);
  });
}
}  // namespace content
