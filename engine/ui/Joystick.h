#pragma once
// Parts of the on-screen joystick: a round background, a handle centred in it and two arrows
// (the stick's direction and the smoothed one). The steering logic lives with the game.
#include "engine/core/Object.h"
#include "engine/ui/Types.h"

namespace engine {
class World;
}

namespace engine::ui {

class RectTransform;
class Image;

struct JoystickWidget {
  Ref<RectTransform> root;          // the element to place on screen; receives the pointer events
  Ref<RectTransform> background;
  Ref<RectTransform> handle;
  Ref<RectTransform> inputArrow;
  Ref<RectTransform> lerpedArrow;
};

// `diameter` in canvas units; the root is anchored at `anchor` of the parent.
JoystickWidget CreateJoystickWidget(World& world, RectTransform& parent, float diameter = 320.f,
                                    Vec2 anchor = {0.15f, 0.25f});
// Turns an arrow (drawn pointing up) so it points along `direction`; a zero direction leaves it.
void PointArrow(RectTransform& arrow, Vec2 direction);
// Places the handle at `offset` canvas units from the background's centre.
void PlaceHandle(RectTransform& handle, Vec2 offset);

}  // namespace engine::ui
