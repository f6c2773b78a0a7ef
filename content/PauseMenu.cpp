/*
 * Builds the level's pause menu as a tree of UI objects: a canvas, a dim panel stretched over it,
 * and on that panel a menu box and two pages. AddPauseMenu puts the PauseController on the host,
 * hands it the panel, box and pages, and wires each button to one of its calls. AddControlsPage
 * builds one of the pages and takes its BACK action from the caller. Both leave what they built
 * inactive.
 */
#include "content/PauseMenu.h"

#include "content/ScreenPalette.h"
#include "content/SettingsScreen.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Text.h"
#include "play/ControlsGuide.h"
#include "play/PauseController.h"
#include "presentation/Localization.h"

namespace ui = engine::ui;
using engine::Vec2;
using engine::Vec4;

namespace {
using engine::ui::RectOf;
const Vec4 kPanel{0.13f, 0.2f, 0.33f, 0.96f};
const Vec4 kGold = content::palette::kGold;

ui::Text* Title(engine::World& w, ui::RectTransform& parent, const std::string& text, float y) {
  ui::Text* t = ui::CreateText(w, "Title", parent, {760, 110}, text, 72, kGold);
  t->fontStyle = ui::FontStyle::Bold;
  t->wrap = false;
  t->shadowColor = Vec4(0.02f, 0.04f, 0.1f, 0.6f);
  RectOf(t).SetAnchoredPosition({0, y});
  return t;
}

ui::Button* MenuButton(engine::World& w, ui::RectTransform& parent, const std::string& name, const std::string& label,
                       Vec4 color, float y) {
  ui::Button* b = ui::CreateButton(w, name, parent, {460, 96}, label, color);
  RectOf(b).SetAnchoredPosition({0, y});
  return b;
}
}  // namespace

engine::SceneObject* AddControlsPage(engine::World& w, ui::RectTransform& parent, std::function<void()> back) {
  ui::Image* box = ui::CreateImage(w, "ControlsPage", parent, {900, 760}, kPanel, &ui::icons::Get(ui::icons::Icon::Panel));
  box->type = ui::ImageType::Sliced;
  Title(w, RectOf(box), "CONTROLS", 290);
  // The columns are 380 wide with centres 410 apart, which leaves a gap of 30. Keys align right
  // and actions left, so both meet at that gap, and the shared size and line spacing keep row n of
  // one beside row n of the other.
  auto column = [&](const char* name, float x, ui::TextAnchor align, Vec4 color) {
    ui::Text* t = ui::CreateText(w, name, RectOf(box), {380, 470}, "", 36, color);
    t->alignment = align;
    t->lineSpacing = 1.25f;
    RectOf(t).SetAnchoredPosition({x, -10});
    LocalizationTMPro::KeepAsWritten(t);  // written from the bindings, in the player's language
    return t;
  };
  auto* page = box->GetObject().AddComponent<ControlsPageController>();
  page->keysText = column("Keys", -200, ui::TextAnchor::UpperRight, kGold);
  page->actionsText = column("Actions", 210, ui::TextAnchor::UpperLeft, ui::colors::kWhite);
  ui::Button* done = ui::CreateButton(w, "BackButton", RectOf(box), {300, 90}, "BACK", Vec4(0.4f, 0.45f, 0.5f, 1));
  RectOf(done).SetAnchoredPosition({0, -310});
  done->onClick.Add(std::move(back));
  box->GetObject().SetActive(false);
  return &box->GetObject();
}

PauseController* AddPauseMenu(engine::World& w, engine::SceneObject* host, ui::Button* pauseButton) {
  // Its own canvas above the HUD: one even dim over everything the HUD draws.
  ui::RectTransform* canvas = ui::CreateCanvas(w, "PauseCanvas", ui::RenderMode::ScreenSpaceOverlay, 20);
  canvas->GetObject().GetComponent<ui::Canvas>()->scaleMode = ui::ScaleMode::Expand;
  ui::Image* dim = ui::CreateImage(w, "PausedPanel", *canvas, {1920, 1080}, Vec4(0.02f, 0.03f, 0.06f, 0.6f));
  RectOf(dim).Stretch();
  ui::Image* box = ui::CreateImage(w, "Menu", RectOf(dim), {640, 800}, kPanel, &ui::icons::Get(ui::icons::Icon::Panel));
  box->type = ui::ImageType::Sliced;
  Title(w, RectOf(box), "PAUSED", 305);

  // Created before the buttons because their callbacks capture this pointer; the callbacks
  // therefore rely on the host's controller living as long as the menu.
  auto* pauser = host->AddComponent<PauseController>();
  pauser->pausedPanel = &dim->GetObject();
  pauser->menuBox = &box->GetObject();
  const Vec4 blue{0.25f, 0.45f, 0.75f, 1}, grey{0.4f, 0.45f, 0.5f, 1};
  // Buttons are 96 high and placed 115 apart, leaving 19 between them; QUIT TO MENU drops by 125
  // to stand slightly apart.
  MenuButton(w, RectOf(box), "ResumeButton", "RESUME", Vec4(0.3f, 0.72f, 0.3f, 1), 170)->onClick.Add([pauser] { pauser->Resume(); });
  MenuButton(w, RectOf(box), "RestartButton", "RESTART", blue, 55)->onClick.Add([pauser] { pauser->Restart(); });
  ui::Button* settings = MenuButton(w, RectOf(box), "SettingsButton", "SETTINGS", blue, -60);
  ui::Button* controls = MenuButton(w, RectOf(box), "ControlsButton", "CONTROLS", blue, -175);
  MenuButton(w, RectOf(box), "QuitButton", "QUIT TO MENU", grey, -300)->onClick.Add([pauser] { pauser->QuitToMenu(); });

  // Pages hang under the dim panel beside the menu box, not inside it, so the box can be hidden
  // while a page stays up.
  engine::SceneObject* controlsPage = AddControlsPage(w, RectOf(dim), [pauser] { pauser->ClosePages(); });
  pauser->pages.emplace_back(controlsPage);
  engine::Ref<engine::SceneObject> controlsRef(controlsPage);
  controls->onClick.Add([pauser, controlsRef] { pauser->OpenPage(controlsRef.Get()); });
  // Built after the controls page, since its second callback opens that page through controlsRef.
  engine::SceneObject* settingsPage = AddSettingsPage(
      w, RectOf(dim), [pauser] { pauser->ClosePages(); },
      [pauser, controlsRef] { pauser->OpenPage(controlsRef.Get()); });
  pauser->pages.emplace_back(settingsPage);
  engine::Ref<engine::SceneObject> settingsRef(settingsPage);
  settings->onClick.Add([pauser, settingsRef] { pauser->OpenPage(settingsRef.Get()); });

  // Hidden last; the box and both pages are its children, so this one switch hides the whole menu.
  dim->GetObject().SetActive(false);
  if (pauseButton) pauseButton->onClick.Add([pauser] { pauser->Toggle(); });
  return pauser;
}
