/*
 * Holds the references and switches that PlaneInputController's per-frame steering and movement
 * depend on.
 */
#pragma once
// Turns the joystick's smoothed direction into the plane's heading and moves it forward each frame.
#include "engine/core/Component.h"

class Plane;
class FixedJoystick;
class GameManager;

class PlaneInputController : public engine::Behaviour<PlaneInputController> {
 public:
  engine::Ref<Plane> plane;
  // Null until OnStart finds it.
  engine::Ref<FixedJoystick> joystick;
  engine::Ref<GameManager> gameManager;
  bool isMoveInputEnabled = true;
  // Separate from the move flag: with rotation off the plane keeps flying along its current
  // heading.
  bool isRotationInputEnabled = true;

  // Works through the joystick alone and leaves both flags as they are.
  void DisableControls();
  void EnableControls();
  void DisableMoveInput() { isMoveInputEnabled = false; }
  void EnableMoveInput() { isMoveInputEnabled = true; }
  void DisableRotateInput() { isRotationInputEnabled = false; }
  void EnableRotateInput() { isRotationInputEnabled = true; }

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;
};
