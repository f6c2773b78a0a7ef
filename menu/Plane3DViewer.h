#pragma once
// Lets the player turn the hangar's plane by dragging over the view: pitch held within 25 degrees
// of the rest pose, yaw free; on release it turns back to rest.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"

class Plane3DViewer : public engine::Behaviour<Plane3DViewer>,
                      public engine::ui::IBeginDrag,
                      public engine::ui::IDrag,
                      public engine::ui::IEndDrag {
 public:
  static constexpr float kPitchLimit = 25;
  static constexpr float kReturnSeconds = 1;
  static constexpr engine::Vec3 kEnableOffset{30, 30, 0};

  engine::Ref<engine::SceneObject> planeParent;  // carries the plane models
  float rotationSpeed = 0.5f;
  float totalXAngleRotated = 0;
  engine::Vec3 initialEulerRotation{0};

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnBeginDrag(engine::ui::PointerEventData& e) override;
  void OnDrag(engine::ui::PointerEventData& e) override;
  void OnEndDrag(engine::ui::PointerEventData& e) override;

  // One drag step with pointer movement (dx, dy) over frame time t.
  void DragBy(engine::Vec2 delta, float t);

 private:
  void TurnBack();
  bool initialTaken_ = false;
};
