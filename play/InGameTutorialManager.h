#pragma once
// Teaching by pointing on the first campaign levels: an arrow at the plane toward enemies that are
// off screen, a pulsing ring on each enemy once it has been seen, a short "destroy" instruction,
// the bomb button wiggling while the bomb would land on a live vehicle, and the ghost plane.
// On every campaign level the arrow shows the way out (+Z) once the counted enemies are gone.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

class Bomber;
class CampaignGameManager;
class EnemyManager;
class IExplodable;
class TutorialPlaneController;

class InGameTutorialManager : public engine::Behaviour<InGameTutorialManager> {
 public:
  struct TutorialEnemy {
    engine::Ref<engine::SceneObject> Transform;
    engine::Ref<IExplodable> Explodable;
    bool InGameViewOnce = false;
    bool InGameView = false;

    // A destroyed object counts as exploded.
    bool Exploded() const;
  };

  // Scene data.
  engine::Ref<CampaignGameManager> campaignGameManager;
  engine::Ref<EnemyManager> enemyManager;
  engine::Ref<engine::Camera> mainCamera;
  int maxLevelToShowTutorial = 4;
  engine::Ref<TutorialPlaneController> tutorialPlane;
  engine::Ref<engine::SceneObject> tutorialPlaneMeshParent;
  engine::Ref<engine::SceneObject> tutorialArrowTranform;
  engine::Ref<engine::SpriteRenderer> tutorialArrowSpriteRenderer;
  engine::Ref<engine::ui::Canvas> focusCanvas;
  engine::Ref<engine::SceneObject> focusImageTemplate;  // an Image; one copy per tutorial enemy
  engine::Vec3 focusPositionOffsetInWorld{0};
  engine::Ref<engine::ui::Text> destroyEnemyText;
  engine::LayerMask groundLayerMask = 0;
  engine::LayerMask vehicleLayerMask = 0;
  engine::Ref<engine::FeedbackPlayer> bombButtonJiggleAnimation;

  // State.
  int currentLevel = 0;
  std::vector<TutorialEnemy> tutorialEnemies;
  std::vector<engine::Ref<engine::ui::Image>> focusImages;  // same index as tutorialEnemies
  int enemiesInViewCount = 0;
  int lastEnemyWentOutOfView = -1;  // index into tutorialEnemies, -1 for none
  engine::Ref<Bomber> bomber;
  engine::Vec3 lineRendererContactPoint{0};
  engine::Vec3 lineRendererLastPoint{0};
  bool deactivatedAllFocusImages = false;
  bool isAnyEnemyInViewOnce = false;

  static constexpr float kFadeAlpha = 0.1f;
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kDestroyTextDelay = 1.f;
  static constexpr float kDestroyTextHideTime = 8.f;
  static constexpr float kFallbackDelay = 3.f;
  static constexpr float kImpactRadius = 5.f;
  static constexpr float kGroundProbeHeight = 50.f;

  bool IsTutorialLevel() const { return maxLevelToShowTutorial >= currentLevel; }
  const TutorialEnemy* LastEnemyWentOutOfView() const;
  bool ArrowShown() const;

  // After the generator and the plane builder, so the plane and its bombs exist on the first frame.
  int ExecutionOrder() const override { return 10; }
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;

  void AddEnemy(engine::SceneObject* enemy);
  void OnGameStarted();
  void OnGameWin();
  void OnGameLose();
  void OnPlaneRevived();

 private:
  void UpdateBombHint();
  void UpdateEnemy(size_t i, const engine::Camera* cam);
  bool AllCountedEnemiesDestroyed() const;
  void ShowArrow(bool show);
  void PointArrow(const engine::Vec3& direction);
  void ShowRing(size_t i, const engine::Vec3& screen);
  void HideRing(size_t i);
  void HideAllRings();
  int FirstLivingEnemy() const;
  engine::Routine DestroyTextRoutine();
  engine::Routine FallbackRoutine();
};
