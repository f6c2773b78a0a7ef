/*
 * Projects the enemy's position to the screen each frame and derives two states from it: whether
 * it is in view now, and whether it ever was. The first sighting switches the canvas on and starts
 * the pulse, and from then on the canvas turns to the camera. Each change of the current state
 * raises a shared static event without saying which enemy it was. Without a main camera at start,
 * updates do nothing.
 */
#include "play/TutorialEnemyUIController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

using engine::Vec3;

void TutorialEnemyUIController::OnStart() {
  engine::ui::Canvas* c = canvas.Get();
  if (!c) c = GetObject().GetComponentInChildren<engine::ui::Canvas>(true);
  canvas = c;
  if (c) {
    c->SetEnabled(false);
    // Drawn through the main camera unless the canvas brought its own.
    if (c->IsWorldSpace() && !c->viewProjection && !c->Screen().viewProjection) {
      // The main camera is looked up on each call, so the canvas follows a change of camera; with
      // none it gets an identity matrix.
      engine::World* world = &GetWorld();
      c->viewProjection = [world] {
        const engine::Camera* cam = engine::Camera::Main(*world);
        return cam ? cam->ViewProjectionMatrix() : engine::Mat4(1);
      };
    }
  }
  mainCamera = engine::Camera::Main(GetWorld());
}

void TutorialEnemyUIController::OnUpdate() {
  const engine::Camera* cam = mainCamera.Get();
  if (!cam) return;
  const Vec3 s = cam->WorldToScreenPoint(GetTransform().Position());
  // On a 1920 x 1080 view the enemy must lie between 200 and 1720 across and between 200 and 880
  // in height.
  const float w = static_cast<float>(cam->PixelWidth()), h = static_cast<float>(cam->PixelHeight());
  // Behind the camera the projection mirrors; such a point is never in view.
  const bool inView = s.z > 0 && s.x >= kViewInsetPixels && s.x <= w - kViewInsetPixels && s.y >= kViewInsetPixels &&
                      s.y <= h - kViewInsetPixels;
  if (inView && !cameInCameraViewOnce) {
    cameInCameraViewOnce = true;
    if (engine::ui::Canvas* c = canvas.Get()) c->SetEnabled(true);
    StartFocusAnimation();
  }
  if (inView != inCamerView) {
    // Stored before the event is raised, so listeners that ask already see the new state. An enemy
    // that has never been in view raises no off-view event.
    inCamerView = inView;
    if (inView) OnEnemyGetInCameraView.Raise();
    else OnEnemyGetOffCameraView.Raise();
  }
  if (cameInCameraViewOnce) FaceCamera(*cam);
}

void TutorialEnemyUIController::OnDestroy() { focusAnimationSequence.Kill(); }

void TutorialEnemyUIController::StartFocusAnimation() {
  engine::ui::Image* image = focusImage.Get();
  if (!image) return;
  image->color = engine::ui::Color(1, 0, 0, 1);
  engine::Ref<engine::ui::Image> ref(image);
  engine::TweenManager& tw = GetWorld().Tweens();
  engine::Tween swell = tw.To<Vec3>([ref] { return ref ? ref->GetTransform().LocalScale() : Vec3(1); },
                                    [ref](const Vec3& v) {
                                      if (engine::ui::Image* i = ref.Get()) i->GetTransform().SetLocalScale(v);
                                    },
                                    Vec3(1.1f), 0.5f)
                            .SetEase(engine::Ease::InOutSine);
  // The swell to 1.1 takes half a second and then runs backwards, without end. The link ties the
  // sequence to the image, as the image may go before this component does.
  focusAnimationSequence = tw.CreateSequence()
                               .Append(swell)
                               .SetLoops(-1, engine::LoopType::Yoyo)
                               .SetTarget(image)
                               .SetLink([ref] { return static_cast<bool>(ref); });
}

void TutorialEnemyUIController::FaceCamera(const engine::Camera& cam) {
  engine::ui::Canvas* c = canvas.Get();
  if (!c) return;
  engine::Transform& t = c->GetTransform();
  const Vec3 d = cam.GetTransform().Position() - t.Position();
  // A canvas at the camera's own position has no direction to turn to and keeps its rotation.
  if (glm::length(d) > 1e-6f) t.SetRotation(engine::math::LookRotation(d, engine::math::kUp));
}
