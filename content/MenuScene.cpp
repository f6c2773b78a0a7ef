// Scene 2: the main menu. For now a title and the button that flies the next level.
#include "content/AudioContent.h"
#include "content/LocalizationContent.h"
#include "content/Scenes.h"
#include "content/ServicesContent.h"
#include "engine/render/Camera.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/LevelDataHandler.h"

using engine::Vec4;
namespace ui = engine::ui;

void BuildMenuScene(engine::Scene& scene) {
  engine::World& w = scene.GetWorld();
  engine::SceneObject* camObject = w.CreateObject("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->AddComponent<engine::Camera>();

  ui::RectTransform* canvas = ui::CreateCanvas(w, "Menu");
  ui::Text* title = ui::CreateText(w, "Title", *canvas, {1400, 220}, "PROPWASH", 170, ui::colors::kWhite);
  title->fontStyle = ui::FontStyle::Bold;
  title->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 200});
  ui::Text* level = ui::CreateText(w, "Level", *canvas, {1000, 80},
                                   "Mission " + std::to_string(LevelDataHandler::GetCurrentLevel()), 56,
                                   Vec4(1, 0.9f, 0.6f, 1));
  level->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 40});
  ui::Button* play = ui::CreateButton(w, "PlayButton", *canvas, {460, 150}, "PLAY", Vec4(0.3f, 0.72f, 0.3f, 1));
  play->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, -170});
  engine::World* world = &w;
  play->onClick.Add([world] { world->LoadScene(1); });

  // Settings: for now the button that asks for the notification permission.
  ui::Button* settings = ui::CreateButton(w, "SettingsButton", *canvas, {300, 110}, "SETTINGS", Vec4(0.4f, 0.45f, 0.5f, 1));
  settings->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, -360});
  MenuServiceRefs services;
  services.settingsButton = settings;
  AddMenuServices(w, services);

  AddAudio(w, scene, "Menu");
  LocalizationTMPro::KeepAsWritten(level);
  AddLocalization(scene);
}
