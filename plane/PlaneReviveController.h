#pragma once
// Puts a destroyed player plane back into the air: full health, 20 up, nose up, and
// half transparent and physically inert for two seconds while the player takes over.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"

class Plane;
class PlaneInputController;

class PlaneReviveController : public engine::Behaviour<PlaneReviveController> {
 public:
  engine::MaterialPtr material;
  engine::Ref<Plane> plane;
  engine::Ref<PlaneInputController> planeInputController;
  engine::Ref<engine::Rigidbody> rb;
  engine::Vec4 originalColor{1};

  static inline engine::Event<> OnPlaneRevived{"PlaneReviveController.OnPlaneRevived"};

  void Revive();
  void SetTransparentMode(bool isTransparent);

  void OnCreate() override;

 private:
  engine::Routine Grace();
};
