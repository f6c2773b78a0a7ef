#pragma once
// Stock procedural clips for a simple biped (foot soldiers): a body with head and arms, and legs.
// Part names are paths below the animated object; override them to fit another model.
#include <string>

#include "engine/anim/MotionClip.h"

namespace engine {

struct BipedParts {
  std::string body = "Body";
  std::string head = "Body/Head";
  std::string armLeft = "Body/ArmL";
  std::string armRight = "Body/ArmR";
  std::string legLeft = "LegL";
  std::string legRight = "LegR";
};

MotionClipPtr BipedIdle(const BipedParts& parts = {});   // breathing, loops
MotionClipPtr BipedRun(const BipedParts& parts = {});    // legs and arms swing, body bobs, loops
MotionClipPtr BipedShoot(const BipedParts& parts = {});  // arms up with a recoil kick, loops
MotionClipPtr BipedDeath(const BipedParts& parts = {});  // falls on its back and stays, 0.8 s

}  // namespace engine
