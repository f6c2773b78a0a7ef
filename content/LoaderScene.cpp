// Scene 0: the start-up loader and its loading screen.
#include "content/AdPlacements.h"
#include "content/LocalizationContent.h"
#include "content/Scenes.h"
#include "engine/render/Camera.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Text.h"
#include "play/LoadingBarAnimator.h"
#include "play/SceneLoader.h"

using engine::Vec2;
using engine::Vec4;
namespace ui = engine::ui;

// Needs only the scene, with no GameContent, unlike the level. Everything shown is made from
// built-in widgets and icons.
void BuildLoaderScene(engine::Scene& scene) {
  engine::World& w = scene.GetWorld();
  engine::SceneObject* camObject = w.CreateObject("Main Camera");
  camObject->SetTag("MainCamera");
  auto* cam = camObject->AddComponent<engine::Camera>();
  cam->skyTop = {0.1f, 0.2f, 0.42f, 1};
  cam->skyHorizon = {0.93f, 0.62f, 0.35f, 1};

  ui::RectTransform* canvas = ui::CreateCanvas(w, "LoadingScreen");
  ui::Text* title = ui::CreateText(w, "Title", *canvas, {1400, 220}, "PROPWASH", 170, ui::colors::kWhite);
  title->fontStyle = ui::FontStyle::Bold;
  title->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 170});
  ui::Text* tagline = ui::CreateText(w, "Tagline", *canvas, {1400, 80}, "Air combat over the front", 46,
                                     Vec4(1, 0.92f, 0.75f, 1));
  tagline->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 40});
  ui::Image* plane = ui::CreateImage(w, "Plane", *canvas, {260, 150}, ui::colors::kWhite, &ui::icons::Get(ui::icons::Icon::Plane));
  plane->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, -110});

  ui::Image* track = ui::CreateImage(w, "LoadBar", *canvas, {900, 46}, Vec4(0.08f, 0.1f, 0.16f, 0.85f),
                                     &ui::icons::Get(ui::icons::Icon::RoundedFill));
  track->type = ui::ImageType::Sliced;
  track->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, -260});
  // At 884 by 32 inside a 900 by 46 track, the fill leaves a rim of 8 units at the sides and 7
  // above and below.
  ui::Image* fill = ui::CreateImage(w, "Fill", *track->GetObject().GetComponent<ui::RectTransform>(), {884, 32},
                                    Vec4(1, 0.76f, 0.2f, 1));
  fill->type = ui::ImageType::Filled;
  fill->fillMethod = ui::FillMethod::Horizontal;
  // A filled image shows a share of its width, so 0.5 would draw 442 of the 884 units. It starts
  // at 0 to agree with the "0%" label.
  fill->SetFillAmount(0);
  ui::Text* percent = ui::CreateText(w, "Percentage", *canvas, {300, 60}, "0%", 40, ui::colors::kWhite);
  percent->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, -320});

  engine::SceneObject* loader = w.CreateObject("SceneLoader");
  auto* animator = loader->AddComponent<LoadingBarAnimator>();
  // The animator and the SceneLoader below point at the same fill and label. If either widget is
  // replaced, change it in both.
  animator->fill = fill;
  animator->label = percent;
  auto* sl = loader->AddComponent<SceneLoader>();
  sl->loadBarFill = fill;
  sl->percentageText = percent;
  AddAppOpenAd(w);
  // The percentage is rewritten while loading, so it is marked before AddLocalization wakes a
  // controller over this scene's texts.
  LocalizationTMPro::KeepAsWritten(percent);
  AddLocalization(scene);
}
