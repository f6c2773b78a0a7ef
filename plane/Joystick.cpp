/*
 * Turns touches and steering calls into a stick direction, and turns a second, smoothed direction
 * towards it. HandleTouch and Steer both normalise and go through Accept, which applies the
 * limits, moves the handle and raises OnJoystickMove. GetLerpedDirection advances lerpInput by one
 * frame's step per call, so its caller sets the pace.
 */
#include "plane/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "play/GameManager.h"

using engine::Vec2;
using engine::Vec3;

namespace {
Vec2 NormalizedOrZero(Vec2 v) {
  const float len = glm::length(v);
  return len > 0.00001f ? v / len : Vec2(0);
}
float Sign(float v) { return v > 0 ? 1.f : -1.f; }
}  // namespace

void FixedJoystick::OnCreate() { ServiceLocator::ForSceneOf(*this)->Register<FixedJoystick>(this); }

void Joystick::OnEnable() {
  // In level 1 limitControl keeps its default of true until five seconds after the game starts;
  // other levels drop it at once.
  if (LevelDataHandler::GetCurrentLevel() == 1) {
    GameManager::OnGameStarted.Add(this, [this] { DisableControlLimitAfterDelay(); });
  } else {
    limitControl = false;
  }
}

void Joystick::OnDisable() { GameManager::OnGameStarted.RemoveAll(this); }

void Joystick::DisableControlLimitAfterDelay() {
  // The callback runs seconds later, so it holds a Ref and checks it in case the stick is gone by
  // then.
  engine::Ref<Joystick> self(this);
  GetWorld().Tweens().DelayedCall(5.f, [self] {
    if (Joystick* j = self.Get()) j->limitControl = false;
  }, true);
}

void Joystick::OnStart() {
  handleRange = std::max(0.f, handleRange);
  deadZone = std::max(0.f, deadZone);
  if (!GetObject().GetComponentInParent<engine::ui::Canvas>(true)) engine::Log::Error("The Joystick is not placed inside a canvas");
  if (engine::ui::RectTransform* h = handle.Get()) {
    h->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    h->SetPivot({0.5f, 0.5f});
    h->SetAnchoredPosition({0, 0});
    h->SetAnchoredPosition({Radius().x, 0});
  }
}

Vec2 Joystick::Radius() const {
  const engine::ui::RectTransform* bg = background.Get();
  return bg ? bg->SizeDelta() * 0.5f : Vec2(1);
}

void Joystick::HandleTouch(Vec2 screenPosition) {
  if (!canControl) return;
  const engine::ui::RectTransform* bg = background.Get();
  if (!bg) return;
  const Vec2 centre = bg->ScreenPosition();
  const engine::ui::Canvas* canvas = bg->GetCanvas();
  const float scale = canvas ? canvas->ScaleFactor() : 1.f;
  const Vec2 r = Radius();
  // The radius is in canvas units and the touch in pixels, hence the scale factor.
  Vec2 v = (screenPosition - centre) / (r * scale);
  Accept(NormalizedOrZero(v));
}

void Joystick::Steer(Vec2 direction) {
  if (!canControl) return;
  Accept(NormalizedOrZero(direction));
}

void Joystick::Accept(Vec2 v) {
  input = v;
  // Straight up (0, 1) becomes (1, 0.2), which the length check below scales to about (0.98,
  // 0.196): 11.3 degrees of climb.
  if (limitControl) input = Vec2(1, std::clamp(input.y, -0.2f, 0.2f));
  if (axisOptions == AxisOptions::Horizontal) input.y = 0;
  if (axisOptions == AxisOptions::Vertical) input.x = 0;
  const float len = glm::length(input);
  if (len <= deadZone) {
    input = Vec2(0);
  } else if (len > 1) {
    input /= len;
  }
  if (engine::ui::RectTransform* h = handle.Get()) h->SetAnchoredPosition(input * Radius() * handleRange);
  PointArrow(handleArrowRectTransform, input);
  OnJoystickMove.Raise(Direction());
}

float Joystick::SnapComponent(float value, bool isX) const {
  if (value == 0) return 0;
  if (axisOptions != AxisOptions::Both) return Sign(value);
  // The angle is measured from straight up. For (0.3, 0.95) it is about 17.5 degrees, so x snaps
  // to 0 and y to 1.
  const float phi = engine::math::Angle(Vec3(input, 0), Vec3(0, 1, 0));
  if (isX) return (phi < 22.5f || phi > 157.5f) ? 0.f : Sign(value);
  return (phi > 67.5f && phi < 112.5f) ? 0.f : Sign(value);
}

Vec2 Joystick::Direction() const {
  return {snapX ? SnapComponent(input.x, true) : input.x, snapY ? SnapComponent(input.y, false) : input.y};
}

Vec2 Joystick::GetLerpedDirection(float lerpValue) {
  lerpInput = NormalizedOrZero(lerpInput);
  const bool zero = glm::length(lerpInput) <= 0.00001f || glm::length(input) <= 0.00001f;
  const float theta = zero ? 0.f : engine::math::Angle(Vec3(lerpInput, 0), Vec3(input, 0));
  const float dt = GetWorld().GetTime().deltaTime;
  // The step is a fixed angle per second: at 90 degrees apart, a rate of 180 and a frame of 0.02
  // s, t is 3.6 / 90 = 0.04. A zero theta takes the target directly and avoids dividing by zero.
  const float t = theta == 0 ? 1.f : std::clamp(dt * lerpValue / theta, 0.f, 1.f);
  const Vec2 dir = Direction();
  const Vec3 s = t >= 1.f ? Vec3(dir, 0) : engine::math::Slerp(Vec3(lerpInput, 0), Vec3(dir, 0), t);
  lerpInput = Vec2(s.x, s.y);
  PointArrow(lerpedHandleArrowRectTransform, lerpInput);
  return lerpInput;
}

// Bypasses Accept: no limit, dead zone or normalising applies, and OnJoystickMove is not raised.
void Joystick::SetInputDirection(Vec2 direction) {
  input = direction;
  if (engine::ui::RectTransform* h = handle.Get()) h->SetAnchoredPosition(direction * Radius().x);
  PointArrow(handleArrowRectTransform, direction);
}

// Leaves input alone, so the next GetLerpedDirection starts turning from here back towards input.
void Joystick::SetLerpInputDirection(Vec2 direction) {
  lerpInput = direction;
  PointArrow(handleArrowRectTransform, direction);
  PointArrow(lerpedHandleArrowRectTransform, direction);
}

void Joystick::PointArrow(const engine::Ref<engine::ui::RectTransform>& arrow, Vec2 dir) {
  if (engine::ui::RectTransform* a = arrow.Get()) engine::ui::PointArrow(*a, dir);
}
