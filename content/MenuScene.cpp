// Scene 2: the main menu with the hangar. The display plane flies forward with the camera rig
// over the hangar apron; the screen around it shows the currencies, the plane's name, arrows,
// price or lock notice, the upgrade panel, the settings panel, Play and Challenges.
#include <memory>
#include <string>

#include "content/ArmoryContent.h"
#include "content/AudioContent.h"
#include "content/DebugContent.h"
#include "content/GameContent.h"
#include "content/LocalizationContent.h"
#include "content/MenuLinksContent.h"
#include "content/MenuTutorialContent.h"
#include "content/Models.h"
#include "content/PauseMenu.h"
#include "content/Scenes.h"
#include "content/ScreenPalette.h"
#include "content/SettingsScreen.h"
#include "content/ServicesContent.h"
#include "content/WeaponModels.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDump.h"
#include "engine/ui/Widgets.h"
#include "menu/ArmoryManager.h"
#include "menu/ButtonAnimator.h"
#include "menu/CloseGapWhenHidden.h"
#include "menu/CurrencyManager.h"
#include "menu/CurrencyUIManager.h"
#include "menu/DailyRewards.h"
#include "menu/GlowRotation.h"
#include "menu/HangarViewFit.h"
#include "menu/MenuUIManager.h"
#include "menu/Plane3DViewer.h"
#include "menu/PlaneManager.h"
#include "menu/PlaneUIManager.h"
#include "plane/PlaneMenuAnimators.h"
#include "plane/PlaneSwitchCameraManager.h"

#ifndef PROPWASH_VERSION
// This fallback applies only when the build does not define the version itself. BuildMenuScene
// passes the value to MenuUIManager as applicationVersion, next to the settings panel's version
// text.
#define PROPWASH_VERSION "0.0.0"
#endif

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace ui = engine::ui;
namespace icons = engine::ui::icons;

namespace {
using engine::ui::RectOf;
using engine::ui::Place;
// Takes the palette colour's red, green and blue but sets its own alpha, so panels built with the
// default colour let a little of the hangar through. Panels that must hide what is behind them
// pass kMenuPanel directly.
const Vec4 kPanel{engine::Vec3(content::palette::kMenuPanel), 0.92f};
const Vec4 kGold = content::palette::kGold;
const Vec4 kGreen = content::palette::kMenuGreen;
const Vec4 kBlue = content::palette::kMenuBlue;
const Vec4 kOrange{0.95f, 0.55f, 0.15f, 1};
const Vec4 kGem{0.45f, 0.85f, 1, 1};
// Where the camera looks from, relative to the display plane: front right, a little above.
const Vec3 kViewDirection = glm::normalize(Vec3(1, 0.3f, 0.62f));
// A point in the rig's local space, just above its origin. The camera's rotation is worked out
// from its own local position towards this point.
const Vec3 kLookAt{0, 0.9f, 0};
// One distance per plane, in the order of the plane data. BuildMenuScene clamps the index, so a
// sixth plane (index 5) uses the last entry, 21, instead of reading past the end.
const float kCameraDistance[] = {17.f, 18.f, 19.5f, 21.f};

// Shared style for the screen's texts: bold, shadowed and not a raycast target. The last part
// matters because many labels lie on buttons, and a label that took the touch would keep it from
// the button beneath.
ui::Text* Label(engine::World& w, ui::RectTransform& parent, const std::string& name, Vec2 size, const std::string& text,
                int fontSize, Vec4 color = ui::colors::kWhite, ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
  ui::Text* t = ui::CreateText(w, name, parent, size, text, fontSize, color, align);
  t->fontStyle = ui::FontStyle::Bold;
  t->shadowColor = Vec4(0.02f, 0.04f, 0.1f, 0.6f);
  t->raycastTarget = false;
  return t;
}

// Places a square, white-tinted symbol at an offset within its parent. Like Label it ignores
// raycasts, so an icon on a button leaves the tap to the button.
ui::Image* Icon(engine::World& w, ui::RectTransform& parent, const std::string& name, icons::Icon icon, float size,
                Vec2 at) {
  ui::Image* img = ui::CreateImage(w, name, parent, {size, size}, ui::colors::kWhite, &icons::Get(icon));
  img->raycastTarget = false;
  RectOf(img).SetAnchoredPosition(at);
  return img;
}

// Uses sliced drawing so the rounded corners keep their shape at any size. Its raycast setting is
// left alone here, so callers that use a panel purely as a display, such as the currency pills and
// the lock notice, switch it off themselves.
ui::Image* Panel(engine::World& w, ui::RectTransform& parent, const std::string& name, Vec2 size, Vec4 color = kPanel) {
  ui::Image* p = ui::CreateImage(w, name, parent, size, color, &icons::Get(icons::Icon::Panel));
  p->type = ui::ImageType::Sliced;
  return p;
}

// Buttons grow a little under the finger and settle back when released.
void Animate(engine::World& w, ui::Button* b) {
  auto* a = b->GetObject().AddComponent<ButtonAnimator>();
  // Each entry runs from its first value to its second. Press goes from 1 to 0.92 and release goes
  // back from 0.92, while hover does the same with 1.04. Keep the ends of a pair equal when tuning
  // them, or the button jumps in size as the second animation begins.
  a->onMouseDownAnimations = {{1.f, 0.92f, 0.08f, engine::Ease::OutQuad}};
  a->onMouseUpAnimations = {{0.92f, 1.f, 0.15f, engine::Ease::OutBack}};
  a->onMouseEnterAnimations = {{1.f, 1.04f, 0.1f, engine::Ease::OutQuad}};
  a->onMouseExitAnimations = {{1.04f, 1.f, 0.1f, engine::Ease::OutQuad}};
  (void)w;
}

// Builds the stock button, then restyles its text and adds the press and hover animations. Buttons
// that show only an icon, or an icon with a price, pass an empty text and add their own children
// afterwards.
ui::Button* Button(engine::World& w, ui::RectTransform& parent, const std::string& name, Vec2 size,
                   const std::string& text, Vec4 color, int fontSize = 48) {
  ui::Button* b = ui::CreateButton(w, name, parent, size, text, color);
  // The label is found by the child name that CreateButton gives it. If that name or its Text
  // component is missing, the button still works but keeps the default font size and shadow.
  if (SceneObject* label = b->GetObject().FindChild("Label"))
    if (auto* t = label->GetComponent<ui::Text>()) {
      t->fontSize = fontSize;
      t->shadowColor = Vec4(0.02f, 0.04f, 0.1f, 0.5f);
    }
  Animate(w, b);
  return b;
}

// A filled bar: "Bar" background, "Fill" the part that grows.
ui::Image* Bar(engine::World& w, ui::RectTransform& parent, Vec2 size, Vec2 at, Vec4 fillColor) {
  ui::Image* bg = ui::CreateImage(w, "Bar", parent, size, Vec4(0.03f, 0.05f, 0.1f, 0.85f),
                                  &icons::Get(icons::Icon::RoundedFill));
  bg->type = ui::ImageType::Sliced;
  bg->raycastTarget = false;
  RectOf(bg).SetAnchoredPosition(at);
  // The fill is 10 units smaller than its background in each direction, so a 400 by 34 bar gets a
  // 390 by 24 fill with a 5 unit rim. It grows through the image's horizontal fill and not by
  // resizing, and it is the fill, not the background, that callers receive.
  ui::Image* fill = ui::CreateImage(w, "Fill", RectOf(bg), size - Vec2(10, 10), fillColor);
  fill->type = ui::ImageType::Filled;
  fill->fillMethod = ui::FillMethod::Horizontal;
  fill->raycastTarget = false;
  return fill;
}

// The two parts of a currency pill that CurrencyUIManager needs later: the number to rewrite and
// the punch to play while coins or gems are added.
struct Counter {
  ui::Text* text;
  engine::FeedbackPlayer* feedback;
};

// Coin or gem total in a rounded pill, with a punch of the icon while it counts up.
Counter CurrencyCounter(engine::World& w, ui::RectTransform& bar, const std::string& name, icons::Icon icon, Vec2 at) {
  // Positions are measured from the bar's top right corner. The coins sit at -470 and the gems at
  // -150, which puts the 300 wide pills 320 apart with 20 between them. The gems then end 24 short
  // of the 100 wide settings button, whose right edge is at -26.
  ui::Image* pill = Panel(w, bar, name, {300, 96}, Vec4(0.05f, 0.08f, 0.15f, 0.85f));
  Place(pill, {1, 1}, at);
  pill->raycastTarget = false;
  ui::Image* img = Icon(w, RectOf(pill), "Icon", icon, 84, {-108, 0});
  // The object's name depends on an exact match with "CoinCounter"; any other counter name gives
  // "GemText". A third currency would need its own case here.
  ui::Text* t = Label(w, RectOf(pill), name == "CoinCounter" ? "CoinText" : "GemText", {190, 80}, "0", 50,
                      ui::colors::kWhite, ui::TextAnchor::MiddleRight);
  RectOf(t).SetAnchoredPosition({35, 0});
  auto* fb = w.CreateObject("CountFeedback", &pill->GetObject())->AddComponent<engine::FeedbackPlayer>();
  // Unscaled time lets the punch play even when the game's time scale is zero. It targets the icon
  // alone, so the number stays still and readable while it counts.
  fb->unscaledTime = true;
  fb->AddStep(engine::FeedbackStep::PunchScale({0.25f, 0.25f, 0.25f}, 0.3f, 2).On(&img->GetObject()));
  return {t, fb};
}

// The changing parts of one upgrade row, handed on field by field to PlaneUIManager. The row's
// title is left out because nothing rewrites it.
struct StatRow {
  ui::Image* fill;
  ui::Text *value, *cost;
  ui::Button* button;
};

// Lays out one stat around the row's centre. The 400 wide bar at -110 covers -310 to 90 and the
// 190 wide button at 215 covers 120 to 310, so both stay inside the 640 wide row with 30 between
// them. Widening either one means moving the other.
StatRow Row(engine::World& w, ui::RectTransform& panel, const std::string& name, const std::string& title, float y,
            Vec4 color) {
  ui::RectTransform* row = ui::CreateElement(w, name, panel, {640, 120}, {0, y});
  Label(w, *row, "Title", {220, 50}, title, 38, ui::colors::kWhite, ui::TextAnchor::MiddleLeft)
      ->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({-200, 24});
  StatRow r{};
  r.fill = Bar(w, *row, {400, 34}, {-110, -22}, color);
  r.value = Label(w, *row, "Value", {140, 50}, "0", 34, kGold, ui::TextAnchor::MiddleRight);
  RectOf(r.value).SetAnchoredPosition({40, 24});
  r.button = Button(w, *row, "UpgradeButton", {190, 96}, "", kGreen);
  RectOf(r.button).SetAnchoredPosition({215, 0});
  Icon(w, RectOf(r.button), "CoinIcon", icons::Icon::Coin, 44, {-58, 0});
  r.cost = Label(w, RectOf(r.button), "Cost", {120, 60}, "0", 36, ui::colors::kWhite, ui::TextAnchor::MiddleLeft);
  RectOf(r.cost).SetAnchoredPosition({22, 0});
  return r;
}

// The apron under the flying plane: concrete, taxi lines, the hangar's back wall and a few props.
void BuildApron(engine::World& w, SceneObject* rig) {
  // All the scenery goes into one mesh with a colour per piece, so the apron needs a single
  // renderer. The white material at the end lets those colours show unchanged.
  engine::MeshBuilder b;
  const Vec4 concrete{0.56f, 0.57f, 0.55f, 1}, line{0.95f, 0.78f, 0.2f, 1}, wall{0.3f, 0.36f, 0.32f, 1};
  // Centre first, then full size: this slab's top is at y -5. The painted lines are centred at
  // -4.98 and 0.02 thick, so they start at -4.99, just clear of the concrete. Lowering them onto
  // the same plane would make the two surfaces flicker.
  b.Box({0, -5.5f, 0}, {90, 1, 160}, concrete);
  for (float z = -70; z < 80; z += 12) b.Box({1.5f, -4.98f, z}, {0.35f, 0.02f, 6}, line);
  b.Box({-6, -4.98f, 0}, {0.25f, 0.02f, 160}, Vec4(0.9f, 0.9f, 0.85f, 1));
  // Back wall with ribs and a band of windows.
  b.Box({-26, 6, 0}, {1, 22, 160}, wall);
  // The wall's front face is at x -25.5. The ribs reach -25.0 and the window band -25.25, so the
  // ribs stand out in front of the windows and divide them into bays.
  for (float z = -70; z < 80; z += 8) b.Box({-25.3f, 6, z}, {0.6f, 22, 0.6f}, Vec4(0.22f, 0.27f, 0.24f, 1));
  b.Box({-25.4f, 9, 0}, {0.3f, 3, 160}, Vec4(0.55f, 0.75f, 0.9f, 1));
  // Crates and fuel drums along the wall.
  for (float z = -40; z < 60; z += 17) {
    // The lower crate is centred at -3.8 and 2.4 high, so it rests on the slab's top at -5. The
    // drum, centred at -3.9 and 2.2 high, does the same. Changing a height here means changing the
    // centre by half as much.
    b.Box({-20, -3.8f, z}, {2.4f, 2.4f, 2.4f}, Vec4(0.5f, 0.38f, 0.22f, 1));
    b.Box({-20.2f, -1.6f, z + 0.6f}, {1.8f, 1.8f, 1.8f}, Vec4(0.45f, 0.34f, 0.2f, 1));
    b.Cylinder({-17, -3.9f, z + 4}, 0.7f, 2.2f, Vec4(0.65f, 0.15f, 0.1f, 1));
  }
  // Being a child of the rig, the apron keeps its place relative to the camera whenever the rig
  // moves.
  SceneObject* apron = w.CreateObject("Apron", rig);
  auto* r = apron->AddComponent<engine::MeshRenderer>();
  r->mesh = b.BuildShared();
  r->SetSharedMaterial(engine::MakeMaterial(Vec4(1)));
}

// Chooses the picture for a daily reward. An Armory reward is a gun or, for any other armory type,
// a bomb. The switch has no default, so a compiler can warn when a new reward type is added; the
// return after it covers values outside the enum.
icons::Icon RewardIcon(const RewardData& r) {
  switch (r.rewardType) {
    case RewardType::Coin: return icons::Icon::Coin;
    case RewardType::Gem: return icons::Icon::Gem;
    case RewardType::Armory: return r.armoryType == ArmoryType::Gun ? icons::Icon::Gun : icons::Icon::Bomb;
    case RewardType::Plane: return icons::Icon::Plane;
  }
  return icons::Icon::Coin;
}

// The managers the daily window and its host are wired to. BuildDailyRewards reads and writes
// through menu directly, so that pointer must not be null and the menu component must exist before
// the call.
struct DailyRewardsRefs {
  CurrencyManager* currency;
  CurrencyUIManager* currencyUi;
  ArmoryManager* armory;
  PlaneManager* planes;
  MenuUIManager* menu;
};

// The menu's daily button, the seven-day window over the hangar and its host.
void BuildDailyRewards(engine::World& w, ui::RectTransform& safe, const std::vector<RewardData>& rewards,
                       const DailyRewardsRefs& refs, std::vector<ui::Text*>& written) {
  // BuildMenuScene finds this button again by its object name, to close the gap when it is hidden
  // and to point the tutorial at it. Rename it in both places or neither.
  ui::Button* open = Button(w, safe, "DailyRewardsButton", {330, 110}, "DAILY", kGold, 46);
  Place(open, {0, 1}, {30, -160});
  // A solid dot inside the button's corner: a mark that sticks out reads as a layout fault.
  SceneObject* indicator = &Icon(w, RectOf(open), "Indicator", icons::Icon::Knob, 34, {136, 26})->GetObject();
  // Centred at 136, 26 with a radius of 17, the dot reaches 153 across and 43 up. The button's
  // half size is 165 by 55, so it stays inside.
  indicator->GetComponent<ui::Image>()->color = Vec4(0.95f, 0.2f, 0.15f, 1);

  // Made before the window so that it lies beneath it: later siblings are drawn over earlier ones.
  ui::Image* shade = ui::CreateImage(w, "DailyRewardsShade", safe, {1920, 1080}, Vec4(0.02f, 0.03f, 0.06f, 0.55f));
  RectOf(shade).Stretch();
  shade->raycastTarget = false;  // a dim only: the menu around the window stays tappable, as before
  ui::Image* panel = Panel(w, safe, "DailyRewardsWindow", {1560, 780}, content::palette::kMenuPanel);
  Label(w, RectOf(panel), "Title", {900, 90}, "DAILY REWARDS", 64, kGold)
      ->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 315});
  ui::Text* caption = Label(w, RectOf(panel), "NextDayCaption", {420, 50}, "NEXT REWARD IN", 32, Vec4(0.8f, 0.86f, 0.95f, 1));
  RectOf(caption).SetAnchoredPosition({-120, 245});
  ui::Text* timer = Label(w, RectOf(panel), "RemainingTimeText", {260, 60}, "24:00:00", 44, ui::colors::kWhite,
                          ui::TextAnchor::MiddleLeft);
  RectOf(timer).SetAnchoredPosition({220, 245});
  // Only the running countdown goes into the list of texts kept out of translation. The caption
  // above it is ordinary wording, so it is left for the language table.
  written.push_back(timer);
  ui::Button* close = Button(w, RectOf(panel), "CloseButton", {90, 90}, "\u2716", Vec4(0.8f, 0.25f, 0.2f, 1), 44);
  Place(close, {1, 1}, {-20, -20});
  // Wide enough for the longest language on one line, with air to the button's rounded ends.
  ui::Button* claimAll = Button(w, RectOf(panel), "ClaimAllButton", {500, 120}, "CLAIM ALL", kGreen, 52);
  RectOf(claimAll).SetAnchoredPosition({0, -300});
  if (SceneObject* label = claimAll->GetObject().FindChild("Label"))
    if (auto* r = label->GetComponent<ui::RectTransform>()) r->Stretch({30, 10, 30, 4});

  auto* window = panel->GetObject().AddComponent<DailyRewardsWindow>();
  window->remainingTimeText = timer;
  window->claimAllButton = claimAll;
  window->dailyRewardsAvailabilityIndicator = indicator;
  window->currencyManager = refs.currency;
  window->currencyUIManager = refs.currencyUi;
  window->armoryManager = refs.armory;
  window->planeManager = refs.planes;
  window->menuUIManager = refs.menu;
  // The window works on its own copy of the rewards. The icons are filled into that copy in the
  // loop below, so the shared authored data stays unchanged.
  window->rewards = rewards;
  for (size_t i = 0; i < rewards.size(); ++i) {
    window->rewards[i].icon = icons::Get(RewardIcon(rewards[i]));
    // Centres the row of cells whatever their number. With seven rewards the first is at (0 - 3) *
    // 205 = -615 and the last at 615, and the 190 wide cells leave gaps of 15. The outer edges
    // reach 710 of the window's 780 half-width; an eighth reward would push them to 812, outside
    // the panel.
    const float x = (static_cast<float>(i) - (static_cast<float>(rewards.size()) - 1) / 2) * 205;
    ui::Image* cell = Panel(w, RectOf(panel), "Day" + std::to_string(i + 1), {190, 380}, Vec4(0.05f, 0.08f, 0.15f, 0.9f));
    RectOf(cell).SetAnchoredPosition({x, 0});
    ui::Image* glow = ui::CreateImage(w, "Vignette", RectOf(cell), {180, 370}, Vec4(1, 0.85f, 0.3f, 0.35f),
                                      &icons::Get(icons::Icon::Panel));
    glow->type = ui::ImageType::Sliced;
    glow->raycastTarget = false;
    // The item holds the parts of one day's cell that change. The day and name texts start empty
    // and are added to the kept texts, since code writes them.
    auto* item = cell->GetObject().AddComponent<DailyRewardItem>();
    item->vignetteImage = &glow->GetObject();
    item->dayText = Label(w, RectOf(cell), "DayText", {180, 50}, "", 34, kGold);
    RectOf(item->dayText.Get()).SetAnchoredPosition({0, 150});
    item->itemIcon = Icon(w, RectOf(cell), "ItemIcon", RewardIcon(rewards[i]), 110, {0, 50});
    item->ItemNameText = Label(w, RectOf(cell), "ItemNameText", {180, 50}, "", 36);
    RectOf(item->ItemNameText.Get()).SetAnchoredPosition({0, -40});
    ui::Button* get = Button(w, RectOf(cell), "GetButton", {172, 80}, "GET", kGreen, 30);
    RectOf(get).SetAnchoredPosition({0, -130});
    item->getButton = get;
    // The tick has the same position as the GET button, so the two overlap when both are active.
    // Whatever shows one must hide the other.
    ui::Text* tick = Label(w, RectOf(cell), "TickMark", {120, 100}, "\u2714", 80, kGreen);
    RectOf(tick).SetAnchoredPosition({0, -130});
    item->tickMark = &tick->GetObject();
    written.insert(written.end(), {item->dayText.Get(), item->ItemNameText.Get(), tick});
    // Items are added in reward order, so index i means the same day in this list and in
    // window->rewards.
    window->rewardItemComponents.emplace_back(item);
  }

  SceneObject* host = w.CreateObject("DailyRewardsHost");
  // The host is inactive while Main is added and wired, and is switched on at the end of the
  // function. This keeps Main from starting with empty references.
  host->SetActive(false);
  auto* main = host->AddComponent<Main>();
  main->DailyRewardsWindow = window;
  main->dailyRewardsButton = open;
  main->closeButton = close;
  main->shade = &shade->GetObject();
  main->levelToShowDailyRewardsButtonFrom = refs.menu->levelToShowDailyRewardsButtonFrom;
  // The feedback step keeps a checked handle to Main instead of a raw pointer. If Main is gone
  // when the step runs, Get returns null and the step does nothing.
  engine::Ref<Main> mainRef(main);
  auto* popup = w.CreateObject("DailyRewardsPopupFeedback", host)->AddComponent<engine::FeedbackPlayer>();
  popup->unscaledTime = true;
  // The steps are added in this order so that the window is already showing when its punch begins.
  popup->AddStep(engine::FeedbackStep::Invoke([mainRef] {
    if (Main* m = mainRef.Get()) m->ShowDailyRewardsWindow(true);
  }));
  popup->AddStep(engine::FeedbackStep::PunchScale({0.06f, 0.06f, 0.06f}, 0.3f, 2).On(&panel->GetObject()));
  window->dailyRewardsPopupFeedback = popup;
  // The menu receives its button only here, so BuildDailyRewards has to run before the menu's own
  // object is activated.
  refs.menu->dailyRewardsButtonInMenu = &open->GetObject();
  host->SetActive(true);
}
}  // namespace

// Builds the templates that BuildMenuScene later instantiates, so it has to run first. Everything
// is appended in data order, and object names count from 1 while the lists count from 0. A second
// call on the same content would append every template again.
void BuildMenuTemplates(engine::World& w, GameContent& content) {
  for (size_t i = 0; i < content.data.planes.size(); ++i) {
    const int id = static_cast<int>(i) + 1;
    SceneObject* root = w.CreateTemplate("HangarPlane" + std::to_string(id));
    content::PlaneModel model = content::BuildPlayerPlaneModel(w, root, id);
    auto* spin = root->AddComponent<PlanePropellorAnimator>();
    spin->timeToCompleteOneRotation = 0.12f;
    // The propellers come from the model just built for this template, so the animator turns the
    // parts of its own plane.
    for (SceneObject* p : model.propellers) spin->propellerTransforms.push_back(p);
    content.hangarPlanes.push_back(root);

    // The still: the same plane parked at the back of the hangar, seen past the flying one.
    SceneObject* still = w.CreateTemplate("HangarPlaneParked" + std::to_string(id));
    // The returned model is dropped on purpose of display: no propeller animator is added, so the
    // parked plane's propellers stand still. One still is added per plane, which keeps this list
    // in step with hangarPlanes.
    content::BuildPlayerPlaneModel(w, still, id);
    content.hangarPlaneStills.push_back(still);
  }
  for (size_t i = 0; i < content.data.guns.size(); ++i) {
    SceneObject* root = w.CreateTemplate("HangarGun" + std::to_string(i + 1));
    // The model follows the gun's place in the list and not its record: the first gun gets the
    // Normal model, the second Cannon, the third Normal again. Reordering the guns therefore
    // changes how they look in the hangar.
    content::BuildGunModel(w, root, i % 2 == 0 ? GunType::Normal : GunType::Cannon);
    content.hangarGuns.push_back(root);
  }
  const content::BombModel bombs[] = {content::BombModel::Normal, content::BombModel::Cluster, content::BombModel::Heavy,
                                      content::BombModel::Mine};
  for (size_t i = 0; i < content.data.bombs.size(); ++i) {
    SceneObject* root = w.CreateTemplate("HangarBomb" + std::to_string(i + 1));
    // Bombs take the four models in turn. The fifth bomb has index 4, and 4 % 4 = 0 gives it
    // Normal again, so any number of bombs has a model.
    content::BuildBombModel(w, root, bombs[i % std::size(bombs)]);
    content.hangarBombs.push_back(root);
  }
}

namespace {
// Desktop additions to the settings panel: the full settings screen (display, keys, reset) on its
// own overlay, with the controls page, and a Quit button.
void AddDesktopSettings(engine::World& w, ui::RectTransform& panel) {
  // Sorting order 30 puts this overlay above the armory's canvas, which uses 10, as well as above
  // the menu.
  ui::RectTransform* canvas = ui::CreateCanvas(w, "MenuSettingsCanvas", ui::RenderMode::ScreenSpaceOverlay, 30);
  canvas->GetObject().GetComponent<ui::Canvas>()->scaleMode = ui::ScaleMode::Expand;
  ui::Image* dim = ui::CreateImage(w, "Overlay", *canvas, {1920, 1080}, Vec4(0.02f, 0.03f, 0.06f, 0.6f));
  dim->GetObject().GetComponent<ui::RectTransform>()->Stretch();
  engine::Ref<SceneObject> overlay(&dim->GetObject());
  // The settings page's callback must reach the controls page, which does not exist yet. Both
  // callbacks therefore share this pair, which is filled once the two pages are made. The shared
  // pointer keeps it alive after this function returns, for as long as a callback holds it.
  auto pages = std::make_shared<std::pair<engine::Ref<SceneObject>, engine::Ref<SceneObject>>>();
  SceneObject* settingsPage = AddSettingsPage(
      w, *dim->GetObject().GetComponent<ui::RectTransform>(),
      [overlay] {
        if (SceneObject* o = overlay.Get()) o->SetActive(false);
      },
      [pages] {
        if (SceneObject* s = pages->first.Get()) s->SetActive(false);
        if (SceneObject* c = pages->second.Get()) c->SetActive(true);
      });
  SceneObject* controlsPage = AddControlsPage(w, *dim->GetObject().GetComponent<ui::RectTransform>(), [pages] {
    if (SceneObject* c = pages->second.Get()) c->SetActive(false);
    if (SceneObject* s = pages->first.Get()) s->SetActive(true);
  });
  pages->first = settingsPage;
  pages->second = controlsPage;
  // Hides both pages at once, since they are children of the dimmed background. The button below
  // brings them back.
  dim->GetObject().SetActive(false);

  ui::Button* more = ui::CreateButton(w, "MoreSettingsButton", panel, {330, 70}, "SETTINGS", Vec4(0.25f, 0.45f, 0.75f, 1));
  // The two 330 wide buttons at -190 and 190 leave 50 between them. At y -262 and 70 high they
  // span -297 to -227, which fits between the version text, ending at -225, and the panel's lower
  // edge at -310.
  more->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({-190, -262});
  // Sets both pages explicitly, so each opening starts on the settings page whichever page was
  // left active before.
  more->onClick.Add([overlay, pages] {
    if (SceneObject* o = overlay.Get()) o->SetActive(true);
    if (SceneObject* s = pages->first.Get()) s->SetActive(true);
    if (SceneObject* c = pages->second.Get()) c->SetActive(false);
  });
  ui::Button* quit = ui::CreateButton(w, "QuitButton", panel, {330, 70}, "QUIT", Vec4(0.4f, 0.45f, 0.5f, 1));
  quit->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({190, -262});
  engine::World* world = &w;
  quit->onClick.Add([world] { world->Quit(); });
}
}  // namespace

// Expects the templates from BuildMenuTemplates in content. It builds the hangar, then the
// managers, the widgets and the screen components that join them, all wired while inactive. Next
// it activates them, adds services and audio, and marks the texts that must not be translated.
// Localization comes last. Keep that order when adding something: a new component belongs before
// the activation, and a new text before the marking.
void BuildMenuScene(engine::Scene& scene, const GameContent& content) {
  engine::World& w = scene.GetWorld();
  const AuthoredData& data = content.data;

  // --- The 3D hangar: a rig with the camera and the apron, and the flying display plane.
  SceneObject* sun = w.CreateObject("Sun");
  sun->GetTransform().SetForward(glm::normalize(Vec3(-0.55f, -0.8f, 0.25f)));
  sun->AddComponent<engine::DirectionalLight>()->intensity = 1.1f;

  SceneObject* rig = w.CreateObject("HangarRig");
  SceneObject* camObject = w.CreateObject("Main Camera", rig);
  camObject->SetTag("MainCamera");
  camObject->AddComponent<ui::DumpPosition>();
  auto* cam = camObject->AddComponent<engine::Camera>();
  cam->fieldOfView = 40;
  cam->farClip = 1500;
  // Copies the field of view just set, so the fitting starts from the same value as the camera.
  // Set fieldOfView before this line.
  camObject->AddComponent<HangarViewFit>()->wideFieldOfView = cam->fieldOfView;
  // Positions are local to the rig and lie on one ray from its origin, one per plane. For the
  // first plane, 17 along the normalized view direction gives about (14.0, 4.2, 8.7).
  std::vector<Vec3> cameraPositions;
  for (size_t i = 0; i < data.planes.size(); ++i)
    cameraPositions.push_back(kViewDirection * kCameraDistance[std::min(i, std::size(kCameraDistance) - 1)]);
  // With no planes in the data the list is empty, so a fixed position is used instead of reading
  // its first element.
  camObject->GetTransform().SetLocalPosition(cameraPositions.empty() ? Vec3(12, 3, 7) : cameraPositions[0]);
  // The direction is taken from the position set just above, so these two lines cannot be swapped.
  // It is worked out for the first plane's position only.
  camObject->GetTransform().SetLocalRotation(engine::math::LookRotation(glm::normalize(kLookAt - camObject->GetTransform().LocalPosition())));
  BuildApron(w, rig);
  if (content.backdrop) w.Instantiate(*content.backdrop, rig);

  // The flight object carries the swaying animation, and its child, the carrier, is what the
  // player's drag turns. With two levels, the two rotations add up instead of overwriting each
  // other.
  SceneObject* flight = w.CreateObject("PlaneFlight");
  auto* move = flight->AddComponent<PlaneMoveAnimator>();
  move->rotationAngles = {{-4, 0, -6}, {3, 0, 5}, {-2, 0, 7}, {4, 0, -4}};
  move->totalDuration = 8;
  SceneObject* carrier = w.CreateObject("PlaneCarrier", flight);
  carrier->AddComponent<ui::DumpPosition>();
  SceneObject* stills = w.CreateObject("ParkedPlanes", rig);
  stills->GetTransform().SetLocalPosition({-16, -3.9f, 3});
  stills->GetTransform().SetLocalEulerAngles({0, -30, 0});

  std::vector<engine::Ref<SceneObject>> planeObjects, planeStills;
  for (size_t i = 0; i < content.hangarPlanes.size(); ++i) {
    // The same index reads both template lists, so there must be at least as many stills as
    // planes. The resulting lists keep the data's order, which the managers rely on to match a
    // plane's record, model and still.
    SceneObject* p = w.Instantiate(*content.hangarPlanes[i].Get(), carrier);
    p->SetName("Plane" + std::to_string(i + 1));
    planeObjects.emplace_back(p);
    SceneObject* s = w.Instantiate(*content.hangarPlaneStills[i].Get(), stills);
    s->SetName("ParkedPlane" + std::to_string(i + 1));
    planeStills.emplace_back(s);
  }

  // --- Managers, in the order their first frames run: currency, armory, hangar, screens.
  SceneObject* managers = w.CreateObject("MenuManagers");
  // Kept inactive until the whole screen is wired, because the managers refer to each other and
  // planes is only created after armory. Activating the object early would start them with missing
  // references.
  managers->SetActive(false);
  auto* currency = managers->AddComponent<CurrencyManager>();
  auto* armory = managers->AddComponent<ArmoryManager>();
  auto* planes = managers->AddComponent<PlaneManager>();
  planes->planeDatas = data.planes;
  planes->planeObjects = planeObjects;
  planes->planeStillObjects = planeStills;
  planes->maxSpeedValue = data.hangar.maxSpeedValue;
  planes->maxPitchValue = data.hangar.maxPitchValue;
  planes->maxHealthValue = data.hangar.maxHealthValue;
  planes->_currencyManager = currency;
  armory->planeManager = planes;
  armory->currencyManager = currency;
  armory->planeObjects = planeObjects;
  armory->gunDatas = data.guns;
  armory->bombDatas = data.bombs;
  armory->gunObjectPrefs = content.hangarGuns;
  armory->bombObjectPrefs = content.hangarBombs;
  auto* cameraSwitch = managers->AddComponent<PlaneSwitchCameraManager>();
  cameraSwitch->mainCamera = camObject;
  cameraSwitch->cameraParent = rig;
  cameraSwitch->cameraPositionsOnPlaneSwitch = cameraPositions;

  // --- The screen.
  ui::RectTransform* canvas = ui::CreateCanvas(w, "MenuCanvas");
  SceneObject* safeObject = w.CreateObject("SafeArea", &canvas->GetObject());
  auto* safe = safeObject->AddComponent<ui::RectTransform>();
  // Nearly all of the menu hangs from this one rectangle, so the safe area component moves it
  // clear of notches and rounded corners as a whole.
  safe->Stretch();
  safeObject->AddComponent<ui::SafeArea>();

  // The drag surface of the viewer lies under everything else.
  ui::Image* viewSurface = ui::CreateImage(w, "PlaneViewer", *safe, {1200, 560}, Vec4(0, 0, 0, 0));
  RectOf(viewSurface).SetAnchoredPosition({0, 40});
  SceneObject* viewerObject = &viewSurface->GetObject();
  // Switched off before the viewer is added and back on at the end, after the managers and
  // screens. The image itself is fully transparent: it is there to receive drags, not to be seen.
  viewerObject->SetActive(false);
  auto* viewer = viewerObject->AddComponent<Plane3DViewer>();
  viewer->planeParent = carrier;
  viewer->rotationSpeed = 12;  // pixels per frame are small at 120 frames a second

  // Top bar: mission on the left, currencies and settings on the right.
  ui::RectTransform* top = ui::CreateElement(w, "TopBar", *safe);
  // Anchored to both top corners, with a width of 0 added to the parent's, so the bar spans the
  // full safe area and only its height of 150 is fixed.
  top->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150});
  ui::Image* mission = Panel(w, *top, "MissionBadge", {330, 110}, Vec4(0.05f, 0.08f, 0.15f, 0.85f));
  Place(mission, {0, 1}, {30, -22});
  mission->raycastTarget = false;
  Label(w, RectOf(mission), "Caption", {200, 40}, "MISSION", 30, Vec4(0.8f, 0.86f, 0.95f, 1))
      ->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({-50, 0});
  ui::Text* levelText = Label(w, RectOf(mission), "LevelText", {120, 80}, "1", 62, kGold);
  RectOf(levelText).SetAnchoredPosition({100, 0});
  Counter coins = CurrencyCounter(w, *top, "CoinCounter", icons::Icon::Coin, {-470, -28});
  Counter gems = CurrencyCounter(w, *top, "GemCounter", icons::Icon::Gem, {-150, -28});
  ui::Button* settingsButton = Button(w, *top, "SettingsButton", {100, 100}, "", kBlue);
  Place(settingsButton, {1, 1}, {-26, -26});
  Label(w, RectOf(settingsButton), "Gear", {90, 90}, "\u2699", 64);

  // Plane name and arrows.
  ui::Text* name = Label(w, *safe, "PlaneName", {900, 110}, "", 84, ui::colors::kWhite);
  Place(name, {0.5f, 1}, {0, -170});
  ui::RectTransform* switcher = ui::CreateElement(w, "PlaneSwitch", *safe, {900, 200}, {0, 60});
  ui::Button* left = Button(w, *switcher, "LeftArrow", {130, 150}, "\u25C0", kOrange, 64);
  ui::Button* right = Button(w, *switcher, "RightArrow", {130, 150}, "\u25B6", kOrange, 64);
  // The rest positions belong to PlaneUIManager, which also receives both arrow rectangles. Using
  // its constants keeps this layout and that class in agreement.
  RectOf(left).SetAnchoredPosition(PlaneUIManager::kLeftArrowRest);
  RectOf(right).SetAnchoredPosition(PlaneUIManager::kRightArrowRest);

  // Under the plane: lock notice or price, purchase or upgrade.
  ui::RectTransform* offer = ui::CreateElement(w, "PlaneOffer", *safe, {900, 300}, {0, -300});
  ui::Image* lockImage = ui::CreateImage(w, "LockImage", *offer, {110, 110}, Vec4(0.08f, 0.1f, 0.16f, 0.9f),
                                         &icons::Get(icons::Icon::Circle));
  RectOf(lockImage).SetAnchoredPosition({-330, 70});
  lockImage->raycastTarget = false;
  Label(w, RectOf(lockImage), "Mark", {100, 100}, "\u2716", 54, Vec4(0.95f, 0.35f, 0.3f, 1));
  ui::Image* lockPanel = Panel(w, *offer, "LockNotice", {560, 100}, Vec4(0.45f, 0.1f, 0.08f, 0.9f));
  RectOf(lockPanel).SetAnchoredPosition({30, 70});
  lockPanel->raycastTarget = false;
  ui::Text* unlockText = Label(w, RectOf(lockPanel), "UnlockText", {540, 90}, "", 44);
  ui::Text* price = Label(w, *offer, "PriceText", {200, 80}, "0", 56, kGem, ui::TextAnchor::MiddleLeft);
  RectOf(price).SetAnchoredPosition({30, -40});
  // A child of the price text, so hiding the price hides its gem as well.
  Icon(w, RectOf(price), "GemIcon", icons::Icon::Gem, 70, {-140, 0});
  ui::Button* purchase = Button(w, *offer, "PurchaseButton", {360, 120}, "BUY", kGreen, 56);
  RectOf(purchase).SetAnchoredPosition({0, 70});
  ui::Button* upgradeOpen = Button(w, *offer, "UpgradeButton", {380, 120}, "UPGRADE", kBlue, 52);
  RectOf(upgradeOpen).SetAnchoredPosition({0, 70});

  // Bottom corners: Challenges and Play.
  ui::Button* challenges = Button(w, *safe, "ChallengesButton", {440, 150}, "CHALLENGES", kOrange, 52);
  Place(challenges, {0, 0}, {40, 40});
  // Created before Play so that it is drawn behind it. It ignores raycasts, otherwise its 560 unit
  // square would catch taps around the button.
  ui::Image* glow = ui::CreateImage(w, "PlayGlow", *safe, {560, 560}, Vec4(1, 0.9f, 0.5f, 0.35f),
                                    &icons::Get(icons::Icon::Star));
  Place(glow, {1, 0}, {-30, -170});
  glow->raycastTarget = false;
  glow->GetObject().AddComponent<GlowRotation>();
  ui::Button* play = Button(w, *safe, "PlayButton", {440, 170}, "PLAY", kGreen, 84);
  Place(play, {1, 0}, {-90, 40});

  // Upgrade panel over the right half, clear of the Upgrade button on its left and Play below.
  ui::Image* upgradePanel = Panel(w, *safe, "UpgradePanel", {720, 640});
  Place(upgradePanel, {1, 0.5f}, {-40, 0});
  Label(w, RectOf(upgradePanel), "Title", {600, 80}, "UPGRADES", 56, kGold)
      ->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 250});
  // Rows are 140 apart and 120 high, which leaves 20 between them.
  StatRow speed = Row(w, RectOf(upgradePanel), "SpeedRow", "Speed", 120, Vec4(0.35f, 0.8f, 1, 1));
  StatRow pitch = Row(w, RectOf(upgradePanel), "PitchRow", "Pitch", -20, Vec4(0.5f, 0.95f, 0.45f, 1));
  StatRow health = Row(w, RectOf(upgradePanel), "HealthRow", "Health", -160, Vec4(1, 0.45f, 0.4f, 1));
  ui::Button* back = Button(w, RectOf(upgradePanel), "BackButton", {260, 100}, "BACK", kOrange, 46);
  RectOf(back).SetAnchoredPosition({0, -260});
  upgradePanel->GetObject().SetActive(false);

  // Settings panel: the two volumes and the build's version; language buttons come later.
  // Opaque: it can open over the calendar, whose texts would read through.
  ui::Image* settings = Panel(w, *safe, "SettingsPanel", {900, 620}, content::palette::kMenuPanel);
  Label(w, RectOf(settings), "Title", {600, 80}, "SETTINGS", 60, kGold)
      ->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 240});
  // The title also decides the slider's object name: "Music" gives MusicSlider and anything else
  // SfxSlider. The range ends at MenuUIManager's own scale constant, so the slider's values and
  // the menu's reading of them use the same scale.
  auto sliderRow = [&](const std::string& rowName, const std::string& title, float y) {
    ui::RectTransform* row = ui::CreateElement(w, rowName, RectOf(settings), {780, 110}, {0, y});
    Label(w, *row, "Title", {260, 70}, title, 42, ui::colors::kWhite, ui::TextAnchor::MiddleLeft)
        ->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({-250, 0});
    ui::Slider* s = ui::CreateSlider(w, title == "Music" ? "MusicSlider" : "SfxSlider", *row, {460, 50}, kGreen);
    RectOf(s).SetAnchoredPosition({150, 0});
    s->SetMinValue(0);
    s->SetMaxValue(MenuUIManager::kSliderScale);
    return s;
  };
  ui::Slider* music = sliderRow("MusicRow", "Music", 100);
  ui::Slider* sfx = sliderRow("EffectsRow", "Effects", -30);
  auto* languageRow = w.CreateObject("LanguageButtons", &settings->GetObject())->AddComponent<ui::RectTransform>();
  languageRow->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -130}, {780, 80});
  // The chosen language's name, then one button per language, each named in its own font.
  ui::Text* currentLanguage = Label(w, *languageRow, "CurrentLanguageText", {150, 64}, "English", 28, kGold);
  currentLanguage->wrap = false;
  RectOf(currentLanguage).SetAnchoredPosition({-330, 0});
  std::vector<ui::Button*> languageButtons;
  const auto& languages = GameLanguages();
  for (size_t i = 0; i < languages.size(); ++i) {
    ui::Button* b = Button(w, *languageRow, "LanguageButton" + std::to_string(i), {150, 64}, languages[i].language,
                           kBlue, 26);
    // Buttons are 150 wide and 158 apart. The first starts at -250, just right of the current
    // language's text, which ends at -255. The fourth ends at 374, inside the panel's half-width
    // of 450, but a fifth would end at 532 and stick out, so another language needs a new layout.
    RectOf(b).SetAnchoredPosition({-175.f + 158.f * float(i), 0});
    if (SceneObject* label = b->GetObject().FindChild("Label"))
      if (auto* t = label->GetComponent<ui::Text>()) {
        // Each name is drawn in its own language's font, since the font of the language in use may
        // lack the letters.
        t->font = languages[i].font.regular;
        t->boldFont = languages[i].font.bold;
        t->wrap = false;
      }
    // Kept in GameLanguages order and passed on in that order, so a button's place identifies its
    // language.
    languageButtons.push_back(b);
  }
  ui::Text* version = Label(w, RectOf(settings), "BuildVersionText", {700, 50}, "", 30, Vec4(0.75f, 0.8f, 0.9f, 1));
  RectOf(version).SetAnchoredPosition({0, -200});
  ui::Button* closeSettings = Button(w, RectOf(settings), "CloseButton", {90, 90}, "\u2716", Vec4(0.8f, 0.25f, 0.2f, 1), 44);
  Place(closeSettings, {1, 1}, {-20, -20});
  settings->GetObject().SetActive(false);

  // Scene bindings: the panels open and close; the arrows rest while the upgrade panel is open.
  engine::Ref<SceneObject> upgradeRef(&upgradePanel->GetObject()), settingsRef(&settings->GetObject());
  // The click handlers hold checked handles, so a click that arrives after a panel or arrow has
  // been destroyed does nothing.
  engine::Ref<ui::Button> leftRef(left), rightRef(right);
  upgradeOpen->onClick.Add([upgradeRef, leftRef, rightRef] {
    if (auto* p = upgradeRef.Get()) p->SetActive(true);
    for (auto* b : {leftRef.Get(), rightRef.Get()})
      if (b) b->SetInteractable(false);
  });
  // This handler only closes the panel. The same button is also given to PlaneUIManager as
  // upgradePanelBackButton.
  back->onClick.Add([upgradeRef] {
    if (auto* p = upgradeRef.Get()) p->SetActive(false);
  });
  settingsButton->onClick.Add([settingsRef] {
    if (auto* p = settingsRef.Get()) p->SetActive(true);
  });
  closeSettings->onClick.Add([settingsRef] {
    if (auto* p = settingsRef.Get()) p->SetActive(false);
  });
  AddDesktopSettings(w, RectOf(settings));

  SceneObject* screens = w.CreateObject("MenuScreens");
  // Holds the components that connect widgets to managers. It stays inactive until the daily
  // rewards, tutorial and links below have filled in their fields, and is activated after the
  // managers it reads from.
  screens->SetActive(false);
  auto* currencyUi = screens->AddComponent<CurrencyUIManager>();
  currencyUi->currencyManager = currency;
  currencyUi->coinText = coins.text;
  currencyUi->gemText = gems.text;
  currencyUi->coinAddingFeedBack = coins.feedback;
  currencyUi->gemAddingFeedBack = gems.feedback;

  auto* planeUi = screens->AddComponent<PlaneUIManager>();
  planeUi->planeManager = planes;
  planeUi->currentPlaneNameText = name;
  planeUi->leftSwitchButton = left;
  planeUi->rightSwitchButton = right;
  planeUi->leftButtonRectTransform = &RectOf(left);
  planeUi->rightButtonRectTransform = &RectOf(right);
  planeUi->purchaseButton = purchase;
  planeUi->purchaseAmountText = price;
  planeUi->lockImage = &lockImage->GetObject();
  planeUi->planeUnlockLevelPanel = &lockPanel->GetObject();
  planeUi->planeUnlockLevelText = unlockText;
  planeUi->upgradeButton = upgradeOpen;
  planeUi->upgradePanelBackButton = back;
  planeUi->speedUpgradeAmountImageFill = speed.fill;
  planeUi->speedUpgradeCostText = speed.cost;
  planeUi->speedUpgradeValueStatText = speed.value;
  planeUi->speedUpgradeButtonInPanel = speed.button;
  planeUi->pitchUpgradeAmountImageFill = pitch.fill;
  planeUi->pitchUpgradeCostText = pitch.cost;
  planeUi->pitchUpgradeValueStatText = pitch.value;
  planeUi->pitchUpgradeButtonInPanel = pitch.button;
  planeUi->healthUpgradeAmountImageFill = health.fill;
  planeUi->healthUpgradeCostText = health.cost;
  planeUi->healthUpgradeValueStatText = health.value;
  planeUi->healthUpgradeButtonInPanel = health.button;

  // The armory: its button over Challenges, its panel over the whole screen.
  ui::Button* armoryButton = Button(w, *safe, "ArmoryButton", {440, 130}, "ARMORY", kBlue, 52);
  Place(armoryButton, {0, 0}, {40, 210});
  ui::Image* armoryHint = ui::CreateImage(w, "ArmoryHint", RectOf(armoryButton), {50, 50}, Vec4(1, 0.3f, 0.25f, 1),
                                          &icons::Get(icons::Icon::Circle));
  // Attached to the Armory button's own corner, so the hint moves and hides with the button. It
  // starts hidden.
  Place(armoryHint, {1, 1}, {10, 10});
  armoryHint->raycastTarget = false;
  armoryHint->GetObject().SetActive(false);
  content::ArmoryPanelInputs armoryIn;
  armoryIn.armoryManager = armory;
  armoryIn.planeManager = planes;
  armoryIn.currencyManager = currency;
  armoryIn.gunUIDatas = content::GunUIDatas(data.guns);
  armoryIn.bombUIDatas = content::BombUIDatas(data.bombs);
  // Finds the highest slot id used by any plane, not the number of slots. If the planes used ids
  // 1, 2 and 5, the count would be 5, so even the highest id has a view.
  for (const PlaneData& p : data.planes)
    for (const auto& c : p.slotConfigDatas) armoryIn.slotViewCount = std::max(armoryIn.slotViewCount, c.id);
  // Checked at start (main stops with exit 3); a menu built by a test without that check still says so.
  if (const std::string fault = content::ArmoryRecordsFault(data.guns, data.bombs); !fault.empty())
    engine::Log::Error("Armory: " + fault);
  // Its own canvas, fitted whole into any screen shape (2400x1080 phones too), above the menu.
  ui::RectTransform* armoryCanvas = ui::CreateCanvas(w, "ArmoryCanvas", ui::RenderMode::ScreenSpaceOverlay, 10);
  armoryCanvas->GetObject().GetComponent<ui::Canvas>()->scaleMode = ui::ScaleMode::Expand;
  SceneObject* armorySafeObject = w.CreateObject("SafeArea", &armoryCanvas->GetObject());
  auto* armorySafe = armorySafeObject->AddComponent<ui::RectTransform>();
  armorySafe->Stretch();
  armorySafeObject->AddComponent<ui::SafeArea>();
  ArmoryUIManager* armoryUi = content::BuildArmoryPanel(w, *armorySafe, *screens, armoryIn);
  armoryUi->armoryButton = armoryButton;
  // These panels go under the menu's safe area, not the armory's canvas, so they can appear while
  // the armory is closed.
  content::BuildArmoryUnlockPanels(w, *safe, *armoryUi);
  armoryUi->armoryHintImage = &armoryHint->GetObject();
  // The lookup depends on the name BuildArmoryPanel gives its panel, and must come after that
  // call. If nothing is found, the handle stays empty and this click handler does nothing.
  engine::Ref<SceneObject> armoryPanelRef(armorySafeObject->FindChild("ArmoryPanel"));
  armoryButton->onClick.Add([armoryPanelRef] {
    if (auto* p = armoryPanelRef.Get()) p->SetActive(true);
  });

  auto* menu = screens->AddComponent<MenuUIManager>();
  menu->currencyManager = currency;
  menu->currencyUIManager = currencyUi;
  menu->armoryManager = armory;
  menu->planeManager = planes;
  menu->playButton = play;
  menu->challengeButton = challenges;
  menu->musicSilder = music;
  menu->sfxSlider = sfx;
  menu->levelText = levelText;
  menu->buildVersionText = version;
  menu->applicationVersion = PROPWASH_VERSION;
  for (ui::Button* b : languageButtons) menu->languageButtonsInOrder.emplace_back(b);
  menu->currentLanguageText = currentLanguage;
  auto* low = w.CreateObject("LowCurrencyFeedback", screens)->AddComponent<engine::FeedbackPlayer>();
  low->unscaledTime = true;
  // Both totals are punched by the same feedback, whichever currency ran short.
  low->AddStep(engine::FeedbackStep::PunchScale({0.2f, 0.2f, 0.2f}, 0.35f, 3).On(&RectOf(gems.text).GetObject()));
  low->AddStep(engine::FeedbackStep::PunchScale({0.2f, 0.2f, 0.2f}, 0.35f, 3).On(&RectOf(coins.text).GetObject()));
  menu->lowCurrencyFeedback = low;
  // Gathers the texts written by code in the gem box, the daily window and the link pages. They
  // are marked together near the end, so a helper only has to append to this list.
  std::vector<ui::Text*> dailyTexts;
  // The gem box under the daily button: its countdown, a glow when ready, and gems that fly to the counter.
  ui::Image* boxGlow = ui::CreateImage(w, "GemBoxGlow", *safe, {230, 230}, Vec4(0.5f, 0.9f, 1, 0.45f),
                                       &icons::Get(icons::Icon::Star));
  // Turns about its centre, the box's centre.
  RectOf(boxGlow).SetAnchors({0, 1}, {0, 1});
  RectOf(boxGlow).SetPivot({0.5f, 0.5f});
  // The box is 190 by 150 with its top left corner at 40, -290, so its centre is 40 + 95 = 135 and
  // -290 - 75 = -365. Move the glow whenever the box moves.
  RectOf(boxGlow).SetAnchoredPosition({135, -365});
  boxGlow->raycastTarget = false;
  boxGlow->GetObject().AddComponent<GlowRotation>();
  ui::Button* gemBox = Button(w, *safe, "GemBoxButton", {190, 150}, "", kBlue);
  Place(gemBox, {0, 1}, {40, -290});
  Icon(w, RectOf(gemBox), "GemIcon", icons::Icon::Gem, 90, {0, 12});
  // The amount is a fixed text that follows no constant, so a change to the reward has to be made
  // here as well.
  Label(w, RectOf(gemBox), "Amount", {150, 40}, "+5", 32)->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, -50});
  ui::Text* gemTimer = Label(w, *safe, "GemBoxTimerText", {240, 50}, "24:00:00", 36);
  // 240 wide from 15, the timer is centred on 135 like the box, and it starts 10 below the box's
  // lower edge at -440.
  Place(gemTimer, {0, 1}, {15, -450});
  dailyTexts.push_back(gemTimer);
  auto* jump = w.CreateObject("BoxJumpFeedback", screens)->AddComponent<engine::FeedbackPlayer>();
  jump->unscaledTime = true;
  jump->AddStep(engine::FeedbackStep::PunchScale({0.15f, 0.15f, 0.15f}, 0.5f, 3).On(&gemBox->GetObject()));
  ui::RectTransform* flyingGems = ui::CreateElement(w, "FlyingGems", *safe, {10, 10}, {0, 0});
  // The count comes from MenuUIManager, so the menu finds as many gem rectangles as its constant
  // says.
  for (int i = 0; i < MenuUIManager::kGemBoxGems; ++i)
    menu->gemRectTransforms.emplace_back(
        &RectOf(Icon(w, *flyingGems, "Gem" + std::to_string(i + 1), icons::Icon::Gem, 64, {0, 0})));
  flyingGems->GetObject().SetActive(false);
  menu->gemDailyRewardButtonInMenu = gemBox;
  menu->gemDailyRewardTimerText = gemTimer;
  menu->boxJumpAnimationFeedback = jump;
  menu->vignetteImage = &boxGlow->GetObject();
  menu->gemsParentTranfrom = flyingGems;
  menu->currecyGemRectTransform = &RectOf(gems.text);
  // Comes after the menu component, which it reads and completes, and after the gem box, so the
  // window is drawn over the box. The reference struct is filled by position, so keep this order
  // the same as its fields.
  BuildDailyRewards(w, *safe, data.dailyRewards, {currency, currencyUi, armory, planes, menu}, dailyTexts);
  // Before the daily button is offered the gem box takes its place.
  SceneObject* dailyButton = safeObject->FindChild("DailyRewardsButton");
  if (dailyButton) {
    auto* gap = screens->AddComponent<CloseGapWhenHidden>();
    gap->above = dailyButton;
    // The daily button is 110 high with its top at -160, and the gem box starts 20 below it at
    // -290. Lifting by 130 puts the box's top exactly at -160.
    gap->lift = 130;
    // The box, its glow and its timer are listed together so that they keep their alignment when
    // they move.
    gap->column = {&RectOf(gemBox), &RectOf(boxGlow), &RectOf(gemTimer)};
  }
  {
    content::MenuTutorialInputs tutorial;
    tutorial.armoryManager = armory;
    tutorial.armoryUIManager = armoryUi;
    tutorial.menuUIManager = menu;
    tutorial.menuSafeArea = safe;
    tutorial.armorySafeArea = armorySafe;
    tutorial.upgradeButton = upgradeOpen;
    tutorial.planeUpgradeBackButton = back;
    tutorial.playButton = play;
    tutorial.armoryButton = armoryButton;
    if (dailyButton) tutorial.dailyRewardsButton = dailyButton->GetComponent<ui::Button>();
    // Found by the name BuildDailyRewards gives the window. Without a match the tutorial's field
    // keeps its initial value.
    if (SceneObject* d = safeObject->FindChild("DailyRewardsWindow")) tutorial.dailyRewardsWindow = d->GetComponent<DailyRewardsWindow>();
    content::BuildMenuTutorial(w, tutorial);
  }
  MenuLinksInputs linksIn;
  linksIn.safe = safe;
  linksIn.settings = &RectOf(settings);
  linksIn.screens = screens;
  linksIn.menu = menu;
  linksIn.links = content.links;
  if (data.guns.size() >= static_cast<size_t>(MenuUIManager::kStarRewardGunId))
    linksIn.rewardGunName = data.guns[MenuUIManager::kStarRewardGunId - 1].displayName;
  AddMenuLinks(w, linksIn, dailyTexts);

  // The managers wake first, then the screens that show their state, and last the viewer that
  // turns the plane. Every reference between them has been set by this point.
  managers->SetActive(true);
  screens->SetActive(true);
  viewerObject->SetActive(true);
  MenuServiceRefs services;
  services.planeManager = planes;
  services.armoryManager = armory;
  services.settingsButton = settingsButton;
  services.musicSlider = music;
  services.soundsSlider = sfx;
  services.gemDailyRewardButton = gemBox;
  // The unlock levels are read from the menu component, so the services and the menu use the same
  // numbers.
  services.levelToShowChallengesButtonFrom = menu->levelToShowChallengesButtonFrom;
  services.levelToShowDailyRewardsButtonFrom = menu->levelToShowDailyRewardsButtonFrom;
  services.challengesUnlockLevelInOrder = data.challengesUnlockLevelInOrder;
  AddMenuServices(w, services);

  AddAudio(w, scene, "Menu");
  // Texts the code writes, and symbols, are never looked up in the language table.
  for (ui::Text* t : {levelText, coins.text, gems.text, name, price, unlockText, version, speed.cost, speed.value,
                      pitch.cost, pitch.value, health.cost, health.value})
    LocalizationTMPro::KeepAsWritten(t);
  for (ui::Text* t : dailyTexts) LocalizationTMPro::KeepAsWritten(t);
  // The second argument keeps the font as well as the words. The loops below also ask for inactive
  // children, because the settings panel is closed by now and its labels would otherwise be
  // missed.
  LocalizationTMPro::KeepAsWritten(currentLanguage, true);  // the menu sets its words and font
  // Each language's own name stays in its own words and font.
  for (ui::Button* b : languageButtons)
    for (ui::Text* t : b->GetObject().GetComponentsInChildren<ui::Text>(true)) LocalizationTMPro::KeepAsWritten(t, true);
  // Symbols keep their font too: not every language's face draws them.
  for (ui::Button* b : {left, right, settingsButton, closeSettings})
    for (ui::Text* t : b->GetObject().GetComponentsInChildren<ui::Text>(true)) LocalizationTMPro::KeepAsWritten(t, true);
  if (SceneObject* mark = lockImage->GetObject().FindChild("Mark"))
    LocalizationTMPro::KeepAsWritten(mark->GetComponent<ui::Text>(), true);
  AddDebugPanel(scene);
  // Runs last, when every text exists and the exceptions have been marked.
  AddLocalization(scene);
}
