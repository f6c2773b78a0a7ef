#pragma once
// A finger down and up on the middle of a button, through the UI's pointer events, as a player taps.
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace fixture {
inline void TapButton(engine::World& world, engine::ui::UiEventSystem& events, const engine::ui::Button& button) {
  engine::ui::UpdateLayout(world);
  const engine::Vec2 at = button.GetObject().GetComponent<engine::ui::RectTransform>()->ScreenPosition();
  events.PointerDown(0, at.x, at.y);
  events.PointerUp(0, at.x, at.y);
}
// The same on any element with a rect (an input field).
inline void TapButtonAt(engine::World& world, engine::ui::UiEventSystem& events, const engine::SceneObject& element) {
  engine::ui::UpdateLayout(world);
  const engine::Vec2 at = element.GetComponent<engine::ui::RectTransform>()->ScreenPosition();
  events.PointerDown(0, at.x, at.y);
  events.PointerUp(0, at.x, at.y);
}
}  // namespace fixture
