#pragma once
// Flies the player's plane for headless runs and demos the way a player would: it looks at the
// terrain and the targets ahead and the plane's position and pushes the stick, pointing the nose
// at a target since that is how the guns fire; it reads no health, flags or other inner state of
// the game.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Autopilot : public engine::Behaviour<Autopilot> {
 public:
  enum class Mode { Fly, Dive };
  Mode mode = Mode::Fly;
  float safeHeight = 13;  // above the highest ground in view ahead
  float lookAhead = 70;
  float aimRange = 55;  // within the guns' reach
  float readTime = 1.5f;  // seconds an end-screen button is looked at before it is pressed
  float turnBackDistance = 35;
  float dodgeDistance = 15;  // a missile nearer than this, flying at the plane, is dodged  // how far past the last standing target before turning back

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  float GroundAheadHeight(float z) const;
  struct Aim {
    engine::Vec3 at;
    bool flying;  // an enemy plane
  };
  std::optional<Aim> TargetAhead(const engine::Vec3& nose) const;
  void Push(class FixedJoystick& stick, engine::Vec2 direction);
  void TryBomb(class Plane& plane);
  std::optional<float> DodgeMissile(const engine::Vec3& planePosition, float ground) const;
  bool PressEndScreenButtons();
  void ChooseHeading(const engine::Vec3& planePosition, const engine::Vec3& forward);
  float heading_ = 1.f;  // +1 along the strip, -1 back

  engine::Vec2 lastDirection_{0};
  const void* waitingOn_ = nullptr;  // the end-screen button being read
  float waited_ = 0;
};

// In the main menu: looks at the screen for a moment, then taps Play as a player going on would.
class MenuAutopilot : public engine::Behaviour<MenuAutopilot> {
 public:
  float readTime = 1.f;
  void OnUpdate() override;

 private:
  float waited_ = 0;
};
