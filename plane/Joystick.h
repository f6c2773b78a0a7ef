#pragma once
// The on-screen stick. A touch's direction from the centre (not its distance) becomes `input`;
// the smoothed direction turns towards it at the plane's turn rate. Releasing keeps the last direction.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

enum class AxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };

class Joystick : public engine::Behaviour<Joystick>, public engine::ui::IPointerDown, public engine::ui::IDrag {
 public:
  float handleRange = 1;
  float deadZone = 0;
  AxisOptions axisOptions = AxisOptions::Both;
  bool snapX = false, snapY = false;
  engine::Ref<engine::ui::RectTransform> background, handle;
  engine::Ref<engine::ui::RectTransform> handleArrowRectTransform, lerpedHandleArrowRectTransform;
  engine::Vec2 input{0};
  bool canControl = true;
  bool limitControl = true;

  engine::Vec2 Direction() const;
  engine::Vec2 LerpInput() const { return lerpInput; }
  engine::Vec2 GetLerpedDirection(float lerpValue);
  void DisableAccess() { canControl = false; }
  void EnableAccess() { canControl = true; }
  void SetInputDirection(engine::Vec2 direction);
  void SetLerpInputDirection(engine::Vec2 direction);
  void DisableControlLimitAfterDelay();

  // A touch at a screen position (pixels, origin bottom-left).
  void HandleTouch(engine::Vec2 screenPosition);
  // A steering direction from keys or a gamepad, handled as a touch in that direction.
  void Steer(engine::Vec2 direction);

  static inline engine::Event<engine::Vec2> OnJoystickMove{"Joystick.OnJoystickMove"};

  void OnPointerDown(engine::ui::PointerEventData& e) override { HandleTouch(e.position); }
  void OnDrag(engine::ui::PointerEventData& e) override { HandleTouch(e.position); }
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 protected:
  engine::Vec2 lerpInput{0};

 private:
  void Accept(engine::Vec2 v);
  float SnapComponent(float value, bool isX) const;
  engine::Vec2 Radius() const;
  static void PointArrow(const engine::Ref<engine::ui::RectTransform>& arrow, engine::Vec2 dir);
};

// The variant placed in the level: findable through the scene's registry.
class FixedJoystick : public engine::Behaviour<FixedJoystick, Joystick> {
 public:
  void OnCreate() override;
};
