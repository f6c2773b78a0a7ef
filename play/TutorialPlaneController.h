#pragma once
// The ghost plane of the first levels: rides on the player's plane and turns to the heading the
// joystick asks for, so a new player sees where the stick will take the plane.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class Plane;
class FixedJoystick;

class TutorialPlaneController : public engine::Behaviour<TutorialPlaneController> {
 public:
  engine::Ref<engine::SceneObject> meshParentTransform;
  engine::Ref<Plane> plane;
  engine::Ref<FixedJoystick> joystick;

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;

  void AttachTo(Plane* builtPlane);
};
