/*
 * Sets its object's position from the main camera's on the chosen axes, using the camera and
 * offset taken in OnStart.
 */
#include "plane/CameraFollow.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

void CameraFollow::OnStart() {
  camera = engine::Camera::Main(GetWorld());
  const engine::Camera* cam = camera.Get();
  offset = cam && offsetToIntialPosition ? cam->GetTransform().Position() - GetTransform().Position() : engine::Vec3(0);
}

void CameraFollow::OnLateUpdate() {
  const engine::Camera* cam = camera.Get();
  // Without a camera the object stays where it is.
  if (!cam) return;
  const engine::Vec3 c = cam->GetTransform().Position();
  // Starting from the object's own position keeps the unchosen axes unchanged.
  engine::Vec3 p = GetTransform().Position();
  if (followX) p.x = (c.x + offset.x) * followFactor;
  if (followY) p.y = (c.y + offset.y) * followFactor;
  if (followZ) p.z = (c.z + offset.z) * followFactor;
  GetTransform().SetPosition(p);
}
