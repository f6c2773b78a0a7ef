/*
 * Checks the timing and end states of the menu's UI motion by stepping a real World in fixed 10 ms
 * frames instead of waiting on a clock. Each test builds its elements on a shared canvas, starts
 * an animation through UIAnimationHelper or a component, runs a chosen number of frames and then
 * reads text, position, scale or rotation. The button tests send pointer events through the event
 * system at the button's screen position, so layout has to be computed before the first event.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/ui/Builder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "menu/ButtonAnimator.h"
#include "menu/GlowRotation.h"
#include "menu/UIAnimationHelper.h"

namespace {
using namespace engine;
using namespace engine::ui;

// The world owns the scene, the event system and the canvas; the raw pointers are only valid while
// it lives. Tests add their own elements below the canvas.
class UiAnimationTest : public ::testing::Test {
 protected:
  UiAnimationTest() {
    world.CreateEmptyScene("menu");
    events = &world.AddSubsystem<UiEventSystem>(world);
    canvas = CreateCanvas(world, "Canvas");
  }
  // Fixed real frames of 10 ms; the game's time scale does not matter to UI motion.
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole number
    // does not lose a step: Run(0.35f) is 35 frames.
    for (int i = 0, n = static_cast<int>(seconds * 100 + 0.5f); i < n; ++i) world.Step(0.01f);
  }
  World world;
  UiEventSystem* events = nullptr;
  RectTransform* canvas = nullptr;
};

TEST_F(UiAnimationTest, CountUpShowsTheStartFirstAndEndsExactlyOnTheEnd) {
  Text* text = CreateText(world, "coins", *canvas, {300, 80}, "");
  std::vector<std::string> seen;
  int completed = 0;
  UIAnimationHelper::PlayNumberTextIncreaseAnimationForCollectAnimation(text, 0, 7, 1.f, std::nullopt, "",
                                                                        [&] { ++completed; });
  // Read before any step, so the start value must be written by the call itself and not by the
  // first frame.
  seen.push_back(text->text);
  // 110 frames are 1.1 s, a little past the 1 s duration, so a completion that fired again after
  // the end would be counted.
  for (int i = 0; i < 110; ++i) {
    world.Step(0.01f);
    if (seen.back() != text->text) seen.push_back(text->text);
  }
  EXPECT_EQ(seen.front(), "0");
  EXPECT_EQ(text->text, "7");
  EXPECT_EQ(completed, 1);
  // Only changes were recorded, so strict growth means the shown number never falls back on its
  // way up.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LT(std::stoi(seen[i - 1]), std::stoi(seen[i]));
}

TEST_F(UiAnimationTest, CountUpEndValues) {
  struct Case {
    int from, to;
    std::optional<std::string> prefix;
    std::string postFix, end;
  };
  // The edge rows matter most: INT_MIN to INT_MAX spans more than an int can hold, INT_MAX has no
  // exact float, and 9 to 9 must still replace the stale text although nothing changes.
  const std::vector<Case> cases = {
      {120, 5120, std::string("+"), " coins", "+5120 coins"},
      {50, -30, std::nullopt, "", "-30"},  // counting down passes through zero cleanly
      {0, INT_MAX, std::nullopt, "", "2147483647"},
      {INT_MIN, INT_MAX, std::string("x"), "", "x2147483647"},
      {9, 9, std::nullopt, "%", "9%"},
  };
  world.GetTime().timeScale = 0;  // end screens count while the game stands still
  for (const Case& c : cases) {
    Text* text = CreateText(world, "t", *canvas, {300, 80}, "stale");
    UIAnimationHelper::PlayNumberTextIncreaseAnimationForCollectAnimation(text, c.from, c.to, 0.5f, c.prefix, c.postFix);
    Run(0.6f);
    EXPECT_EQ(text->text, c.end) << c.from << " -> " << c.to;
  }
}

TEST(CountTextTest, TruncatesTowardZero) {
  EXPECT_EQ(UIAnimationHelper::CountText(-5, 0, 0.5f, "", ""), "-2");
  EXPECT_EQ(UIAnimationHelper::CountText(0, 7, 0.99f, "", ""), "6");
  EXPECT_EQ(UIAnimationHelper::CountText(0, 3, 0.5f, "$", "!"), "$1!");
}

TEST_F(UiAnimationTest, CountUpOnADestroyedTextStopsQuietly) {
  Text* text = CreateText(world, "t", *canvas, {300, 80}, "");
  bool done = false;
  UIAnimationHelper::PlayNumberTextIncreaseAnimationForCollectAnimation(text, 0, 100, 1.f, std::nullopt, "",
                                                                        [&] { done = true; });
  Run(0.2f);
  // The text goes away with about 0.8 s of counting left. The run that follows passes the planned
  // end, so a tween still alive would touch the dead text or report completion.
  world.Destroy(&text->GetObject());
  Run(1.f);
  EXPECT_FALSE(done);
}

TEST_F(UiAnimationTest, CollectOfFiveItemsStaggersThemAndEndsAfterOnePointNineSeconds) {
  // The items scatter by random offsets; a fixed seed makes them the same on every run.
  Random::Seed(7);
  RectTransform* parent = CreateElement(world, "coins", *canvas, {10, 10});
  // Starts hidden so that the check after the call proves that PlayCollectAnimation shows the
  // parent itself.
  parent->GetObject().SetActive(false);
  std::vector<RectTransform*> items;
  for (int i = 0; i < 5; ++i) items.push_back(CreateElement(world, "coin", *parent, {40, 40}));
  const Vec3 spawn{300, 200, 0}, target{1700, 1000, 0};
  int reached = 0, completed = 0;
  UIAnimationHelper::PlayCollectAnimation(parent, items, spawn, target, [&] { ++reached; }, [&] { ++completed; });
  EXPECT_TRUE(parent->GetObject().ActiveSelf());
  EXPECT_EQ(parent->GetTransform().Position(), spawn);

  // Item positions are relative to the parent, which sits on the spawn point, so (0, 0) means an
  // item has not left yet.
  Run(0.35f);
  EXPECT_NE(items[0]->AnchoredPosition(), Vec2(0, 0));
  EXPECT_EQ(items[4]->AnchoredPosition(), Vec2(0, 0));  // its delay of 0.4 s is still running
  Run(0.1f);
  EXPECT_NE(items[4]->AnchoredPosition(), Vec2(0, 0));
  for (RectTransform* it : items) {
    const Vec2 p = it->AnchoredPosition();
    // At 0.45 s the items are still in the scatter phase, which keeps them within 100 units of the
    // spawn point on each axis.
    EXPECT_LE(std::abs(p.x), 100.f);
    EXPECT_LE(std::abs(p.y), 100.f);
  }
  // The fifth item waits 0.4 s and ends at 1.9 s, so one item's motion takes 1.5 s. At 1.55 s only
  // the first can be done.
  Run(1.1f);  // 1.55 s: the first item has arrived and hidden
  EXPECT_FALSE(items[0]->GetObject().ActiveSelf());
  EXPECT_TRUE(items[4]->GetObject().ActiveSelf());
  EXPECT_EQ(reached, 1);
  // Just short of 1.9 s: completion and the hiding of the parent wait for the last item, not the
  // first.
  Run(0.3f);  // 1.85 s
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(parent->GetObject().ActiveSelf());
  Run(0.1f);  // 1.95 s
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(reached, 5);
  EXPECT_FALSE(parent->GetObject().ActiveSelf());
  EXPECT_FALSE(items[4]->GetObject().ActiveSelf());
}

TEST_F(UiAnimationTest, CollectAgainRestartsItemsFromTheSpawnPoint) {
  RectTransform* parent = CreateElement(world, "gems", *canvas, {10, 10});
  std::vector<RectTransform*> items{CreateElement(world, "gem", *parent, {40, 40})};
  int completed = 0;
  UIAnimationHelper::PlayCollectAnimation(parent, items, {0, 0, 0}, {500, 500, 0}, nullptr, [&] { ++completed; });
  Run(0.8f);
  // Called while the first run is under way. The item must jump back to the spawn point at once,
  // yet both calls still report completion, hence the count of 2. The null callback shows that the
  // per-item one is optional.
  UIAnimationHelper::PlayCollectAnimation(parent, items, {0, 0, 0}, {500, 500, 0}, nullptr, [&] { ++completed; });
  EXPECT_EQ(items[0]->AnchoredPosition(), Vec2(0, 0));
  Run(2.f);
  EXPECT_EQ(completed, 2);
}

// Adds a button with one short animation per pointer event. The order in the constructor matters:
// the scale of 2 is set before the first frame, when the animator takes its base, and layout runs
// before the screen position is read.
class ButtonAnimatorTest : public UiAnimationTest {
 protected:
  ButtonAnimatorTest() {
    button = CreateButton(world, "button", *canvas, {300, 120}, "OK", colors::kWhite);
    animator = button->GetObject().AddComponent<ButtonAnimator>();
    // Each entry is start factor, end factor, seconds and easing. The factors multiply the base
    // scale, so 0.8 on a base of 2 ends at 1.6.
    animator->onMouseDownAnimations = {{1.f, 0.8f, 0.1f, Ease::OutQuad}};
    animator->onMouseUpAnimations = {{0.8f, 1.f, 0.1f, Ease::OutQuad}};
    animator->onMouseEnterAnimations = {{1.f, 1.1f, 0.1f, Ease::OutQuad}};
    animator->onMouseExitAnimations = {{1.1f, 1.f, 0.1f, Ease::OutQuad}};
    button->GetTransform().SetLocalScale(Vec3(2));
    world.Step(0.01f);  // first frame: the animator takes its button and base scale
    UpdateLayout(world);
    at = button->GetObject().GetComponent<RectTransform>()->ScreenPosition();
  }
  float Scale() const { return button->GetTransform().LocalScale().x; }
  Button* button = nullptr;
  ButtonAnimator* animator = nullptr;
  Vec2 at{0};
};

TEST_F(ButtonAnimatorTest, PressShrinksFromTheBaseScaleAndReleaseRestores) {
  events->PointerDown(0, at.x, at.y);
  Run(0.2f);
  // 2 x 0.8 = 1.6; an animation that ignored the base scale would end at 0.8.
  EXPECT_NEAR(Scale(), 1.6f, 1e-4f);
  events->PointerUp(0, at.x, at.y);
  Run(0.2f);
  EXPECT_NEAR(Scale(), 2.f, 1e-4f);
}

TEST_F(ButtonAnimatorTest, SilencedOrNonInteractableButtonsDoNotScale) {
  struct Case {
    const char* name;
    bool canPlay, interactable;
  };
  for (const Case& c : {Case{"CanPlay off", false, true}, Case{"not interactable", true, false}}) {
    // Both settings are written for every case because the cases share one button: the second has
    // to switch CanPlay on again to test interactability alone.
    animator->SetCanPlay(c.canPlay);
    button->SetInteractable(c.interactable);
    events->PointerDown(0, at.x, at.y);
    Run(0.2f);
    EXPECT_FLOAT_EQ(Scale(), 2.f) << c.name;
    // The release ends the press, so the next case starts with the pointer up.
    events->PointerUp(0, at.x, at.y);
    Run(0.2f);
  }
}

TEST_F(ButtonAnimatorTest, EnterTakesTheCurrentScaleAndDisableRestoresTheBase) {
  button->GetTransform().SetLocalScale(Vec3(3));
  // Entering takes the scale of that moment as the new base: 3 x 1.1 = 3.3, not 2 x 1.1 = 2.2.
  events->PointerMove(UiEventSystem::kMouse, at.x, at.y);
  Run(0.2f);
  EXPECT_NEAR(Scale(), 3.3f, 1e-4f);
  EXPECT_FLOAT_EQ(animator->initScaleFactor, 3.f);
  animator->SetEnabled(false);
  // No frame runs between disabling and this check, so the base must be restored at once rather
  // than animated back.
  EXPECT_EQ(button->GetTransform().LocalScale(), Vec3(3));
}

TEST_F(UiAnimationTest, GlowTurnsOnceEveryFiveSecondsAndPausesWhileHidden) {
  Image* glow = CreateImage(world, "glow", *canvas, {200, 200}, colors::kWhite);
  glow->GetObject().AddComponent<GlowRotation>();
  auto angle = [&] { return glm::degrees(glm::angle(glow->GetTransform().LocalRotation())); };
  world.GetTime().timeScale = 0;
  // One turn in 5 s is 72 degrees per second, so 1.25 s gives 90. The time scale is 0, so the glow
  // has to run on unscaled time.
  Run(1.25f);
  EXPECT_NEAR(angle(), 90.f, 1.f);
  glow->GetObject().SetActive(false);
  // A second of hidden time would add 72 degrees if the tween kept running.
  Run(1.f);
  glow->GetObject().SetActive(true);
  EXPECT_NEAR(angle(), 90.f, 1.f);
  Run(1.25f);
  EXPECT_NEAR(angle(), 180.f, 1.f);
  Run(2.5f);  // a whole turn: back to the start and still going
  // After a full turn the angle may read just under 360 or just over 0. Adding 1 before the modulo
  // brings both close to 1, so a single tolerance covers them.
  EXPECT_NEAR(std::fmod(angle() + 1.f, 360.f), 1.f, 1.5f);
  // The tween is registered under the component, so this shows that it loops instead of ending
  // after one turn.
  EXPECT_TRUE(world.Tweens().IsTweening(glow->GetObject().GetComponent<GlowRotation>()));
}
}  // namespace
