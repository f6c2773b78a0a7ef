#include "content/TutorialContent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/GameLayers.h"
#include "content/Models.h"
#include "enemies/EnemyManager.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Icons.h"
#include "play/CampaignGameManager.h"
#include "play/InGameTutorialManager.h"
#include "play/TutorialPlaneController.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace ui = engine::ui;
namespace sdf = engine::ui::icons::sdf;

namespace {
// Straight-alpha pixels from a signed distance: a bright body, a white rim and a dark edge, so it
// reads over sky, grass and rock alike.
engine::TexturePtr ArrowPicture() {
  constexpr int kW = 256, kH = 128;
  // Pointing along +X of the picture: a shaft and a broad head.
  const std::vector<Vec2> outline = {{18, 48}, {146, 48}, {146, 14}, {238, 64}, {146, 114}, {146, 80}, {18, 80}};
  const Vec4 fill{1.f, 0.55f, 0.08f, 1}, tip{1.f, 0.9f, 0.25f, 1}, rim{1, 1, 1, 1}, edge{0.2f, 0.08f, 0.f, 1};
  engine::Image img;
  img.width = kW;
  img.height = kH;
  img.rgba.assign(static_cast<size_t>(kW * kH * 4), 0);
  auto cover = [](float d, float inset) { return std::clamp(0.5f - (d - inset), 0.f, 1.f); };
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Vec2 p(float(x) + 0.5f, float(y) + 0.5f);
      const float d = sdf::Polygon(p, outline);
      const float outer = cover(d, 9.f);
      if (outer <= 0) continue;
      const Vec4 body = glm::mix(fill, tip, std::clamp((p.x - 40.f) / 200.f, 0.f, 1.f));
      Vec4 c = glm::mix(edge, rim, cover(d, 5.f));
      c = glm::mix(c, body, cover(d, 0.f));
      c.w = outer;
      img.Set(x, y, c);
    }
  auto t = std::make_shared<engine::Texture>(std::move(img), engine::FilterMode::Bilinear, engine::WrapMode::Clamp);
  t->name = "TutorialArrow";
  return t;
}

// A targeting ring with four ticks, white so the image colour tints it.
ui::Sprite FocusRingSprite() {
  namespace icons = engine::ui::icons;
  icons::Bitmap b(256, 256);
  const Vec2 c(128, 128);
  auto ring = [&](Vec2 p) { return std::abs(sdf::Circle(p, c, 96)) - 9.f; };
  auto ticks = [&](Vec2 p) {
    float d = 1e9f;
    for (Vec2 dir : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)})
      d = std::min(d, sdf::Segment(p, c + dir * 100.f, c + dir * 124.f, 7.f));
    return d;
  };
  auto both = [&](Vec2 p) { return std::min(ring(p), ticks(p)); };
  b.Fill([&](Vec2 p) { return both(p) - 4.f; }, ui::Hex(0x000000, 0.45f));  // a soft dark edge reads on sky and grass
  b.Fill(both, ui::colors::kWhite);
  return ui::Sprite::Whole(b.ToTexture());
}

// The bomb button's wiggle: a decaying twist with a little swell; a stop puts it straight again.
class ButtonWiggle : public engine::FeedbackAction {
 public:
  std::unique_ptr<engine::FeedbackAction> Instance() const override { return std::make_unique<ButtonWiggle>(); }
  void Begin(SceneObject* target) override {
    target_ = target;
    if (target) {
      restRotation_ = target->GetTransform().LocalRotation();
      restScale_ = target->GetTransform().LocalScale();
    }
  }
  bool Tick(float dt) override {
    t_ += dt;
    SceneObject* o = target_.Get();
    if (!o) return false;
    if (t_ >= kDuration) {
      Halt();
      return false;
    }
    const float k = t_ / kDuration, fade = 1.f - k;
    const float angle = kAngle * std::sin(k * 6.2831853f * kTwists) * fade;
    o->GetTransform().SetLocalRotation(restRotation_ * engine::math::AngleAxis(angle, {0, 0, 1}));
    o->GetTransform().SetLocalScale(restScale_ * (1.f + 0.1f * std::sin(k * 3.14159265f)));
    return true;
  }
  void Halt() override {
    if (SceneObject* o = target_.Get()) {
      o->GetTransform().SetLocalRotation(restRotation_);
      o->GetTransform().SetLocalScale(restScale_);
    }
  }

 private:
  static constexpr float kDuration = 0.6f;
  static constexpr float kAngle = 14.f;
  static constexpr float kTwists = 3.f;
  engine::Ref<SceneObject> target_;
  engine::Quat restRotation_{1, 0, 0, 0};
  Vec3 restScale_{1};
  float t_ = 0;
};

// The guide's picture: a plane seen from above, nose along +X, drawn as a soft glowing outline.
// Symmetric about its long axis, so it reads the same when the heading points back along the strip.
engine::TexturePtr GhostOutlinePicture() {
  constexpr int kW = 256, kH = 160;
  auto plane = [](Vec2 p) {
    const float body = sdf::Segment(p, {34, 80}, {226, 80}, 13);
    const float wings = sdf::Polygon(p, {{128, 10}, {156, 10}, {172, 150}, {144, 150}});
    const float wingsFlat = sdf::Box(p, {150, 80}, {20, 70}, 8);
    const float tail = sdf::Box(p, {48, 80}, {11, 34}, 6);
    return std::min({body, std::max(wings, wingsFlat), tail});
  };
  engine::Image img;
  img.width = kW;
  img.height = kH;
  img.rgba.assign(static_cast<size_t>(kW * kH * 4), 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float d = plane(Vec2(float(x) + 0.5f, float(y) + 0.5f));
      const float line = std::clamp(3.5f - std::fabs(d), 0.f, 1.f);                  // the crisp outline
      const float glow = std::exp(-std::max(0.f, std::fabs(d) - 3.f) / 5.f) * 0.45f;  // its halo
      const float inside = d < 0 ? 0.12f : 0.f;                                         // a faint fill
      const float a = std::clamp(std::max({line, glow, inside}), 0.f, 1.f);
      if (a <= 0.01f) continue;
      img.Set(x, y, Vec4(glm::mix(Vec3(0.45f, 0.9f, 1.f), Vec3(1), line * 0.6f), a));
    }
  auto t = std::make_shared<engine::Texture>(std::move(img), engine::FilterMode::Bilinear, engine::WrapMode::Clamp);
  t->name = "GhostOutline";
  return t;
}

// Breathes the guide's outline in and out, so it reads as a hint and not as a second plane.
class GhostPulse : public engine::Behaviour<GhostPulse> {
 public:
  engine::Ref<engine::SpriteRenderer> sprite;
  void OnUpdate() override {
    t_ += GetWorld().GetTime().unscaledDeltaTime;
    const float wave = 0.5f + 0.5f * std::sin(t_ * 6.2831853f / kPeriod);
    if (engine::SpriteRenderer* r = sprite.Get()) {
      r->color.w = 0.4f + 0.5f * wave;
      r->GetTransform().SetLocalScale(Vec3(1.f + 0.08f * wave));
    }
  }

 private:
  static constexpr float kPeriod = 1.4f;
  float t_ = 0;
};

// The guide shown at the player's plane: it turns to the heading the stick asks for.
SceneObject* GhostMesh(engine::World& w, SceneObject* parent) {
  SceneObject* mesh = w.CreateObject("GhostMesh", parent);
  SceneObject* picture = w.CreateObject("Outline", mesh);
  picture->GetTransform().SetLocalRotation(engine::math::LookRotation({-1, 0, 0}));  // picture +X along the heading
  picture->GetTransform().SetLocalPosition({0.6f, 0, 0});  // on the camera's side of the plane
  auto* sprite = picture->AddComponent<engine::SpriteRenderer>();
  sprite->sprite = GhostOutlinePicture();
  sprite->size = {11.f, 6.9f};
  sprite->color = Vec4(1, 1, 1, 0.7f);
  sprite->sortingOrder = 9;
  mesh->AddComponent<GhostPulse>()->sprite = sprite;
  return mesh;
}

SceneObject* FocusRingTemplate(engine::World& w) {
  if (SceneObject* t = w.FindTemplate("FocusRing")) return t;
  SceneObject* t = w.CreateTemplate("FocusRing");
  t->AddComponent<ui::RectTransform>()->SetSizeDelta({150, 150});
  auto* image = t->AddComponent<ui::Image>();
  image->sprite = FocusRingSprite();
  image->color = ui::Hex(0xFFD23F);
  image->raycastTarget = false;
  return t;
}
}  // namespace

InGameTutorialManager* AddInGameTutorial(engine::World& w, const TutorialRefs& refs) {
  SceneObject* o = w.CreateObject("InGameTutorialManager");
  o->SetActive(false);  // wakes once every field is set
  auto* m = o->AddComponent<InGameTutorialManager>();
  m->campaignGameManager = refs.gameManager;
  m->enemyManager = refs.enemyManager;
  m->mainCamera = refs.mainCamera;
  m->groundLayerMask = engine::Layers::Bit(layers::kGround);
  m->vehicleLayerMask = engine::Layers::Bit(layers::kEnemy);
  m->focusPositionOffsetInWorld = {0, 1.5f, 0};

  // The ghost plane; it moves under the player's plane once that is built.
  SceneObject* ghostRoot = w.CreateObject("TutorialPlane");
  auto* ghost = ghostRoot->AddComponent<TutorialPlaneController>();
  SceneObject* mesh = GhostMesh(w, ghostRoot);
  ghost->meshParentTransform = mesh;
  m->tutorialPlane = ghost;
  m->tutorialPlaneMeshParent = mesh;

  // The arrow circles the plane: its picture sits ahead along the arrow's forward, facing the
  // side camera. Hidden until the tutorial shows it.
  SceneObject* arrow = w.CreateObject("TutorialArrow", ghostRoot);
  SceneObject* picture = w.CreateObject("Picture", arrow);
  picture->GetTransform().SetLocalPosition({0, 0, 10.5f});
  picture->GetTransform().SetLocalRotation(engine::math::LookRotation({-1, 0, 0}));  // picture +X along the arrow
  auto* sprite = picture->AddComponent<engine::SpriteRenderer>();
  sprite->sprite = ArrowPicture();
  sprite->size = {10.f, 5.f};
  sprite->sortingOrder = 10;
  arrow->SetActive(false);
  m->tutorialArrowTranform = arrow;
  m->tutorialArrowSpriteRenderer = sprite;

  // Rings under the HUD, on their own canvas so the tutorial can switch them off as one.
  ui::RectTransform* focus = ui::CreateCanvas(w, "TutorialFocusCanvas", ui::RenderMode::ScreenSpaceOverlay, -1);
  m->focusCanvas = focus->GetObject().GetComponent<ui::Canvas>();
  m->focusImageTemplate = FocusRingTemplate(w);

  if (refs.hudCanvas) {
    ui::Text* text = ui::CreateText(w, "DestroyEnemyText", *refs.hudCanvas, {1400, 130}, "DESTROY THE ENEMIES!", 84,
                                    ui::Hex(0xFFE066));
    text->fontStyle = ui::FontStyle::Bold;
    text->raycastTarget = false;
    text->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 250});
    text->GetObject().SetActive(false);
    m->destroyEnemyText = text;
  }

  if (refs.bombButton) {
    SceneObject* jiggleObject = w.CreateObject("BombButtonJiggle", o);
    auto* jiggle = jiggleObject->AddComponent<engine::FeedbackPlayer>();
    jiggle->AddStep(engine::FeedbackStep::Run(std::make_shared<ButtonWiggle>()).On(&refs.bombButton->GetObject()).Blocking());
    jiggle->AddStep(engine::FeedbackStep::WaitFor(0.35f));
    m->bombButtonJiggleAnimation = jiggle;
  }

  o->SetActive(true);
  return m;
}
