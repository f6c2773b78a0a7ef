#include "engine/ui/Joystick.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Builder.h"

namespace engine::ui {

JoystickWidget CreateJoystickWidget(World& world, RectTransform& parent, float diameter, Vec2 anchor) {
  JoystickWidget w;
  RectTransform* root = CreateElement(world, "Joystick", parent, {diameter, diameter});
  root->SetAnchors(anchor, anchor);
  // Invisible but hit by the pointer, so a touch anywhere on the pad reaches the joystick.
  root->GetObject().AddComponent<Image>()->color = colors::kClear;
  // A dark rim and a faint shade behind the white ring, so the pad still reads over snow and cloud.
  Image* backing = CreateImage(world, "Backing", *root, {diameter * 1.05f, diameter * 1.05f}, Hex(0x000000, 0.6f),
                               &icons::Get(icons::Icon::Circle));
  backing->raycastTarget = false;
  Image* bg = CreateImage(world, "Background", *root, {diameter, diameter}, colors::kWhite, &icons::Get(icons::Icon::Circle));
  bg->raycastTarget = false;
  RectTransform* brt = bg->GetRectTransform();
  Image* lerped = CreateImage(world, "LerpedArrow", *brt, {diameter, diameter}, Hex(0xFFC83C, 0.8f), &icons::Get(icons::Icon::Arrow));
  Image* input = CreateImage(world, "InputArrow", *brt, {diameter, diameter}, colors::kWhite, &icons::Get(icons::Icon::Arrow));
  Image* handle = CreateImage(world, "Handle", *brt, {diameter * 0.42f, diameter * 0.42f}, colors::kWhite, &icons::Get(icons::Icon::Knob));
  for (Image* i : {lerped, input, handle}) i->raycastTarget = false;
  w.root = root;
  w.background = brt;
  w.handle = handle->GetRectTransform();
  w.inputArrow = input->GetRectTransform();
  w.lerpedArrow = lerped->GetRectTransform();
  return w;
}

void PointArrow(RectTransform& arrow, Vec2 direction) {
  if (glm::dot(direction, direction) <= 1e-10f) return;
  float deg = std::atan2(direction.y, direction.x) * math::kRad2Deg - 90.f;
  arrow.GetTransform().SetLocalRotation(math::AngleAxis(deg, {0, 0, 1}));
}

void PlaceHandle(RectTransform& handle, Vec2 offset) { handle.SetAnchoredPosition(offset); }

}  // namespace engine::ui
