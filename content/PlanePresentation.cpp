#include "content/PlanePresentation.h"

#include <memory>
#include <vector>

#include "content/EffectTemplates.h"
#include "content/GameLayers.h"
#include "enemies/WreckSettleController.h"
#include "engine/audio/StockSounds.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "plane/CameraManager.h"
#include "plane/PlaneDestroyMeshController.h"
#include "plane/PlaneEngineSoundController.h"
#include "plane/PlaneFeedbackController.h"
#include "plane/PlaneParticleSystemController.h"

using engine::FeedbackStep;
using engine::SceneObject;
using engine::Vec3;

namespace {
engine::AudioClipPtr Stock(const char* name) {
  return engine::LoadStockSound(engine::Paths::Sounds().string(), name);
}

// Shakes the level's active camera through its manager: the feedback library's own shake step
// needs a process-wide hook, and this plane only needs the camera of its own level.
class ShakeLevelCamera : public engine::FeedbackAction {
 public:
  ShakeLevelCamera(float intensity, float duration) : intensity_(intensity), duration_(duration) {}
  std::unique_ptr<engine::FeedbackAction> Instance() const override { return std::make_unique<ShakeLevelCamera>(*this); }
  void Begin(SceneObject* target) override {
    if (!target) return;
    if (CameraManager* cameras = target->GetWorld().FindFirst<CameraManager>()) cameras->ShakeCamera(intensity_, duration_);
  }

 private:
  float intensity_, duration_;
};

FeedbackStep Shake(float intensity, float duration) {
  return FeedbackStep::Run(std::make_shared<ShakeLevelCamera>(intensity, duration)).Named("camera shake");
}

engine::FeedbackPlayer* Player(engine::World& w, SceneObject* parent, const char* name, std::vector<FeedbackStep> steps) {
  auto* f = w.Templates().CreateObject(name, parent)->AddComponent<engine::FeedbackPlayer>();
  for (FeedbackStep& s : steps) f->AddStep(std::move(s));
  return f;
}
}  // namespace

void AddPlanePresentation(engine::World& w, SceneObject* root, SceneObject* rotate, const content::PlaneModel& model,
                          PlaneSide side) {
  const bool player = side == PlaneSide::Player;
  std::vector<engine::MeshRenderer*> intact;
  if (model.root) model.root->GetComponentsInChildren<engine::MeshRenderer>(intact, true);

  // Feedback: a knock and a tick on every hit, a bang in the air, a heavier one on the ground.
  // Hits on an enemy plane knock it without shaking the player's view.
  auto* feedback = root->AddComponent<PlaneFeedbackController>();
  engine::SoundOptions loud;
  loud.volume = player ? 0.9f : 0.75f;
  std::vector<FeedbackStep> damage = {
      FeedbackStep::PlaySound(Stock("hit"), engine::SoundOptions{false, player ? 0.6f : 0.35f})};
  if (player) damage.push_back(Shake(0.25f, 0.15f));
  if (model.root) damage.push_back(FeedbackStep::PunchScale(Vec3(0.15f), 0.2f, 2).On(model.root));
  const float shake = player ? 1.f : 0.5f;
  feedback->feedbackPlayersToPlayOnDamage = {Player(w, root, "DamageFeedback", damage)};
  feedback->feedbackPlayersToPlayOnExplodeInAir = {Player(
      w, root, "ExplodeInAirFeedback", {FeedbackStep::PlaySound(Stock("explosion"), loud), Shake(0.8f * shake, 0.4f)})};
  feedback->feedbackPlayersToPlayOnExplodeInGround = {Player(
      w, root, "ExplodeInGroundFeedback", {FeedbackStep::PlaySound(Stock("explosion"), loud), Shake(1.4f * shake, 0.6f)})};

  if (player) {
    auto* engineSound = root->AddComponent<PlaneEngineSoundController>();
    engineSound->engineAudio = Stock("engine_drone");
    engineSound->playOptions.loop = true;
    engineSound->playOptions.volume = 0.45f;
  }

  // The wreck: a flattened, broken hull lying where the plane came down.
  SceneObject* wreck = w.Templates().CreateObject("Wreck", rotate);
  wreck->SetLayer(root->Layer());
  wreck->GetTransform().SetLocalPosition({0, -0.35f, 0});
  wreck->GetTransform().SetLocalEulerAngles({6, 0, 14});
  auto* wreckMesh = wreck->AddComponent<engine::MeshRenderer>();
  wreckMesh->mesh = engine::MakeShared(engine::Primitives::Box({5.5f, 0.7f, 5}));
  wreckMesh->SetSharedMaterial(engine::MakeMaterial(engine::Vec4(0.18f, 0.16f, 0.14f, 1)));
  auto* wreckBody = wreck->AddComponent<engine::BoxCollider>();
  wreckBody->SetSize({5.5f, 0.7f, 5});
  wreckBody->SetEnabled(false);  // only once it lies on the ground
  auto* destroyMesh = wreck->AddComponent<PlaneDestroyMeshController>();
  for (engine::MeshRenderer* r : intact) destroyMesh->meshRenderesToDisable.emplace_back(r);
  // Down, the wreck's own box carries it (the flying body's is as wide as the wings); an enemy
  // wreck also moves out of the way of troops and coins.
  auto* landing = root->AddComponent<WreckLandingController>();
  std::vector<engine::Collider*> body;
  root->GetComponents<engine::Collider>(body);
  for (engine::Collider* c : body)
    if (!c->IsTrigger()) landing->intactColliders.emplace_back(c);
  if (!player) landing->layer = layers::kDebris;

  auto* burn = root->AddComponent<PlaneDestroyMeshMaterialController>();
  for (engine::MeshRenderer* r : intact) burn->meshRenderersToChangeColor.emplace_back(r);

  // Sparks on hits, a fireball when destroyed, a bigger one and dust when it hits the ground.
  auto* fx = root->AddComponent<PlaneParticleSystemController>();
  fx->particleNamesToPlayOnDamage = {content::fx::kHitSparks};
  fx->particleNamesToPlayOnExplode = {content::fx::kExplosion};
  fx->particleNamesToPlayOnGrounded = {content::fx::kBigExplosion, content::fx::kDust};
}
