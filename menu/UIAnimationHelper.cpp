/*
 * Builds the count-up and the collect effect out of tweens that outlive the call. Their callbacks
 * hold Refs and test them before use, because a text or item may be destroyed while its tween is
 * pending. The collect effect runs one sequence per item, scatter then flight, and a separate
 * delayed call timed to the last landing hides the parent.
 */
#include "menu/UIAnimationHelper.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using engine::Ref;
using engine::ui::RectTransform;
using engine::ui::Text;

std::string UIAnimationHelper::CountText(int startingNumber, int endingNumber, float t, const std::string& prefix,
                                         const std::string& postFix) {
  // In 64 bits and doubles: a count across the whole int range neither overflows nor loses digits.
  const int64_t difference = static_cast<int64_t>(endingNumber) - startingNumber;
  const double value = static_cast<double>(startingNumber) + static_cast<double>(difference) * t;
  // Truncation goes towards zero: 10 to 15 at t = 0.5 is 12.5 and shows 12, while 0 to -5 shows
  // -2.
  return prefix + std::to_string(static_cast<int64_t>(std::trunc(value))) + postFix;
}

engine::Tween UIAnimationHelper::PlayNumberTextIncreaseAnimationForCollectAnimation(
    Text* numberText, int startingNumber, int endingNumber, float duration, const std::optional<std::string>& prefix,
    const std::string& postFix, std::function<void()> OnCompelete) {
  // With no text the caller gets an empty tween and OnCompelete is not called.
  if (!numberText) return {};
  Ref<Text> text(numberText);
  const std::string pre = prefix.value_or("");
  auto show = [text, startingNumber, endingNumber, pre, postFix](float t) {
    if (Text* x = text.Get()) x->SetText(CountText(startingNumber, endingNumber, t, pre, postFix));
  };
  // Writes the starting number at once, so the text does not show its old content until the first
  // tick.
  show(0);
  // The running value lives on the heap because the getter and setter outlast this function and
  // must share it.
  auto t = std::make_shared<float>(0.f);
  return numberText->GetWorld()
      .Tweens()
      .To<float>([t] { return *t; },
                 [t, show](const float& v) {
                   *t = v;
                   show(v);
                 },
                 1.f, duration)
      .SetFrom(0.f)
      .SetUpdate(true)
      .SetTarget(numberText)
      .SetLink([text] { return static_cast<bool>(text); })
      .OnComplete([show, done = std::move(OnCompelete)] {
        // Writes the end value outright, so the final text does not depend on where the last tick
        // fell.
        show(1);
        if (done) done();
      });
}

void UIAnimationHelper::PlayCollectAnimation(RectTransform* itemParentTrans,
                                             const std::vector<RectTransform*>& itemTransforms,
                                             const engine::Vec3& spawnPosition, const engine::Vec3& targetPosition,
                                             std::function<void()> onItemReachedTargetPosition,
                                             std::function<void()> OnComplete) {
  // Without a parent nothing plays and neither callback is called.
  if (!itemParentTrans) return;
  engine::World& world = itemParentTrans->GetWorld();
  engine::TweenManager& tw = world.Tweens();
  itemParentTrans->GetObject().SetActive(true);
  itemParentTrans->GetTransform().SetPosition(spawnPosition);

  for (size_t i = 0; i < itemTransforms.size(); ++i) {
    RectTransform* item = itemTransforms[i];
    // A null entry is skipped but keeps its index, so the items after it start no earlier.
    if (!item) continue;
    Ref<RectTransform> ref(item);
    // Tweens left from an earlier run would fight the new ones over the item's position. The
    // sequence below takes the item as its target, which lets this call find it.
    tw.KillAll(item);
    // Puts the item back at its anchor under the parent, which already stands at the spawn point.
    item->SetAnchoredPosition({0, 0});
    item->GetObject().SetActive(true);

    // Each axis is drawn separately, so the spots fill a square reaching 100 units either way, not
    // a circle.
    const engine::Vec2 scatter{engine::Random::Range(-kScatterRange, kScatterRange),
                               engine::Random::Range(-kScatterRange, kScatterRange)};
    engine::Tween spread = tw.To<engine::Vec2>(
                                 [ref] { return ref ? ref->AnchoredPosition() : engine::Vec2(0); },
                                 [ref](const engine::Vec2& p) {
                                   if (RectTransform* r = ref.Get()) r->SetAnchoredPosition(p);
                                 },
                                 scatter, kScatterTime)
                                 .SetEase(engine::Ease::OutSine);
    // The flight drives the transform's position, not the anchored one used for the scatter,
    // because targetPosition is not relative to the parent.
    engine::Tween fly = tw.To<engine::Vec3>(
                              [ref] { return ref ? ref->GetTransform().Position() : engine::Vec3(0); },
                              [ref](const engine::Vec3& p) {
                                if (RectTransform* r = ref.Get()) r->GetTransform().SetPosition(p);
                              },
                              targetPosition, kFlyTime)
                              .OnComplete([reached = onItemReachedTargetPosition] {
                                // Runs once for each item that lands, so a counter can tick up per
                                // coin.
                                if (reached) reached();
                              });
    // Item 3 waits 0.3 s, scatters for 0.5 s and flies for 1 s, landing at 1.8 s.
    tw.CreateSequence()
        .Append(spread)
        .Append(fly)
        .SetDelay(static_cast<float>(i) * kItemStagger)
        .SetUpdate(true)
        .SetTarget(item)
        .SetLink([ref] { return static_cast<bool>(ref); })
        .OnComplete([ref] {
          // The item disappears on landing, before the parent is hidden.
          if (RectTransform* r = ref.Get()) r->GetObject().SetActive(false);
        });
  }

  // The size becomes an int before 1 is taken off, since an unsigned 0 - 1 would wrap to a huge
  // number. Ten items give 0.9 + 1.5 = 2.4 s; an empty list gives 1.4 s and still reaches
  // OnComplete.
  const float total =
      static_cast<float>(static_cast<int>(itemTransforms.size()) - 1) * kItemStagger + kScatterTime + kFlyTime;
  Ref<RectTransform> parent(itemParentTrans);
  tw.DelayedCall(
        total,
        [parent, done = std::move(OnComplete)] {
          if (RectTransform* p = parent.Get()) p->GetObject().SetActive(false);
          if (done) done();
        },
        true)
      .SetLink([parent] { return static_cast<bool>(parent); });
}
