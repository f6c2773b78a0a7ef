#include "content/HudScene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "content/AdPlacements.h"
#include "content/AudioContent.h"
#include "content/ScreenPalette.h"
#include "content/WeaponIcons.h"
#include "plane/Joystick.h"
#include "engine/ui/Joystick.h"
#include "plane/DesktopSteering.h"
#include "plane/FixedJoystick.h"
#include "enemies/EnemyManager.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "play/GameManager.h"
#include "weapons/ArmoryBuilder.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/ServiceLocator.h"
#include "plane/Plane.h"
#include "plane/PlaneReviveController.h"
#include "play/BannerClearance.h"
#include "play/BombTimerUIController.h"
#include "services/AdManager.h"
#include "play/CampaignRewardManager.h"
#include "play/ChallengeRewardManager.h"
#include "play/GameUIManager.h"
#include "content/GameLayers.h"
#include "content/PauseMenu.h"
#include "presentation/Localization.h"
#include "engine/core/Layers.h"
#include "play/ControlsGuide.h"
#include "play/HitCue.h"
#include "play/LowAltitudeWarning.h"
#include "play/PauseController.h"
#include "services/AdButtonController.h"

namespace ui = engine::ui;
using engine::Vec2;
using engine::Vec4;

namespace {
using engine::ui::RectOf;
using engine::ui::Place;
const Vec4 kPanel{0.13f, 0.2f, 0.33f, 0.94f};
const Vec4 kGold = content::palette::kGold;

ui::Text* Label(engine::World& w, ui::RectTransform& parent, const std::string& name, Vec2 size, const std::string& text,
                int fontSize, Vec4 color = ui::colors::kWhite, bool bold = true) {
  ui::Text* t = ui::CreateText(w, name, parent, size, text, fontSize, color);
  if (bold) t->fontStyle = ui::FontStyle::Bold;
  t->shadowColor = Vec4(0.02f, 0.04f, 0.1f, 0.6f);  // readable over white clouds
  return t;
}

ui::Image* Bar(engine::World& w, ui::RectTransform& parent, const std::string& name, Vec2 size, Vec4 fillColor,
               ui::Image** background) {
  ui::Image* bg = ui::CreateImage(w, name, parent, size, Vec4(0.05f, 0.07f, 0.12f, 0.8f), &ui::icons::Get(ui::icons::Icon::RoundedFill));
  bg->type = ui::ImageType::Sliced;
  ui::Image* fill = ui::CreateImage(w, "Fill", RectOf(bg), size - Vec2(10, 10), fillColor);
  fill->type = ui::ImageType::Filled;
  fill->fillMethod = ui::FillMethod::Horizontal;
  if (background) *background = bg;
  return fill;
}

// A dark rounded plate behind HUD figures, so they read over white clouds as over dark hills.
ui::Image* Plate(engine::World& w, ui::RectTransform& parent, const std::string& name, Vec2 size) {
  ui::Image* p = ui::CreateImage(w, name, parent, size, Vec4(0.04f, 0.06f, 0.12f, 0.62f), &ui::icons::Get(ui::icons::Icon::RoundedFill));
  p->type = ui::ImageType::Sliced;
  p->raycastTarget = false;
  return p;
}

// A small white flag on a pole: the share of the enemy force that makes it give up.
ui::Sprite SurrenderFlagSprite() {
  namespace sdf = ui::icons::sdf;
  ui::icons::Bitmap b(64, 64);
  auto pole = [](Vec2 p) { return sdf::Segment(p, {14, 6}, {14, 60}, 3); };
  auto flag = [](Vec2 p) { return sdf::Polygon(p, {{16, 8}, {56, 12}, {50, 22}, {56, 32}, {16, 30}}); };
  b.Fill([&](Vec2 p) { return std::min(pole(p), flag(p)) - 3.f; }, ui::Hex(0x101820, 0.9f));
  b.Fill(pole, ui::Hex(0xC9A15A));
  b.Fill(flag, ui::colors::kWhite);
  return ui::Sprite::Whole(b.ToTexture());
}

// Red at the screen's edges, clear in the middle: the hit flash.
ui::Sprite EdgeTintSprite() {
  ui::icons::Bitmap b(160, 90);
  b.Shade([](Vec2) { return -10.f; },
          [](Vec2 p) {
            const float dx = std::fabs(p.x / 160.f - 0.5f) * 2.f, dy = std::fabs(p.y / 90.f - 0.5f) * 2.f;
            const float edge = std::clamp((std::max(dx, dy) - 0.62f) / 0.38f, 0.f, 1.f);
            return Vec4(0.9f, 0.08f, 0.05f, edge * edge);
          });
  return ui::Sprite::Whole(b.ToTexture());
}

// Blinks its target for as long as the player runs it; a stop hides it again.
class Blink final : public engine::FeedbackAction {
 public:
  std::unique_ptr<engine::FeedbackAction> Instance() const override { return std::make_unique<Blink>(); }
  void Begin(engine::SceneObject* target) override {
    target_ = target;
    t_ = 0;
  }
  bool Tick(float dt) override {
    t_ += dt;
    if (engine::SceneObject* o = target_.Get()) o->SetActive(std::fmod(t_, kPeriod) < kPeriod * 0.65f);
    return true;
  }
  void Halt() override {
    if (engine::SceneObject* o = target_.Get()) o->SetActive(false);
  }

 private:
  static constexpr float kPeriod = 0.6f;
  engine::Ref<engine::SceneObject> target_;
  float t_ = 0;
};

// The hint on the first levels: a finger circling over the stick until the player first moves it.
class CircleUntilSteered final : public engine::FeedbackAction {
 public:
  ~CircleUntilSteered() override { Joystick::OnJoystickMove.RemoveAll(this); }
  std::unique_ptr<engine::FeedbackAction> Instance() const override { return std::make_unique<CircleUntilSteered>(); }
  void Begin(engine::SceneObject* target) override {
    target_ = target;
    t_ = 0;
    steered_ = false;
    if (!target) return;
    target->SetActive(true);
    Joystick::OnJoystickMove.Add(this, [this](Vec2) { steered_ = true; });
  }
  bool Tick(float dt) override {
    engine::SceneObject* o = target_.Get();
    if (!o || steered_) {
      Halt();
      return false;
    }
    t_ += dt;
    const float a = t_ / kPeriod * 6.2831853f;
    if (auto* r = o->GetComponent<ui::RectTransform>()) r->SetAnchoredPosition(Vec2(std::cos(a), std::sin(a)) * kRadius);
    return true;
  }
  void Halt() override {
    Joystick::OnJoystickMove.RemoveAll(this);
    if (engine::SceneObject* o = target_.Get()) o->SetActive(false);
  }

 private:
  static constexpr float kPeriod = 1.6f, kRadius = 90.f;
  engine::Ref<engine::SceneObject> target_;
  float t_ = 0;
  bool steered_ = false;
};

// A pointing finger, white with a dark rim, its tip at the top left.
ui::Sprite HandSprite() {
  namespace sdf = ui::icons::sdf;
  ui::icons::Bitmap b(128, 160);
  auto hand = [](Vec2 p) {
    const float finger = sdf::Segment(p, {44, 24}, {44, 92}, 15);
    const float palm = sdf::Box(p, {68, 118}, {40, 32}, 18);
    const float thumb = sdf::Segment(p, {30, 112}, {16, 86}, 11);
    return std::min({finger, palm, thumb});
  };
  b.Fill([&](Vec2 p) { return hand(p) - 5.f; }, ui::Hex(0x1B2433, 0.85f));
  b.Fill(hand, ui::colors::kWhite);
  return ui::Sprite::Whole(b.ToTexture());
}

// A button that pays only after a rewarded ad has been watched to the end.
template <class F>
void AfterRewardedAd(ui::Button* button, F action) {
  auto* ad = button->GetObject().AddComponent<AdButtonController>();
  ad->adType = AdType::Rewarded;
  ad->OnAdCompleted().Add(std::move(action));
}

// A rank badge: `lit` gold stars of three, the rest dim; the middle one stands a little higher.
ui::Sprite RankBadge(int lit) {
  namespace icons = ui::icons;
  icons::Bitmap b(384, 128);
  for (int i = 0; i < 3; ++i) {
    const bool middle = i == 1;
    const auto star = icons::sdf::StarPoints({64.f + 128.f * float(i), middle ? 62.f : 72.f}, middle ? 58.f : 48.f,
                                             middle ? 24.f : 20.f);
    auto shape = [&](engine::Vec2 p) { return icons::sdf::Polygon(p, star); };
    b.Fill([&](engine::Vec2 p) { return shape(p - engine::Vec2(0, 4)) - 2.f; }, ui::Hex(0x000000, 0.35f));
    b.Fill(shape, i < lit ? ui::Hex(0xFFC83A) : ui::Hex(0x4A5468));
  }
  return ui::Sprite::Whole(b.ToTexture());
}

ui::RectTransform& Panel(engine::World& w, ui::RectTransform& canvas, const std::string& name, const std::string& title,
                         Vec4 titleColor) {
  ui::Image* dim = ui::CreateImage(w, name, canvas, {1920, 1080}, Vec4(0, 0, 0, 0.45f));
  RectOf(dim).Stretch();
  ui::Image* box = ui::CreateImage(w, "Box", RectOf(dim), {980, 720}, kPanel, &ui::icons::Get(ui::icons::Icon::Panel));
  box->type = ui::ImageType::Sliced;
  ui::Text* t = Label(w, RectOf(box), "Title", {900, 120}, title, 72, titleColor);
  t->wrap = false;
  RectOf(t).SetAnchoredPosition({0, 270});
  dim->GetObject().SetActive(false);
  return RectOf(box);
}

ui::Button* PanelButton(engine::World& w, ui::RectTransform& parent, const std::string& name, const std::string& label,
                        Vec4 color, Vec2 at, Vec2 size = {300, 110}) {
  ui::Button* b = ui::CreateButton(w, name, parent, size, label, color);
  RectOf(b).SetAnchoredPosition(at);
  return b;
}
}  // namespace

GameUIManager* AddGameScreens(engine::World& w, ui::RectTransform& canvas, const ScreenRefs& refs) {
  // The whole 1920x1080 layout stays on screen from 4:3 to 20:9; wider or taller screens add room
  // between the corners, so the panels in the middle never reach the HUD at the edges.
  if (auto* c = canvas.GetObject().GetComponent<ui::Canvas>()) c->scaleMode = ui::ScaleMode::Expand;
  engine::SceneObject* o = w.CreateObject("GameUIManager", &canvas.GetObject());
  o->SetActive(false);  // wakes once every field is set
  auto* m = o->AddComponent<GameUIManager>();
  m->rewardManager = refs.rewardManager;
  m->enemyManager = refs.enemyManager;
  m->gameManager = refs.gameManager;
  m->armoryBuilder = refs.armoryBuilder;

  // Top left: level and health.
  ui::Image* levelPlate = Plate(w, canvas, "LevelPlate", {420, 70});
  Place(levelPlate, {0, 1}, {40, -28});
  ui::Text* level = Label(w, RectOf(levelPlate), "Level", {400, 70}, "MISSION 1", 44, kGold);
  m->currentLevelText = level;
  m->currentLevelFormat = "MISSION {0}";
  ui::Image* healthBg = nullptr;
  m->planeHealthFill = Bar(w, canvas, "Health", {420, 44}, Vec4(0.35f, 0.85f, 0.4f, 1), &healthBg);
  Place(healthBg, {0, 1}, {40, -110});
  ui::Text* healthText = Label(w, RectOf(healthBg), "HealthText", {400, 44}, "100", 30);
  m->planeHealthText = healthText;

  // Leaving the play area: a blinking warning until the plane is back inside.
  ui::Text* warning = Label(w, canvas, "OutOfAreaWarning", {1200, 110}, "TURN BACK!", 84, Vec4(1, 0.35f, 0.25f, 1));
  Place(warning, {0.5f, 1}, {0, -220});
  warning->GetObject().SetActive(false);
  engine::FeedbackPlayer* warn = w.CreateObject("OutOfAreaFeedback", o)->AddComponent<engine::FeedbackPlayer>();
  warn->unscaledTime = true;
  warn->AddStep(engine::FeedbackStep::Run(std::make_shared<Blink>()).On(&warning->GetObject()));
  m->outOfPlayAreaFeedBack = warn;
  m->coinCollectSoundFeedBack = SoundFeedback(w, o, "CoinSound", "coin");

  // The hint hand over the stick; the screens stop it from level 6 on.
  if (refs.joystick) {
    const ui::Sprite handSprite = HandSprite();
    ui::Image* hand = ui::CreateImage(w, "HintHand", *refs.joystick, {110, 138}, ui::colors::kWhite, &handSprite);
    hand->raycastTarget = false;
    RectOf(hand).SetPivot({0.34f, 0.85f});  // the fingertip is the point that circles
    hand->GetObject().SetActive(false);
    engine::FeedbackPlayer* hint = w.CreateObject("HintHandFeedback", o)->AddComponent<engine::FeedbackPlayer>();
    hint->unscaledTime = true;
    hint->playOnEnable = true;
    hint->AddStep(engine::FeedbackStep::Run(std::make_shared<CircleUntilSteered>()).On(&hand->GetObject()));
    m->handRotationFeedback = hint;
  }

  // Pause: the button beside the level number, Escape or Start open the pause menu.
  ui::Button* pause = ui::CreateButton(w, "PauseButton", canvas, {110, 110}, "II", Vec4(0.25f, 0.35f, 0.55f, 1));
  Place(pause, {0, 1}, {480, -20});
  m->pauseButton = pause;
  AddPauseMenu(w, o, pause);

  // Top centre: damage done to the enemy force, with the surrender mark.
  ui::Image* damageBg = nullptr;
  m->enemyDamageFillImage = Bar(w, canvas, "EnemyDamage", {620, 40}, Vec4(0.92f, 0.3f, 0.25f, 1), &damageBg);
  Place(damageBg, {0.5f, 1}, {0, -40});
  m->enemyDamageFillBackgroundRectTransform = &RectOf(damageBg);
  ui::Text* damageCaption = Label(w, RectOf(damageBg), "Caption", {200, 40}, "ENEMY", 24, Vec4(1, 1, 1, 0.85f));
  damageCaption->alignment = ui::TextAnchor::MiddleLeft;
  Place(damageCaption, {0, 0.5f}, {16, 0});
  ui::Image* mark = ui::CreateImage(w, "SurrenderMark", RectOf(damageBg), {8, 56}, kGold);
  RectOf(mark).SetAnchors({0, 0.5f}, {0, 0.5f});
  m->enemyMinDamageIndicatorImageRectTransform = &RectOf(mark);
  // The mark explains itself: a white flag and the word under the bar, where the force gives up.
  ui::Image* markPlate = Plate(w, RectOf(mark), "LabelPlate", {226, 40});
  RectOf(markPlate).SetAnchors({0.5f, 0}, {0.5f, 0});
  RectOf(markPlate).SetPivot({0.5f, 1});
  RectOf(markPlate).SetAnchoredPosition({0, -4});
  const ui::Sprite flagSprite = SurrenderFlagSprite();
  ui::Image* flag = ui::CreateImage(w, "Flag", RectOf(markPlate), {34, 34}, ui::colors::kWhite, &flagSprite);
  flag->raycastTarget = false;
  Place(flag, {0, 0.5f}, {8, 0});
  ui::Text* markLabel = Label(w, RectOf(markPlate), "Label", {180, 40}, "SURRENDER", 24, kGold);
  markLabel->raycastTarget = false;
  Place(markLabel, {1, 0.5f}, {-8, 0});
  m->enemyDamagePercentageText = Label(w, RectOf(damageBg), "Percent", {200, 40}, "0%", 28);
  m->colorToChangeAfterDamageThreshold = Vec4(0.35f, 0.9f, 0.35f, 1);
  if (refs.challengeId > 0) damageBg->GetObject().SetActive(false);

  // Top right: coins earned in this level.
  ui::Image* coinPlate = Plate(w, canvas, "CoinPlate", {340, 86});
  Place(coinPlate, {1, 1}, {-12, -22});
  ui::Image* coin = ui::CreateImage(w, "CoinIcon", canvas, {72, 72}, ui::colors::kWhite, &ui::icons::Get(ui::icons::Icon::Coin));
  Place(coin, {1, 1}, {-250, -28});
  m->coinImageRectTransform = &RectOf(coin);
  ui::Text* coins = Label(w, canvas, "Coins", {220, 72}, "0", 52);
  coins->alignment = ui::TextAnchor::MiddleLeft;
  Place(coins, {1, 1}, {-20, -28});
  m->currentTotalRewardsText = coins;
  // The campaign's level-end banner takes the corner; the box then stands left of it.
  if (refs.challengeId == 0) {
    auto* clear = ui::CreateElement(w, "CoinBoxClearOfBanner", canvas, {0, 0})->GetObject().AddComponent<ClearOfLevelEndBanner>();
    clear->targets = {&RectOf(coinPlate), &RectOf(coin), &RectOf(coins)};
    clear->shift = AdManager::kBannerSide + 24.f;
  }

  // Bottom right: the bomb button, its cooldown and one widget per fitted bomb.
  ui::Button* bomb = ui::CreateButton(w, "BombButton", canvas, {230, 230}, "", Vec4(0.85f, 0.3f, 0.2f, 1));
  Place(bomb, {1, 0}, {-90, 90});
  ui::CreateImage(w, "BombIcon", RectOf(bomb), {150, 150}, ui::colors::kWhite, &ui::icons::Get(ui::icons::Icon::Bomb))
      ->raycastTarget = false;
  ui::Image* cooldown = ui::CreateImage(w, "Cooldown", RectOf(bomb), {230, 230}, Vec4(0, 0, 0, 0.45f));
  cooldown->type = ui::ImageType::Filled;
  cooldown->fillMethod = ui::FillMethod::Radial360;
  cooldown->raycastTarget = false;
  m->bombButton = bomb;
  m->bombButtonTimerFillImage = cooldown;
  // The reload widgets sit on the button's top edge, on a plate joined to it: one per fitted bomb,
  // in firing order.
  ui::Image* reloadPlate = Plate(w, RectOf(bomb), "ReloadPlate", {260, 124});
  RectOf(reloadPlate).SetAnchors({0.5f, 1}, {0.5f, 1});
  RectOf(reloadPlate).SetPivot({0.5f, 0});
  RectOf(reloadPlate).SetAnchoredPosition({0, 4});
  ui::Text* reloadCaption = Label(w, RectOf(reloadPlate), "Caption", {240, 28}, "RELOAD", 20, Vec4(1, 1, 1, 0.8f));
  Place(reloadCaption, {0.5f, 1}, {0, -2});
  engine::ui::RectTransform* timers = ui::CreateElement(w, "BombTimers", RectOf(reloadPlate), {250, 90});
  timers->SetAnchors({0.5f, 0}, {0.5f, 0});
  timers->SetPivot({0.5f, 0});
  timers->SetAnchoredPosition({0, 6});
  auto* row = timers->GetObject().AddComponent<ui::HorizontalLayoutGroup>();
  row->spacing = 6;
  row->childAlignment = ui::TextAnchor::MiddleCenter;
  m->bombUITimerPanelParentRectTransform = timers;
  engine::SceneObject* timerTpl = w.CreateTemplate("BombTimerWidget");
  {
    auto* rt = timerTpl->AddComponent<ui::RectTransform>();
    rt->SetSizeDelta({80, 80});
    auto* widget = timerTpl->AddComponent<BombTimerUIController>();
    engine::SceneObject* icon = w.Templates().CreateObject("Icon", timerTpl);
    icon->AddComponent<ui::RectTransform>()->SetSizeDelta({72, 72});
    widget->bombIcon = icon->AddComponent<ui::Image>();
    engine::SceneObject* fill = w.Templates().CreateObject("Fill", timerTpl);
    fill->AddComponent<ui::RectTransform>()->SetSizeDelta({80, 8});
    fill->GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, -46});
    auto* f = fill->AddComponent<ui::Image>();
    f->color = kGold;
    f->type = ui::ImageType::Filled;
    f->fillMethod = ui::FillMethod::Horizontal;
    widget->timerFillImage = f;
  }
  m->bombTimerTemplate = timerTpl;
  for (int id = 1; id <= 4; ++id) m->bombSpriteById.push_back(content::BombIcon(id));

  // Extra-weapon offers (the screens show one from level 6, two from 11): a rewarded ad watched to
  // the end fits one more gun or bomb for this level. They stand beside the bomb button until the
  // level starts; the screens hide them then.
  if (ArmoryBuilder* builder = refs.armoryBuilder) {
    ui::RectTransform* offers = ui::CreateElement(w, "ExtraArmoryOffers", canvas, {200, 460});
    offers->SetAnchors({1, 0.5f}, {1, 0.5f});
    offers->SetPivot({1, 0.5f});
    offers->SetAnchoredPosition({-60, 80});
    auto* column = offers->GetObject().AddComponent<ui::VerticalLayoutGroup>();
    column->spacing = 36;
    column->childAlignment = ui::TextAnchor::MiddleCenter;
    const engine::Ref<ArmoryBuilder> ab(builder);
    auto offer = [&](const std::string& name, const ui::Sprite& icon, const std::string& label, Vec4 color,
                     std::function<void(ArmoryBuilder&)> fit) {
      ui::Button* b = ui::CreateButton(w, name, *offers, {200, 200}, "", color);
      ui::Image* picture = ui::CreateImage(w, "Icon", RectOf(b), {124, 124}, ui::colors::kWhite, &icon);
      picture->raycastTarget = false;
      RectOf(picture).SetAnchoredPosition({0, 18});
      ui::Text* text = Label(w, RectOf(b), "Label", {196, 44}, label, 26);
      text->raycastTarget = false;
      RectOf(text).SetAnchoredPosition({0, -70});
      ui::Image* tag = ui::CreateImage(w, "AdTag", RectOf(b), {72, 40}, kGold, &ui::icons::Get(ui::icons::Icon::RoundedFill));
      tag->type = ui::ImageType::Sliced;
      tag->raycastTarget = false;
      Place(tag, {1, 1}, {6, 10});
      Label(w, RectOf(tag), "Ad", {72, 40}, "AD", 24, ui::Hex(0x1B2433))->raycastTarget = false;
      engine::Ref<engine::SceneObject> self(&b->GetObject());
      AfterRewardedAd(b, [ab, self, fit] {
        if (ArmoryBuilder* a = ab.Get()) fit(*a);
        if (engine::SceneObject* o = self.Get()) o->SetActive(false);  // one extra per offer
      });
      b->GetObject().SetActive(false);
      m->extraArmoryButtons.push_back(b);
    };
    for (int id = 1; id <= static_cast<int>(builder->gunnerTemplates.size()); ++id) {
      const std::string label = id <= static_cast<int>(builder->gunDatas.size()) ? builder->gunDatas[id - 1].displayName : "GUN";
      offer("ExtraGun" + std::to_string(id), ui::icons::Get(ui::icons::Icon::Gun), "+ " + label,
            Vec4(0.25f, 0.42f, 0.62f, 1), [id](ArmoryBuilder& a) { a.AddExtraGun(id); });
    }
    for (int id = 1; id <= static_cast<int>(builder->bomberTemplatesById.size()); ++id) {
      const std::string label = id <= static_cast<int>(builder->bombDatas.size()) ? builder->bombDatas[id - 1].displayName : "BOMB";
      offer("ExtraBomb" + std::to_string(id), content::BombIcon(id), "+ " + label, Vec4(0.62f, 0.3f, 0.22f, 1),
            [id](ArmoryBuilder& a) { a.AddExtraBomb(id); });
    }
  }

  // Win panel, shown by the level's win feedback.
  ui::RectTransform& win = Panel(w, canvas, "WinPanel", "MISSION COMPLETE", kGold);
  ui::Image* winCoin = ui::CreateImage(w, "Coin", win, {90, 90}, ui::colors::kWhite, &ui::icons::Get(ui::icons::Icon::Coin));
  RectOf(winCoin).SetAnchoredPosition({-200, 130});
  m->winRewardCoinText = Label(w, win, "Coins", {300, 90}, "0+", 64);
  RectOf(m->winRewardCoinText.Get()).SetAnchoredPosition({40, 130});
  ui::Image* winGem = ui::CreateImage(w, "Gem", win, {90, 90}, ui::colors::kWhite, &ui::icons::Get(ui::icons::Icon::Gem));
  RectOf(winGem).SetAnchoredPosition({-200, 20});
  m->winRewardGemText = Label(w, win, "Gems", {300, 90}, "0+", 64);
  RectOf(m->winRewardGemText.Get()).SetAnchoredPosition({40, 20});
  const std::string challengeTitle = "Challenge " + std::to_string(refs.challengeId);
  m->winPercentageText = Label(w, win, "Percentage", {700, 70},
                               refs.challengeId > 0 ? challengeTitle : "Enemy destroyed: {perc}%", 44, ui::colors::kWhite, false);
  RectOf(m->winPercentageText.Get()).SetAnchoredPosition({0, -80});
  // Best first: three stars, two, one.
  m->badgeSpritesInRankOrder = {RankBadge(3), RankBadge(2), RankBadge(1)};
  ui::Image* badge = ui::CreateImage(w, "Badge", win, {270, 90}, ui::colors::kWhite, &m->badgeSpritesInRankOrder[0]);
  RectOf(badge).SetAnchoredPosition({320, 75});
  m->badgeImage = badge;
  m->winOkButton = PanelButton(w, win, "OkButton", "OK", Vec4(0.3f, 0.72f, 0.3f, 1), {0, -250});
  m->coin2xButton = PanelButton(w, win, "Coin2xButton", "2X COINS", Vec4(0.95f, 0.6f, 0.15f, 1), {-170, -250});
  m->gem2xButton = PanelButton(w, win, "Gem2xButton", "2X GEMS", Vec4(0.2f, 0.6f, 0.9f, 1), {170, -250});
  m->noThanksButton = PanelButton(w, win, "NoThanksButton", "NO THANKS", Vec4(0.4f, 0.45f, 0.5f, 1), {0, -360}, {260, 70});
  // Every button waits for the figures: the screens show the right ones once the panel is filled.
  for (auto* b : {m->winOkButton.Get(), m->coin2xButton.Get(), m->gem2xButton.Get(), m->noThanksButton.Get()})
    b->GetObject().SetActive(false);
  AddInterstitial(*m->winOkButton.Get());
  AddInterstitial(*m->noThanksButton.Get());  // it leaves the level as OK does
  AfterRewardedAd(m->coin2xButton.Get(), [m] { m->OnClick2xCoinButton(); });
  AfterRewardedAd(m->gem2xButton.Get(), [m] { m->OnClick2xGemButton(); });
  // Brought in when the screens fill it (3 s after the rewards), never with its template figures.
  if (refs.winFeedback) refs.winFeedback->unscaledTime = true;  // in step with the screens' real-time fill
  if (refs.winFeedback) refs.winFeedback->AddStep(engine::FeedbackStep::SetActiveTo(true).After(3.f).On(win.GetObject().Parent()));

  // Revive offer.
  ui::RectTransform& revive = Panel(w, canvas, "RevivePanel", "REVIVE?", ui::colors::kWhite);
  m->revivePanel = revive.GetObject().Parent();
  ui::Text* reviveHint = Label(w, revive, "Hint", {860, 60}, "Watch a short ad and fly on at full health", 38, ui::colors::kWhite, false);
  RectOf(reviveHint).SetAnchoredPosition({0, 175});
  ui::Button* reviveButton = PanelButton(w, revive, "ReviveButton", "FLY AGAIN", Vec4(0.3f, 0.72f, 0.3f, 1), {0, 40}, {420, 150});
  // The countdown runs along a track, so its first moments read as a bar and not a stray dot.
  ui::Image* reviveTrack = ui::CreateImage(w, "TimerTrack", RectOf(reviveButton), {432, 26}, Vec4(0.05f, 0.07f, 0.12f, 0.85f),
                                           &ui::icons::Get(ui::icons::Icon::RoundedFill));
  reviveTrack->type = ui::ImageType::Sliced;
  reviveTrack->raycastTarget = false;
  RectOf(reviveTrack).SetAnchoredPosition({0, -96});
  ui::Image* reviveFill = ui::CreateImage(w, "Timer", RectOf(reviveTrack), {420, 14}, kGold);
  reviveFill->type = ui::ImageType::Filled;
  reviveFill->fillMethod = ui::FillMethod::Horizontal;
  m->reviveButton = reviveButton;
  m->reviveButtonTimerFill = reviveFill;
  // Low enough that a second tap on it never lands on the lose panel's OK that replaces it.
  m->skipButton = PanelButton(w, revive, "SkipButton", "NO THANKS", Vec4(0.4f, 0.45f, 0.5f, 1), {0, -260}, {300, 90});
  AfterRewardedAd(reviveButton, [m] {
    Plane* p = nullptr;
    if (ServiceLocator::ForSceneOf(*m)->TryGet<Plane>(p) && p)
      if (auto* r = p->GetObject().GetComponent<PlaneReviveController>()) {
        if (engine::SceneObject* panel = m->revivePanel.Get()) panel->SetActive(false);
        r->Revive();
      }
  });

  // Lose panel.
  ui::RectTransform& lose = Panel(w, canvas, "LosePanel", "MISSION FAILED", Vec4(1, 0.45f, 0.35f, 1));
  m->losePanel = lose.GetObject().Parent();
  ui::Image* loseCoin = ui::CreateImage(w, "Coin", lose, {90, 90}, ui::colors::kWhite, &ui::icons::Get(ui::icons::Icon::Coin));
  RectOf(loseCoin).SetAnchoredPosition({-200, 110});
  m->loseRewardCoinText = Label(w, lose, "Coins", {300, 90}, "0+", 64);
  RectOf(m->loseRewardCoinText.Get()).SetAnchoredPosition({40, 110});
  m->losePercentageText = Label(w, lose, "Percentage", {700, 70},
                                refs.challengeId > 0 ? challengeTitle : "Enemy destroyed: {perc}%", 44, ui::colors::kWhite, false);
  RectOf(m->losePercentageText.Get()).SetAnchoredPosition({0, 0});
  m->keepMoneyButton = PanelButton(w, lose, "KeepMoneyButton", "KEEP COINS", Vec4(0.95f, 0.6f, 0.15f, 1), {-170, -180});
  m->losePanelNoThanksButton = PanelButton(w, lose, "NoThanksButton", "NO THANKS", Vec4(0.4f, 0.45f, 0.5f, 1), {170, -180});
  // In the campaign OK only comes once the pair above has gone, so it takes their row and no empty
  // row is left under the percentage; with a challenge it shows beside KEEP COINS and stays below.
  const Vec2 loseOkAt = refs.challengeId > 0 ? Vec2(0, -300) : Vec2(0, -150);
  m->loseOkButton = PanelButton(w, lose, "OkButton", "OK", Vec4(0.3f, 0.72f, 0.3f, 1), loseOkAt, {260, 90});
  m->loseRetryButton = PanelButton(w, lose, "RetryButton", "RETRY", Vec4(0.2f, 0.6f, 0.9f, 1), {300, -300}, {220, 90});
  m->loseOkButton->GetObject().SetActive(false);
  if (refs.challengeId > 0) {
    // No thanks is OK here: the panel is not filled with a coin count-up.
    m->losePanelNoThanksButton->GetObject().SetActive(false);
    m->loseOkButton->GetObject().SetActive(true);
  }
  AddInterstitial(*m->loseOkButton.Get());
  AfterRewardedAd(m->keepMoneyButton.Get(), [m] {
    if (auto* rm = dynamic_cast<CampaignRewardManager*>(m->rewardManager.Get())) rm->KeepAllRewardsOnLose();
    if (auto* rm = dynamic_cast<ChallengeRewardManager*>(m->rewardManager.Get())) rm->KeepCoinRewardsOnLose();
    m->keepMoneyButton->GetObject().SetActive(false);
    // Nothing is left to pass on once the coins are kept.
    m->losePanelNoThanksButton->GetObject().SetActive(false);
    m->loseOkButton->GetObject().SetActive(true);
  });

  // A hit flashes red in from the edges and shakes the view a little.
  const ui::Sprite tintSprite = EdgeTintSprite();
  ui::Image* tint = ui::CreateImage(w, "HitTint", canvas, {1920, 1080}, ui::colors::kWhite, &tintSprite);
  RectOf(tint).Stretch();
  tint->raycastTarget = false;
  tint->GetObject().SetActive(false);
  o->AddComponent<HitCue>()->edgeTint = tint;

  // Flying into the ground: a warning a second before.
  ui::Text* pullUp = Label(w, canvas, "PullUpWarning", {1000, 110}, "PULL UP!", 84, Vec4(1, 0.3f, 0.2f, 1));
  Place(pullUp, {0.5f, 1}, {0, -330});
  pullUp->GetObject().SetActive(false);
  auto* low = o->AddComponent<LowAltitudeWarning>();
  low->warning = &pullUp->GetObject();
  low->groundMask = engine::Layers::Bit(layers::kGround) | engine::Layers::Bit(layers::kEnemy);

  // The first level tells a desktop player the keys (from the live bindings) until just after the start.
  ui::Image* hintPlate = Plate(w, canvas, "ControlsHint", {1500, 64});
  Place(hintPlate, {0.5f, 0}, {0, 24});
  ui::Text* hintText = Label(w, RectOf(hintPlate), "Text", {1480, 64}, "", 30, ui::colors::kWhite, false);
  LocalizationTMPro::KeepAsWritten(hintText);
  auto* hint = o->AddComponent<ControlsHintController>();
  hint->text = hintText;
  hint->panel = &hintPlate->GetObject();

  // A first-levels crash replays the level by itself after a moment: say so.
  ui::Image* retry = Plate(w, canvas, "TryAgain", {760, 170});
  Label(w, RectOf(retry), "Text", {740, 150}, "Try again!", 96, kGold);
  retry->GetObject().SetActive(false);
  m->tryAgainNotice = &retry->GetObject();

  o->SetActive(true);
  return m;
}

HudStick AddHudStick(engine::World& w) {
  engine::ui::RectTransform* canvas = engine::ui::CreateCanvas(w, "HUD");
  engine::ui::JoystickWidget widget = engine::ui::CreateJoystickWidget(w, *canvas, 320.f, {0.13f, 0.24f});
  engine::SceneObject* stickObject = &widget.root->GetObject();
  stickObject->SetActive(false);
  auto* stick = stickObject->AddComponent<FixedJoystick>();
  stick->background = widget.background;
  stick->handle = widget.handle;
  stick->handleArrowRectTransform = widget.inputArrow;
  stick->lerpedHandleArrowRectTransform = widget.lerpedArrow;
  stickObject->SetActive(true);
  w.CreateObject("DesktopSteering")->AddComponent<DesktopSteering>()->joystick = stick;
  return {canvas, widget.root.Get()};
}
