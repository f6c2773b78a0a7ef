/*
 * Guides the player with rings around enemies, an arrow toward an enemy off screen or the way out,
 * and a jiggling bomb button while the aimed path ends at a living target. Generator events fill
 * tutorialEnemies and focusImages, two lists that share one index. OnUpdate runs the bomb hint,
 * then the way-out check, which ends the frame's work once the counted enemy health is gone, and
 * last the tracking of each enemy on tutorial levels. That tracking keeps enemiesInViewCount,
 * which decides when the arrow gives way to the rings.
 */
#include "play/InGameTutorialManager.h"

#include <cmath>

#include "enemies/EnemyManager.h"
#include "enemies/IDamageable.h"
#include "enemies/IExplodable.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/RectTransform.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "level/LevelGenerator.h"
#include "plane/Plane.h"
#include "plane/PlaneReviveController.h"
#include "play/CampaignGameManager.h"
#include "play/TutorialPlaneController.h"
#include "weapons/Bomber.h"

using engine::SceneObject;
using engine::Vec3;

namespace {
const Vec3 kWayOut{0, 0, 1};

void SetActive(const engine::Ref<SceneObject>& o, bool active) {
  if (SceneObject* x = o.Get(); x && x->ActiveSelf() != active) x->SetActive(active);
}
}  // namespace

// A missing explodable or a vanished object counts as exploded, so a false result also tells
// callers that Transform can be dereferenced.
bool InGameTutorialManager::TutorialEnemy::Exploded() const {
  const IExplodable* e = Explodable.Get();
  return !e || !Transform || e->IsExploded();
}

// Null stands for "no target yet" (index -1) as well as an index past the list. The pointer goes
// into the vector, so don't keep it across AddEnemy, whose push_back may move the elements.
const InGameTutorialManager::TutorialEnemy* InGameTutorialManager::LastEnemyWentOutOfView() const {
  if (lastEnemyWentOutOfView < 0 || lastEnemyWentOutOfView >= static_cast<int>(tutorialEnemies.size())) return nullptr;
  return &tutorialEnemies[static_cast<size_t>(lastEnemyWentOutOfView)];
}

bool InGameTutorialManager::ArrowShown() const {
  const SceneObject* a = tutorialArrowTranform.Get();
  return a && a->ActiveSelf();
}

void InGameTutorialManager::OnEnable() {
  currentLevel = LevelDataHandler::GetCurrentLevel();
  if (IsTutorialLevel()) {
    LevelGenerator::OnEnemyAdded.Add(this, [this](SceneObject* e) { AddEnemy(e); });
    GameManager::OnGameStarted.Add(this, [this] { OnGameStarted(); });
  }
  GameManager::OnGameWin.Add(this, [this] { OnGameWin(); });
  GameManager::OnGameLose.Add(this, [this] { OnGameLose(); });
  PlaneReviveController::OnPlaneRevived.Add(this, [this] { OnPlaneRevived(); });
}

// The handlers capture this and the events are reached through their classes, not through an
// instance, so they must be removed here. The two added only on tutorial levels are removed
// regardless of level.
void InGameTutorialManager::OnDisable() {
  LevelGenerator::OnEnemyAdded.RemoveAll(this);
  GameManager::OnGameStarted.RemoveAll(this);
  GameManager::OnGameWin.RemoveAll(this);
  GameManager::OnGameLose.RemoveAll(this);
  PlaneReviveController::OnPlaneRevived.RemoveAll(this);
}

void InGameTutorialManager::OnStart() {
  if (!mainCamera) mainCamera = engine::Camera::Main(GetWorld());
  if (!IsTutorialLevel()) {
    SetActive(tutorialPlaneMeshParent, false);
    if (engine::ui::Canvas* c = focusCanvas.Get()) c->SetEnabled(false);
  } else {
    Plane* plane = nullptr;
    if (ServiceLocator::ForSceneOf(*this)->TryGet<Plane>(plane) && plane)
      bomber = plane->GetObject().GetComponentInChildren<Bomber>(true);
    // Only the renderer is switched off. OnUpdate may already activate and turn the arrow object,
    // but nothing is drawn until OnGameStarted enables the sprite.
    if (engine::SpriteRenderer* s = tutorialArrowSpriteRenderer.Get()) s->SetEnabled(false);
  }
  // The arrow breathes whenever it is shown, on every level.
  if (engine::SpriteRenderer* sprite = tutorialArrowSpriteRenderer.Get()) {
    // The tween loops without end, so its callbacks hold a Ref instead of the raw pointer, and the
    // link ties its life to the sprite.
    engine::Ref<engine::SpriteRenderer> ref(sprite);
    GetWorld()
        .Tweens()
        .To<float>([ref] { return ref ? ref->color.w : 1.f; },
                   [ref](const float& a) {
                     if (engine::SpriteRenderer* s = ref.Get()) s->color.w = a;
                   },
                   kFadeAlpha, kFadeSeconds)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetTarget(sprite)
        .SetLink([ref] { return static_cast<bool>(ref); });
  }
}

void InGameTutorialManager::AddEnemy(SceneObject* enemy) {
  if (!enemy) return;
  TutorialEnemy e;
  e.Transform = enemy;
  e.Explodable = enemy->GetComponent<IExplodable>();
  tutorialEnemies.push_back(e);
  engine::ui::Image* ring = nullptr;
  const SceneObject* tpl = focusImageTemplate.Get();
  engine::ui::Canvas* canvas = focusCanvas.Get();
  if (tpl && canvas) {
    SceneObject* o = GetWorld().Instantiate(*tpl, &canvas->GetObject());
    o->SetActive(false);
    ring = o->GetComponent<engine::ui::Image>();
  }
  // Pushed even when there is no ring: UpdateEnemy reads focusImages at the enemy's index, so a
  // skipped entry would shift every later ring to the wrong enemy.
  focusImages.emplace_back(ring);
}

void InGameTutorialManager::OnGameStarted() {
  if (engine::SpriteRenderer* s = tutorialArrowSpriteRenderer.Get()) s->SetEnabled(true);
  StartRoutine(DestroyTextRoutine());
}

engine::Routine InGameTutorialManager::DestroyTextRoutine() {
  co_await engine::RealSeconds(kDestroyTextDelay);
  if (engine::ui::Text* t = destroyEnemyText.Get()) t->GetObject().SetActive(true);
  // Both constants count from the start of the game, so the second wait is only their difference.
  co_await engine::RealSeconds(kDestroyTextHideTime - kDestroyTextDelay);
  if (engine::ui::Text* t = destroyEnemyText.Get()) t->GetObject().SetActive(false);
}

void InGameTutorialManager::OnGameWin() {
  SetActive(tutorialPlaneMeshParent, false);
  HideAllRings();
}

void InGameTutorialManager::OnGameLose() {
  ShowArrow(false);
  HideAllRings();
}

void InGameTutorialManager::OnPlaneRevived() {
  if (AllCountedEnemiesDestroyed()) ShowArrow(true);
}

bool InGameTutorialManager::AllCountedEnemiesDestroyed() const {
  const EnemyManager* em = enemyManager.Get();
  return em && em->CurrentEnemyHealth() <= 0;
}

void InGameTutorialManager::ShowArrow(bool show) { SetActive(tutorialArrowTranform, show); }

// A direction of almost no length has no heading to turn to, so the arrow keeps the one it has.
void InGameTutorialManager::PointArrow(const Vec3& direction) {
  SceneObject* a = tutorialArrowTranform.Get();
  if (!a || glm::length(direction) < 1e-6f) return;
  a->GetTransform().SetForward(direction);
}

void InGameTutorialManager::OnUpdate() {
  UpdateBombHint();

  if (AllCountedEnemiesDestroyed()) {
    ShowArrow(true);
    // Turns the arrow only when it is more than about 0.8 degrees off (the cosine of that angle is
    // 0.9999).
    if (SceneObject* a = tutorialArrowTranform.Get(); a && glm::dot(a->GetTransform().Forward(), kWayOut) < 0.9999f)
      PointArrow(kWayOut);
    if (!deactivatedAllFocusImages) {
      HideAllRings();
      deactivatedAllFocusImages = true;
    }
    return;
  }

  if (!IsTutorialLevel()) return;
  // Until an enemy has been seen, the arrow points the way out. Showing it also starts the
  // fallback, and the ArrowShown test keeps later frames from starting another while it stays up.
  if (!isAnyEnemyInViewOnce) {
    if (!ArrowShown()) {
      ShowArrow(true);
      StartRoutine(FallbackRoutine());
    }
    PointArrow(kWayOut);
  }

  const engine::Camera* cam = mainCamera.Get();
  for (size_t i = 0; i < tutorialEnemies.size(); ++i) UpdateEnemy(i, cam);
}

// If no enemy has left the view by the end of the delay, the first one added becomes the arrow's
// target. Setting isAnyEnemyInViewOnce stops OnUpdate from pointing the way out, so UpdateEnemy
// can take over the aiming.
engine::Routine InGameTutorialManager::FallbackRoutine() {
  co_await engine::RealSeconds(kFallbackDelay);
  if (lastEnemyWentOutOfView >= 0) co_return;
  if (!tutorialEnemies.empty()) lastEnemyWentOutOfView = 0;
  isAnyEnemyInViewOnce = true;
}

int InGameTutorialManager::FirstLivingEnemy() const {
  for (size_t i = 0; i < tutorialEnemies.size(); ++i)
    if (!tutorialEnemies[i].Exploded()) return static_cast<int>(i);
  return -1;
}

void InGameTutorialManager::UpdateEnemy(size_t i, const engine::Camera* cam) {
  TutorialEnemy& e = tutorialEnemies[i];
  engine::ui::Image* ring = focusImages[i].Get();

  if (!e.Exploded()) {
    if (!cam) return;
    const Vec3 s = cam->WorldToScreenPoint(e.Transform->GetTransform().Position() + focusPositionOffsetInWorld);
    if (e.InGameViewOnce && ring) {
      engine::Transform& t = ring->GetTransform();
      t.SetPosition({s.x, s.y, t.Position().z});
    }
    // Behind the camera the projection mirrors onto the screen; such a point is never on it.
    const bool onScreen = s.z > 0 && s.x > 0 && s.x < static_cast<float>(cam->PixelWidth()) && s.y > 0 &&
                          s.y < static_cast<float>(cam->PixelHeight());
    if (onScreen) {
      // The ring is started at the first sighting only and then stays active until the enemy is
      // destroyed, while InGameView flips each time the enemy enters or leaves the screen.
      if (!e.InGameViewOnce) {
        if (!isAnyEnemyInViewOnce) {
          isAnyEnemyInViewOnce = true;
          ShowArrow(false);
        }
        e.InGameViewOnce = true;
        ShowRing(i, s);
      }
      if (!e.InGameView) {
        e.InGameView = true;
        ++enemiesInViewCount;
        ShowArrow(false);
      }
    } else if (e.InGameView) {
      e.InGameView = false;
      --enemiesInViewCount;
      // With two enemies in view, the first to leave takes the count from 2 to 1 and the arrow
      // stays hidden; the second takes it to 0, which shows the arrow and makes that enemy its
      // target.
      if (enemiesInViewCount <= 0) {
        enemiesInViewCount = 0;
        ShowArrow(true);
        lastEnemyWentOutOfView = static_cast<int>(i);
      }
    }
    if (isAnyEnemyInViewOnce && ArrowShown()) {
      const TutorialEnemy* target = LastEnemyWentOutOfView();
      // Also taken when the arrow came back with no enemy having left (the one on screen died).
      if (!target || target->Exploded()) {
        // The enemy being updated is itself alive here, so the search finds at least that one.
        lastEnemyWentOutOfView = FirstLivingEnemy();
        target = LastEnemyWentOutOfView();
      }
      if (target) {
        const TutorialPlaneController* ghost = tutorialPlane.Get();
        const Vec3 from = ghost ? ghost->GetTransform().Position() : GetTransform().Position();
        PointArrow(target->Transform->GetTransform().Position() - from);
      }
    }
    return;
  }

  // An active ring marks a destroyed enemy that still needs tidying up; without a ring, InGameView
  // serves instead. Both are cleared below, so later frames skip the block.
  const bool ringShown = ring ? ring->GetObject().ActiveSelf() : e.InGameView;
  if (ringShown) {
    HideRing(i);
    // Only an enemy counted as on screen leaves the count; one destroyed off screen already left it.
    if (e.InGameView) {
      e.InGameView = false;
      if (enemiesInViewCount > 0) --enemiesInViewCount;
      if (enemiesInViewCount == 0) ShowArrow(true);
    }
  }
}

void InGameTutorialManager::ShowRing(size_t i, const Vec3& screen) {
  engine::ui::Image* ring = focusImages[i].Get();
  if (!ring) return;
  SceneObject& o = ring->GetObject();
  o.SetActive(true);
  engine::Transform& t = ring->GetTransform();
  t.SetPosition({screen.x, screen.y, t.Position().z});
  t.SetLocalScale(Vec3(2.f));
  engine::TweenManager& tw = GetWorld().Tweens();
  // Tweens left from an earlier showing would fight the new ones over the scale. The ring then
  // shrinks from 2 to 1 in one second, and the pulse between 1 and 1.2 waits out that second.
  tw.KillAll(ring);
  engine::Ref<engine::ui::Image> ref(ring);
  auto get = [ref] { return ref ? ref->GetTransform().LocalScale() : Vec3(1); };
  auto set = [ref](const Vec3& v) {
    if (engine::ui::Image* r = ref.Get()) r->GetTransform().SetLocalScale(v);
  };
  auto alive = [ref] { return static_cast<bool>(ref); };
  tw.To<Vec3>(get, set, Vec3(1.f), 1.f).SetEase(engine::Ease::OutCubic).SetTarget(ring).SetLink(alive);
  tw.To<Vec3>(get, set, Vec3(1.2f), 1.f)
      .SetEase(engine::Ease::InOutCubic)
      .SetDelay(1.f)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetTarget(ring)
      .SetLink(alive);
}

void InGameTutorialManager::HideRing(size_t i) {
  engine::ui::Image* ring = focusImages[i].Get();
  if (!ring) return;
  // The pulse has no end of its own and its link only checks that the ring exists, so hiding the
  // object would not stop it.
  GetWorld().Tweens().KillAll(ring);
  ring->GetObject().SetActive(false);
}

void InGameTutorialManager::HideAllRings() {
  for (size_t i = 0; i < focusImages.size(); ++i) HideRing(i);
}

void InGameTutorialManager::UpdateBombHint() {
  const Bomber* b = bomber.Get();
  const engine::LineRenderer* line = b ? b->LineRenderer() : nullptr;
  if (!line || line->PositionCount() <= 0) return;
  auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  if (!physics) return;
  const std::vector<Vec3>& points = line->Positions();
  lineRendererLastPoint = points.back();
  // The ray starts above the path's last point and reaches down exactly to it, so a hit means the
  // ground lies at or above that point and the path has gone under. No hit means the path ends in
  // the air, and its last point is used.
  const auto ground = physics->Raycast(lineRendererLastPoint + Vec3(0, kGroundProbeHeight, 0), {0, -1, 0},
                                       kGroundProbeHeight, groundLayerMask);
  if (ground) {
    // The last point still above the ground is where the bomb comes down. When none is (the
    // path is underground at once) the drop point itself is the best guess.
    lineRendererContactPoint = points.front();
    // Walks back from the end. With heights 10, 6, 2, -3 and ground at 0, it passes -3 and takes
    // the point at 2. Index 0 needs no test, being the preset answer.
    for (size_t i = points.size() - 1; i > 0; --i)
      if (points[i].y > ground->point.y) {
        lineRendererContactPoint = points[i];
        break;
      }
  } else {
    lineRendererContactPoint = lineRendererLastPoint;
  }
  const std::vector<engine::Collider*> hits = physics->OverlapSphere(lineRendererContactPoint, kImpactRadius, vehicleLayerMask);
  if (hits.empty() || !hits.front()) return;
  engine::FeedbackPlayer* jiggle = bombButtonJiggleAnimation.Get();
  if (!jiggle) return;
  const IDamageable* target = hits.front()->GetObject().GetComponentInParent<IDamageable>();
  if (target && target->CurrentHealth() > 0) {
    // This runs every frame, so an animation already playing is left alone instead of being
    // restarted.
    if (!jiggle->IsPlaying()) jiggle->Play();
  } else if (jiggle->IsPlaying()) {
    jiggle->Stop();
  }
}
