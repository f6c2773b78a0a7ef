/*
 * Lets LevelGenerator adapt a platform's end blockers to its neighbours; a blocker that is not set
 * is skipped.
 */
#pragma once
// Blockers at a platform's two ends, which troops and dodging vehicles detect by layer.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class TroopBlockerController : public engine::Behaviour<TroopBlockerController> {
 public:
  engine::Ref<engine::SceneObject> troopsBlockerLeft;
  engine::Ref<engine::SceneObject> trooopsBlockerRight;

  // For a neighbour one row apart: the blocker stays active but changes layer.
  void ChangeLeftBlockerType() {
    if (troopsBlockerLeft) troopsBlockerLeft->SetLayer(std::string_view("DodgeBlocker"));
  }
  void ChangeRightBlockerType() {
    if (trooopsBlockerRight) trooopsBlockerRight->SetLayer(std::string_view("DodgeBlocker"));
  }
  // For a neighbour in the same row: switches the blocker off, opening the way across.
  void DisableLeftBlock() {
    if (troopsBlockerLeft) troopsBlockerLeft->SetActive(false);
  }
  void DisableRightBlock() {
    if (trooopsBlockerRight) trooopsBlockerRight->SetActive(false);
  }
};
