/*
 * Builds the four stock biped clips from the motion blocks: each function makes a fresh clip, sets
 * its length and adds one track per part it moves. Parts without a track get no motion from that
 * clip. For a looping clip, length and swing rates must fit together, or the pose jumps at the
 * wrap.
 */
#include "engine/anim/BipedClips.h"

namespace engine {

using motion::Key;

// At 0.5 Hz over 2 s each motion makes exactly one cycle, so the wrap is seamless; changing the
// length or a rate alone breaks that.
MotionClipPtr BipedIdle(const BipedParts& p) {
  auto c = std::make_shared<MotionClip>();
  c->name = "Idle";
  c->length = 2;
  c->Add(p.body, motion::Bob({0, 1, 0}, 0.015f, 0.5f));
  c->Add(p.head, motion::Swing({1, 0, 0}, 3, 0.5f, 0.25f));
  c->Add(p.armLeft, motion::Swing({1, 0, 0}, 4, 0.5f));
  c->Add(p.armRight, motion::Swing({1, 0, 0}, 4, 0.5f));
  return c;
}

// A phase of 0.5 is half a cycle, so each arm swings against the leg on its own side. In 0.5 s the
// limbs (2 Hz) complete one cycle and the body bob (4 Hz) two, once per step.
MotionClipPtr BipedRun(const BipedParts& p) {
  auto c = std::make_shared<MotionClip>();
  c->name = "Run";
  c->length = 0.5f;  // one stride
  c->Add(p.legLeft, motion::Swing({1, 0, 0}, 35, 2));
  c->Add(p.legRight, motion::Swing({1, 0, 0}, 35, 2, 0.5f));
  c->Add(p.armLeft, motion::Swing({1, 0, 0}, 30, 2, 0.5f));
  c->Add(p.armRight, motion::Swing({1, 0, 0}, 30, 2));
  c->Add(p.body, motion::Layer(motion::Bob({0, 1, 0}, 0.04f, 4), motion::Hold({Vec3(0), math::Euler(10, 0, 0), Vec3(1)})));
  return c;
}

MotionClipPtr BipedShoot(const BipedParts& p) {
  auto c = std::make_shared<MotionClip>();
  c->name = "Shoot";
  c->length = 0.3f;
  // Arms raised forward (rifle at the shoulder), kicked back at the start of each cycle.
  const auto arm = motion::Keyframes({{0, Vec3(0, 0, -0.03f), {-80, 0, 0}}, {0.06f, {}, {-90, 0, 0}}, {0.3f, {}, {-90, 0, 0}}});
  c->Add(p.armLeft, arm);
  c->Add(p.armRight, arm);
  c->Add(p.body, motion::Keyframes({{0, {}, {-3, 0, 0}}, {0.08f, {}, {0, 0, 0}}}));
  return c;
}

// Because the clip does not loop and Keyframes holds its last key, the fallen pose stays; the arms
// finish at 0.5 s and wait for the rest.
MotionClipPtr BipedDeath(const BipedParts& p) {
  auto c = std::make_shared<MotionClip>();
  c->name = "Death";
  c->length = 0.8f;
  c->loop = false;
  c->Add(p.body, motion::Keyframes({{0, {}, {0, 0, 0}}, {0.15f, Vec3(0, 0, -0.1f), {-20, 0, 0}},
                                    {0.8f, Vec3(0, -0.6f, -0.5f), {-90, 0, 0}}}));
  c->Add(p.legLeft, motion::Keyframes({{0, {}, {0, 0, 0}}, {0.8f, Vec3(0, -0.1f, 0), {20, 0, 0}}}));
  c->Add(p.legRight, motion::Keyframes({{0, {}, {0, 0, 0}}, {0.8f, Vec3(0, -0.1f, 0), {-15, 0, 0}}}));
  c->Add(p.armLeft, motion::Keyframes({{0, {}, {0, 0, 0}}, {0.5f, {}, {-150, 0, 0}}}));
  c->Add(p.armRight, motion::Keyframes({{0, {}, {0, 0, 0}}, {0.5f, {}, {-140, 0, 0}}}));
  return c;
}

}  // namespace engine
