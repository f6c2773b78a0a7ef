#pragma once
// Virtual cameras and the brain that drives the real camera from them.
// Each frame (renderer's LateFrame, or UpdateCameraRig) every enabled virtual camera follows its
// target; the brain picks the enabled one with the highest priority (ties: the most recently
// enabled) and blends to it when the choice changes. A Perlin noise channel shakes a camera by
// its amplitude gain; gain 0 means no shake at all.
#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

struct CameraState {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60.f;
};

CameraState Lerp(const CameraState& a, const CameraState& b, float t);

struct CameraNoise {
  float amplitudeGain = 0;
  float frequencyGain = 1;
  Vec3 positionAmplitude{0.08f, 0.08f, 0.08f};  // world units per unit gain, camera axes
  Vec3 rotationAmplitude{0.15f, 0.15f, 0.3f};   // degrees per unit gain (pitch, yaw, roll)
  float frequency = 3.f;                         // noise cycles per second
};

class VirtualCamera : public Behaviour<VirtualCamera> {
 public:
  ~VirtualCamera() override;

  int priority = 10;
  Ref<SceneObject> follow;          // none: the camera stays where its transform is
  Vec3 followOffset{30, 2, 0};      // world offset from the target
  Vec3 damping{0.3f, 0.3f, 0.3f};   // seconds per axis to close most of a gap; 0 = rigid
  float fieldOfView = 60.f;
  CameraNoise noise;

  void SetFollow(SceneObject* target) { follow = target; }
  // Where the camera would be this frame, noise included.
  CameraState State() const;
  // Moves the camera's own transform after the target (called by the brain's update).
  void UpdateCamera(float dt);
  uint64_t ActivationOrder() const { return activation_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct RenderRegistry;
  bool snap_ = true;
  float noiseTime_ = 0;
  float noiseSeed_ = 0;
  uint64_t activation_ = 0;
  RegistrySlot registryIndex_;
};

class Camera;

class CameraBrain : public Behaviour<CameraBrain> {
 public:
  ~CameraBrain() override;

  float defaultBlend = 1.f;   // seconds, ease in-out; 0 cuts
  bool ignoreTimeScale = true;

  VirtualCamera* ActiveVirtualCamera() const { return active_.Get(); }
  bool IsBlending() const { return blendDuration_ > 0 && blendElapsed_ < blendDuration_; }
  // Picks, blends and writes the camera transform; dt in seconds.
  void ManualUpdate(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct RenderRegistry;
  Ref<VirtualCamera> active_;
  Ref<VirtualCamera> from_;
  CameraState fromSnapshot_;
  CameraState output_;
  bool hasOutput_ = false;
  float blendElapsed_ = 0;
  float blendDuration_ = 0;
  RegistrySlot registryIndex_;
};

// Updates the virtual cameras and brains of `world` (the renderer calls it in LateFrame).
void UpdateCameraRig(World& world);

}  // namespace engine
