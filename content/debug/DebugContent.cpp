/*
 * Builds two developer panels from code and opens them on request. BuildDebugTemplates parks the
 * terrain material and textures on a template, because AddDebugPanel receives only a scene and has
 * to copy them from there. Both panels are put together on an inactive canvas that is switched on
 * once its manager has its controls, while the inner panel stays hidden. OpenDebugPanels later
 * searches the loaded scenes for the managers, inactive ones included, so the template comes
 * first, then the panels, then the opening.
 */
#include "content/DebugContent.h"

#include <vector>

#include "content/GameContent.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Builder.h"
#include "menu/CurrencyManager.h"
#include "presentation/Localization.h"
#include "presentation/debug/DebugManager.h"
#include "presentation/debug/InGameDebugManager.h"

namespace ui = engine::ui;
using engine::Vec2;
using engine::Vec4;

namespace {
using engine::ui::RectOf;
// The key under which the look is stored and found again; both sides must use it.
constexpr const char* kTemplateName = "DebugManager";
const Vec4 kPanel{0.08f, 0.1f, 0.14f, 0.92f};
const Vec4 kButton{0.3f, 0.4f, 0.55f, 1};

// Places a button and hands it back, so creation, placing and assignment fit in one statement.
ui::Button* At(ui::Button* b, Vec2 p) {
  RectOf(b).SetAnchoredPosition(p);
  return b;
}

// Developer panels stay in English: their texts keep what they say.
void KeepWords(engine::SceneObject& root) {
  // Includes inactive texts, since the panel is already hidden when this runs. It reaches only
  // texts that exist by then, so call it after the last control is made.
  for (ui::Text* t : root.GetComponentsInChildren<ui::Text>(true)) LocalizationTMPro::KeepAsWritten(t);
}

// Returns the first match over the roots of all loaded scenes, or null. The search has to cover
// inactive objects because the debug manager switches its own object off.
template <class T>
T* FindIncludingInactive(engine::World& w) {
  for (engine::Scene* s : w.LoadedScenes())
    for (engine::SceneObject* r : s->RootObjects())
      if (T* t = r->GetComponentInChildren<T>(true)) return t;
  return nullptr;
}
}  // namespace

void BuildDebugTemplates(engine::World& world, const GameContent& content) {
  // A repeated call changes nothing: the material and textures of the first one stay.
  if (world.FindTemplate(kTemplateName)) return;
  auto* d = world.CreateTemplate(kTemplateName)->AddComponent<DebugManager>();
  d->terrainMaterial = content.terrainMaterial;
  d->textures = content.terrainTextures;
}

void AddDebugPanel(engine::Scene& scene) {
  engine::World& w = scene.GetWorld();
  ui::RectTransform* canvas = ui::CreateCanvas(w, "DebugCanvas", ui::RenderMode::ScreenSpaceOverlay, 500);
  engine::SceneObject* o = &canvas->GetObject();
  o->SetActive(false);  // wakes once its controls are set
  auto* d = o->AddComponent<DebugManager>();
  // Without the template the panel is still built, and the manager keeps its default material and
  // textures.
  if (engine::SceneObject* source = w.FindTemplate(kTemplateName))
    if (auto* look = source->GetComponent<DebugManager>()) {
      d->terrainMaterial = look->terrainMaterial;
      d->textures = look->textures;
    }
  d->debugCanvas = o;
  // A scene without this root leaves currencyManager unset.
  if (engine::SceneObject* managers = scene.FindRoot("MenuManagers"))
    d->currencyManager = managers->GetComponent<CurrencyManager>();
  ui::Button* toggle = ui::CreateButton(w, "DebugButton", *canvas, {180, 70}, "DEBUG", Vec4(0.6f, 0.2f, 0.6f, 1));
  RectOf(toggle).Set({0, 0}, {0, 0}, {0, 0}, {20, 20}, {180, 70});
  d->debugButton = toggle;

  ui::Image* panel = ui::CreateImage(w, "DebugPanel", *canvas, {760, 820}, kPanel);
  ui::RectTransform& p = RectOf(panel);
  d->debugPanel = &panel->GetObject();
  ui::Text* fps = ui::CreateText(w, "Fps", p, {300, 60}, "--", 36);
  RectOf(fps).SetAnchoredPosition({-200, 350});
  d->fpsCounterText = fps;
  d->debugPanelCloseButton = At(ui::CreateButton(w, "CloseButton", p, {200, 70}, "CLOSE", Vec4(0.7f, 0.25f, 0.2f, 1)), {250, 350});
  // The controls from here on form two columns at x -175 and 175, with rows 120 apart starting at
  // y 230. At 330 by 90 each, that leaves 20 between columns and 30 between rows; the next free
  // row is at -250.
  d->addCoinButton = At(ui::CreateButton(w, "AddCoinButton", p, {330, 90}, "+1000 COINS", kButton), {-175, 230});
  d->addGemButton = At(ui::CreateButton(w, "AddGemButton", p, {330, 90}, "+100 GEMS", kButton), {175, 230});
  ui::InputField* level = ui::CreateInputField(w, "LevelInputField", p, {330, 90}, "Level");
  RectOf(level).SetAnchoredPosition({-175, 110});
  d->levelInputField = level;
  d->playLevelButton = At(ui::CreateButton(w, "PlayLevelButton", p, {330, 90}, "PLAY LEVEL", kButton), {175, 110});
  d->changeMaterialButton = At(ui::CreateButton(w, "ChangeMaterialButton", p, {330, 90}, "TEXTURE", kButton), {-175, -10});
  d->resetButton = At(ui::CreateButton(w, "ResetButton", p, {330, 90}, "RESET", Vec4(0.75f, 0.2f, 0.2f, 1)), {175, -10});
  d->notificationButton = At(ui::CreateButton(w, "NotificationButton", p, {330, 90}, "NOTIFICATION", kButton), {-175, -130});
  // Hidden by its own flag, apart from the canvas, so showing it takes both objects to be active.
  panel->GetObject().SetActive(false);
  KeepWords(*o);
  o->SetActive(true);  // the manager switches itself off again at creation
}

// Same build order as AddDebugPanel, but with two input fields only and no toggle button or stored
// look.
void AddInGameDebugPanel(engine::Scene& scene) {
  engine::World& w = scene.GetWorld();
  ui::RectTransform* canvas = ui::CreateCanvas(w, "InGameDebugCanvas", ui::RenderMode::ScreenSpaceOverlay, 500);
  engine::SceneObject* o = &canvas->GetObject();
  o->SetActive(false);
  auto* m = o->AddComponent<InGameDebugManager>();
  ui::Image* panel = ui::CreateImage(w, "Panel", *canvas, {380, 230}, kPanel);
  RectOf(panel).Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 160}, {380, 230});  // clear of the stick
  ui::InputField* speed = ui::CreateInputField(w, "SpeedInputField", RectOf(panel), {340, 80}, "Speed");
  speed->contentType = ui::InputField::ContentType::Standard;  // text too: a non-number reads as 0
  RectOf(speed).SetAnchoredPosition({0, 50});
  ui::InputField* pitch = ui::CreateInputField(w, "PitchInputField", RectOf(panel), {340, 80}, "Pitch");
  RectOf(pitch).SetAnchoredPosition({0, -55});
  m->speedInputField = speed;
  m->pitchInputField = pitch;
  panel->GetObject().SetActive(false);
  KeepWords(*o);
  o->SetActive(true);
}

void OpenDebugPanels(engine::World& world) {
  if (DebugManager* d = FindIncludingInactive<DebugManager>(world)) {
    d->GetObject().SetActive(true);  // its own object, which it switched off at creation
    // Toggled only while hidden, so calling this again does not close an open panel.
    if (engine::SceneObject* p = d->debugPanel.Get(); p && !p->ActiveSelf()) d->ToggleDebugPanel();
  }
  // This panel is found by name, so "Panel" must match the name given in AddInGameDebugPanel.
  if (InGameDebugManager* m = FindIncludingInactive<InGameDebugManager>(world))
    if (engine::SceneObject* p = m->GetObject().FindChild("Panel")) p->SetActive(true);
}
