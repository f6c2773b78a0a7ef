/*
 * Turns the scrollbar's value into a selected entry and eases the list onto it. Each update spaces
 * the entries evenly over 0..1, moves the bar, then finds the entry whose window holds scroll_pos
 * and scales the entries to match. A drag sets scroll_pos from the bar, while a tap sets it to the
 * entry's position and starts a pull of about one second.
 */
#include "menu/SnappingSwipeController.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"

namespace {
// Depth scale stays 1: a flat 0 would make the entry's transform singular, and taps could no
// longer be mapped onto it.
engine::Vec3 ScaleToward(const engine::Vec3& s, float target) {
  // Covers a tenth of the remaining gap per call: from 0.8 towards 1 it goes 0.82, then 0.838. The
  // pace therefore follows the frame count, not time.
  return {s.x + (target - s.x) * 0.1f, s.y + (target - s.y) * 0.1f, 1.f};
}
}  // namespace

// One entry has nothing to space against: it sits at 0 with the whole bar as its window.
float SnappingSwipeController::Spacing() const { return pos.size() > 1 ? 1.f / static_cast<float>(pos.size() - 1) : 1.f; }

void SnappingSwipeController::RebuildPositions(int n) {
  // The size must be set before Spacing is called, since Spacing reads it. Five entries give 0,
  // 0.25, 0.5, 0.75 and 1.
  pos.assign(static_cast<size_t>(n), 0.f);
  const float d = Spacing();
  for (int i = 0; i < n; ++i) pos[static_cast<size_t>(i)] = d * static_cast<float>(i);
}

bool SnappingSwipeController::InWindow(int i, float at) const {
  const float d = Spacing();
  const float p = pos[static_cast<size_t>(i)];
  // Both ends are excluded, so a value exactly midway between two entries belongs to neither.
  return at > p - d / 2 && at < p + d / 2;
}

void SnappingSwipeController::OnUpdate() {
  const auto& buttons = GetObject().Children();
  const int n = static_cast<int>(buttons.size());
  if (n == 0) return;
  RebuildPositions(n);
  auto* bar = scrollbar ? scrollbar->GetComponent<engine::ui::Scrollbar>() : nullptr;
  if (!bar) return;
  const float dt = GetWorld().GetTime().unscaledDeltaTime;

  if (runIt) {
    for (int i = 0; i < n; ++i) {
      // Windows do not overlap, so at most one entry passes and the bar moves once per update.
      if (!InWindow(i, scroll_pos)) continue;
      const float target = pos[static_cast<size_t>(std::clamp(btnNumber, 0, n - 1))];
      // Capping the step at 1 keeps a long frame from overshooting the target.
      bar->SetValue(std::max(0.f, bar->Value() + (target - bar->Value()) * std::min(dt, 1.f)));
    }
    time_ += dt;
    if (time_ > 1.f) {
      time_ = 0;
      runIt = false;
    }
  }

  auto* events = GetWorld().GetSubsystem<engine::ui::UiEventSystem>();
  if (events && events->AnyPointerPressed()) {
    // After release scroll_pos keeps this last value, which fixes the entry the bar then settles
    // on.
    scroll_pos = bar->Value();  // the player is scrolling
  } else {
    for (int i = 0; i < n; ++i)
      if (InWindow(i, scroll_pos)) bar->SetValue(bar->Value() + (pos[static_cast<size_t>(i)] - bar->Value()) * 0.1f);
  }

  const auto* pictures = imageContent ? &imageContent->Children() : nullptr;
  auto picture = [&](int i) -> engine::SceneObject* {
    return pictures && i < static_cast<int>(pictures->size()) ? (*pictures)[static_cast<size_t>(i)].get() : nullptr;
  };
  // Stays -1 when scroll_pos lies in no window; scales and selection are then left alone.
  int selected = -1;
  for (int i = 0; i < n; ++i)
    if (InWindow(i, scroll_pos)) selected = i;
  for (int i = 0; i < n && selected >= 0; ++i) {
    engine::Transform& b = buttons[static_cast<size_t>(i)]->GetTransform();
    engine::SceneObject* p = picture(i);
    b.SetLocalScale(ScaleToward(b.LocalScale(), i == selected ? 1.f : 0.8f));
    if (p) p->GetTransform().SetLocalScale(ScaleToward(p->GetTransform().LocalScale(), i == selected ? 1.2f : 0.8f));
  }
  // A tap has already set btnNumber and raised the event, so settling on that entry does not
  // announce it twice.
  if (selected >= 0 && btnNumber != selected) {
    btnNumber = selected;
    OnIndexChanged.Raise(selected);
  }
}

// The tapped entry is found by identity, so entry names stay as authored.
void SnappingSwipeController::WhichBtnClicked(engine::ui::Button* button) {
  if (!button) return;
  const engine::SceneObject* parent = button->GetObject().Parent();
  if (!parent) return;
  const auto& siblings = parent->Children();
  const int n = static_cast<int>(siblings.size());
  // A tap can come before the first update or after entries were added, when pos does not yet
  // match the children.
  if (static_cast<int>(pos.size()) != n) RebuildPositions(n);
  for (int i = 0; i < n; ++i) {
    if (siblings[static_cast<size_t>(i)].get() != &button->GetObject()) continue;
    btnNumber = i;
    takeTheBtn = button;
    time_ = 0;
    scroll_pos = pos[static_cast<size_t>(i)];
    runIt = true;
    OnIndexChanged.Raise(i);
    return;
  }
}
