/*
 * Moves virtual cameras after their targets, then lets each brain turn the winning camera's state
 * into a real camera pose. UpdateCameraRig runs the two passes in that order, so a brain reads
 * positions already moved this frame. Both kinds of object reach the passes through the shared
 * RenderRegistry, which they join on enable and leave on disable or destruction. Noise is added
 * only in State(), so the shake never feeds back into the follow motion.
 */
#include "engine/render/CameraRig.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
uint64_t gActivationCounter = 0;

// Returns the part of the gap to cover in this step. The exponential makes the result independent
// of how time is sliced: with damping 0.3, one step of 0.1 s covers about 78% of the gap, the same
// as two steps of 0.05 s.
float Damp(float gap, float damping, float dt) {
  if (damping <= 0 || dt <= 0) return gap;
  return gap * (1.f - std::exp(-4.605f * dt / damping));  // 99% of the gap in `damping` seconds
}

float Signed(float x, float y) { return math::PerlinNoise(x, y) * 2.f - 1.f; }

float EaseInOut(float t) {
  t = math::Clamp01(t);
  return t * t * (3.f - 2.f * t);
}
}  // namespace

CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
  return {glm::mix(a.position, b.position, t), glm::slerp(a.rotation, b.rotation, t),
          a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t};
}

VirtualCamera::~VirtualCamera() { RenderRegistry::Get().Remove(this); }

void VirtualCamera::OnEnable() {
  RenderRegistry::Get().Add(this);
  activation_ = ++gActivationCounter;
  // The next update that has a target jumps straight to it instead of gliding in from an old
  // position.
  snap_ = true;
  // The added 1 keeps the seed off zero, which marks it as unset, so it is picked once. Slot 3
  // gives 41.11.
  if (noiseSeed_ == 0) noiseSeed_ = float(GetObject().Slot() % 97) * 13.37f + 1.f;
}

void VirtualCamera::OnDisable() { RenderRegistry::Get().Remove(this); }

void VirtualCamera::UpdateCamera(float dt) {
  noiseTime_ += dt * noise.frequency * noise.frequencyGain;
  SceneObject* target = follow.Get();
  if (!target) return;
  Transform& t = GetTransform();
  const Vec3 want = target->GetTransform().Position() + followOffset;
  if (snap_) {
    t.SetPosition(want);
    snap_ = false;
    return;
  }
  const Vec3 now = t.Position();
  const Vec3 gap = want - now;
  t.SetPosition(now + Vec3(Damp(gap.x, damping.x, dt), Damp(gap.y, damping.y, dt), Damp(gap.z, damping.z, dt)));
}

CameraState VirtualCamera::State() const {
  const Transform& t = GetTransform();
  CameraState s{t.Position(), t.Rotation(), fieldOfView};
  const float g = noise.amplitudeGain;
  if (g != 0) {
    const float n = noiseTime_, k = noiseSeed_;
    const Vec3 p(Signed(n, k), Signed(n, k + 11.f), Signed(n, k + 23.f));
    const Vec3 r(Signed(n, k + 37.f), Signed(n, k + 51.f), Signed(n, k + 67.f));
    // The offset uses the rotation before it is shaken, so the sway runs along the camera's steady
    // axes.
    s.position += s.rotation * (p * noise.positionAmplitude * g);
    s.rotation = s.rotation * math::Euler(r * noise.rotationAmplitude * g);
  }
  return s;
}

CameraBrain::~CameraBrain() { RenderRegistry::Get().Remove(this); }
void CameraBrain::OnEnable() { RenderRegistry::Get().Add(this); }
void CameraBrain::OnDisable() { RenderRegistry::Get().Remove(this); }

void CameraBrain::ManualUpdate(float dt) {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : RenderRegistry::Get().virtualCameras) {
    // The registry holds cameras of all worlds, so those of other worlds are skipped here.
    if (&v->GetWorld() != &GetWorld()) continue;
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->ActivationOrder() > best->ActivationOrder()))
      best = v;
  }
  if (!best) return;
  if (best != active_.Get()) {
    if (hasOutput_ && defaultBlend > 0) {
      from_ = active_;
      // Kept as the start of the blend in case the outgoing camera is destroyed before the blend
      // ends.
      fromSnapshot_ = output_;
      blendElapsed_ = 0;
      blendDuration_ = defaultBlend;
    } else {
      blendDuration_ = 0;
    }
    active_ = best;
  }
  CameraState s = best->State();
  if (IsBlending()) {
    blendElapsed_ += dt;
    // The outgoing camera keeps following while it fades out, unless it is gone.
    CameraState from = fromSnapshot_;
    if (VirtualCamera* f = from_.Get()) {
      // A disabled camera has left the registry, so UpdateCameraRig no longer moves it and the
      // brain must.
      if (!f->IsActiveAndEnabled()) f->UpdateCamera(dt);
      from = f->State();
    }
    // The last step may overshoot the duration; EaseInOut clamps it to 1. A quarter of the way in,
    // the weight is 0.156.
    s = Lerp(from, s, EaseInOut(blendElapsed_ / blendDuration_));
  }
  output_ = s;
  hasOutput_ = true;
  GetTransform().SetPositionAndRotation(s.position, s.rotation);
  if (Camera* cam = GetObject().GetComponent<Camera>()) cam->fieldOfView = s.fieldOfView;
}

void UpdateCameraRig(World& world) {
  const Time& time = world.GetTime();
  auto& reg = RenderRegistry::Get();
  for (size_t i = 0; i < reg.virtualCameras.size(); ++i)
    if (&reg.virtualCameras[i]->GetWorld() == &world) reg.virtualCameras[i]->UpdateCamera(time.deltaTime);
  for (size_t i = 0; i < reg.brains.size(); ++i) {
    CameraBrain* b = reg.brains[i];
    if (&b->GetWorld() == &world) b->ManualUpdate(b->ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
  }
}

}  // namespace engine
