#pragma once
// A focus marker an enemy carries on its own world-space canvas: switched on, red and pulsing the
// first time the enemy comes well inside the screen, and turned to face the camera from then on.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

class TutorialEnemyUIController : public engine::Behaviour<TutorialEnemyUIController> {
 public:
  // How far inside every screen edge the enemy must be to count as in view.
  static constexpr float kViewInsetPixels = 200.f;

  engine::Ref<engine::ui::Image> focusImage;
  engine::Ref<engine::ui::Canvas> canvas;
  engine::Ref<engine::Camera> mainCamera;
  bool cameInCameraViewOnce = false;
  bool inCamerView = false;
  engine::Sequence focusAnimationSequence;

  bool InCamerView() const { return inCamerView; }

  static inline engine::Event<> OnEnemyGetInCameraView{"TutorialEnemyUIController.OnEnemyGetInCameraView"};
  static inline engine::Event<> OnEnemyGetOffCameraView{"TutorialEnemyUIController.OnEnemyGetOffCameraView"};

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void StartFocusAnimation();
  void FaceCamera(const engine::Camera& cam);
};
